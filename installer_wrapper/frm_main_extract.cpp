// The self-extracting layout: finding the marker lines in the wrapper's own
// file and unpacking the engine and its library into the working folder.
#include "installer_wrapper/frm_main.h"

#include "installer_wrapper/unt_global.h"
#include "platform/forms/boxes.h"
#include "platform/system/mapped_file.h"
#include "platform/system/native_path.h"
#include "platform/system/run_folder.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <stdexcept>
#include <vector>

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
        : fd_(::open(platform::system::nativePath(path).constData(), O_RDONLY | O_CLOEXEC)) {}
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
// cp does, without passing them through this process; across file systems,
// where copy_file_range cannot, sendfile still does. Failing both they are
// read from the source in small pieces: writing them from data would bring
// the whole payload into this process's memory. Without a source they are
// written from data.
bool writeNewFile(const QString& path, const char* data, qint64 length, mode_t mode, int source = -1,
                  qint64 offset = 0) {
    const int fd = ::open(platform::system::nativePath(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    bool ok = true;
    auto writeAll = [&](const char* bytes, qint64 count) {
        while (count > 0) {
            const ssize_t n = ::write(fd, bytes, size_t(std::min<qint64>(count, 8 << 20)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            bytes += n;
            count -= n;
        }
        return true;
    };
    while (source >= 0 && length > 0) {
        loff_t from = offset;
        const ssize_t n =
            ::copy_file_range(source, &from, fd, nullptr, size_t(std::min<qint64>(length, 1 << 30)), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data += n;
        offset += n;
        length -= n;
    }
    while (source >= 0 && length > 0) {
        off_t from = off_t(offset);
        const ssize_t n = ::sendfile(fd, source, &from, size_t(std::min<qint64>(length, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data += n;
        offset += n;
        length -= n;
    }
    if (source >= 0 && length > 0) {
        std::vector<char> buffer(1 << 20);
        while (ok && length > 0) {
            const ssize_t n = ::pread(source, buffer.data(), std::min<size_t>(buffer.size(), size_t(length)),
                                      off_t(offset));
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0 && writeAll(buffer.data(), n);
            if (ok) {
                offset += n;
                length -= n;
            }
        }
    }
    if (ok && length > 0)
        ok = writeAll(data, length);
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

// The six marker lines every package has, in layout order.
struct RequiredMarkers {
    Marker studio, packageName, zipName, lof, uncompressed, data;
    bool complete() const {
        return studio.present() && packageName.present() && zipName.present() && lof.present() &&
               uncompressed.present() && data.present();
    }
};

RequiredMarkers findRequiredMarkers(const PackageReader& reader) {
    return {reader.find(layout::kStudioVersion),    reader.find(layout::kPackageName),
            reader.find(layout::kFileZipName),      reader.find(layout::kLofPackage),
            reader.find(layout::kUncompressedSize), reader.find(layout::kSelfExtractData)};
}

// The package's values; false when a length is not a number.
bool readValues(const PackageReader& reader, const RequiredMarkers& m, PackageValues& out) {
    try {
        PackageValues values;
        values.studioVersion =
            QString::fromUtf8(reader.value(m.studio, m.packageName)).section(QLatin1Char('|'), 0, 0);
        values.packageName = QString::fromUtf8(reader.value(m.packageName, m.zipName));
        values.fileZipName = QString::fromUtf8(reader.value(m.zipName, m.lof));
        values.lofPackage = toLength(reader.value(m.lof, m.uncompressed));
        values.uncompressedSize = toInt64(reader.value(m.uncompressed, m.data));
        out = values;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The optional library group: its name, size and where its bytes begin.
struct LibraryPayload {
    QString name; // empty when the package carries no library
    qint64 size = 0;
    qint64 offset = 0;
};

// The library's group follows the engine's bytes: looking for it there
// neither reads the engine through nor takes bytes of the engine that look
// like a marker line for it. Throws when the group is incomplete or its
// values are not usable.
LibraryPayload findLibrary(const PackageReader& reader, const Marker& data, qint64 lofPackage) {
    const qint64 engineEnd = lofPackage <= reader.available(data) ? data.end + lofPackage : -1;
    const Marker name = reader.find(layout::kLibraryName, engineEnd);
    LibraryPayload library;
    if (!name.present())
        return library;
    const Marker size = reader.find(layout::kLibrarySize, name.end);
    const Marker bytes = reader.find(layout::kLibraryData, name.end);
    if (!size.present() || !bytes.present())
        throw std::runtime_error("il gruppo della libreria run-time è incompleto");
    library.name = plainFileName(QString::fromUtf8(reader.value(name, size)));
    if (library.name.isEmpty())
        throw std::runtime_error("il nome della libreria run-time non è valido");
    library.size = toLength(reader.value(size, bytes));
    if (library.size > reader.available(bytes))
        throw std::runtime_error("la libreria run-time è più corta della lunghezza dichiarata");
    library.offset = bytes.end;
    return library;
}

void showCannotCreateLibrary(const QString& libraryPath) {
    MsgBox(
        QStringLiteral("Non è stato possibile creare il supporto run-time necessario a BraskInstaller. "
                       "BraskInstaller potrebbe non venire eseguito correttamente su questo sistema.") +
            kCrLf + kCrLf + QStringLiteral("Verificare che il file \"") + libraryPath +
            QStringLiteral("\" non sia attualmente in uso e di disporre dei privilegi di amministratore.") +
            kCrLf + kCrLf + kCannotContinue,
        mbCritical, ApplicationTitle());
}

// The engine's bytes at the path; true when the whole engine is there.
bool writeEngine(const QString& path, const PackageReader& reader, const Marker& data, qint64 length,
                 int source) {
    return writeNewFile(path, reader.at(data.end), length, 0700, source, data.end) &&
           platform::system::fileSize(path) == length;
}

// The library's bytes at the path, unless a file is there already; its box
// when the path then holds no file of the library's size.
bool writeLibrary(const QString& path, const PackageReader& reader, const LibraryPayload& library,
                  int source) {
    if (!platform::system::existsOrIsLink(path))
        writeNewFile(path, reader.at(library.offset), library.size, 0600, source, library.offset);
    if (platform::system::isFile(path) && platform::system::fileSize(path) == library.size)
        return true;
    showCannotCreateLibrary(path);
    return false;
}

bool refuseUnreadFile(const QString& name) {
    MsgBox(QStringLiteral("Fallimento tentando di leggere tutto il contenuto del file ") + name + kCrLf +
               kCrLf + kCannotContinue,
           mbCritical, ApplicationTitle());
    return false;
}

} // namespace

void TFormMain::showDamagedPackage() const {
    MsgBox(damagedPackageText(fileName()) + kCrLf + kCrLf + kCannotContinue, mbCritical, ApplicationTitle());
}

bool TFormMain::refuseDamagedPackage() {
    showDamagedPackage();
    ExitApplication(false, true);
    return false;
}

bool TFormMain::makeWrapFolder(const QString& folder) {
    // Every run extracts into a folder of its own, so copies of one package
    // run side by side and each removes only its own folder; what runs that
    // ended without cleaning up left is removed first.
    const QString parent = RemoveTrailingBackslashes(folder);
    const QString wrapName =
        QStringLiteral("Setup ") + plainFileName(package.packageName) + QStringLiteral("_RAVOK_WrappedFile");
    WrapFolder = parent + QLatin1Char('/') + wrapName;
    CreateFolderTree(parent);
    platform::system::removeLeftoverRunFolders(parent, wrapName);
    runFolder = platform::system::RunFolder::create(parent, wrapName);
    if (!runFolder.isValid()) {
        MsgBox(QStringLiteral("Impossibile creare la cartella ") + WrapFolder + kCrLf + kCrLf +
                   kCannotContinue,
               mbCritical, ApplicationTitle());
        return false;
    }
    WrapFolder = runFolder.path();
    return true;
}

bool TFormMain::clearEnginePath() {
    if (platform::system::existsOrIsLink(EnginePath))
        ::unlink(platform::system::nativePath(EnginePath).constData());
    if (!platform::system::existsOrIsLink(EnginePath))
        return true;
    MsgBox(QStringLiteral("Il file estratto ") + EnginePath +
               QStringLiteral(" esiste già e non è stato possibile cancellarlo.") + kCrLf + kCrLf +
               kCannotContinue,
           mbCritical, ApplicationTitle());
    return false;
}

bool TFormMain::ExtractPackage(const QString& file, int mode, const QString& folder) {
    const QString name = QFileInfo(file).fileName();
    BusyCursor busy;
    try {
        if (!crypt)
            crypt = std::make_unique<TBraskCrypt>(false, false);
        const SourceFile source(file);
        const platform::system::MappedFile map(file);
        if (!map.isOpen() || map.size() != GetFileSize64(file))
            return refuseUnreadFile(name);
        const PackageReader reader(map.data(), map.size(), *crypt);
        const RequiredMarkers markers = findRequiredMarkers(reader);
        // Both modes read the values from the bytes at hand, so extraction
        // never relies on what an earlier look at the file found.
        if (!markers.complete() || !readValues(reader, markers, package))
            return refuseDamagedPackage();
        if (mode == 1)
            return true;

        const LibraryPayload library = findLibrary(reader, markers.data, package.lofPackage);
        // A declared length beyond the end of the file can only give a short
        // engine: the package is refused before anything is written.
        if (package.lofPackage > reader.available(markers.data))
            return refuseDamagedPackage();
        if (!makeWrapFolder(folder))
            return false;
        EnginePath = WrapFolder + QStringLiteral("/RAVOK") + plainFileName(package.fileZipName);
        LibraryPath = library.name.isEmpty() ? QString() : WrapFolder + QLatin1Char('/') + library.name;
        if (!clearEnginePath())
            return false;
        const int sourceFd = source.fd(map.size());
        if (!writeEngine(EnginePath, reader, markers.data, package.lofPackage, sourceFd))
            return refuseDamagedPackage();
        return LibraryPath.isEmpty() || writeLibrary(LibraryPath, reader, library, sourceFd);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("durante l'estrazione del pacchetto dal file \"") + name + QLatin1Char('"'),
                  QString::fromLocal8Bit(e.what()), mbCritical, kCannotContinue, damagedPackageText(name));
        return false;
    }
}
