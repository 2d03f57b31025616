#include "installer_wrapper/unt_global.h"

#include "installer_wrapper/unt_app_version.h"
#include "platform/forms/boxes.h"
#include "platform/system/folders.h"
#include "platform/system/native_path.h"
#include "platform/system/paths.h"
#include "platform/system/process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

namespace untGlobal {

namespace {

// A function static is built on first use, so a hook can be set or tested even while other globals
// are still being initialised. The reference lets the setter and the callers share one object.
std::function<void()>& closer() {
    static std::function<void()> f;
    return f;
}
std::function<void(bool)>& busyHook() {
    static std::function<void(bool)> f;
    return f;
}
std::function<bool(const QString&)>& shellOpen() {
    static std::function<bool(const QString&)> f;
    return f;
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString what(const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
}

// Runs `body`; on an exception reports it under `step` (when not empty) and
// gives `fallback`.
template <typename R, typename F> R guarded(const QString& step, R fallback, F&& body) {
    // R is deduced from the fallback alone, so the fallback must have the exact return type
    // wanted: qint64(-1) rather than -1 where a 64-bit size is returned.
    try {
        return body();
    } catch (const std::exception& e) {
        if (!step.isEmpty())
            ShowError(step, what(e));
        return fallback;
    }
}

template <typename F> void guardedVoid(const QString& step, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        ShowError(step, what(e));
    }
}

} // namespace

GlobalSettings& settings() {
    static GlobalSettings s;
    return s;
}

QString ApplicationTitle() {
    return settings().applicationTitle;
}

void setCloseAllWindows(std::function<void()> f) {
    closer() = std::move(f);
}
void setBusyCursorHook(std::function<void(bool)> f) {
    busyHook() = std::move(f);
}
void setShellOpen(std::function<bool(const QString&)> f) {
    shellOpen() = std::move(f);
}

void SetBusyCursor(bool busy) {
    // Calling an empty std::function throws std::bad_function_call, hence the test before each
    // hook is used.
    if (busyHook())
        busyHook()(busy);
}

namespace {

bool g_failureReported = false;

// A box that only tells (OK alone) with the stop or exclamation icon tells
// of a failure; questions and notices do not.
void noteFailure(int flags) {
    const int icon = flags & 0x70;
    if ((flags & 7) == forms::vbOKOnly && (icon == mbCritical || icon == mbExclamation))
        g_failureReported = true;
}

} // namespace

bool AnyFailureReported() {
    return g_failureReported;
}

int MsgBox(const QString& text, int flags, const QString& caption) {
    noteFailure(flags);
    try {
        return forms::MsgBox(text, flags, caption.isEmpty() ? ApplicationTitle() : caption);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("durante la visualizzazione della messagebox"), what(e));
        return 0;
    }
}

QString ErrorCaption(int flags) {
    switch (flags) {
    case mbCritical:
        return ApplicationTitle() + QStringLiteral(" - Errore critico");
    case mbExclamation:
        return ApplicationTitle() + QStringLiteral(" - Errore");
    case mbInformation:
        return ApplicationTitle() + QStringLiteral(" - Avviso");
    default:
        return ApplicationTitle();
    }
}

QString ErrorText(const QString& step, const QString& message, const QString& opening, const QString& closing,
                  const QString& lead) {
    QString error = message.trimmed();
    // Ends the message with exactly one added full stop when it has none: "Accesso negato" becomes
    // "Accesso negato.", while a message that already ends in one is left alone.
    if (!error.endsWith(QLatin1Char('.')))
        error += QLatin1Char('.');
    // The step must read on from the lead, which is why callers pass phrases that begin with
    // "durante". The error follows on its own line, and the opening and closing are set apart by
    // blank lines.
    QString text = lead + QLatin1Char(' ') + step + QStringLiteral(":\r\n") + error;
    if (!opening.isEmpty())
        text = opening + QStringLiteral("\r\n\r\n") + text;
    if (!closing.isEmpty())
        text += QStringLiteral("\r\n\r\n") + closing;
    return text;
}

