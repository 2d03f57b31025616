#include "platform/forms/shell_open.h"

#include "platform/forms/scripted_log.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace forms {

namespace {

ScriptedShell*& currentShell() {
    static ScriptedShell* current = nullptr;
    return current;
}

} // namespace

ScriptedShell::ScriptedShell(bool accept) : accept_(accept), outer_(currentShell()) {
    currentShell() = this;
}

ScriptedShell::~ScriptedShell() {
    currentShell() = outer_;
}

bool ScriptedShell::handle(const ShellRequest& request) {
    requests_.append(request);
    return accept_;
}

bool shellOpen(const QString& target, QWidget* owner, const QString& verb) {
    const ShellRequest request{verb, target, owner};
    if (ScriptedShell* script = currentShell())
        return script->handle(request);
    QJsonObject line;
    line[QStringLiteral("kind")] = QStringLiteral("shell");
    line[QStringLiteral("verb")] = verb;
    line[QStringLiteral("text")] = target;
    line[QStringLiteral("answer")] = false;
    if (logScripted(line))
        return false;
    // Only the desktop's URL handlers are asked; without a GUI application
    // there is nobody to hand the address to.
    if (verb != QLatin1String("open") || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    // The mailto: text carries raw blanks and line breaks by design; tolerant
    // mode takes it as written and encodes only what a URL cannot hold.
    const QUrl url(target, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace forms
