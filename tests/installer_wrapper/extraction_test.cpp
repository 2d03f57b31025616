/*
 * Builds real package files and has the wrapper's form read and unpack them, then checks the
 * values read, the files on disk and the message boxes. Some tests prepare a form with formFor and
 * call ExtractPackage themselves, with 1 to read the values only or 0 to unpack into the given
 * folder. The others call FormCreate and FormShow, which run the whole flow up to the engine's
 * start and its closing failure message. Boxes are recorded by ScriptedBoxes, and the fixture's
 * listings show what was written inside and outside the temporary folder.
 */
#include "installer_wrapper/frm_main.h"
#include "installer_wrapper/unt_global.h"

#include "platform/forms/scripted_boxes.h"
#include "tests/installer_wrapper/package_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// An empty result stands for an empty file and for one that cannot be opened, so a comparison
// means something only when the expected side is known to have bytes.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Looks for a part of the text, not the whole, and leaves the title out; with no box shown the
// answer is false.
bool anyBoxContains(const forms::ScriptedBoxes& boxes, const QString& text) {
    for (const auto& b : boxes.shown())
        if (b.text.contains(text))
            return true;
    return false;
}

// Joins the recorded boxes into one string for a failing assertion, so that the wrapper's own
// message explains why a step was refused.
QString texts(const forms::ScriptedBoxes& boxes) {
    QString all;
    for (const auto& b : boxes.shown())
        all += b.title + ": " + b.text + "\n";
    return all;
}

class ExtractionTest : public PackageTest {
protected:
    // FormCreate comes before SetWorkFolder, which takes the folder from the TMPDIR that SetUp has
    // already pointed at tmp/. Nothing is unpacked yet. The caller owns the form and can end a run
    // early by resetting the pointer.
    std::unique_ptr<TFormMain> formFor(const QString& path) {
        auto form = std::make_unique<TFormMain>(path);
        form->FormCreate();
        form->SetWorkFolder();
        return form;
    }
    // The run's own folder: the package's folder name and a suffix of six.
    bool isOwnFolder(const QString& folder, const QString& name = "Pelmar") const {
        const QString base = tmp("Setup " + name + "_RAVOK_WrappedFile.");
        // For the name Pelmar, "Setup Pelmar_RAVOK_WrappedFile.abc123" fits: the fixed part, then
        // exactly six more characters. The folder must also exist, so this fails once the run has
        // removed it.
        return folder.startsWith(base) && folder.size() == base.size() + 6 && QFileInfo(folder).isDir();
    }
    forms::ScriptedBoxes boxes;
};

// Only the end of the message is kept, because the package's file name stands before it and
// changes between tests ("setup", "cut").
const QString kDamaged = QStringLiteral("non contiene pacchetti o è corrotto.");
const QString kFailed = QStringLiteral("Si sono verificati errori. Processo di installazione fallito.");

} // namespace

TEST_F(ExtractionTest, TheCheckReadsThePackageValues) {
    // Any text may follow the version's "|", of any length.
    const QString path =
        build({"--studio-version", "2.5|builder 7 " + QString(60000, 'x'), "--uncompressed-size", "123"});
    auto form = formFor(path);
    // With 1 as the second argument the call only fills form->package. No target folder is needed,
    // and the last check confirms that tmp/ stays empty.
    ASSERT_TRUE(form->ExtractPackage(path, 1, QString()));
    // The version ends at the "|": "2.5|builder 7 xxx..." is read as "2.5", however long the rest
    // is.
    EXPECT_EQ(form->package.studioVersion, "2.5");
    EXPECT_EQ(form->package.packageName, "Pelmar");
    EXPECT_EQ(form->package.fileZipName, "stand-in-engine");
    // The stored length is the engine's size in bytes; extraction depends on it to know where the
    // engine ends.
    EXPECT_EQ(form->package.lofPackage, QFileInfo(programPath("stand-in-engine")).size());
    EXPECT_EQ(form->package.uncompressedSize, 123);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(under(tmp()), QStringList());
}

