#include "uninstaller/global.h"

#include "platform/forms/boxes.h"
#include "platform/forms/unseen_boxes.h"
#include "platform/system/native_path.h"
#include "platform/system/paths.h"
#include "platform/system/process.h"
#include "platform/system/version_block.h"
#include "uninstaller/uninstaller_log.h"

#include <QFileInfo>

#include <exception>

namespace Global {

namespace {

const QString kTryAgain =
    QStringLiteral("Try reinstalling the software then restart removal process from the proper link.");
const QString kUninstallFailed = QStringLiteral("Uninstall failed");

// Set by every box this program shows: each one tells of a failure.
bool g_reported = false;

// The static is built on first use, with both functions empty; callers therefore test each one
// before calling it.
FormHooks& hooks() {
    static FormHooks h;
    return h;
}

void failed(const QString& text) {
    g_reported = true;
    forms::MsgBox(text, forms::vbCritical | forms::vbOKOnly, kUninstallFailed);
}

// The script named by the command line. A leading "/" is a switch of the
// old link form only when the text without it names the file and the text
// with it does not: on this system "/" also begins every absolute path.
QString scriptPath(const QString& commandLine) {
    if (commandLine.startsWith(QLatin1Char('/')) && !platform::system::isFile(commandLine) &&
        platform::system::isFile(commandLine.mid(1)))
        return commandLine.mid(1);
    return commandLine;
}

// A field that is missing, not numeric or negative counts as 0, so VersionText always has three
// numbers to join.
int number(const QString& field) {
    bool ok = false;
    const int n = field.trimmed().toInt(&ok);
    return ok && n >= 0 ? n : 0;
}

} // namespace

void setFormHooks(FormHooks h) {
    hooks() = std::move(h);
}

QString CommandLine(const QStringList& arguments) {
    return arguments.join(QLatin1Char(' '));
}

// Fields are parsed and printed again, which drops leading zeros: "4.08.1" gives "4.81". Missing
// fields become 0, so "4" gives "4.00" and an empty text "0.00".
QString VersionText(const QString& fileVersion) {
    const QStringList fields = fileVersion.split(QLatin1Char('.'));
    return QString::number(number(fields.value(0))) + QLatin1Char('.') +
           QString::number(number(fields.value(1))) + QString::number(number(fields.value(2)));
}

QString EnginePath(const QString& systemFolder, const QString& versionText) {
    return systemFolder + QStringLiteral("/BraskInstallerUninstallerSystem/") + versionText +
           QStringLiteral("/Setup");
}

QString GetSystemFolder() {
    try {
        return platform::system::systemFolder();
    } catch (const std::exception& e) {
        const QString assumed = QStringLiteral("/usr/local/lib");
        g_reported = true;
        forms::MsgBox(QStringLiteral("The following error occourred searching SYSTEM folder path:\r\n") +
                          QString::fromLocal8Bit(e.what()) + QStringLiteral("\r\n\r\n") + assumed +
                          QStringLiteral(" will be assumed."),
                      forms::vbCritical, QStringLiteral("Unpredictable error"));
        return assumed;
    }
}

bool RemoveByEngine(const QString& commandLine, const QString& versionText) {
    g_reported = false;
    bool started = false;
    if (hooks().load)
        hooks().load();
    const QString script = scriptPath(commandLine);
    if (script.trimmed().isEmpty() || !platform::system::isFile(script)) {
        failed(QStringLiteral("Illegal command line: uninstall script not found. \r\nDo not run this program "
                              "manually. ") +
               kTryAgain);
    } else {
        const QString engine = EnginePath(GetSystemFolder(), versionText);
        if (!platform::system::isFile(engine)) {
            qCWarning(lcUninstaller) << "no installation engine at" << engine;
            failed(QStringLiteral("Impossible to run BraskInstaller.\r\n") + kTryAgain);
        } else if (!platform::system::startDetached(engine, {QStringLiteral("remove"), commandLine})) {
            // The script path is one argument as received: no shell reads it.
            failed(QStringLiteral("A problem occurred running BraskInstaller.\r\n") + kTryAgain);
        } else {
            started = true;
        }
    }
    if (hooks().unload)
        hooks().unload();
    return started && !g_reported;
}

int Main(const QStringList& arguments, const QString& ownFile) {
    const auto block = platform::system::readVersionBlock(ownFile);
    const QString fileVersion =
        block ? platform::system::parseVersionBlock(*block).value(QStringLiteral("FileVersion")) : QString();
    const bool started = RemoveByEngine(CommandLine(arguments), VersionText(fileVersion));
    return started && !forms::anyBoxUnseen() ? 0 : 1;
}

} // namespace Global
