/*
 * Tests the untGlobal helpers for messages, exit, paths, text, files and outside programs by
 * calling them directly and checking return values, files on disk and the boxes they raise. Each
 * test gets its own ScriptedBoxes, which records boxes and supplies prepared answers, and its own
 * temporary folder. The settings and the two hooks, for closing windows and for opening through
 * the shell, belong to the process rather than to a test. A test that installs a hook therefore
 * clears it before it ends.
 */
#include "installer_wrapper/unt_global.h"

#include "platform/forms/scripted_boxes.h"
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace untGlobal;

namespace {

// A failed ASSERT here returns from touch alone; the calling test is marked failed but goes on.
void touch(const QString& path, const QByteArray& bytes = "x") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class GlobalTest : public ::testing::Test {
protected:
    // Set before each test because settings() outlives the fixture; the expected captions are
    // built from this title. Other settings are not reset here.
    void SetUp() override { settings().applicationTitle = "App"; }
    forms::ScriptedBoxes boxes;
    test_support::TempDir dir;
};

} // namespace

TEST_F(GlobalTest, TheErrorBoxCaptionFollowsTheIcon) {
    // Just 16, 48 and 64 add a suffix; no icon (0) and the question icon (32) leave the bare
    // title.
    const std::pair<int, const char*> cases[] = {
        {16, "App - Errore critico"}, {48, "App - Errore"}, {64, "App - Avviso"}, {0, "App"}, {32, "App"}};
    for (const auto& [flags, caption] : cases) {
        ShowError("durante x", "boom", flags);
        EXPECT_EQ(boxes.last().title, caption);
        EXPECT_EQ(boxes.last().flags, flags);
    }
}

TEST_F(GlobalTest, TheErrorTextEndsWithOneFullStopAndCarriesOpeningAndClosing) {
    // The message is trimmed before the full stop is added, a message that already ends with one
    // gets no second, and an empty message still leaves a lone full stop.
    ShowError("durante la ricerca della cartella temporanea", "  nessun accesso  ");
    EXPECT_EQ(boxes.last().text,
              "Si è verificato il seguente errore durante la ricerca della cartella temporanea:\r\n"
              "nessun accesso.");
    ShowError("durante x", "fatto.");
    EXPECT_TRUE(boxes.last().text.endsWith("\r\nfatto."));
    ShowError("durante x", "");
    EXPECT_TRUE(boxes.last().text.endsWith(":\r\n."));
    // Opening and closing texts are each set apart from the error by a blank line.
    ShowError("durante x", "m", 16, kCannotContinue, "Fine.");
    EXPECT_EQ(boxes.last().text,
              kCannotContinue + "\r\n\r\nSi è verificato il seguente errore durante x:\r\nm.\r\n\r\nFine.");
}

TEST_F(GlobalTest, AnEmptyCaptionBecomesTheApplicationTitle) {
    MsgBox("t", mbExclamation, "");
    EXPECT_EQ(boxes.last().title, "App");
    MsgBox("t", mbInformation, "Mio");
    EXPECT_EQ(boxes.last().title, "Mio");
}

TEST_F(GlobalTest, ExitAsksOnlyWhenConfirmationIsOnAndClosingTurnsItOff) {
    int closed = 0;
    setCloseAllWindows([&] { ++closed; });
    // Confirmation is still off here, so being allowed to ask raises no box. With false as second
    // argument the close hook is not called either, as the later count of 0 shows.
    EXPECT_TRUE(ExitApplication(true, false));
    EXPECT_EQ(boxes.count(), 0);
    settings().confirmOnExit = true;
    // The answer must be queued before the call that shows the question. A No makes the exit
    // return false and leaves the windows open.
    boxes.answer(forms::vbNo);
    EXPECT_FALSE(ExitApplication(true, true));
    EXPECT_EQ(boxes.last().text, "Sei sicuro di volere uscire?");
    EXPECT_EQ(boxes.last().title, "Esci da App");
    EXPECT_EQ(closed, 0);
    // With false as first argument no question is put even though confirmOnExit is still on; the
    // hook runs once and the setting is cleared.
    EXPECT_TRUE(ExitApplication(false, true));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(settings().confirmOnExit);
    // The hook holds a reference to the local counter, so it must not outlive this test.
    setCloseAllWindows(nullptr);
}