void ShowError(const QString& step, const QString& message, int flags, const QString& opening,
               const QString& closing, const QString& lead) {
    noteFailure(flags);
    try {
        forms::MsgBox(ErrorText(step, message, opening, closing, lead), flags, ErrorCaption(flags));
    } catch (const std::exception& e) {
        forms::MsgBox(ErrorText(QStringLiteral("durante la gestione globale degli errori"), what(e),
                                QString(), QString(), lead),
                      flags, ErrorCaption(flags));
    }
}

bool ExitApplication(bool ask, bool closeAll) {
    return guarded(QStringLiteral("durante la chiusura dell'applicazione"), true, [&] {
        if (ask && settings().confirmOnExit) {
            if (MsgBox(QStringLiteral("Sei sicuro di volere uscire?"), mbYesNo | mbQuestion,
                       QStringLiteral("Esci da ") + ApplicationTitle()) == forms::vbNo)
                return false;
        }
        if (closeAll) {
            settings().confirmOnExit = false;
            if (closer())
                closer()();
        }
        return true;
    });
}

bool RunAndWait(const QString& program, const QStringList& arguments) {
    return guarded(QStringLiteral("durante l'esecuzione dell'applicazione esterna ") + program, false, [&] {
        if (!platform::system::isFile(program))
            return false;
        return platform::system::runAndWait(program, arguments).started;
    });
}

// Strips every forward slash at the end, so the root "/" becomes an empty string. Callers here add
// "/" and a name afterwards, which makes that empty string work as the root again.
QString RemoveTrailingBackslashes(const QString& path) {
    QString result = path;
    try {
        while (result.endsWith(QLatin1Char('/')))
            result.chop(1);
    } catch (const std::exception& e) {
        ShowError(
            QStringLiteral("durante la rimozione di tutte le barre inverse (\"/\") finali dal percorso ") +
                path,
            what(e));
    }
    return result;
}

QStringList ListParentFolders(const QString& path) {
    return guarded(QStringLiteral("durante la suddivisione dell'elemento ") + quoted(path), QStringList(),
                   [&] {
                       // The added slash makes the loop see the last level as well, so the path
                       // itself ends the list. "/opt/a/b" gives "/opt", "/opt/a", "/opt/a/b", and
                       // an empty path gives no levels.
                       QString full = path;
                       if (!full.endsWith(QLatin1Char('/')))
                           full += QLatin1Char('/');
                       QStringList levels;
                       for (qsizetype i = 0; i < full.size(); ++i) {
                           if (full[i] != QLatin1Char('/'))
                               continue;
                           const QString before = full.left(i);
                           // Skips the empty text before a leading slash and a bare drive such as
                           // "C:", since neither is a folder to create.
                           if (!before.isEmpty() && !before.endsWith(QLatin1Char(':')))
                               levels.append(before);
                       }
                       return levels;
                   });
}

void FindFilesByExt(const QString& folder, const QString& mask, QStringList& list, bool addFolders,
                    bool relative, bool fullPaths, bool recursive) {
    SetBusyCursor(true);
    guardedVoid(QStringLiteral("durante la ricerca in ") + quoted(folder) +
                    QStringLiteral(" dei file con estensione ") + quoted(mask),
                [&] {
                    const QString base = RemoveTrailingBackslashes(folder);
                    const QString dir = base.isEmpty() ? QStringLiteral("/") : base;
                    const QString wanted = mask.toUpper();
                    // Names as the system has them, bytes that are not UTF-8 included.
                    QStringList names = platform::system::folderEntries(dir);
                    std::sort(names.begin(), names.end());
                    for (const QString& name : names) {
                        const QString path = base + QLatin1Char('/') + name;
                        QString shown = path;
                        if (relative && fullPaths && shown.startsWith(base, Qt::CaseInsensitive))
                            shown = settings().relativeRoot + QLatin1Char('/') + shown.mid(base.size() + 1);
                        if (platform::system::isDir(path)) {
                            if (addFolders)
                                list.append(shown);
                            if (recursive)
                                FindFilesByExt(path, mask, list, addFolders, relative, fullPaths, recursive);
                            continue;
                        }
                        if (!platform::system::existsOrIsLink(path))
                            continue;
                        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
                        const QString ext = dot >= 0 ? name.mid(dot) : QString();
                        if (wanted == QStringLiteral("*.*") || (QLatin1Char('*') + ext).toUpper() == wanted)
                            list.append(fullPaths ? shown : name);
                    }
                });
    SetBusyCursor(false);
}

