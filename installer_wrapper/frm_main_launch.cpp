// Preparing the working folder for the engine, starting it, waiting for its
// end and removing the folder.
#include "installer_wrapper/frm_main.h"
#include "installer_wrapper/installer_log.h"

#include "installer_wrapper/unt_global.h"
#include "platform/forms/boxes.h"
#include "platform/forms/unseen_boxes.h"
#include "platform/system/native_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <exception>

using namespace untGlobal;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QStringList versionedLibraries(const QString& folder) {
    static const QRegularExpression versioned(QStringLiteral("\\.so(\\.[0-9]+)+$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList names = platform::system::folderEntries(folder);
    std::sort(names.begin(), names.end());
    QStringList paths;
    for (const QString& name : names) {
        const QString path = RemoveTrailingBackslashes(folder) + QLatin1Char('/') + name;
        if (versioned.match(name).hasMatch() && platform::system::isFile(path))
            paths.append(path);
    }
    return paths;
}

} // namespace

QStringList TFormMain::EngineArguments() const {
    // Each switch is one argument with its value unquoted: what the engine
    // would have read from "/rootpath="..."" on a single command-line text.
    return {QStringLiteral("/rootpath=") + RootPath, QStringLiteral("/setuppath=") + SetupPath};
}

bool TFormMain::LaunchSetup() {
    BusyCursor busy;
    try {
        if (!platform::system::isDir(WrapFolder)) {
            MsgBox(QStringLiteral("La cartella di avvio installazione ") + WrapFolder +
                       QStringLiteral(" non esiste.") + kCrLf + kCrLf + kCannotContinue,
                   mbCritical, ApplicationTitle());
            return false;
        }
        if (!platform::system::isFile(EnginePath)) {
            MsgBox(QStringLiteral("Il file di avvio installazione ") + EnginePath +
                       QStringLiteral(" non esiste.") + kCrLf + kCrLf + kCannotContinue,
                   mbCritical, ApplicationTitle());
            return false;
        }
        CheckLanguages(RootPath);
        // A question no one could see (no display) has no answer: the
        // engine is not started on a language nobody chose.
        if (forms::anyBoxUnseen())
            return false;
        if (!CopyHelperFiles()) {
            MsgBox(QStringLiteral("Impossibile copiare alcuni file di ausilio essenziali per ") +
                       quoted(EnginePath) + QStringLiteral(" da ") + quoted(RootPath) +
                       QStringLiteral(" a ") + quoted(WrapFolder) + QStringLiteral(".") + kCrLf +
                       QStringLiteral("\"Esecuzione terminata."),
                   mbCritical, ApplicationTitle());
            return false;
        }
        qCDebug(lcInstaller) << "starting the engine" << EnginePath << EngineArguments();
        if (!RunAndWait(EnginePath, EngineArguments())) {
            MsgBox(QStringLiteral("Esecuzione del file di avvio dell'installazione ") + quoted(EnginePath) +
                       QStringLiteral(" fallita.") + kCrLf + kCannotContinue,
                   mbCritical, ApplicationTitle());
            return false;
        }
        DeleteFolderTree(WrapFolder);
        runFolder = platform::system::RunFolder();
        QCoreApplication::processEvents();
        return true;
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("durante l'avvio dell'installazione da ") + WrapFolder,
                  QString::fromLocal8Bit(e.what()), mbCritical, kCannotContinue);
        return false;
    }
}

// With no .lng file nothing is set, a single one is taken without asking, and two or more bring up
// the choice. An exception is reported here and not passed on to LaunchSetup.
void TFormMain::CheckLanguages(const QString& folder) {
    try {
        QStringList names;
        FindFilesByExt(folder, QStringLiteral("*.lng"), names, false, false, false, false);
        QStringList paths;
        // The names were found in the given folder, but the paths point into WrapFolder, where
        // CopyHelperFiles puts the .lng files only after this method has returned.
        for (const QString& name : names)
            paths.append(WrapFolder + QLatin1Char('/') + name);
        if (paths.size() == 1)
            SetInstallLanguage(paths.first(), false);
        else if (paths.size() > 1)
            ChooseLanguage(paths, package.packageName);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("durante il controllo del supporto multilingua di BraskInstaller"),
                  QString::fromLocal8Bit(e.what()));
    }
}

// Drives the dialog object by hand: its form events are called as plain methods, while
// forms::Choose does the asking. The list must not be empty because list.first() is read;
// CheckLanguages calls this only with two or more paths.
void TFormMain::ChooseLanguage(const QStringList& list, const QString& packageName) {
    try {
        TFormChooseLang& dialog = chooseLang;
        dialog.FormCreate();
        dialog.caption = packageName.trimmed().isEmpty() ? ApplicationTitle() : packageName;
        dialog.items.clear();
        // Cutting four characters removes ".lng", so /w/italian.lng is offered as ITALIAN. Items
        // keep the order of the list, so an item's index is also its path's index.
        for (const QString& path : list)
            dialog.items.append(QFileInfo(path).fileName().chopped(4).toUpper());
        dialog.itemIndex = 0;
        // One folder serves the whole list because CheckLanguages builds each path from
        // WrapFolder. The slash is added back since path() returns the folder without it.
        dialog.languageFolder = QFileInfo(list.first()).path() + QLatin1Char('/');
        dialog.closedWithOK = false;
        dialog.FormShow();
        // The dialog has no cancel; a scripted cancel leaves the language unset.
        const int chosen = forms::Choose(dialog.labChooseLang, dialog.items, 0, dialog.caption);
        // A negative or too large index skips the OK click, but FormClose below still runs.
        if (chosen >= 0 && chosen < dialog.items.size()) {
            dialog.itemIndex = chosen;
            dialog.xpbtnOKClick();
        }
        dialog.FormClose();
    } catch (const std::exception& e) {
        ShowError(
            QStringLiteral("durante la visualizzazione della finestra selezione linguaggio di installazione"),
            QString::fromLocal8Bit(e.what()));
    }
}

bool TFormMain::CopyHelperFiles() {
    try {
        QStringList files;
        for (const char* ext : {"*.lng", "*.manifest", "*.dll", "*.so", "*.ini"}) {
            FindFilesByExt(RootPath, QLatin1String(ext), files, false, false, true, false);
            // Linux's helper libraries go along with Windows' ones, the
            // versioned names (libx.so.1, libx.so.1.2) with the plain ones.
            if (qstrcmp(ext, "*.so") == 0)
                files += versionedLibraries(RootPath);
        }
        bool result = true;
        const QString engineManifest = EnginePath + QStringLiteral(".manifest");
        const QString ownManifest =
            WrapFolder + QLatin1Char('/') + QFileInfo(runningFile).fileName() + QStringLiteral(".manifest");
        for (const QString& file : files) {
            if (result)
                result = CopyFileToFolder(file, WrapFolder, true);
            if (!platform::system::existsOrIsLink(engineManifest) &&
                file.endsWith(QStringLiteral(".manifest"), Qt::CaseSensitive))
                platform::system::renameFile(ownManifest, engineManifest);
        }
        return result;
    } catch (const std::exception& e) {
        ShowError(QStringLiteral(
                      "durante la copia dei file principali di ausilio a BraskInstaller nella cartella ") +
                      RootPath,
                  QString::fromLocal8Bit(e.what()));
        return false;
    }
}