TEST_F(ExtractionTest, TheEngineAndLibraryLandInAPrivateWorkingFolder) {
    writeFile(root.file("libengine.so"), QByteArray(5000, 'L'));
    const QString path = build({"--library", root.file("libengine.so")});
    auto form = formFor(path);
    ASSERT_TRUE(form->ExtractPackage(path, 0, form->WorkFolder)) << qPrintable(texts(boxes));
    EXPECT_TRUE(isOwnFolder(form->WrapFolder)) << qPrintable(form->WrapFolder);
    // The engine's file gets the prefix RAVOK before its packaged name, while the library keeps
    // its name unchanged.
    EXPECT_EQ(form->EnginePath, form->WrapFolder + "/RAVOKstand-in-engine");
    EXPECT_EQ(contentOf(form->EnginePath), contentOf(programPath("stand-in-engine")));
    EXPECT_EQ(form->LibraryPath, form->WrapFolder + "/libengine.so");
    EXPECT_EQ(contentOf(form->LibraryPath), QByteArray(5000, 'L'));
    struct stat st {};
    // lstat does not follow links, so the mode is that of the entry itself; 0700 leaves the folder
    // to its owner alone.
    ASSERT_EQ(::lstat(form->WrapFolder.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo(form->EnginePath).isExecutable());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(ExtractionTest, APackageWithoutLibraryGivesTheEngineAlone) {
    const QString path = build();
    auto form = formFor(path);
    ASSERT_TRUE(form->ExtractPackage(path, 0, form->WorkFolder));
    EXPECT_EQ(under(form->WrapFolder), QStringList({"RAVOKstand-in-engine"}));
    EXPECT_EQ(boxes.count(), 0);
}

// The folder an earlier run left (it failed, or was killed) goes before the
// next extraction; the folder of a run still at work stays.
TEST_F(ExtractionTest, AnOldWorkingFolderGoesAndOneInUseStays) {
    const QString path = build();
    auto earlier = formFor(path);
    ASSERT_TRUE(earlier->ExtractPackage(path, 0, earlier->WorkFolder));
    const QString left = earlier->WrapFolder;
    // An extra file makes sure the old folder is removed with whatever it holds, not only with the
    // files an extraction puts there.
    writeFile(left + "/stale");
    // Destroying the form ends the earlier run, which makes its folder a leftover. The form
    // `running` below stays alive until the end of the test, so its folder counts as in use when
    // `next` extracts.
    earlier.reset();
    auto running = formFor(path);
    ASSERT_TRUE(running->ExtractPackage(path, 0, running->WorkFolder));
    auto next = formFor(path);
    ASSERT_TRUE(next->ExtractPackage(path, 0, next->WorkFolder));
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(isOwnFolder(running->WrapFolder));
    EXPECT_TRUE(isOwnFolder(next->WrapFolder));
    EXPECT_NE(running->WrapFolder, next->WrapFolder);
    EXPECT_EQ(under(running->WrapFolder), QStringList({"RAVOKstand-in-engine"}));
}

TEST_F(ExtractionTest, TheFirstOccurrenceOfAMarkerLineCounts) {
    const QString first = build({}, "first");
    // The finished first package serves as the wrapper of the second, so the file holds each
    // marker line twice: the group naming Pelmar, then the one naming Second.
    const QString path = build({"--package-name", "Second"}, "second", first);
    auto form = formFor(path);
    ASSERT_TRUE(form->ExtractPackage(path, 1, QString()));
    EXPECT_EQ(form->package.packageName, "Pelmar");
}

// The library's group follows the engine's bytes: an engine that carries the
// library's marker lines (here a whole package with a library) gives no
// library, and comes out whole.
TEST_F(ExtractionTest, MarkerLinesInsideTheEngineAreTheEngines) {
    writeFile(root.file("libengine.so"), QByteArray(5000, 'L'));
    const QString inner = build({"--library", root.file("libengine.so")}, "inner");
    const QString path = build({"--engine", inner});
    auto form = formFor(path);
    ASSERT_TRUE(form->ExtractPackage(path, 0, form->WorkFolder)) << qPrintable(texts(boxes));
    EXPECT_EQ(under(form->WrapFolder), QStringList({"RAVOKinner"}));
    EXPECT_EQ(contentOf(form->EnginePath), contentOf(inner));
    EXPECT_TRUE(form->LibraryPath.isEmpty());
}

// Links planted under the folder's names lead nowhere: the run makes a
// folder of its own and neither follows nor removes them.
TEST_F(ExtractionTest, LinksUnderTheWorkingFolderNamesAreLeftAlone) {
    const QString path = build();
    const QString elsewhere = root.file("elsewhere");
    QDir().mkpath(elsewhere);
    writeFile(elsewhere + "/keep");
    // One link has the bare folder name, the other a suffix of six characters just like a run's
    // own folder, so it would match a search for old folders by name.
    for (const char* name : {"Setup Pelmar_RAVOK_WrappedFile", "Setup Pelmar_RAVOK_WrappedFile.abc123"})
        ASSERT_EQ(::symlink(elsewhere.toLocal8Bit().constData(), tmp(name).toLocal8Bit().constData()), 0);
    auto form = formFor(path);
    ASSERT_TRUE(form->ExtractPackage(path, 0, form->WorkFolder));
    EXPECT_TRUE(isOwnFolder(form->WrapFolder));
    EXPECT_EQ(under(elsewhere), QStringList({"keep"}));
    EXPECT_TRUE(QFileInfo(tmp("Setup Pelmar_RAVOK_WrappedFile.abc123")).isSymLink());
}

TEST_F(ExtractionTest, AWorkingFolderThatCannotBeMadeIsNamed) {
    const QString path = build();
    writeFile(root.file("afile"));
    auto form = formFor(path);
    // The parent is a regular file, so no folder can be created below it whatever rights the user
    // running the test has.
    form->WorkFolder = root.file("afile/tmp");
    EXPECT_FALSE(form->ExtractPackage(path, 0, form->WorkFolder));
    ASSERT_EQ(boxes.count(), 1);
    // The message gives the folder's name without the six-character suffix, since no folder was
    // made that could have one.
    EXPECT_EQ(boxes.last().text, "Impossibile creare la cartella " + root.file("afile/tmp") +
                                     "/Setup Pelmar_RAVOK_WrappedFile\r\n\r\n"
                                     "Impossibile continuare: processo di installazione terminato.");
    EXPECT_EQ(boxes.last().flags, 16);
}

// Hostile and damaged packages, each run through the whole flow: a clear
// message, no engine started, nothing written outside the temporary folder.
struct HostileCase {
    // Also used as the last part of the test's name, where GoogleTest accepts only letters, digits
    // and underscores.
    const char* name;
    // Options for the package builder. "@lib" stands for the path of a library file, which cannot
    // be written here because the cases are made before any test has its folder.
    QStringList options;
    QString message; // a text some box must hold
    bool checkFails; // refused before any folder is made
};

// GoogleTest finds this overload through the argument's type and prints the case's name instead of
// the raw bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostilePackageTest : public ExtractionTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostilePackageTest, IsRefusedWithItsMessage) {
    const HostileCase& c = GetParam();
    QStringList options = c.options;
    if (options.contains("@lib")) {
        writeFile(root.file("lib.so"), QByteArray(300, 'L'));
        options.replace(options.indexOf("@lib"), root.file("lib.so"));
    }
    const QString path = build(options);
    // Listed after the build, so the package and the library file are already in it and any
    // difference comes from the wrapper's run.
    const QStringList before = outsideTmp();
    TFormMain form(path);
    form.FormCreate();
    form.FormShow({});
    EXPECT_TRUE(anyBoxContains(boxes, c.message)) << qPrintable(texts(boxes));
    EXPECT_TRUE(engineRuns().isEmpty());
    EXPECT_EQ(outsideTmp(), before);
    // A package refused by the check gives its message and stops before a folder is made. One
    // refused during extraction gives its own message and then the general failure message as
    // well.
    if (c.checkFails) {
        EXPECT_EQ(under(tmp()), QStringList());
        EXPECT_FALSE(anyBoxContains(boxes, kFailed));
    } else {
        EXPECT_TRUE(anyBoxContains(boxes, kFailed));
    }
    for (const auto& b : boxes.shown())
        EXPECT_EQ(b.flags, 16) << qPrintable(b.text);
}

// The last value of a case tells where it is refused. A length of 99999999999 is a valid number,
// so it passes the check and fails only against the bytes present; the longer row of nines exceeds
// the 64-bit limit of about 9.2e18 and is refused at once. "12abc" is refused as a whole, not read
// as 12. Library faults come up during extraction, because the library's group is read after the
// engine's bytes.
INSTANTIATE_TEST_SUITE_P(
    Packages, HostilePackageTest,
    ::testing::Values(
        HostileCase{"NoStudioVersion", {"--omit", "STUDIO_VERSION"}, kDamaged, true},
        HostileCase{"NoPackageName", {"--omit", "PACKAGE_NAME"}, kDamaged, true},
        HostileCase{"NoEngineName", {"--omit", "FILE_ZIP_NAME"}, kDamaged, true},
        HostileCase{"NoLength", {"--omit", "LOF_PACKAGE"}, kDamaged, true},
        HostileCase{"NoUncompressedSize", {"--omit", "UNCOMPRESSED_PACKAGE_SIZE"}, kDamaged, true},
        HostileCase{"NoDataMarker", {"--omit", "SELF_EXTRACT_DATA"}, kDamaged, true},
        HostileCase{"LengthBeyondTheFile", {"--lof", "99999999999"}, kDamaged, false},
        HostileCase{"LengthBeyond64Bits", {"--lof", "99999999999999999999999"}, kDamaged, true},
        HostileCase{"NegativeLength", {"--lof", "-5"}, kDamaged, true},
        HostileCase{"LengthNotANumber", {"--lof", "12abc"}, kDamaged, true},
        HostileCase{"UncompressedNotANumber", {"--uncompressed-size", "many"}, kDamaged, true},
        HostileCase{"LibraryBeyondTheFile",
                    {"--library", "@lib", "--library-size", "99999999999"},
                    "durante l'estrazione del pacchetto dal file \"setup\"",
                    false},
        HostileCase{"LibrarySizeNotANumber", {"--library", "@lib", "--library-size", "abc"}, kDamaged, false},
        HostileCase{"LibraryGroupIncomplete",
                    {"--library", "@lib", "--omit", "EXTERNAL_LIBRARY_SIZE"},
                    "Impossibile continuare: processo di installazione terminato.\r\n\r\nSi è verificato",
                    false},
        HostileCase{"LibraryNamedDotDot", {"--library", "@lib", "--library-name", ".."}, kDamaged, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExtractionTest, TheLibraryErrorCarriesTheStandardErrorForm) {
    writeFile(root.file("lib.so"), QByteArray(300, 'L'));
    const QString path = build({"--library", root.file("lib.so"), "--library-size", "x1"});
    auto form = formFor(path);
    EXPECT_FALSE(form->ExtractPackage(path, 0, form->WorkFolder));
    // ExtractPackage called directly shows one box; the general failure message belongs to the
    // whole flow and does not appear here.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, kApplicationTitle + " - Errore critico");
    EXPECT_TRUE(boxes.last().text.startsWith(
        "Impossibile continuare: processo di installazione terminato.\r\n\r\n"
        "Si è verificato il seguente errore durante l'estrazione del pacchetto dal file \"setup\":\r\n"));
    EXPECT_TRUE(boxes.last().text.contains(
        "\r\n\r\nIl file autoestraente setup non contiene pacchetti o è corrotto."));
}

TEST_F(ExtractionTest, ATruncatedPackageIsDamaged) {
    const QString path = build();
    // The cuts fall at three depths: 1000 bytes short of the end, 60 bytes after the wrapper
    // program, and inside the wrapper program itself.
    for (qint64 keep :
         {QFileInfo(path).size() - 1000, QFileInfo(programPath("Ravok")).size() + 60, qint64(10)}) {
        const QString cut = pkg("cut");
        QFile::remove(cut);
        writeFile(cut, contentOf(path).left(keep));
        // A fresh recorder for each cut hides the fixture's `boxes`, so a message from one pass
        // cannot satisfy the check of the next.
        forms::ScriptedBoxes local;
        TFormMain form(cut);
        form.FormCreate();
        form.FormShow({});
        EXPECT_TRUE(anyBoxContains(local, kDamaged)) << keep;
        EXPECT_TRUE(engineRuns().isEmpty());
    }
}

// Names taken from the package become plain file names inside the working
// folder, whatever folder parts or control characters they carry.
TEST_F(ExtractionTest, NamesFromThePackageNeverLeaveTheWorkingFolder) {
    writeFile(root.file("lib.so"), QByteArray(300, 'L'));
    // Each case gives the builder options, then the name expected in the working folder's name,
    // the engine's file and the library's file; an empty library means none is packed.
    // "../../../evil" loses its folder parts and becomes "RAVOKevil". An engine named ".." leaves
    // nothing after the prefix, so the file is just "RAVOK". "Pel\x01mar\tX\x1b" loses its three
    // control characters and becomes "PelmarX". A backslash separates folders too, so "..\..\y.so"
    // gives "y.so".
    const struct {
        QStringList options;
        QString folder;
        QString engine;
        QString library;
    } cases[] = {
        {{"--engine-name", "../../../evil"}, "Pelmar", "RAVOKevil", ""},
        {{"--engine-name", "/etc/evil"}, "Pelmar", "RAVOKevil", ""},
        {{"--engine-name", ".."}, "Pelmar", "RAVOK", ""},
        {{"--package-name", "../../escape"}, "escape", "RAVOKstand-in-engine", ""},
        {{"--package-name", "Pel\x01mar\tX\x1b"}, "PelmarX", "RAVOKstand-in-engine", ""},
        {{"--library", root.file("lib.so"), "--library-name", "../../x.so"},
         "Pelmar",
         "RAVOKstand-in-engine",
         "x.so"},
        {{"--library", root.file("lib.so"), "--library-name", "..\\..\\y.so"},
         "Pelmar",
         "RAVOKstand-in-engine",
         "y.so"},
    };
    for (const auto& c : cases) {
        const QString path = build(c.options);
        const QStringList before = outsideTmp();
        auto form = formFor(path);
        ASSERT_TRUE(form->ExtractPackage(path, 0, form->WorkFolder)) << qPrintable(c.options.join(' '));
        EXPECT_TRUE(isOwnFolder(form->WrapFolder, c.folder)) << qPrintable(form->WrapFolder);
        QStringList expected = {c.engine};
        if (!c.library.isEmpty())
            expected.append(c.library);
        // under() returns its paths sorted, so the expected names must be in the same order.
        expected.sort();
        EXPECT_EQ(under(form->WrapFolder), expected);
        EXPECT_EQ(outsideTmp(), before);
        // Removing the run's folder here lets the next case start from an empty tmp/, which the
        // following check confirms.
        ASSERT_TRUE(form->runFolder.remove());
        EXPECT_EQ(under(tmp()), QStringList());
    }
}

TEST_F(ExtractionTest, ALibraryThatCannotBeWrittenEndsTheExtraction) {
    // The library's name is the engine's: its place is taken, with the
    // wrong size.
    writeFile(root.file("lib.so"), QByteArray(300, 'L'));
    const QString path = build({"--library", root.file("lib.so"), "--library-name", "RAVOKstand-in-engine"});
    auto form = formFor(path);
    EXPECT_FALSE(form->ExtractPackage(path, 0, form->WorkFolder));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith("Non è stato possibile creare il supporto run-time necessario a "
                                             "BraskInstaller."));
    EXPECT_TRUE(boxes.last().text.contains("Verificare che il file \"" + form->LibraryPath + "\" non sia"));
    // This message keeps the plain application title; the general extraction error adds " - Errore
    // critico" to it.
    EXPECT_EQ(boxes.last().title, kApplicationTitle);
}
