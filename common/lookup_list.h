#pragma once

#include "platform/jet/data_control.h"

#include <QString>
#include <QStringList>

// The lookup lists of TABELLA (1 categories, 2 professions, 3 interest
// sectors) as the drop-down lists show them: "ID" left-aligned in five
// characters, " - ", the description; so the description begins at the 9th
// character. Item 0 of such a list is no entry (" " or "Tutte ...").
namespace common {

inline const QString kItemTutte = QStringLiteral("Tutte ...");
inline const QString kItemBlank = QStringLiteral(" ");

QString lookupItemText(qint64 id, const QString& description);

// The identifier an item stands for: the value of its first five characters
// read as a decimal number that skips leading blanks and stops at the first
// character that is no digit; 0 for item 0.
qint64 lookupItemId(const QString& item);

// The copy of a chosen category kept in DESTINATARI.CATEGORIA: the item's
// characters from the 8th on, at most 30.
QString lookupCategoryCopy(const QString& item);

// The position of the first item whose identifier is storedId (0 chooses item
// 0), or -1 when no item has it: the list then keeps what it showed.
int lookupItemIndexOf(const QStringList& items, qint64 storedId);

// The loaders (load_dest, load_PROF, load_INTE): binds data2 to the entries of
// list tipo ordered by description and gives the list's items, item0 first.
// The caller puts them into its drop-down list and chooses item 0. Entries
// without a description or with an identifier wider than five digits are left
// out: the list format has no place for them. Errors of the database reach
// the caller as JetError.
QStringList loadLookupList(jet::DataControl& data2, const QString& connect, const QString& databasePath,
                           int tipo, const QString& item0);

} // namespace common
