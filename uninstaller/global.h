#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The uninstaller's module: checks the command line, finds the suite's
// engine in its versioned folder and starts it in removal mode.
namespace Global {

// The window the program keeps while it works; the program installs these,
// tests leave them unset.
struct FormHooks {
    std::function<void()> load;
    std::function<void()> unload;
};
void setFormHooks(FormHooks hooks);

// The command line as one text: the arguments joined by one blank.
QString CommandLine(const QStringList& arguments);
// "4.8.1.0" gives "4.81": major, ".", minor and revision run together.
QString VersionText(const QString& fileVersion);
QString EnginePath(const QString& systemFolder, const QString& versionText);

QString GetSystemFolder();
// True when the engine started and nothing went wrong on the way.
bool RemoveByEngine(const QString& commandLine, const QString& versionText);

// The start: the version text comes from the program's own version block.
// The program's status: 0 when the engine started with nothing to report,
// 1 after any failure.
int Main(const QStringList& arguments, const QString& ownFile);

} // namespace Global
