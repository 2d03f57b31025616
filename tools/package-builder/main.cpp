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
#include "tools/tool_options.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <cstdio>
#include <string_view>
#include <utility>

namespace layout = brask_layout;

namespace {

// Returns the exit status 2, so that main can print the reason and leave in one statement.
int usage(const char* why) {
    std::fprintf(stderr, "package-builder: %s\n", why);
    std::fprintf(stderr,
                 "usage: package-builder --wrapper RAVOK --out FILE --package-name NAME --engine FILE\n"
                 "  [--engine-name NAME] [--library FILE [--library-name NAME]] [--studio-version TEXT]\n"
                 "  [--uncompressed-size N] [--lof TEXT] [--library-size TEXT] [--omit KEY]...\n");
    return 2;
}

// Writes the pieces of a package in the order of the calls. Each method returns false on a failed
// write, so calls can be chained with && and stop at the first failure. A key left out on purpose
// counts as success, which lets the chain go on.
class Writer {
public:
    Writer(QSaveFile& out, QSet<QString> omitted) : out_(out), omitted_(std::move(omitted)) {}

    // Writes a marker line alone, for the keys whose raw payload follows. Omitting such a key
    // drops only the line: the caller still copies the payload.
    bool marker(const char* key) {
        if (omitted_.contains(QLatin1String(key)))
            return true;
        return put(layout::markerLine(crypt_, key));
    }
    // Writes the marker line and then the encrypted text; an omitted key loses both.
    bool value(const char* key, const QByteArray& text) {
        if (omitted_.contains(QLatin1String(key)))
            return true;
        return put(layout::markerLine(crypt_, key)) && put(crypt_.Encrypt(text, layout::kKey));
    }
    bool copy(const QString& path) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        // Reads 8 MiB at a time (8 << 20 = 8388608 bytes), so a large payload is never held in
        // memory whole.
        QByteArray chunk;
        while (!(chunk = in.read(8 << 20)).isEmpty())
            if (!put(chunk))
                return false;
        // An empty chunk can mean the end of the file or a read error; only the error state tells
        // them apart.
        return in.error() == QFile::NoError;
    }

private:
    // QSaveFile::write gives -1 on failure, so comparing with the size catches errors and short
    // writes alike.
    bool put(const QByteArray& bytes) { return out_.write(bytes) == bytes.size(); }

