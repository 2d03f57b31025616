#include "installer_wrapper/frm_main.h"
#include "installer_wrapper/unt_global.h"

#include "platform/forms/scripted_boxes.h"
#include "tests/installer_wrapper/package_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <unistd.h>

namespace {

QStringList fileNames(const QJsonObject& run) {
    QStringList names;
    for (const auto& f : run["files"].toArray())
        names << f.toObject()["name"].toString();
    return names;
}

// The program's own name is not among these: index 0 holds /rootpath and index 1 holds /setuppath.
QStringList argsOf(const QJsonObject& run) {
    QStringList args;
    for (const auto& a : run["args"].toArray())
        args << a.toString();
    return args;
}

class LaunchTest : public PackageTest {
protected:
    // The whole flow of the wrapper file `path`, as its window would run it.
    void run(const QString& path, const QStringList& arguments = {}) {
        TFormMain form(path);
        form.FormCreate();
        form.FormShow(arguments);
        // The form ends with this function, so the folder's path is copied out for checks on what
        // is left on disk.
        wrapFolder = form.WrapFolder;
    }
    QString wrapFolder;
    forms::ScriptedBoxes boxes;
};

} // namespace

TEST_F(LaunchTest, TheEngineGetsItsSwitchesAndTheWorkingFolderGoesAfterwards) {
    const QString path = build();
    run(path);
    ASSERT_EQ(engineRuns().size(), 1);
    const QJsonObject engine = engineRuns().first();
    EXPECT_EQ(argsOf(engine), QStringList({"/rootpath=" + pkg(), "/setuppath=" + path}));
    const QFileInfo program(engine["program"].toString());
    EXPECT_EQ(program.fileName(), "RAVOKstand-in-engine");
    // The engine logs its path with links resolved, so the temporary folder is resolved too before
    // the two are compared.
    EXPECT_TRUE(
        program.path().startsWith(QFileInfo(tmp()).canonicalFilePath() + "/Setup Pelmar_RAVOK_WrappedFile."))
        << qPrintable(program.path());
    EXPECT_EQ(fileNames(engine), QStringList({"RAVOKstand-in-engine"}));
    EXPECT_FALSE(engine.contains("langSetting"));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(wrapFolder));
    EXPECT_EQ(under(tmp()), QStringList());
    EXPECT_EQ(under(pkg()), QStringList({"setup"}));
}

TEST_F(LaunchTest, TheSetupPathIsTheFirstArgumentOnlyWhenItNamesAFile) {
    const QString path = build();
    writeFile(root.file("other.exe"));
    run(path, {root.file("other.exe"), "ignored"});
    // missing.exe is never created, so the argument is passed over and /setuppath falls back to
    // the wrapper's own path.
    run(path, {root.file("missing.exe")});
    ASSERT_EQ(engineRuns().size(), 2);
    EXPECT_EQ(argsOf(engineRuns()[0]).value(1), "/setuppath=" + root.file("other.exe"));
    EXPECT_EQ(argsOf(engineRuns()[1]).value(1), "/setuppath=" + path);
}

TEST_F(LaunchTest, TheTemporaryFolderIsTakenInItsLongForm) {
    const QString path = build();
    ASSERT_EQ(::symlink(tmp().toLocal8Bit().constData(), root.file("short").toLocal8Bit().constData()), 0);
    // TMPDIR now goes through a link and ends in a slash. It must be set before SetWorkFolder
    // reads it; the result has neither the link nor the slash.
    qputenv("TMPDIR", root.file("short/").toLocal8Bit());
    TFormMain form(path);
    form.FormCreate();
    form.SetWorkFolder();
    EXPECT_EQ(form.WorkFolder, QFileInfo(tmp()).canonicalFilePath());
}

TEST_F(LaunchTest, OneLanguageFileIsTakenWithoutAsking) {
    writeFile(pkg("Italiano.lng"));
    run(build());
    ASSERT_EQ(engineRuns().size(), 1);
    // A single language keeps the spelling of its file name, unlike a choice from the list, which
    // is recorded in lower case.
    EXPECT_EQ(engineRuns().first()["langSetting"].toString(), "[Language]\r\nCurrentLanguage=Italiano\r\n");
    EXPECT_TRUE(fileNames(engineRuns().first()).contains("Italiano.lng"));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(LaunchTest, SeveralLanguagesAreAskedAndTheChoiceIsRecordedInLowerCase) {
    writeFile(pkg("english.lng"));
    writeFile(pkg("Italiano.lng"));
    // The answer is an index into the choices, so 1 picks ENGLISH from {ITALIANO, ENGLISH}.
    boxes.answer(1);
    run(build({"--package-name", "Pelmar Suite"}));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().kind, forms::BoxKind::Choice);
    EXPECT_EQ(boxes.last().choices, QStringList({"ITALIANO", "ENGLISH"}));
    EXPECT_EQ(boxes.last().preselected, 0);
    EXPECT_EQ(boxes.last().title, "Pelmar Suite");
    EXPECT_EQ(boxes.last().text, "Scegliere un linguaggio per l'installazione:");
    ASSERT_EQ(engineRuns().size(), 1);
    EXPECT_EQ(engineRuns().first()["langSetting"].toString(), "[Language]\r\nCurrentLanguage=english\r\n");
}