TEST_F(GlobalTest, PathHelpers) {
    EXPECT_EQ(RemoveTrailingBackslashes("/a/b///"), "/a/b");
    // The root path loses its only slash and becomes empty, so a caller cannot take the result for
    // a usable folder.
    EXPECT_EQ(RemoveTrailingBackslashes("/"), "");
    EXPECT_EQ(RemoveTrailingBackslashes("a"), "a");
    // The list runs from the outermost folder down to the path itself, in the order needed to
    // create them; the root or drive alone is left out.
    EXPECT_EQ(ListParentFolders("/a/b"), QStringList({"/a", "/a/b"}));
    EXPECT_EQ(ListParentFolders("C:/a/b/"), QStringList({"C:/a", "C:/a/b"}));
    EXPECT_EQ(ExtractFileNameOnly("/x/setup.tar.gz", false), "setup.tar");
    EXPECT_EQ(ExtractFileNameOnly("/x/italiano.lng", true), "Italiano");
    EXPECT_EQ(ReplaceBackslashes("C:\\a\\b", "/"), "C:/a/b");
    EXPECT_EQ(TextToMailBody("a \"b\"\r\nc"), "a 'b'%0d%0ac");
}

TEST_F(GlobalTest, TextHelpers) {
    // Fields count from 1, and one past the last, here the fifth of four, gives an empty text.
    EXPECT_EQ(GetField("1.2.0.243", 2, '.', false), "2");
    EXPECT_EQ(GetField("1.2.0.243", 5, '.', false), "");
    EXPECT_EQ(GetField("a = b ", 2, '=', true), "b");
    // Positions and the starting point count from 1, which leaves 0 free to mean not found, also
    // when the start lies past the end.
    EXPECT_EQ(FindCharFrom(1, "abcabc", 'c'), 3);
    EXPECT_EQ(FindCharFrom(4, "abcabc", 'c'), 6);
    EXPECT_EQ(FindCharFrom(7, "abcabc", 'c'), 0);
    EXPECT_EQ(FindCharFrom(1, "abc", 'z'), 0);
    EXPECT_EQ(CapitalizeFirst("abc"), "Abc");
    EXPECT_EQ(CapitalizeFirst(""), "");
    // A total of zero gives 0 instead of dividing by it.
    EXPECT_EQ(PercentOf(5, 0), 0);
    EXPECT_EQ(PercentOf(1, 3), 33);
    // Multiplying by 100 first would overflow a qint64, whose limit is about 9.22e18.
    EXPECT_EQ(PercentOf(Q_INT64_C(9000000000000000000), Q_INT64_C(9000000000000000000)), 100);
}

TEST_F(GlobalTest, FindingFilesByExtensionIgnoresCaseButNotTheLastExtension) {
    touch(dir.file("a.lng"));
    touch(dir.file("B.LNG"));
    touch(dir.file("c.lng.bak"));
    QDir().mkpath(dir.file("sub"));
    touch(dir.file("sub/d.lng"));
    QStringList names;
    // The result holds bare names in an order that puts capitals first. c.lng.bak is left out
    // because its last extension is bak, and sub is not entered.
    FindFilesByExt(dir.path(), "*.lng", names, false, false, false, false);
    EXPECT_EQ(names, QStringList({"B.LNG", "a.lng"}));
    QStringList all;
    // The four are the three files here and the one in sub; the folder itself is not counted.
    FindFilesByExt(dir.path(), "*.*", all, false, false, true, true);
    EXPECT_EQ(all.size(), 4);
    EXPECT_TRUE(all.contains(dir.file("sub/d.lng")));
    QStringList folders;
    // The pattern fits no file, yet sub is listed: folders are not filtered by it.
    FindFilesByExt(dir.path(), "*.none", folders, true, false, true, false);
    EXPECT_EQ(folders, QStringList({dir.file("sub")}));
}

TEST_F(GlobalTest, SavingATextFileWritesCrLfLinesAndAsksBeforeReplacing) {
    const QString path = dir.file("t.ini");
    // The bare line feed becomes CR LF, and the last line gets an ending it did not have.
    EXPECT_TRUE(SaveTextFile(path, "[Language]\nCurrentLanguage=x", false, true));
    EXPECT_EQ(contentOf(path), "[Language]\r\nCurrentLanguage=x\r\n");
    boxes.answer(forms::vbNo);
    EXPECT_FALSE(SaveTextFile(path, "other", true, true));
    EXPECT_EQ(boxes.last().title, "Conferma sovrascrittura");
    EXPECT_EQ(contentOf(path), "[Language]\r\nCurrentLanguage=x\r\n");
    // A missing folder is not created; saving fails with a box.
    EXPECT_FALSE(SaveTextFile(dir.file("none/t.ini"), "x", false, true));
    EXPECT_TRUE(boxes.last().text.contains("durante il salvataggio del file di testo"));
}

