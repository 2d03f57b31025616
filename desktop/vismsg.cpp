/*
 * Turns the current row of a record set into the texts the message viewer shows. vismsgFields
 * checks that there is a row, then reads each column inside its own fill call, so a failing column
 * costs only its own text. asText does the conversion.
 */
#include "desktop/vismsg.h"

#include "platform/jet/recordset.h"
#include "platform/vbrt/dates.h"

#include <functional>

namespace desktop {

namespace {

// A field as text the way the run time converts it: dates in the regional
// short form.
QString asText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return vbrt::DateText(v.toDateTime());
    return v.toString();
}

// The place is assigned only after read has returned. A std::exception ends here and leaves the
// place empty, so the caller goes on to the next field.
void fill(QString& place, const std::function<QString()>& read) {
    try {
        place = read();
    } catch (const std::exception&) {
        place.clear();
    }
}

} // namespace

VisMsgFields vismsgFields(const jet::Recordset& row) {
    VisMsgFields f;
    if (!row.isOpen() || row.eof() || row.bof())
        return f;
    auto field = [&row](const char* name) { return asText(row.field(QLatin1String(name))); };
    fill(f.Label2, [&] { return field("MITTENTE"); });
    fill(f.Label4, [&] { return field("DESTINATARIO"); });
    fill(f.Label6, [&] { return field("CELLULARE"); });
    fill(f.Label8, [&] { return field("DATA"); });
    fill(f.Label11, [&] { return field("STATO"); });
    fill(f.Label13, [&] {
        const QVariant tipo = row.field(QStringLiteral("TIPOINVIO"));
        // Null is tested before the conversion, because a null number could read as 0 and be shown
        // as "Immediato".
        if (!tipo.isValid() || tipo.isNull())
            return QString();
        bool ok = false;
        const int kind = tipo.toInt(&ok);
        // toInt also gives 0 when it fails, so without ok a text such as "abc" would pass for kind
        // 0.
        if (ok && kind == 0)
            return QStringLiteral("Immediato");
        if (ok && kind == 1)
            return QStringLiteral("Differito al ") + field("DATAINVIO");
        // A kind other than 0 or 1, such as 2, shows nothing.
        return QString();
    });
    fill(f.Text1, [&] { return field("TESTO"); });
    return f;
}

} // namespace desktop