TEST_F(LaunchTest, TheDefaultChoiceIsTheFirstLanguage) {
    writeFile(pkg("b.lng"));
    // The extension counts in any letter case, so README.LNG is offered as a language. With no
    // answer queued, the preselected first entry is taken.
    writeFile(pkg("README.LNG"));
    run(build());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().choices, QStringList({"README", "B"}));
    ASSERT_EQ(engineRuns().size(), 1);
    EXPECT_EQ(engineRuns().first()["langSetting"].toString(), "[Language]\r\nCurrentLanguage=readme\r\n");
    EXPECT_TRUE(fileNames(engineRuns().first()).contains("README.LNG"));
}

TEST_F(LaunchTest, TheWrappersManifestAndHelperFilesGoToTheEngine) {
    writeFile(pkg("setup.manifest"), "<manifest/>");
    writeFile(pkg("helper.dll"));
    writeFile(pkg("libhelper.so"));
    writeFile(pkg("libother.so.2.1"));
    writeFile(pkg("options.ini"));
    writeFile(pkg("notes.txt"));
    writeFile(pkg("backup.so.old"));
    run(build({"--engine-name", "engine.exe"}));
    ASSERT_EQ(engineRuns().size(), 1);
    // setup.manifest is renamed after the engine's file, so it becomes RAVOKengine.exe.manifest. A
    // library may have version numbers after ".so", as in libother.so.2.1, but "backup.so.old"
    // does not qualify, and neither does notes.txt.
    EXPECT_EQ(fileNames(engineRuns().first()),
              QStringList({"RAVOKengine.exe", "RAVOKengine.exe.manifest", "helper.dll", "libhelper.so",
                           "libother.so.2.1", "options.ini"}));
}

TEST_F(LaunchTest, AManifestWithUpperCaseExtensionIsCopiedButNotMoved) {
    writeFile(pkg("setup.MANIFEST"));
    run(build());
    ASSERT_EQ(engineRuns().size(), 1);
    EXPECT_EQ(fileNames(engineRuns().first()), QStringList({"RAVOKstand-in-engine", "setup.MANIFEST"}));
}

TEST_F(LaunchTest, AHelperThatCannotBeCopiedStopsTheCopiesAndTheLaunch) {
    writeFile(pkg("a.lng"));
    // The link's target does not exist, so the file is found in the folder but cannot be read. Its
    // name falls between a.lng and later.ini, which shows that the copying stops there: the first
    // is copied, the last is not.
    ASSERT_EQ(::symlink("/nonexistent/target", pkg("broken.dll").toLocal8Bit().constData()), 0);
    writeFile(pkg("later.ini"));
    run(build());
    EXPECT_TRUE(engineRuns().isEmpty());
    ASSERT_GE(boxes.count(), 2);
    // The general failure message closes the flow, so the specific cause is in the box before it.
    EXPECT_TRUE(boxes.shown()[boxes.count() - 2].text.startsWith(
        "Impossibile copiare alcuni file di ausilio essenziali per \""));
    EXPECT_EQ(boxes.last().text, "Si sono verificati errori. Processo di installazione fallito.");
    EXPECT_TRUE(QFileInfo::exists(wrapFolder + "/a.lng"));
    EXPECT_FALSE(QFileInfo::exists(wrapFolder + "/later.ini"));
}

TEST_F(LaunchTest, AMissingEngineOrFolderIsReported) {
    const QString path = build();
    TFormMain form(path);
    form.FormCreate();
    form.WrapFolder = tmp("none");
    // Nothing has been extracted, and the paths are set by hand. The folder is checked before the
    // engine: this call names the folder although EnginePath has not been set yet.
    EXPECT_FALSE(form.LaunchSetup());
    EXPECT_EQ(boxes.last().text,
              "La cartella di avvio installazione " + tmp("none") +
                  " non esiste.\r\n\r\nImpossibile continuare: processo di installazione terminato.");
    form.WrapFolder = tmp();
    form.EnginePath = tmp("RAVOKnone");
    EXPECT_FALSE(form.LaunchSetup());
    EXPECT_TRUE(
        boxes.last().text.startsWith("Il file di avvio installazione " + tmp("RAVOKnone") + " non esiste."));
}

TEST_F(LaunchTest, AnEngineThatCannotStartIsReported) {
    // The package is sound and unpacks normally, but a text file is no program, so only the start
    // fails.
    writeFile(root.file("not-a-program"), "just text");
    run(build({"--engine", root.file("not-a-program")}));
    EXPECT_TRUE(engineRuns().isEmpty());
    ASSERT_GE(boxes.count(), 2);
    EXPECT_TRUE(boxes.shown()[boxes.count() - 2].text.startsWith(
        "Esecuzione del file di avvio dell'installazione \""));
}
