#include "installer_wrapper/frm_main.h"
#include "installer_wrapper/unt_global.h"

#include "platform/forms/scripted_boxes.h"
#include "tests/installer_wrapper/package_fixture.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

// The launcher's messages word for word: a user reads all of them, and the
// advice they give is part of what they say.
namespace {

const QString kEnd = QStringLiteral("Impossibile continuare: processo di installazione terminato.");
const QString kDamagedSetup = QString::fromUtf8(
    "Il file autoestraente setup non contiene pacchetti o è corrotto.\r\n\r\n"
    "Se il file autoestraente si trova su CD o altro media il disco potrebbe essere sporco o danneggiato.\r\n"
    "Se il file è stato scaricato da internet il download potrebbe non essere andato a buon fine. Provare a "
    "rieseguire il download o richiedere una nuova copia al produttore.");

class MessageTexts : public PackageTest {
protected:
    std::unique_ptr<TFormMain> formFor(const QString& path) {
        auto form = std::make_unique<TFormMain>(path);
        form->FormCreate();
        form->SetWorkFolder();
        return form;
    }
    // The boxes of the whole flow, as the launcher's window runs it; the
    // form stays for its paths.
    std::unique_ptr<TFormMain> run(const QString& path) {
        auto form = std::make_unique<TFormMain>(path);
        form->FormCreate();
        form->FormShow({});
        return form;
    }
    const forms::BoxRequest& beforeLast() const { return boxes.shown()[boxes.count() - 2]; }
    forms::ScriptedBoxes boxes;
};

} // namespace

TEST_F(MessageTexts, TheDamagedPackageMessageGivesBothAdvices) {
    const QString path = build({"--omit", "STUDIO_VERSION"});
    auto form = formFor(path);
    EXPECT_FALSE(form->ExtractPackage(path, 1, QString()));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, kDamagedSetup + "\r\n\r\n" + kEnd);
    EXPECT_EQ(boxes.last().title, kApplicationTitle);
    EXPECT_EQ(boxes.last().flags, 16);
}

// A failure the extraction did not foresee: the standard error box, with the
// damaged-package text and its advice as the closing text.
TEST_F(MessageTexts, AnUnforeseenExtractionFailureClosesWithTheDamagedPackageText) {
    writeFile(root.file("lib.so"), QByteArray(300, 'L'));
    const QString path = build({"--library", root.file("lib.so"), "--library-size", "x1"});
    auto form = formFor(path);
    EXPECT_FALSE(form->ExtractPackage(path, 0, form->WorkFolder));
    ASSERT_EQ(boxes.count(), 1);
    const QString text = boxes.last().text;
    const QString opening = kEnd +
                            "\r\n\r\nSi è verificato il seguente errore durante l'estrazione del pacchetto "
                            "dal file \"setup\":\r\n";
    EXPECT_TRUE(text.startsWith(opening)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(".\r\n\r\n" + kDamagedSetup)) << text.toStdString();
    EXPECT_EQ(boxes.last().title, kApplicationTitle + " - Errore critico");
}

TEST_F(MessageTexts, ALibraryThatCannotBeWrittenNamesItsPathAndTheRemedy) {
    writeFile(root.file("lib.so"), QByteArray(300, 'L'));
    const QString path = build({"--library", root.file("lib.so"), "--library-name", "RAVOKstand-in-engine"});
    auto form = formFor(path);
    EXPECT_FALSE(form->ExtractPackage(path, 0, form->WorkFolder));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(
        boxes.last().text,
        QString::fromUtf8("Non è stato possibile creare il supporto run-time necessario a BraskInstaller. "
                          "BraskInstaller potrebbe non venire eseguito correttamente su questo sistema."
                          "\r\n\r\nVerificare che il file \"") +
            form->LibraryPath +
            "\" non sia attualmente in uso e di disporre dei privilegi di amministratore.\r\n\r\n" + kEnd);
    EXPECT_EQ(boxes.last().flags, 16);
}

TEST_F(MessageTexts, AMissingEngineFileIsNamed) {
    TFormMain form(build());
    form.FormCreate();
    form.WrapFolder = tmp();
    form.EnginePath = tmp("RAVOKnone");
    EXPECT_FALSE(form.LaunchSetup());
    EXPECT_EQ(boxes.last().text,
              "Il file di avvio installazione " + tmp("RAVOKnone") + " non esiste.\r\n\r\n" + kEnd);
    EXPECT_EQ(boxes.last().flags, 16);
}

TEST_F(MessageTexts, AHelperThatCannotBeCopiedNamesTheThreePlaces) {
    ASSERT_EQ(::symlink("/nonexistent/target", pkg("broken.dll").toLocal8Bit().constData()), 0);
    auto form = run(build());
    ASSERT_GE(boxes.count(), 2);
    EXPECT_EQ(beforeLast().text, "Impossibile copiare alcuni file di ausilio essenziali per \"" +
                                     form->EnginePath + "\" da \"" + form->RootPath + "\" a \"" +
                                     form->WrapFolder + "\".\r\n\"Esecuzione terminata.");
    EXPECT_EQ(boxes.last().text, "Si sono verificati errori. Processo di installazione fallito.");
}

TEST_F(MessageTexts, AnEngineThatCannotStartIsNamed) {
    writeFile(root.file("not-a-program"), "just text");
    auto form = run(build({"--engine", root.file("not-a-program")}));
    ASSERT_GE(boxes.count(), 2);
    EXPECT_EQ(beforeLast().text, "Esecuzione del file di avvio dell'installazione \"" + form->EnginePath +
                                     "\" fallita.\r\n" + kEnd);
    EXPECT_EQ(boxes.last().text, "Si sono verificati errori. Processo di installazione fallito.");
}

TEST_F(MessageTexts, ReplacingATextFileAsksWithItsPath) {
    const QString path = root.file("LangSetting.ini");
    writeFile(path, "old");
    boxes.answer(forms::vbNo);
    EXPECT_FALSE(untGlobal::SaveTextFile(path, "new", true, true));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text,
              QString::fromUtf8("Il file \"") + path + QString::fromUtf8("\" esiste già. Sovrascriverlo?"));
    EXPECT_EQ(boxes.last().title, "Conferma sovrascrittura");
    EXPECT_EQ(boxes.last().flags, 4 + 48);
}

// A file that cannot be read whole (here a folder in its place).
TEST_F(MessageTexts, AFileThatCannotBeReadWholeIsNamed) {
    const QString path = root.file("setup");
    ASSERT_TRUE(QDir().mkpath(path));
    TFormMain form(path);
    form.FormCreate();
    EXPECT_FALSE(form.ExtractPackage(path, 1, QString()));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text,
              "Fallimento tentando di leggere tutto il contenuto del file setup\r\n\r\n" + kEnd);
    EXPECT_EQ(boxes.last().title, kApplicationTitle);
    EXPECT_EQ(boxes.last().flags, 16);
}
