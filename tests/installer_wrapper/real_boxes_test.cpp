// The whole flow as the program runs it: the real box presenter, the real
// window hooks and the application's own message loop, with no scripted
// answers. A timer stands in for the user: it notes each real box that comes
// up and presses its default button.
#include "installer_wrapper/frm_choose_lang_window.h"
#include "installer_wrapper/frm_main.h"
#include "installer_wrapper/frm_main_window.h"
#include "installer_wrapper/unt_global.h"
#include "installer_wrapper/unt_global_windows.h"
#include "platform/forms/boxes.h"
#include "tests/installer_wrapper/package_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

#include <functional>

namespace {

// The closing box is compared in full, while the causes are only searched for a part of their
// text.
const QString kFailed = QStringLiteral("Si sono verificati errori. Processo di installazione fallito.");

// Runs the flow inside the test's own process, so the presenter and the window hooks are shared by
// all its tests and have to be set before and cleared after each one.
class RealBoxesTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        forms::setPresenter(presentRavokBox);
        untGlobal::installWindowHooks();
        // A box is often the last visible window; by default Qt would quit when it closes, and
        // exec() would return before the flow reached its next step.
        qApp->setQuitOnLastWindowClosed(false);
    }
    void TearDown() override {
        forms::setPresenter(nullptr);
        untGlobal::setCloseAllWindows(nullptr);
        untGlobal::setBusyCursorHook(nullptr);
        untGlobal::setShellOpen(nullptr);
        PackageTest::TearDown();
    }

    // Runs the program's flow on `path` to its end; the texts of the boxes
    // a user saw, in order.
    QStringList run(const QString& path) {
        QStringList seen;
        // Widgets already dealt with, so that a box still on its way out at the next tick is not
        // noted twice.
        QList<QWidget*> answered;
        QTimer user;
        // The timer also fires inside the nested loop of a modal box, which is why it can answer a
        // box while the flow waits in it.
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || answered.contains(modal))
                return;
            answered.append(modal);
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen.append(box->text());
                box->defaultButton() ? box->defaultButton()->click() : box->buttons().first()->click();
            } else if (auto* dialog = qobject_cast<TFormChooseLangWindow*>(modal)) {
                // Title and label are joined so that the caller can tell the language dialog from
                // a message box.
                seen.append(dialog->windowTitle() + ": " + dialog->labChooseLang->text());
                dialog->xpbtnOK->click();
            }
        });
        // Started before the flow, so a box that comes up within start() is answered too.
        user.start(20);
        TFormMain form(path);
        TFormMainWindow window(form, {});
        window.start();
        QTimer guard;
        guard.setSingleShot(true);
        // Turns a flow that never quits into a failed test instead of a hanging one.
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the flow did not end";
            QCoreApplication::quit();
        });
        guard.start(60000);
        // Returns when the flow itself quits the application.
        QApplication::exec();
        return seen;
    }
};

} // namespace

// Each failure after the check shows its cause and then the closing box.
TEST_F(RealBoxesTest, EveryFailureShowsItsCauseAndThenTheClosingBox) {
    // Serves as the library's content and, in the last case, as an engine that is no program.
    writeFile(root.file("lib.so"), QByteArray(300, 'L'));
    // `options` go to the builder, `spoil` changes the surroundings afterwards, and `cause` is a
    // part of the first box's text. In the third case the library takes the file name of the
    // engine, so both claim one place in the working folder.
    const struct {
        const char* name;
        QStringList options;
        std::function<void()> spoil;
        QString cause;
    } cases[] = {
        {"engine length beyond the file",
         {"--lof", "99999999999"},
         {},
         "non contiene pacchetti o è corrotto."},
        {"library group incomplete",
         {"--library", root.file("lib.so"), "--omit", "EXTERNAL_LIBRARY_SIZE"},
         {},
         "durante l'estrazione del pacchetto dal file \"setup\""},
        {"library that cannot be written",
         {"--library", root.file("lib.so"), "--library-name", "RAVOKstand-in-engine"},
         {},
         "Non è stato possibile creare il supporto run-time"},
        {"working folder that cannot be made",
         {},
         [&] {
             // Below a file: no folder can be made there, not even by root.
             writeFile(root.file("afile"));
             qputenv("TMPDIR", root.file("afile/tmp").toLocal8Bit());
         },
         "Impossibile creare la cartella "},
        {"helper file that cannot be copied",
         {},
         [&] { ::symlink("/nonexistent/target", pkg("broken.dll").toLocal8Bit().constData()); },
         "Impossibile copiare alcuni file di ausilio essenziali"},
        {"engine that cannot start",
         {"--engine", root.file("lib.so")},
         {},
         "Esecuzione del file di avvio dell'installazione"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what an earlier case spoiled: the dangling link would otherwise fail the copying
        // in the next case, and the builder would run with a TMPDIR that cannot exist.
        QFile::remove(pkg("broken.dll"));
        qputenv("TMPDIR", tmp().toLocal8Bit());
        const QString path = build(c.options);
        // After the build, so that only the program meets the spoiled state. Cases without a step
        // hold an empty function, and calling that would throw.
        if (c.spoil)
            c.spoil();
        const QStringList seen = run(path);
        // Both entries are read below, so a wrong count ends the test here, at the first case that
        // misses; the trace gives its name.
        ASSERT_EQ(seen.size(), 2) << qPrintable(seen.join("\n---\n"));
        EXPECT_TRUE(seen[0].contains(c.cause)) << qPrintable(seen[0]);
        EXPECT_EQ(seen[1], kFailed);
        EXPECT_TRUE(engineRuns().isEmpty());
    }
}

// Damage found by the first check ends the flow with one box and no closing box, unlike the
// failures in the table above.
TEST_F(RealBoxesTest, ADamagedPackageShowsItsBoxAloneAndASoundOneNone) {
    const QStringList damaged = run(build({"--omit", "LOF_PACKAGE"}));
    ASSERT_EQ(damaged.size(), 1);
    EXPECT_TRUE(damaged[0].startsWith("Il file autoestraente setup non contiene pacchetti o è corrotto."));
    EXPECT_TRUE(run(build()).isEmpty());
    // The log covers both runs, so a count of one also shows that the damaged package started no
    // engine.
    EXPECT_EQ(engineRuns().size(), 1);
}

// Only OK is pressed, so the setting shows the preselected language, the first of the two.
TEST_F(RealBoxesTest, TheLanguageDialogIsARealWindowWithItsIcon) {
    writeFile(pkg("english.lng"));
    writeFile(pkg("italiano.lng"));
    EXPECT_EQ(run(build()), QStringList({"Pelmar: Scegliere un linguaggio per l'installazione:"}));
    ASSERT_EQ(engineRuns().size(), 1);
    EXPECT_EQ(engineRuns().first()["langSetting"].toString(), "[Language]\r\nCurrentLanguage=english\r\n");
}
