// Ravok: the self-extracting launcher of the installer suite.
#include "installer_wrapper/frm_choose_lang_window.h"
#include "installer_wrapper/frm_main.h"
#include "installer_wrapper/frm_main_window.h"
#include "installer_wrapper/frm_preview.h"
#include "installer_wrapper/frm_wait.h"
#include "installer_wrapper/unt_global.h"
#include "installer_wrapper/unt_global_windows.h"
#include "platform/forms/boxes.h"
#include "platform/forms/button_keys.h"
#include "platform/system/single_instance.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv) {
    // The application object is left for the process's end to free: Qt's
    // font database, on being torn down, loads the whole font configuration
    // even when no text was ever drawn, a good part of the run of a package
    // that shows no window. Every window and the lock are gone before.
    QApplication& app = *new QApplication(argc, argv);
    forms::setPresenter(presentRavokBox);
    forms::installButtonKeys(&app);
    untGlobal::installWindowHooks();
    app.setQuitOnLastWindowClosed(false);

    const QString self = QCoreApplication::applicationFilePath();
    // Copies started from different paths do not exclude each other: the
    // instance is the file's path.
    platform::system::SingleInstance instance(untGlobal::ReplaceBackslashes(self, QStringLiteral("/")));
    switch (instance.state()) {
    case platform::system::SingleInstance::State::Acquired:
        break;
    case platform::system::SingleInstance::State::AnotherCopyRuns:
        untGlobal::MsgBox(QFileInfo(self).fileName() +
                              QStringLiteral(" già avviato. Impossibile avviarne una seconda istanza."),
                          untGlobal::ExtractFileNameOnly(self, false), 48);
        return 0;
    case platform::system::SingleInstance::State::NoLockFolder:
        untGlobal::MsgBox(QStringLiteral("Impossibile creare la cartella ") + instance.lockFolder() +
                              QStringLiteral("\r\n\r\n") + untGlobal::kCannotContinue,
                          kApplicationTitle, 16);
        return 0;
    }

    TFormMain form(self);
    form.versionInfo = std::make_unique<TVersionInfo>(self);
    untGlobal::settings().applicationTitle = kApplicationTitle;
    QApplication::setApplicationName(kApplicationTitle);

    QStringList arguments = app.arguments();
    arguments.removeFirst();
    TFormMainWindow mainWindow(form, arguments);
    TFormWait formWait;
    TFormPreview formPreview;
    mainWindow.start();
    const int rc = app.exec();
    form.FormDestroy();
    return rc;
}
