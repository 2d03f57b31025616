#pragma once

#include <QList>
#include <QString>

class QWidget;

// The shell's "open" verb: a web page or a "mailto:" address handed to the
// desktop's handler. A refusal (no handler installed) is a normal outcome
// that the caller sees in the result, never an error.
namespace forms {

struct ShellRequest {
    QString verb;   // "open"
    QString target; // the address as the caller built it
    QWidget* owner = nullptr;
};

// Returns true when the request was handed over. While a ScriptedShell
// lives the request is recorded and answered by it; in the scripted mode
// (FORMS_NONINTERACTIVE) it is logged as a "shell" line and refused, so that
// no scripted run starts a browser or mail program.
bool shellOpen(const QString& target, QWidget* owner = nullptr, const QString& verb = QStringLiteral("open"));

// Test hook: records every request instead of performing it. Instances nest;
// the innermost answers.
class ScriptedShell {
public:
    explicit ScriptedShell(bool accept = true);
    ~ScriptedShell();
    ScriptedShell(const ScriptedShell&) = delete;
    ScriptedShell& operator=(const ScriptedShell&) = delete;

    void setAccept(bool accept) { accept_ = accept; }
    const QList<ShellRequest>& requests() const { return requests_; }
    bool handle(const ShellRequest& request);

private:
    bool accept_;
    QList<ShellRequest> requests_;
    ScriptedShell* outer_;
};

} // namespace forms
