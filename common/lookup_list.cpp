/*
 * Builds list items that carry their identifier in the text and gets it back by parsing.
 * loadLookupList formats database rows with lookupItemText, and lookupItemIndexOf finds a stored
 * identifier by running lookupItemId over the items in order. Both directions rest on the
 * identifier filling exactly five characters.
 */
#include "common/lookup_list.h"

namespace common {

QString lookupItemText(qint64 id, const QString& description) {
    return QString::number(id).leftJustified(5, u' ') + QStringLiteral(" - ") + description;
}

qint64 lookupItemId(const QString& item) {
    const QString head = item.left(5);
    qsizetype i = 0;
    while (i < head.size() && head[i] == u' ')
        ++i;
    qint64 value = 0;
    for (; i < head.size() && head[i] >= u'0' && head[i] <= u'9'; ++i)
        value = value * 10 + (head[i].unicode() - u'0');
    return value;
}

QString lookupCategoryCopy(const QString& item) {
    // Index 7 is the blank after the dash, so "12   - Amici" gives " Amici": at most 29 characters
    // of the description fit.
    return item.mid(7, 30);
}

int lookupItemIndexOf(const QStringList& items, qint64 storedId) {
    for (int i = 0; i < items.size(); ++i)
        if (lookupItemId(items[i]) == storedId)
            return i;
    return -1;
}

QStringList loadLookupList(jet::DataControl& data2, const QString& connect, const QString& databasePath,
                           int tipo, const QString& item0) {
    data2.setConnect(connect);
    data2.setDatabaseName(databasePath);
    data2.setRecordSource(QStringLiteral("SELECT * FROM TABELLA WHERE TIPO=?1 order by descrizione"));
    data2.setParameters({tipo});
    data2.refresh();
    QStringList items{item0};
    jet::Recordset& rs = data2.recordset();
    while (!rs.eof()) {
        const QVariant id = rs.field(QStringLiteral("id"));
        const QVariant description = rs.field(QStringLiteral("DESCRIZIONE"));
        const qint64 n = id.toLongLong();
        // Outside this range the text would not parse back: 100000 would read as 10000, and -5 as
        // 0.
        if (!jet::isNull(description) && !description.toString().trimmed().isEmpty() && n >= 0 && n <= 99999)
            items << lookupItemText(n, description.toString());
        rs.moveNext();
    }
    return items;
}

} // namespace common
