/*
 * Fills two databases with rows computed from their index alone, so equal counts give equal rows,
 * and runs plain SQLite queries. The makers go through the jet layer and commit their rows in one
 * transaction. bareList works on a raw handle such as openBare gives, in two passes: first the row
 * identifiers, then the columns of the leading rows. A schema or database that cannot be opened
 * ends the process through qFatal.
 */
#include "bench/support/sample_databases.h"

#include "platform/jet/sqlite_handle.h"

#include <QDateTime>
#include <QFile>

#include <sqlite3.h>

#include <cstdlib>
#include <vector>

namespace bench {

namespace {

QString readSchema(const char* name) {
    QFile f(QStringLiteral(JET_SCHEMA_DIR "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the schema %s", name);
    return QString::fromUtf8(f.readAll());
}

void bind(sqlite3_stmt* st, int at, const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QByteArray text = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes; text is gone when this block ends, before
        // the statement is stepped.
        sqlite3_bind_text(st, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_int64(st, at, v.toLongLong());
    }
}

} // namespace

void makeMessages(const QString& dbsms, int count) {
    jet::Connection c = jet::Connection::create(dbsms);
    c.exec(readSchema("dbsms.sql"));
    // One transaction for the whole fill: without it SQLite would commit each insert on its own,
    // which is far slower.
    c.exec("BEGIN");
    jet::Statement ins(c, "INSERT INTO MESSAGGI (DATA, DESTINATARIO, CELLULARE, TESTO, MITTENTE, TIPO, "
                          "TIPOINVIO, NOTIFICA, STATO, IDINVIO, ERRINVIO) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
    for (int i = 0; i < count; ++i) {
        // By the last digit of i: 0 gives 1, 1 gives 3, and 2 to 9 give 2, so 100 rows split into
        // 10, 10 and 80.
        const int tipo = i % 10 == 0 ? 1 : (i % 10 == 1 ? 3 : 2);
        // Rows lie 97 seconds apart: i = 1000 falls 97000 s after the start, on 2 January 2020 at
        // 10:56:40.
        ins.bind(1, start.addSecs(qint64(i) * 97));
        ins.bind(2, QStringLiteral("Destinatario %1").arg(i));
        // The index is padded with zeros to seven digits, so i = 42 gives +393330000042.
        ins.bind(3, QStringLiteral("+39333%1").arg(i, 7, 10, QChar('0')));
        ins.bind(4, QString(120, QChar(u'a' + i % 26)));
        ins.bind(5, QStringLiteral("Studio"));
        ins.bind(6, tipo);
        ins.bind(7, i % 7 == 0 ? 1 : 0);
        ins.bind(8, i % 4);
        ins.bind(9, QStringLiteral("Inviato"));
        ins.bind(10, QStringLiteral("ORD%1").arg(i));
        ins.bind(11, 0);
        ins.step();
        ins.reset();
    }
    c.exec("COMMIT");
}

void makeContacts(const QString& rubrica, int count) {
    jet::Connection c = jet::Connection::create(rubrica);
    c.exec(readSchema("rubrica.sql"));
    c.exec("BEGIN");
    jet::Statement ins(c, "INSERT INTO DESTINATARI (COGNOMENOME, SOCIETA, CELLULARE, CATEGORIA, ID_CAT, "
                          "SOSPESO, BAMBINI) VALUES (?,?,?,?,?,?,?)");
    for (int i = 0; i < count; ++i) {
        // The multiplication scatters the names, so insertion order is not name order: with count
        // 1000, i = 1 gives Cognome919 and i = 2 gives Cognome838.
        ins.bind(1, QStringLiteral("Cognome%1 Nome").arg((i * 7919) % count));
        ins.bind(2, QStringLiteral("Società %1").arg(i % 300));
        ins.bind(3, QStringLiteral("+39347%1").arg(i, 7, 10, QChar('0')));
        ins.bind(4, QStringLiteral(" Categoria %1").arg(i % 12));
        ins.bind(5, i % 12);
        ins.bind(6, i % 20 == 0);
        ins.bind(7, i % 3 == 0);
        ins.step();
        ins.reset();
    }
    c.exec("COMMIT");
}

// The caller owns the handle and closes it. Without SQLITE_OPEN_CREATE a missing file is an error,
// not a new empty database.
sqlite3* openBare(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    return db;
}

int bareList(sqlite3* db, const QString& table, const QString& rest, const QVariantList& params,
             int screenRows) {
    const QByteArray keysSql = ("SELECT rowid FROM " + table + u' ' + rest).toUtf8();
    sqlite3_stmt* keys = nullptr;
    sqlite3_prepare_v2(db, keysSql.constData(), -1, &keys, nullptr);
    for (int i = 0; i < params.size(); ++i)
        bind(keys, i + 1, params[i]);
    std::vector<sqlite3_int64> ids;
    while (sqlite3_step(keys) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(keys, 0));
    sqlite3_finalize(keys);

    const QByteArray rowSql = ("SELECT * FROM " + table + " WHERE rowid = ?").toUtf8();
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, rowSql.constData(), -1, &row, nullptr);
    // The sum goes into a volatile so that the compiler must keep it, and the values read count as
    // used.
    volatile int sink = 0;
    // Stops at the shorter of the two: 5000 identifiers and 40 screen rows read 40 rows, yet 5000
    // is returned.
    for (size_t r = 0; r < ids.size() && r < size_t(screenRows); ++r) {
        sqlite3_bind_int64(row, 1, ids[r]);
        if (sqlite3_step(row) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(row); ++c)
                sink = sink + sqlite3_column_bytes(row, c) + (sqlite3_column_text(row, c) != nullptr);
        // A stepped statement must be reset before the next identifier can be bound to it.
        sqlite3_reset(row);
    }
    sqlite3_finalize(row);
    return int(ids.size());
}

} // namespace bench