bool SaveTextFile(const QString& path, const QString& text, bool ask, bool report) {
    try {
        if (ask && platform::system::existsOrIsLink(path)) {
            if (MsgBox(QStringLiteral("Il file ") + quoted(path) +
                           QStringLiteral(" esiste già. Sovrascriverlo?"),
                       mbYesNo | mbExclamation, QStringLiteral("Conferma sovrascrittura")) == forms::vbNo)
                return false;
        }
        QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += line.toUtf8() + "\r\n";
        // The name as the system has it: the working folder may be named in
        // bytes that are not UTF-8.
        if (!platform::system::replaceFile(path, bytes))
            throw std::runtime_error(std::strerror(errno));
        return true;
    } catch (const std::exception& e) {
        if (report)
            ShowError(QStringLiteral("durante il salvataggio del file di testo ") + path, what(e));
        return false;
    }
}

int PercentOf(qint64 value, qint64 total) {
    return guarded(
        QStringLiteral("durante il calcolo del valore percentuale percentuale (%1/%2)").arg(value).arg(total),
        0, [&] {
            // A total of zero counts as 0 percent. The result is truncated, so 2 of 3 gives 66,
            // and it is not limited to 100: a caller that needs a bounded value must clamp it.
            if (total == 0)
                return 0;
            // In 128 bits: value * 100 must not overflow for any 64-bit size.
            return int(static_cast<__int128>(value) * 100 / total);
        });
}

bool CopyFileToFolder(const QString& file, const QString& folder, bool overwrite, const QString& newName) {
    return guarded(QStringLiteral("durante la copia del file ") + file + QStringLiteral(" nella cartella ") +
                       folder,
                   false, [&] {
                       if (!platform::system::isFile(file))
                           return false;
                       const QString name = QFileInfo(newName.isEmpty() ? file : newName).fileName();
                       const QString target = RemoveTrailingBackslashes(folder) + QLatin1Char('/') + name;
                       if (platform::system::existsOrIsLink(target)) {
                           if (!overwrite || platform::system::isDir(target) ||
                               ::unlink(platform::system::nativePath(target).constData()) != 0)
                               return false;
                       }
                       return platform::system::copyFile(file, target);
                   });
}

QString GetTempFolder() {
    return guarded(QStringLiteral("durante la ricerca della cartella temporanea"), QString(),
                   [] { return platform::system::tempFolder(); });
}

QString GetLongPath(const QString& path) {
    try {
        return platform::system::longPath(path);
    } catch (const std::exception&) {
        // Not reported: the path as given is still a usable answer.
        return path;
    }
}

bool CreateFolderTree(const QString& path) {
    return guarded(QStringLiteral("durante la creazione della cartella ") + quoted(path), false, [&] {
        for (const QString& level : ListParentFolders(path)) {
            if (!platform::system::existsOrIsLink(level))
                ::mkdir(platform::system::nativePath(level).constData(), 0777);
        }
        return platform::system::isDir(path);
    });
}

qint64 GetFileSize64(const QString& path) {
    return guarded(
        QStringLiteral("durante la ricerca della dimensione del file ") + quoted(path), qint64(-1), [&] {
            const QString name = QFileInfo(path).fileName().toUpper();
            if (!platform::system::isFile(path) && !platform::system::isDir(path))
                return qint64(0);
            if (path.contains(QStringLiteral("*.")) || path.contains(QStringLiteral("?.")) ||
                name == QStringLiteral("PAGEFILE.SYS") || name == QStringLiteral("HIBERFIL.SYS"))
                return qint64(0);
            const int fd = ::open(platform::system::nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return qint64(-1);
            struct stat st {};
            const bool known = ::fstat(fd, &st) == 0;
            ::close(fd);
            return known ? qint64(st.st_size) : qint64(-1);
        });
}

QString FormatThousands(qint64 value) {
    // Groups digits by the default locale: 1234567 reads 1.234.567 in Italian. The fallback is the
    // plain number.
    return guarded(QStringLiteral("durante la formattazione di un numero in stringa") +
                       quoted(QString::number(value)),
                   QString::number(value), [&] { return QLocale().toString(value); });
}

bool DeleteFolderTree(const QString& path) {
    return guarded(
        QStringLiteral("durante la cancellazione dell'intero albero delle cartelle a partire da ") +
            quoted(path),
        false, [&] { return platform::system::removeFolderTree(path); });
}

QString TextToMailBody(const QString& text) {
    QString body = text;
    try {
        body.replace(QLatin1Char('"'), QLatin1Char('\''));
        // Changes the CR LF pair into its percent-encoded form for the mailto address; a lone CR
        // or LF is left as it is.
        body.replace(QStringLiteral("\r\n"), QStringLiteral("%0d%0a"));
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("durante la conversione del testo in email"), what(e));
        return text;
    }
    return body;
}

