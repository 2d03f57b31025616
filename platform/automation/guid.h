#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace automation {

// A class, interface or type-library identity, written "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
class Guid {
public:
    Guid() = default;
    // Throws std::invalid_argument on a malformed text; for identities written in the code.
    explicit Guid(const char* text);
    static std::optional<Guid> parse(const QString& text);

    QString toString() const; // upper case, with braces
    bool isNull() const { return uuid_.isNull(); }
    bool operator==(const Guid& other) const { return uuid_ == other.uuid_; }
    bool operator!=(const Guid& other) const { return !(*this == other); }

private:
    QUuid uuid_;
};

} // namespace automation
