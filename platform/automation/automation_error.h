#pragma once

#include <QString>

#include <exception>
#include <string>

namespace automation {

// The error an automation server raises to its host: a number, the source
// that raised it and a description. Hosts show "NUMBER SOURCE: DESCRIPTION".
class AutomationError : public std::exception {
public:
    AutomationError(int number, QString source, QString description);

    int number() const { return number_; }
    const QString& source() const { return source_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }

    // The standard run-time errors (5, 6, 9, 13, 91, 424, 429, 438, 445, 449, 450)
    // with their standard texts; source is the raising component.
    static AutomationError runtime(int number, const QString& source = QString());
    static QString runtimeText(int number);

private:
    int number_;
    QString source_;
    QString description_;
    std::string what_;
};

// The standard numbers, by name.
enum RuntimeError : int {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrSubscript = 9,
    ErrTypeMismatch = 13,
    ErrObjectNotSet = 91,
    ErrObjectRequired = 424,
    ErrCannotCreate = 429,
    ErrNoMember = 438,
    ErrNotSupported = 445,
    ErrArgNotOptional = 449,
    ErrWrongArgs = 450,
};

} // namespace automation
