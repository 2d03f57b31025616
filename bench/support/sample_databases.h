#pragma once

#include <QString>
#include <QVariantList>

struct sqlite3;

namespace bench {

// The program's two database files, made from its schema. Messages: 10% in
// the outbox, 80% sent, 10% deleted; contacts over twelve categories.
void makeMessages(const QString& dbsms, int count);
void makeContacts(const QString& rubrica, int count);

// The least a bare query must do for what a list window shows: step the
// identifiers of every row the query selects, in its order (the window must
// know every row to count and scroll them), and read every column of the
// first screen of rows. rest is the query after its table ("WHERE ... ORDER
// BY ..."), with ? for each parameter. Returns the number of rows.
int bareList(sqlite3* db, const QString& table, const QString& rest, const QVariantList& params,
             int screenRows);

// One read-write connection, as the program opens its files.
sqlite3* openBare(const QString& path);

} // namespace bench
