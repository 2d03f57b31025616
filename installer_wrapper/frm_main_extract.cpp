// The self-extracting layout: finding the marker lines in the wrapper's own
// file and unpacking the engine and its library into the working folder.
#include "installer_wrapper/frm_main.h"

#include "installer_wrapper/unt_global.h"
#include "platform/system/folders.h"
#include "platform/system/mapped_file.h"

#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <stdexcept>

using namespace untGlobal;
namespace layout = brask_layout;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A value is a short text between two marker lines; anything longer means
// the markers are out of place.
constexpr qint64 kMaxValueLength = 4096;

struct Marker {
    qint64 start = -1; // where the marker line begins; -1 when absent
    qint64 end = -1;   // the first byte after it
    bool present() const { return start >= 0; }
};

class PackageReader {
public:
    PackageReader(const char* data, qint64 size, const TBraskCrypt& crypt)
        : data_(data), size_(size), crypt_(crypt) {}

    // The first occurrence of the key's marker line in the whole file.
    Marker find(const char* key) const {
        const QByteArray line = layout::markerLine(crypt_, key);
        Marker m;
        if (size_ < line.size())
            return m;
        const char* end = data_ + size_;
        const auto at = std::search(data_, end, std::boyer_moore_horspool_searcher(line.begin(), line.end()));
        if (at == end)
            return m;
        m.start = at - data_;
        m.end = m.start + line.size();
        return m;
    }

    // The text between a marker line and the next one, unscrambled.
    QByteArray value(const Marker& marker, const Marker& next) const {
        if (!marker.present() || !next.present() || next.start < marker.end ||
            next.start - marker.end > kMaxValueLength)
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

// Writes a new file in the private working folder; a link at the path is
// never followed.
bool writeNewFile(const QString& path, const char* data, qint64 length, mode_t mode) {
    const int fd =
        ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    bool ok = true;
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

} // namespace

void TFormMain::showDamagedPackage() const {
    MsgBox(QStringLiteral("Il file autoestraente ") + fileName() +
               QStringLiteral(" non contiene pacchetti o è corrotto.") + kCrLf + kCrLf +
               QStringLiteral(
                   "Se il file autoestraente si trova su CD o altro media il disco potrebbe essere sporco o "
                   "danneggiato.") +
               kCrLf +
               QStringLiteral(
                   "Se il file è stato scaricato da internet il download potrebbe non essere andato a buon "
                   "fine. Provare a rieseguire il download o richiedere una nuova copia al produttore.") +
               kCrLf + kCrLf + kCannotContinue,
           ApplicationTitle(), 16);
}

bool TFormMain::ExtractPackage(const QString& file, int mode, const QString& folder) {
    const QString name = QFileInfo(file).fileName();
    BusyCursor busy;
    try {
        if (!crypt)
            crypt = std::make_unique<TBraskCrypt>(false, false);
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

        WrapFolder = RemoveTrailingBackslashes(folder) + QStringLiteral("/Setup ") +
                     plainFileName(package.packageName) + QStringLiteral("_RAVOK_WrappedFile");

        const Marker libraryName = reader.find(layout::kLibraryName);
        const bool hasLibrary = libraryName.present();
        qint64 librarySize = 0;
        qint64 libraryOffset = 0;
        LibraryPath.clear();
        if (hasLibrary) {
            const Marker size = reader.find(layout::kLibrarySize);
            const Marker bytes = reader.find(layout::kLibraryData);
            if (!size.present() || !bytes.present())
                throw std::runtime_error("il gruppo della libreria run-time è incompleto");
            const QString library = plainFileName(QString::fromUtf8(reader.value(libraryName, size)));
            if (library.isEmpty())
                throw std::runtime_error("il nome della libreria run-time non è valido");
            librarySize = toLength(reader.value(size, bytes));
            if (librarySize > reader.available(bytes))
                throw std::runtime_error("la libreria run-time è più corta della lunghezza dichiarata");
            libraryOffset = bytes.end;
            LibraryPath = WrapFolder + QLatin1Char('/') + library;
        }

        EnginePath = WrapFolder + QStringLiteral("/RAVOK") + plainFileName(package.fileZipName);
        // A declared length beyond the end of the file can only give a short
        // engine: the package is refused before anything is written.
        if (package.lofPackage > reader.available(data)) {
            showDamagedPackage();
            ExitApplication(false, true);
            return false;
        }

        const QString cannotCreate =
            QStringLiteral("Impossibile creare la cartella ") + WrapFolder + kCrLf + kCrLf + kCannotContinue;
        // The working folder is ours alone: a link or a folder of another
        // user in its place is never taken over.
        if (platform::system::isLinkOrForeign(WrapFolder)) {
            MsgBox(cannotCreate, ApplicationTitle(), 16);
            return false;
        }
        if (QFileInfo::exists(WrapFolder))
            DeleteFolderTree(WrapFolder);
        CreateFolderTree(RemoveTrailingBackslashes(folder));
        if (!platform::system::ensurePrivateFolder(WrapFolder)) {
            MsgBox(cannotCreate, ApplicationTitle(), 16);
            return false;
        }

        if (QFileInfo::exists(EnginePath) || QFileInfo(EnginePath).isSymLink())
            ::unlink(EnginePath.toLocal8Bit().constData());
        if (QFileInfo::exists(EnginePath) || QFileInfo(EnginePath).isSymLink()) {
            MsgBox(QStringLiteral("Il file estratto ") + EnginePath +
                       QStringLiteral(" esiste già e non è stato possibile cancellarlo.") + kCrLf + kCrLf +
                       kCannotContinue,
                   ApplicationTitle(), 16);
            return false;
        }

        const bool written = writeNewFile(EnginePath, reader.at(data.end), package.lofPackage, 0700);
        if (!written || QFileInfo(EnginePath).size() != package.lofPackage) {
            showDamagedPackage();
            ExitApplication(false, true);
            return false;
        }

        if (hasLibrary) {
            if (!QFileInfo::exists(LibraryPath))
                writeNewFile(LibraryPath, reader.at(libraryOffset), librarySize, 0600);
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
        const QString closing =
            QStringLiteral("Il file autoestraente ") + name +
            QStringLiteral(" non contiene pacchetti o è corrotto.") + kCrLf + kCrLf +
            QStringLiteral(
                "Se il file autoestraente si trova su CD o altro media il disco potrebbe essere sporco o "
                "danneggiato.") +
            kCrLf +
            QStringLiteral("Se il file è stato scaricato da internet il download potrebbe non essere andato "
                           "a buon fine. "
                           "Provare a rieseguire il download o richiedere una nuova copia al produttore.");
        ShowError(QStringLiteral("durante l'estrazione del pacchetto dal file \"") + name + QLatin1Char('"'),
                  QString::fromLocal8Bit(e.what()), 16, kCannotContinue, closing);
        return false;
    }
}
