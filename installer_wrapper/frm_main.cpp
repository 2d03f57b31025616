#include "installer_wrapper/frm_main.h"

#include "installer_wrapper/unt_global.h"
#include "platform/forms/boxes.h"
#include "platform/system/native_path.h"

#include <QFileInfo>

#include <exception>

using namespace untGlobal;

TFormMain::TFormMain(const QString& file) : runningFile(file) {}

TFormMain::~TFormMain() = default;

QString TFormMain::fileName() const {
    return QFileInfo(runningFile).fileName();
}

void TFormMain::FormCreate() {
    visible = false;
    caption = ApplicationTitle();
    labMsg = fileName();
    crypt = std::make_unique<TBraskCrypt>(false, false);
    RootPath = RemoveTrailingBackslashes(QFileInfo(runningFile).absolutePath());
    // A versionInfo already set before this call is kept.
    if (!versionInfo)
        versionInfo = std::make_unique<TVersionInfo>(runningFile);
    labTitle = ApplicationTitle() + QLatin1Char(' ') + versionInfo->GetValue(QStringLiteral("FileVersion"));
    chooseLang.FormCreate();
}

bool TFormMain::FormShow(const QStringList& arguments) {
    try {
        if (!arguments.isEmpty())
            SetupPath = arguments.first();
        if (!platform::system::isFile(SetupPath))
            SetupPath = runningFile;
        if (!CheckPackage()) {
            ExitApplication(false, true);
            return false;
        }
        SetWorkFolder();
        return RunInstallation();
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("durante l'avvio del file eseguibile ") + fileName(),
                  QString::fromLocal8Bit(e.what()));
        ExitApplication(false, true);
        return false;
    }
}

void TFormMain::FormDestroy() {
    versionInfo.reset();
    crypt.reset();
}

bool TFormMain::CheckPackage() {
    try {
        // Mode 1 only reads the markers and values, so no folder is needed.
        return ExtractPackage(runningFile, 1, QString());
    } catch (const std::exception& e) {
        // The application object's name, which the suite never sets.
        ShowError(QStringLiteral("durante l'inizializzazione di "), QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void TFormMain::SetWorkFolder() {
    const QString temp = RemoveTrailingBackslashes(GetTempFolder());
    const QString longForm = GetLongPath(temp);
    // The long form may come back blank; the path as first obtained is then used.
    WorkFolder = longForm.trimmed().isEmpty() ? temp : longForm;
}

bool TFormMain::RunInstallation() {
    const bool ok = ExtractPackage(runningFile, 0, WorkFolder) && LaunchSetup();
    if (!ok)
        MsgBox(QStringLiteral("Si sono verificati errori. Processo di installazione fallito."),
               untGlobal::mbCritical, ApplicationTitle());
    ExitApplication(false, true);
    return ok;
}