TEST_F(GlobalTest, CopyingToAFolderRespectsOverwrite) {
    touch(dir.file("a.dll"), "new");
    QDir().mkpath(dir.file("to"));
    touch(dir.file("to/a.dll"), "old");
    EXPECT_FALSE(CopyFileToFolder(dir.file("a.dll"), dir.file("to"), false));
    EXPECT_EQ(contentOf(dir.file("to/a.dll")), "old");
    EXPECT_TRUE(CopyFileToFolder(dir.file("a.dll"), dir.file("to"), true));
    EXPECT_EQ(contentOf(dir.file("to/a.dll")), "new");
    // Just the file name of the last argument is used, so the copy lands in the target folder as
    // b.dll.
    EXPECT_TRUE(CopyFileToFolder(dir.file("a.dll"), dir.file("to"), true, "/elsewhere/b.dll"));
    EXPECT_TRUE(QFile::exists(dir.file("to/b.dll")));
    EXPECT_FALSE(CopyFileToFolder(dir.file("missing"), dir.file("to"), true));
}

TEST_F(GlobalTest, FileSizesAndFolderTrees) {
    touch(dir.file("f"), "12345");
    EXPECT_EQ(GetFileSize64(dir.file("f")), 5);
    EXPECT_EQ(GetFileSize64(dir.file("missing")), 0);
    touch(dir.file("pagefile.sys"), "12345");
    // This file exists with 5 bytes, but its name alone makes the size 0.
    EXPECT_EQ(GetFileSize64(dir.file("pagefile.sys")), 0);
    EXPECT_TRUE(CreateFolderTree(dir.file("a/b/c")));
    touch(dir.file("a/b/c/f"));
    EXPECT_TRUE(DeleteFolderTree(dir.file("a")));
    EXPECT_FALSE(QDir(dir.file("a")).exists());
}

TEST_F(GlobalTest, AUniqueNameCountsUp) {
    // The counter rule looks at the first "_" of the whole path.
    QTemporaryDir plain(QDir::tempPath() + "/uniqueXXXXXX");
    const QString folder = plain.path();
    if (folder.contains('_'))
        GTEST_SKIP() << "the temporary folder's name holds a _";
    touch(folder + "/report.txt");
    touch(folder + "/report_1.txt");
    // report.txt and report_1.txt are taken, so the counter stops at 2.
    EXPECT_EQ(UniqueFileName("report.txt", folder), folder + "/report_2.txt");
    EXPECT_EQ(UniqueFileName("other.txt", folder + "/"), folder + "/other.txt");
    touch(folder + "/a_b.txt");
    // Everything from the first underscore on gives way to the counter, so a_b becomes a_1 and not
    // a_b_1.
    EXPECT_EQ(UniqueFileName("a_b.txt", folder), folder + "/a_1.txt");
}

TEST_F(GlobalTest, RunningAMissingProgramFailsSilently) {
    EXPECT_FALSE(RunAndWait(dir.file("missing"), {"a"}));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_TRUE(RunAndWait("/bin/true", {}));
}

TEST_F(GlobalTest, TheLanguageSettingNamesTheFileWithoutExtension) {
    SetInstallLanguage(dir.file("Italiano.lng"), false);
    EXPECT_EQ(contentOf(dir.file("LangSetting.ini")), "[Language]\r\nCurrentLanguage=Italiano\r\n");
    // The setting is written beside the language file, so a missing folder makes it fail; the box
    // naming the language comes last.
    SetInstallLanguage(dir.file("none/English.lng"), false);
    ASSERT_GE(boxes.count(), 2);
    EXPECT_EQ(boxes.last().text, "Impossibile impostare come linguaggio di installazione \"English\"");
    EXPECT_EQ(boxes.last().title, "Selezione lingua");
    EXPECT_EQ(boxes.last().flags, 48);
}

TEST_F(GlobalTest, MailAndDocumentsGoThroughTheShellHook) {
    QStringList opened;
    // Returning true reports success to the caller while nothing is really opened.
    setShellOpen([&](const QString& t) {
        opened << t;
        return true;
    });
    SendMail("a@b.it", "Oggetto", "riga \"1\"\r\nriga 2");
    OpenDocument("https://example.invalid/");
    setShellOpen(nullptr);
    EXPECT_EQ(opened, QStringList({"mailto:a@b.it?Subject=Oggetto&body=riga '1'%0d%0ariga 2",
                                   "https://example.invalid/"}));
}
