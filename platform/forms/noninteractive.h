#pragma once

#include "platform/forms/boxes.h"

#include <QStringList>

namespace forms {

// Scripted runs of a whole program: when FORMS_NONINTERACTIVE names a file,
// every box is appended to it as one JSON line (kind, title, text, flags,
// answer) and answered from FORMS_ANSWERS (comma-separated answer codes, or
// texts for input boxes), else with its default.
class NonInteractive {
public:
    // The process-wide instance, or nullptr when the mode is off.
    static NonInteractive* fromEnvironment();

    NonInteractive(QString logPath, QStringList answers);
    BoxAnswer handle(const BoxRequest& request);

private:
    void log(const BoxRequest& request, const BoxAnswer& answer) const;

    QString logPath_;
    QStringList answers_;
};

} // namespace forms
