/*
 * Parses and prints identifiers in one canonical form, so that differently written texts of the
 * same identifier compare equal and give the same key.
 */
#include "platform/automation/guid.h"

#include <QRegularExpression>

#include <stdexcept>

namespace automation {

Guid::Guid(const char* text) {
    auto parsed = parse(QString::fromLatin1(text));
    if (!parsed)
        throw std::invalid_argument(std::string("malformed GUID: ") + text);
    *this = *parsed;
}

std::optional<Guid> Guid::parse(const QString& text) {
    static const QRegularExpression form(QStringLiteral(
        "^\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?$"));
    QString t = text.trimmed();
    // The pattern makes each brace optional on its own; this comparison rejects a text with just
    // one of them.
    if (!form.match(t).hasMatch() || t.startsWith(u'{') != t.endsWith(u'}'))
        return std::nullopt;
    if (!t.startsWith(u'{'))
        t = u'{' + t + u'}';
    Guid g;
    g.uuid_ = QUuid::fromString(t);
    return g;
}

// QUuid prints lower-case digits, hence the conversion.
QString Guid::toString() const {
    return uuid_.toString(QUuid::WithBraces).toUpper();
}

} // namespace automation