    // Not owned: the file must outlive the writer, and committing it is left to main.
    QSaveFile& out_;
    QSet<QString> omitted_;
    TBraskCrypt crypt_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds a self-extracting Ravok package."));
    // This table drives both the registration of the options and the collection of their values
    // below, so a new option with a value needs just one entry here.
    const std::pair<const char*, const char*> valued[] = {
        {"wrapper", "the Ravok program to copy"},
        {"out", "the package to write"},
        {"package-name", "the package's name"},
        {"engine", "the installation engine to carry"},
        {"engine-name", "the engine's file name in the package (default: its own)"},
        {"library", "a helper library to carry"},
        {"library-name", "the library's file name in the package (default: its own)"},
        {"studio-version", "the studio version line (default 1.0)"},
        {"uncompressed-size", "the size written for the whole payload (default: the real one)"},
        {"lof", "the text written for the engine's length (default: the real one)"},
        {"library-size", "the text written for the library's length (default: the real one)"},
        {"omit", "leave this key's marker line and value out (repeatable)"}};
    for (const auto& [name, text] : valued)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(text),
                                            QStringLiteral("VALUE")));
    parseToolOptions(parser, app.arguments());
    if (!parser.positionalArguments().isEmpty())
        return usage("unknown option");
    // Holds only the options that were given, under their names with the dashes, so contains()
    // tells a given option from a defaulted one. The repeatable omit is kept out, as value() would
    // return just its last occurrence.
    QHash<QString, QString> options;
    for (const auto& [name, text] : valued)
        if (parser.isSet(QString::fromLatin1(name)) && std::string_view(name) != "omit")
            options.insert(QStringLiteral("--") + QString::fromLatin1(name),
                           parser.value(QString::fromLatin1(name)));
    const QStringList omits = parser.values(QStringLiteral("omit"));
    // These are compared with the layout's key strings, case included, not with option names.
    const QSet<QString> omitted(omits.begin(), omits.end());
    for (const char* required : {"--wrapper", "--out", "--package-name", "--engine"})
        if (!options.contains(QLatin1String(required)))
            return usage("--wrapper, --out, --package-name and --engine are required");

    const QFileInfo engine(options.value("--engine"));
    const bool hasLibrary = options.contains("--library");
    // Without --library this is an empty path; its size and name are used only when hasLibrary is
    // set.
    const QFileInfo library(options.value("--library"));
    if (!engine.isFile() || (hasLibrary && !library.isFile()) ||
        !QFileInfo(options.value("--wrapper")).isFile())
        return usage("the wrapper, engine and library must be existing files");

    const QByteArray engineName = options.value("--engine-name", engine.fileName()).toUtf8();
    const QByteArray lof = options.value("--lof", QString::number(engine.size())).toUtf8();
    // The default total covers both payloads: an engine of 1000 bytes and a library of 200 give
    // 1200.
    const qint64 total = engine.size() + (hasLibrary ? library.size() : 0);
    const QByteArray uncompressed = options.value("--uncompressed-size", QString::number(total)).toUtf8();

    // The engine's bytes start on a page boundary, so that the wrapper's copy
    // of them moves whole pages: the studio version's value, of which the
    // wrapper reads only the part before a vertical bar, takes the filler.
    QByteArray studio = options.value("--studio-version", "1.0").toUtf8();
    // The sum below counts every line before the engine, so it would be wrong for a package with
    // keys left out; such a package gets no filler.
    if (omitted.isEmpty()) {
        const TBraskCrypt crypt;
        qint64 dataStart = QFileInfo(options.value("--wrapper")).size() + studio.size();
        // These keys must match the ones written before the engine's bytes further down; a key
        // added there has to be counted here too. The last one has a marker line but no value.
        for (const char* key : {layout::kStudioVersion, layout::kPackageName, layout::kFileZipName,
                                layout::kLofPackage, layout::kUncompressedSize, layout::kSelfExtractData})
            dataStart += layout::markerLine(crypt, key).size();
        // Plain lengths are added, so the result relies on encryption keeping a value's length.
        dataStart += options.value("--package-name").toUtf8().size() + engineName.size() + lof.size() +
                     uncompressed.size();
        const qint64 page = 4096;
        // For dataStart = 10000 the remainder is 1808 and the filler 2288. The outer remainder
        // turns a full page into 0 when the start is already aligned.
        qint64 filler = (page - dataStart % page) % page;
        // The bar is itself one byte of the filler: of 2288 bytes, 2287 are left for spaces. A
        // value that already has a bar needs no second one.
        if (filler > 0 && !studio.contains('|')) {
            studio += '|';
            --filler;
        }
        // The padded value is capped at 4096 bytes; beyond that no spaces are added and the engine
        // starts off the boundary.
        if (filler >= 0 && studio.size() + filler <= 4096 && studio.contains('|'))
            studio += QByteArray(filler, ' ');
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // build leaves an earlier package as it was.
    QSaveFile out(options.value("--out"));
    if (!out.open(QIODevice::WriteOnly))
        return usage("cannot write the output file");
    Writer w(out, omitted);
    // The order is the package's layout: the program, the values, the data marker, then the
    // engine's raw bytes. The first failure skips the rest.
    bool ok = w.copy(options.value("--wrapper")) && w.value(layout::kStudioVersion, studio) &&
              w.value(layout::kPackageName, options.value("--package-name").toUtf8()) &&
              w.value(layout::kFileZipName, engineName) && w.value(layout::kLofPackage, lof) &&
              w.value(layout::kUncompressedSize, uncompressed) && w.marker(layout::kSelfExtractData) &&
              w.copy(engine.filePath());
    // The library's section comes after the engine's bytes, so it does not affect the page
    // alignment worked out above.
    if (ok && hasLibrary) {
        ok = w.value(layout::kLibraryName, options.value("--library-name", library.fileName()).toUtf8()) &&
             w.value(layout::kLibrarySize,
                     options.value("--library-size", QString::number(library.size())).toUtf8()) &&
             w.marker(layout::kLibraryData) && w.copy(library.filePath());
    }
    if (!ok || !out.commit()) {
        qCCritical(lcTools).noquote() << "package-builder: writing" << options.value("--out") << "failed";
        return 1;
    }
    // Mode 0755, set after the commit because only then does the new file stand under its final
    // name.
    QFile::setPermissions(options.value("--out"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                      QFile::ExeOther);
    return 0;
}
