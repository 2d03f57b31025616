// The self-extracting layout: finding the marker lines in the wrapper's own
// file and unpacking the engine and its library into the working folder.
#include "installer_wrapper/frm_main.h"

#include "installer_wrapper/unt_global.h"
#include "platform/system/mapped_file.h"
#include "platform/system/run_folder.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <stdexcept>

using namespace untGlobal;
namespace layout = brask_layout;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct Marker {
    qint64 start = -1; // where the marker line begins; -1 when absent
    qint64 end = -1;   // the first byte after it
    bool present() const { return start >= 0; }
};

class PackageReader {
public:
    PackageReader(const char* data, qint64 size, const TBraskCrypt& crypt)
        : data_(data), size_(size), crypt_(crypt) {}

    // The first occurrence of the key's marker line at or after from.
    Marker find(const char* key, qint64 from = 0) const {
        const QByteArray line = layout::markerLine(crypt_, key);
        Marker m;
        if (from < 0 || size_ - from < line.size())
            return m;
        const char* end = data_ + size_;
        const auto at =
            std::search(data_ + from, end, std::boyer_moore_horspool_searcher(line.begin(), line.end()));
        if (at == end)
            return m;
        m.start = at - data_;
        m.end = m.start + line.size();
        return m;
    }

    // The text between a marker line and the next one, unscrambled.
    QByteArray value(const Marker& marker, const Marker& next) const {
        if (!marker.present() || !next.present() || next.start < marker.end)
            throw std::runtime_error("marcatori del pacchetto fuori posto");
        return crypt_.Decrypt(QByteArray(data_ + marker.end, next.start - marker.end), layout::kKey);
    }

    qint64 available(const Marker& marker) const { return size_ - marker.end; }
    const char* at(qint64 offset) const { return data_ + offset; }

private:
    const char* data_;
    qint64 size_;
    const TBraskCrypt& crypt_;
};

qint64 toInt64(const QByteArray& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        throw std::runtime_error("'" + text.toStdString() + "' non è un valore intero valido");
    return value;
}

qint64 toLength(const QByteArray& text) {
    const qint64 value = toInt64(text);
    if (value < 0)
        throw std::runtime_error("'" + text.toStdString() + "' non è una lunghezza valida");
    return value;
}

// A name from the package joins a path only as a plain file name: its
// folder part, control characters and the names "." and ".." are dropped,
// so no package can reach outside the working folder.
QString plainFileName(const QString& text) {
    QString name =
        text.mid(std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\'))) + 1);
    name.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return {};
    return name;
}

// The package file open for reading, for the copies out of it.
class SourceFile {
public:
    explicit SourceFile(const QString& path)
        : fd_(::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC)) {}
    ~SourceFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;
    // -1 when the file could not be opened or is not the size of the bytes checked.
    int fd(qint64 expectedSize) const {
        struct stat st {};
        return fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_size == expectedSize ? fd_ : -1;
    }

private:
    int fd_;
};

// Writes a new file in the private working folder; a link at the path is
// never followed. The bytes are data, which is offset bytes into the file
// open as source: the kernel copies them from file to file where it can, as
// cp does, without passing them through this process; else they are written
// from data.
bool writeNewFile(const QString& path, const char* data, qint64 length, mode_t mode, int source = -1,
                  qint64 offset = 0) {
    const int fd =
        ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    bool ok = true;
    while (source >= 0 && length > 0) {
        loff_t from = offset;
        const ssize_t n =
            ::copy_file_range(source, &from, fd, nullptr, size_t(std::min<qint64>(length, 1 << 30)), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // not possible between these files: the rest is written
        data += n;
        offset += n;
        length -= n;
    }
    while (length > 0 && ok) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(length, 8 << 20)));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok) {
            data += n;
            length -= n;
        }
    }
    return ::close(fd) == 0 && ok;
}

// What a damaged package is told by, with its two pieces of advice; both
// the damaged-package box and the standard error box of a failed extraction
// carry it.
QString damagedPackageText(const QString& fileName) {
    return QStringLiteral("Il file autoestraente ") + fileName +
           QStringLiteral(" non contiene pacchetti o è corrotto.") + kCrLf + kCrLf +
           QStringLiteral("Se il file autoestraente si trova su CD o altro media il disco potrebbe essere "
                          "sporco o danneggiato.") +
           kCrLf +
           QStringLiteral("Se il file è stato scaricato da internet il download potrebbe non essere andato "
                          "a buon fine. Provare a rieseguire il download o richiedere una nuova copia al "
                          "produttore.");
}

} // namespace

void TFormMain::showDamagedPackage() const {
    MsgBox(damagedPackageText(fileName()) + kCrLf + kCrLf + kCannotContinue, ApplicationTitle(), 16);
}