void SendMail(const QString& address, const QString& subject, const QString& body) {
    guardedVoid(QStringLiteral("durante la spedizione del messaggio email all'indirizzo ") + quoted(address),
                [&] {
                    // Only asks the shell to open a mailto address; nothing is sent from here. The
                    // address and subject go in unchanged, and only the body is converted.
                    if (shellOpen())
                        shellOpen()(QStringLiteral("mailto:") + address + QStringLiteral("?Subject=") +
                                    subject + QStringLiteral("&body=") + TextToMailBody(body));
                });
}

void OpenDocument(const QString& target) {
    guardedVoid(QStringLiteral("durante l'apertura del browser di default all'indirizzo ") + quoted(target),
                [&] {
                    if (shellOpen())
                        shellOpen()(target);
                });
}

void SetInstallLanguage(const QString& languageFile, bool defaultFlag) {
    guardedVoid(QStringLiteral("durante la selezione del linguaggio di installazione"), [&] {
        const QString name = ExtractFileNameOnly(languageFile, false);
        if (name.isEmpty())
            return;
        const QString folder =
            defaultFlag ? settings().defaultLanguageFolder : QFileInfo(languageFile).path();
        const QString target = RemoveTrailingBackslashes(folder) + QStringLiteral("/LangSetting.ini");
        if (!SaveTextFile(target, QStringLiteral("[Language]\r\nCurrentLanguage=") + name, false, true))
            MsgBox(QStringLiteral("Impossibile impostare come linguaggio di installazione ") + quoted(name),
                   mbExclamation, QStringLiteral("Selezione lingua"));
    });
}

// Positions count from 1 and 0 means not found: searching "a=b" for "=" from 1 gives 2. To go on,
// pass the result plus 1; a start beyond the end gives 0, which ends such a loop.
int FindCharFrom(int start, const QString& text, QChar character) {
    if (start < 1 || start > text.size())
        return 0;
    const qsizetype at = text.indexOf(character, start - 1);
    return at < 0 ? 0 : int(at) + 1;
}

QString GetField(const QString& line, int n, QChar separator, bool trim) {
    return guarded(QStringLiteral("durante suddivisione della linea ") + quoted(line), QString(), [&] {
        // Fields count from 1. With "=" as separator, field 2 of "a=b=c" is "b", so a value is cut
        // at the next separator. A number out of range gives the same empty string as an empty
        // field.
        const QStringList fields = line.split(separator);
        if (n < 1 || n > fields.size())
            return QString();
        return trim ? fields[n - 1].trimmed() : fields[n - 1];
    });
}

QString CapitalizeFirst(const QString& text) {
    return guarded(
        QStringLiteral("durante la trasformazione in maiuscolo della prima lettera della stringa "), text,
        [&] { return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1); });
}

QString ExtractFileNameOnly(const QString& path, bool capitalise) {
    return guarded(QStringLiteral("durante l'estrazione del solo nome del file a partire da ") + path, path,
                   [&] {
                       // Without a slash lastIndexOf gives -1, and the added 1 then keeps the
                       // whole text. Only the last extension goes: "/opt/a.tar.gz" gives "a.tar".
                       QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
                       const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
                       if (dot >= 0)
                           name.truncate(dot);
                       return capitalise ? CapitalizeFirst(name) : name;
                   });
}

