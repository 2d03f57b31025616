// package-builder: appends the marker lines, their values and the payloads
// to a copy of the Ravok program, in the layout the wrapper reads.
//
// package-builder --wrapper RAVOK --out FILE --package-name NAME --engine FILE
//   [--engine-name NAME] [--library FILE [--library-name NAME]]
//   [--studio-version TEXT] [--uncompressed-size N] [--lof TEXT]
//   [--library-size TEXT] [--omit KEY]...
//
// --lof and --library-size write the given text in place of the real
// lengths and --omit leaves a key's marker line and value out, so tests can
// build damaged packages on purpose.
#include "installer_wrapper/unt_brask_crypt.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <cstdio>

namespace layout = brask_layout;

namespace {

int usage(const char* why) {
    std::fprintf(stderr, "package-builder: %s\n", why);
    std::fprintf(stderr,
                 "usage: package-builder --wrapper RAVOK --out FILE --package-name NAME --engine FILE\n"
                 "  [--engine-name NAME] [--library FILE [--library-name NAME]] [--studio-version TEXT]\n"
                 "  [--uncompressed-size N] [--lof TEXT] [--library-size TEXT] [--omit KEY]...\n");
    return 2;
}

class Writer {
public:
    Writer(QSaveFile& out, QSet<QString> omitted) : out_(out), omitted_(std::move(omitted)) {}

    bool marker(const char* key) {
        if (omitted_.contains(QLatin1String(key)))
            return true;
        return put(layout::markerLine(crypt_, key));
    }
    bool value(const char* key, const QByteArray& text) {
        if (omitted_.contains(QLatin1String(key)))
            return true;
        return put(layout::markerLine(crypt_, key)) && put(crypt_.Encrypt(text, layout::kKey));
    }
    bool copy(const QString& path) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QByteArray chunk;
        while (!(chunk = in.read(8 << 20)).isEmpty())
            if (!put(chunk))
                return false;
        return in.error() == QFile::NoError;
    }

private:
    bool put(const QByteArray& bytes) { return out_.write(bytes) == bytes.size(); }

    QSaveFile& out_;
    QSet<QString> omitted_;
    TBraskCrypt crypt_;
};

} // namespace

int main(int argc, char** argv) {
    QHash<QString, QString> options;
    QSet<QString> omitted;
    static const QSet<QString> known = {
        "--wrapper",           "--out",     "--package-name", "--engine",
        "--engine-name",       "--library", "--library-name", "--studio-version",
        "--uncompressed-size", "--lof",     "--library-size", "--omit"};
    for (int i = 1; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        if (!known.contains(name))
            return usage("unknown option");
        if (i + 1 >= argc)
            return usage("an option lacks its value");
        const QString value = QString::fromLocal8Bit(argv[++i]);
        if (name == QStringLiteral("--omit"))
            omitted.insert(value);
        else
            options.insert(name, value);
    }
    for (const char* required : {"--wrapper", "--out", "--package-name", "--engine"})
        if (!options.contains(QLatin1String(required)))
            return usage("--wrapper, --out, --package-name and --engine are required");

    const QFileInfo engine(options.value("--engine"));
    const bool hasLibrary = options.contains("--library");
    const QFileInfo library(options.value("--library"));
    if (!engine.isFile() || (hasLibrary && !library.isFile()) ||
        !QFileInfo(options.value("--wrapper")).isFile())
        return usage("the wrapper, engine and library must be existing files");

    const QByteArray engineName = options.value("--engine-name", engine.fileName()).toUtf8();
    const QByteArray lof = options.value("--lof", QString::number(engine.size())).toUtf8();
    const qint64 total = engine.size() + (hasLibrary ? library.size() : 0);
    const QByteArray uncompressed = options.value("--uncompressed-size", QString::number(total)).toUtf8();

    // The engine's bytes start on a page boundary, so that the wrapper's copy
    // of them moves whole pages: the studio version's value, of which the
    // wrapper reads only the part before a vertical bar, takes the filler.
    QByteArray studio = options.value("--studio-version", "1.0").toUtf8();
    if (omitted.isEmpty()) {
        const TBraskCrypt crypt;
        qint64 dataStart = QFileInfo(options.value("--wrapper")).size() + studio.size();
        for (const char* key : {layout::kStudioVersion, layout::kPackageName, layout::kFileZipName,
                                layout::kLofPackage, layout::kUncompressedSize, layout::kSelfExtractData})
            dataStart += layout::markerLine(crypt, key).size();
        dataStart += options.value("--package-name").toUtf8().size() + engineName.size() + lof.size() +
                     uncompressed.size();
        const qint64 page = 4096;
        qint64 filler = (page - dataStart % page) % page;
        if (filler > 0 && !studio.contains('|')) {
            studio += '|';
            --filler;
        }
        if (filler >= 0 && studio.size() + filler <= 4096 && studio.contains('|'))
            studio += QByteArray(filler, ' ');
    }

    QSaveFile out(options.value("--out"));
    if (!out.open(QIODevice::WriteOnly))
        return usage("cannot write the output file");
    Writer w(out, omitted);
    bool ok = w.copy(options.value("--wrapper")) &&
              w.value(layout::kStudioVersion, studio) &&
              w.value(layout::kPackageName, options.value("--package-name").toUtf8()) &&
              w.value(layout::kFileZipName, engineName) && w.value(layout::kLofPackage, lof) &&
              w.value(layout::kUncompressedSize, uncompressed) && w.marker(layout::kSelfExtractData) &&
              w.copy(engine.filePath());
    if (ok && hasLibrary) {
        ok = w.value(layout::kLibraryName, options.value("--library-name", library.fileName()).toUtf8()) &&
             w.value(layout::kLibrarySize,
                     options.value("--library-size", QString::number(library.size())).toUtf8()) &&
             w.marker(layout::kLibraryData) && w.copy(library.filePath());
    }
    if (!ok || !out.commit()) {
        std::fprintf(stderr, "package-builder: writing %s failed\n", qPrintable(options.value("--out")));
        return 1;
    }
    QFile::setPermissions(options.value("--out"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                      QFile::ExeOther);
    return 0;
}
