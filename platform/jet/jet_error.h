#pragma once

#include <QString>

#include <stdexcept>

namespace jet {

// The engine's error numbers that callers may want to tell apart. The text of
// every error carries the engine's own message as well.
enum JetErrorNumber : int {
    errNoCurrentRecord = 3021,
    errUpdateWithoutEdit = 3020,
    errFileNotFound = 3024,
    errReadOnly = 3027,
    errCannotOpen = 3051,
    errTableNotFound = 3078,
    errUnknownColumn = 3061,
    errSyntax = 3075,
    errInvalidStatement = 3129,
    errTrailingCharacters = 3142,
    errFieldTooSmall = 3163,
    errFieldNotUpdatable = 3164,
    errRecordDeleted = 3167,
    errInstallableIsam = 3170,
    errLocked = 3218,
    errItemNotFound = 3265,
    errUnrecognizedFormat = 3343,
    errConversion = 3421,
    errNotSupported = 3251,
    errClosed = 3420,
    errEngine = 3146,
    errDiskFull = 3043,
};

class JetError : public std::runtime_error {
public:
    JetError(int number, const QString& text);

    int number() const { return number_; }
    // The engine's own text, in English: for logs and as a detail.
    const QString& text() const { return text_; }
    // What a box tells the user: an Italian sentence for the number, the
    // engine's text after it as a detail.
    QString userText() const;

private:
    int number_;
    QString text_;
};

} // namespace jet