QString UniqueFileName(const QString& name, const QString& folder) {
    return guarded(QStringLiteral("durante la ricerca di un nome file univoco"), QString(), [&] {
        const QString first = RemoveTrailingBackslashes(folder) + QLatin1Char('/') + name;
        // The extension is taken from the file name alone, so a dot in a folder name is not
        // mistaken for one.
        const QString fileName = QFileInfo(first).fileName();
        const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
        const QString ext = dot >= 0 ? fileName.mid(dot) : QString();
        const QString stem = first.left(first.size() - ext.size());
        QString candidate = first;
        for (int counter = 1; QFileInfo::exists(candidate); ++counter) {
            const qsizetype underscore = first.indexOf(QLatin1Char('_'));
            candidate = underscore >= 0 ? first.left(underscore + 1) + QString::number(counter) + ext
                                        : stem + QLatin1Char('_') + QString::number(counter) + ext;
        }
        // The name was free when tested, but nothing is created here to reserve it.
        return candidate;
    });
}

QString FindSuiteFile(const QString& relativePath) {
    return guarded(QStringLiteral("durante la ricerca del nome completo del modulo ") + relativePath,
                   QString(), [&] {
                       QDir parent(QCoreApplication::applicationDirPath());
                       // Paths are resolved beside the program's own folder: a program in
                       // /opt/suite/tool looks for "x/y.ini" as /opt/suite/x/y.ini. Qt needs an
                       // application object to know that folder.
                       parent.cdUp();
                       const QString path = parent.absolutePath() + QLatin1Char('/') + relativePath;
                       return QFileInfo(path).isFile() ? path : QString();
                   });
}

QString GetConfigFilePath() {
    return FindSuiteFile(QStringLiteral("BraskBuilder/BraskBuilder.ini"));
}

QString ReadTextLine(QTextStream& stream) {
    return stream.readLine();
}

QString ReadConfigValue(const QString& section, const QString& key) {
    return guarded(QStringLiteral("durante la ricerca nel file di configurazione"), QString(), [&] {
        QFile file(GetConfigFilePath());
        if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QString();
        QTextStream stream(&file);
        bool inSection = false;
        while (!stream.atEnd()) {
            const QString line = ReadTextLine(stream);
            if (!inSection) {
                // Section and key are compared as case-sensitive prefixes from the first column,
                // so the section must be passed with its opening bracket. The header line itself
                // is not tested for the key.
                inSection = line.startsWith(section);
                continue;
            }
            if (line.startsWith(key))
                return GetField(line, 2, QLatin1Char('='), true);
        }
        return QString();
    });
}

QString GetLocalVersions(int which) {
    return guarded(QStringLiteral("durante il rilevamento delle versioni locali"), QString(), [&] {
        static const std::pair<int, const char*> tools[] = {
            {ToolSuite, "BraskInstaller"}, {ToolBuilder, "BraskBuilder"},     {ToolWrapper, "Ravok"},
            {ToolEngine, "Setup"},         {ToolExtractor, "BraskExtractor"}, {ToolUpdater, "BraskUpdater"}};
        QStringList found, missing;
        const QString folder = QCoreApplication::applicationDirPath();
        for (const auto& [flag, name] : tools) {
            // The argument is a sum of SuiteTool bits: 6 asks for BraskBuilder and Ravok. The
            // summary follows the order of the table and puts absent programs after the versions
            // found.
            if (!(which & flag))
                continue;
            const QString path = folder + QLatin1Char('/') + QLatin1String(name);
            if (!QFileInfo(path).isFile()) {
                missing.append(QLatin1String(name));
                continue;
            }
            TVersionInfo info(path);
            found.append(QLatin1String(name) + QLatin1Char(' ') +
                         info.GetValue(QStringLiteral("FileVersion")));
        }
        QString summary = found.join(QStringLiteral(", "));
        if (!missing.isEmpty())
            summary += QStringLiteral(" - non trovati: ") + missing.join(QStringLiteral(", "));
        return summary;
    });
}

QString ReplaceBackslashes(const QString& text, const QString& replacement) {
    return guarded(QStringLiteral("durante l'eliminazione del carattare \"\\\" dalla stringa ") + text, text,
                   [&] {
                       // Works on a copy because QString::replace changes its object in place. An
                       // empty replacement deletes the backslashes.
                       QString result = text;
                       return result.replace(QLatin1Char('\\'), replacement);
                   });
}

} // namespace untGlobal
