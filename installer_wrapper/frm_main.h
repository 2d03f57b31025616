#pragma once

#include "installer_wrapper/frm_choose_lang.h"
#include "installer_wrapper/unt_app_version.h"
#include "installer_wrapper/unt_brask_crypt.h"
#include "platform/system/run_folder.h"

#include <QString>
#include <QStringList>

#include <memory>

inline const QString kApplicationTitle = QStringLiteral("BraskInstaller VURedidor");

// What the package says about itself, read from the marker lines.
struct PackageValues {
    QString studioVersion;
    QString packageName;
    QString fileZipName;
    qint64 lofPackage = 0;
    qint64 uncompressedSize = 0;
};

// The wrapper's main flow: check the package carried by its own file,
// extract the engine into a private working folder, launch it, wait, clean
// up. The window that shows it is drawn by the program; this class holds the
// flow and never needs a display.
class TFormMain {
public:
    // `runningFile` is the wrapper file that carries the package.
    explicit TFormMain(const QString& runningFile);
    ~TFormMain();

    void FormCreate();
    // `arguments`: the command line without the program name. True when
    // the engine ran and the working folder went.
    bool FormShow(const QStringList& arguments);
    void FormDestroy();

    bool CheckPackage();
    void SetWorkFolder();
    bool RunInstallation();
    // Mode 1 checks the package and reads its values; mode 0 also extracts
    // into `folder`.
    bool ExtractPackage(const QString& file, int mode, const QString& folder);

    bool LaunchSetup();
    void CheckLanguages(const QString& folder);
    bool CopyHelperFiles();
    void ChooseLanguage(const QStringList& list, const QString& packageName);
    // The engine's arguments: its command line as a vector.
    QStringList EngineArguments() const;

    QString runningFile;
    QString RootPath;
    QString SetupPath;
    QString WorkFolder;
    QString caption;
    QString labMsg;
    QString labTitle;
    bool visible = true;

    PackageValues package;
    QString WrapFolder;
    QString EnginePath;
    QString LibraryPath;
    // WrapFolder as this run's own folder, held from extraction to clean-up.
    platform::system::RunFolder runFolder;

    std::unique_ptr<TVersionInfo> versionInfo;
    std::unique_ptr<TBraskCrypt> crypt;
    TFormChooseLang chooseLang;

private:
    QString fileName() const;
    void showDamagedPackage() const;
    // The steps of extraction that show their own box on failure.
    bool refuseDamagedPackage();
    bool makeWrapFolder(const QString& folder);
    bool clearEnginePath();
};
