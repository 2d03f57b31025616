/*
 * Builds the errors that carry a number, a source and a description from automation code to its
 * host. The runtime factory looks up the standard text by number and passes it to the constructor,
 * which also prepares the line that what() returns.
 */
#include "platform/automation/automation_error.h"

namespace automation {

// The line is composed once here, so the noexcept what() only returns a pointer that lives as long
// as the error. It reads the members because the parameters have already been moved from: 9,
// "List" and "Subscript out of range" give "9 List: Subscript out of range".
AutomationError::AutomationError(int number, QString source, QString description)
    : number_(number), source_(std::move(source)), description_(std::move(description)) {
    what_ = (QString::number(number_) + u' ' + source_ + QStringLiteral(": ") + description_).toStdString();
}

QString AutomationError::runtimeText(int number) {
    switch (number) {
    case ErrInvalidCall:
        return QStringLiteral("Invalid procedure call or argument");
    case ErrOverflow:
        return QStringLiteral("Overflow");
    case ErrSubscript:
        return QStringLiteral("Subscript out of range");
    case ErrTypeMismatch:
        return QStringLiteral("Type mismatch");
    case ErrObjectNotSet:
        return QStringLiteral("Object variable or With block variable not set");
    case ErrObjectRequired:
        return QStringLiteral("Object required");
    case ErrCannotCreate:
        return QStringLiteral("ActiveX component can't create object");
    case ErrNoMember:
        return QStringLiteral("Object doesn't support this property or method");
    case ErrNotSupported:
        return QStringLiteral("Object doesn't support this action");
    case ErrArgNotOptional:
        return QStringLiteral("Argument not optional");
    case ErrWrongArgs:
        return QStringLiteral("Wrong number of arguments or invalid property assignment");
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

// An empty source is allowed: DispatchObject::invoke fills in the server's name when the error
// passes through it.
AutomationError AutomationError::runtime(int number, const QString& source) {
    return AutomationError(number, source, runtimeText(number));
}

} // namespace automation