bool TFormMain::ExtractPackage(const QString& file, int mode, const QString& folder) {
    const QString name = QFileInfo(file).fileName();
    BusyCursor busy;
    try {
        if (!crypt)
            crypt = std::make_unique<TBraskCrypt>(false, false);
        const SourceFile source(file);
        const platform::system::MappedFile map(file);
        if (!map.isOpen() || map.size() != GetFileSize64(file)) {
            MsgBox(QStringLiteral("Fallimento tentando di leggere tutto il contenuto del file ") + name +
                       kCrLf + kCrLf + kCannotContinue,
                   ApplicationTitle(), 16);
            return false;
        }
        const PackageReader reader(map.data(), map.size(), *crypt);
        const Marker studio = reader.find(layout::kStudioVersion);
        const Marker packageName = reader.find(layout::kPackageName);
        const Marker zipName = reader.find(layout::kFileZipName);
        const Marker lof = reader.find(layout::kLofPackage);
        const Marker uncompressed = reader.find(layout::kUncompressedSize);
        const Marker data = reader.find(layout::kSelfExtractData);
        if (!studio.present() || !packageName.present() || !zipName.present() || !lof.present() ||
            !uncompressed.present() || !data.present()) {
            showDamagedPackage();
            ExitApplication(false, true);
            return false;
        }

        // Both modes read the values from the bytes at hand, so extraction
        // never relies on what an earlier look at the file found.
        try {
            PackageValues values;
            values.studioVersion =
                QString::fromUtf8(reader.value(studio, packageName)).section(QLatin1Char('|'), 0, 0);
            values.packageName = QString::fromUtf8(reader.value(packageName, zipName));
            values.fileZipName = QString::fromUtf8(reader.value(zipName, lof));
            values.lofPackage = toLength(reader.value(lof, uncompressed));
            values.uncompressedSize = toInt64(reader.value(uncompressed, data));
            package = values;
        } catch (const std::exception&) {
            showDamagedPackage();
            ExitApplication(false, true);
            return false;
        }
        if (mode == 1)
            return true;

        const QString parent = RemoveTrailingBackslashes(folder);
        const QString wrapName = QStringLiteral("Setup ") + plainFileName(package.packageName) +
                                 QStringLiteral("_RAVOK_WrappedFile");
        WrapFolder = parent + QLatin1Char('/') + wrapName;

        // The library's group follows the engine's bytes: looking for it there
        // neither reads the engine through nor takes bytes of the engine that
        // look like a marker line for it.
        const qint64 engineEnd =
            package.lofPackage <= reader.available(data) ? data.end + package.lofPackage : -1;
        const Marker libraryName = reader.find(layout::kLibraryName, engineEnd);
        const bool hasLibrary = libraryName.present();
        qint64 librarySize = 0;
        qint64 libraryOffset = 0;
        QString library;
        LibraryPath.clear();
        if (hasLibrary) {
            const Marker size = reader.find(layout::kLibrarySize, libraryName.end);
            const Marker bytes = reader.find(layout::kLibraryData, libraryName.end);
            if (!size.present() || !bytes.present())
                throw std::runtime_error("il gruppo della libreria run-time è incompleto");
            library = plainFileName(QString::fromUtf8(reader.value(libraryName, size)));
            if (library.isEmpty())
                throw std::runtime_error("il nome della libreria run-time non è valido");
            librarySize = toLength(reader.value(size, bytes));
            if (librarySize > reader.available(bytes))
                throw std::runtime_error("la libreria run-time è più corta della lunghezza dichiarata");
            libraryOffset = bytes.end;
        }

        // A declared length beyond the end of the file can only give a short
        // engine: the package is refused before anything is written.
        if (package.lofPackage > reader.available(data)) {
            showDamagedPackage();
            ExitApplication(false, true);
            return false;
        }

        // Every run extracts into a folder of its own, so copies of one
        // package run side by side and each removes only its own folder;
        // what runs that ended without cleaning up left is removed first.
        CreateFolderTree(parent);
        platform::system::removeLeftoverRunFolders(parent, wrapName);
        runFolder = platform::system::RunFolder::create(parent, wrapName);
        if (!runFolder.isValid()) {
            MsgBox(QStringLiteral("Impossibile creare la cartella ") + WrapFolder + kCrLf + kCrLf +
                       kCannotContinue,
                   ApplicationTitle(), 16);
            return false;
        }
        WrapFolder = runFolder.path();
        EnginePath = WrapFolder + QStringLiteral("/RAVOK") + plainFileName(package.fileZipName);
        if (hasLibrary)
            LibraryPath = WrapFolder + QLatin1Char('/') + library;

        if (QFileInfo::exists(EnginePath) || QFileInfo(EnginePath).isSymLink())
            ::unlink(EnginePath.toLocal8Bit().constData());
        if (QFileInfo::exists(EnginePath) || QFileInfo(EnginePath).isSymLink()) {
            MsgBox(QStringLiteral("Il file estratto ") + EnginePath +
                       QStringLiteral(" esiste già e non è stato possibile cancellarlo.") + kCrLf + kCrLf +
                       kCannotContinue,
                   ApplicationTitle(), 16);
            return false;
        }

        const bool written = writeNewFile(EnginePath, reader.at(data.end), package.lofPackage, 0700,
                                          source.fd(map.size()), data.end);
        if (!written || QFileInfo(EnginePath).size() != package.lofPackage) {
            showDamagedPackage();
            ExitApplication(false, true);
            return false;
        }

        if (hasLibrary) {
            if (!QFileInfo::exists(LibraryPath))
                writeNewFile(LibraryPath, reader.at(libraryOffset), librarySize, 0600, source.fd(map.size()),
                             libraryOffset);
            const QFileInfo written(LibraryPath);
            if (!(written.isFile() && written.size() == librarySize)) {
                MsgBox(
                    QStringLiteral(
                        "Non è stato possibile creare il supporto run-time necessario a BraskInstaller. "
                        "BraskInstaller potrebbe non venire eseguito correttamente su questo sistema.") +
                        kCrLf + kCrLf + QStringLiteral("Verificare che il file \"") + LibraryPath +
                        QStringLiteral(
                            "\" non sia attualmente in uso e di disporre dei privilegi di amministratore.") +
                        kCrLf + kCrLf + kCannotContinue,
                    ApplicationTitle(), 16);
                return false;
            }
        }
        return true;
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("durante l'estrazione del pacchetto dal file \"") + name + QLatin1Char('"'),
                  QString::fromLocal8Bit(e.what()), 16, kCannotContinue, damagedPackageText(name));
        return false;
    }
}
