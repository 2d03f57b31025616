/*
 * Brings the programs' windows into the states a user meets, and fails when a text in one is cut
 * or its frame leaves the screen. A test builds a window, selects a pane, tab or calendar and
 * calls check, which shows the window, lets its layout settle, tests the frame and the texts and
 * ends in shoot for an optional picture. The fixture puts rows in the address book and scales the
 * application font before a test body runs, so that windows are built with both in place. Every
 * test body runs once for each font size listed at the end.
 */
#include "tests/windows/caption_check.h"

#include "address_book/azzera_window.h"
#include "address_book/filtro_window.h"
#include "address_book/rubrica_window.h"
#include "address_book/tabelle_window.h"
#include "desktop/account_window.h"
#include "desktop/compila_window.h"
#include "desktop/desktop_window.h"
#include "desktop/parametri_window.h"
#include "desktop/password.h"
#include "desktop/setup_password.h"
#include "desktop/splash.h"
#include "desktop/startup_password.h"
#include "desktop/vismsg_window.h"
#include "gateway_control/dlg_info.h"
#include "gateway_control/orvanta_activex.h"
#include "gateway_control/orvanta_pages.h"
#include "gateway_control/read_setting.h"
#include "gateway_control/start_forms.h"
#include "gateway_control/ui_hooks.h"
#include "installer_wrapper/frm_choose_lang_window.h"
#include "installer_wrapper/frm_main.h"
#include "installer_wrapper/frm_main_window.h"
#include "installer_wrapper/frm_preview.h"
#include "installer_wrapper/frm_wait.h"
#include "platform/forms/help_viewer.h"
#include "platform/forms/property_frame.h"
#include "platform/jet/data_control.h"
#include "platform/registry/registry.h"
#include "tests/address_book/address_book_fixture.h"
#include "tests/desktop/fake_gateway.h"
#include "uninstaller/frm_main.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolBox>
#include <QTreeWidget>

// Every window of the programs, filled as a user meets it, at the
// application's default font and at one and a half times its size: no text
// may be cut. With WINDOW_SHOTS naming a folder each window is also saved
// there as a picture, for a person to look at (the run under Xvfb does so).
class Captions : public AddressBookFixture, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        AddressBookFixture::SetUp();
        defaultFont_ = QApplication::font();
        QFont font = defaultFont_;
        // A 10 point default becomes 15 at a factor of 1.5. This relies on a default font sized in
        // points, because pointSizeF is -1 for one sized in pixels.
        font.setPointSizeF(defaultFont_.pointSizeF() * GetParam());
        QApplication::setFont(font);
        exec(rubricaPath, "INSERT INTO TABELLA (ID, DESCRIZIONE, TIPO) VALUES "
                          "(1, 'Fornitori all''ingrosso', 1), (2, 'Avvocato', 2)");
        // Both rows carry ID_CAT 1, the ID of the first row above. PelmarDialogs looks up
        // 'Bartolomei Massimiliano' by its full text, so a change of that name has to be made
        // there too.
        exec(rubricaPath, "INSERT INTO DESTINATARI (COGNOMENOME, CELLULARE, ID_CAT, SOSPESO, SOCIETA) VALUES "
                          "('Bartolomei Massimiliano', '+393330000000', 1, 0, 'Rossi & Figli S.p.A.'), "
                          "('Rossi Mario', '+39333111', 1, 0, '')");
    }
    void TearDown() override {
        // The application font outlives a test, and SetUp scales whatever font it finds. Without
        // this line a 10 point default would still be 15 after a run at 1.5, and the next test
        // would start from there.
        QApplication::setFont(defaultFont_);
        AddressBookFixture::TearDown();
    }

    // Shows the window as a user would meet it and checks every text in it.
    void check(QWidget& window, const QString& name) {
        // Tests call check several times on one window, and help windows arrive here already open,
        // so only a window not yet visible is shown.
        if (!window.isVisible())
            window.show();
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            // A failure here leaves check only, without measuring or taking a picture; the calling
            // test goes on with its next step.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            // A window that grew (a calendar opened) is resized by the
            // server a moment later.
            QTest::qWait(100);
        }
        // Handles the layout and resize events still queued from the last change, so that the
        // geometry below is that of the present state.
        QApplication::processEvents();
        // The whole window, frame included, is on the screen.
        EXPECT_TRUE(window.screen()->availableGeometry().contains(window.frameGeometry()))
            << name.toStdString() << " at " << GetParam()
            << " times the font: " << window.frameGeometry().width() << " x "
            << window.frameGeometry().height() << " on a screen of "
            << window.screen()->availableGeometry().width() << " x "
            << window.screen()->availableGeometry().height();
        const QStringList cuts = cutTexts(&window);
        EXPECT_TRUE(cuts.isEmpty()) << name.toStdString() << " at " << GetParam() << " times the font:\n  "
                                    << cuts.join(QStringLiteral("\n  ")).toStdString();
        // The two expectations above don't return on failure, so a window with cut texts still
        // gets its picture.
        shoot(window, name);
    }

    // With wholeScreen the picture shows the screen around the window, for
    // where it opened.
    void shoot(QWidget& window, const QString& name, bool wholeScreen = false) {
        // An unset variable and an empty one both mean that no pictures are wanted.
        const QString folder = qEnvironmentVariable("WINDOW_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        // From the screen where there is one: what the X server drew.
        QPixmap picture;
        if (QScreen* screen = window.screen();
            screen && QGuiApplication::platformName() == QLatin1String("xcb")) {
            // Window id 0 stands for the whole screen in grabWindow; any other id limits the
            // picture to that window.
            picture = screen->grabWindow(wholeScreen ? 0 : window.winId());
        }
        // Covers platforms other than xcb and a screen grab that came back empty. The widget then
        // draws itself, so wholeScreen has no effect on this path.
        if (picture.isNull())
            picture = window.grab();
        // For example, name pelmar-splash at 1.5 gives pelmar-splash-1.5x.png in the folder. Names
        // have to differ between calls, or a later picture replaces an earlier one.
        const QString file =
            QStringLiteral("%1/%2-%3.png").arg(folder, name, GetParam() == 1 ? "1x" : "1.5x");
        EXPECT_TRUE(picture.save(file)) << file.toStdString();
    }

    forms::ScriptedBoxes boxes;
    QFont defaultFont_;
};

// Rows go into the database before the window loads. The recursive query counts i from 1 to 12000
// and inserts one TIPO 1 message for each value, which gives the five-digit counts.
TEST_P(Captions, PelmarMainWindowInEveryPane) {
    // Counts from ten thousand on and the longest numbers and names.
    exec(dbsmsPath, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
                    "INSERT INTO MESSAGGI (DATA, TESTO, TIPO, DESTINATARIO, CELLULARE, MITTENTE) "
                    "SELECT '2024-03-01 10:00:00', 'Promemoria appuntamento', 1, "
                    "'Bartolomei Massimiliano', '+393330000000', 'Studio' FROM n");
    exec(dbsmsPath, "INSERT INTO MESSAGGI (DATA, TESTO, TIPO, STATO, DESTINATARIO, CELLULARE) VALUES "
                    "('2024-03-02 10:00:00', 'Ciao', 2, 'Consegnato', 'Bartolomei Massimiliano', "
                    "'+393330000000'), ('2024-03-03 10:00:00', 'Ciao', 3, NULL, 'Rossi Mario', '+39333111')");
    common::module1().ACC_LOGIN = "mario.rossi";
    // Declared before the window and so destroyed after it: the factory set below holds a
    // reference to gw.
    FakeGateway gw;
    desktop::DesktopWindow w(dir.path());
    w.logic().controlFactory = [&] { return gw.control; };
    ASSERT_TRUE(w.load());
    w.show();
    // The first three children of the first top-level item are taken as outbox, sent and deleted,
    // in that order; the panes array only supplies the picture names.
    QTreeWidgetItem* root = w.treeMail->topLevelItem(0);
    const char* panes[] = {"outbox", "sent", "deleted"};
    for (int i = 0; i < 3; ++i) {
        // Emitted by hand because making an item current in code doesn't raise itemClicked, and a
        // simulated mouse click would need the item to be in view.
        emit w.treeMail->itemClicked(root->child(i), 0);
        check(w, QStringLiteral("pelmar-main-%1").arg(QLatin1String(panes[i])));
    }
    w.ShortcutBar1->setCurrentIndex(1);
    check(w, QStringLiteral("pelmar-main-rubrica"));
    w.close();
}

// Each block destroys its window before the next one is built, so later windows are measured
// without the earlier ones around.
TEST_P(Captions, PelmarDialogs) {
    {
        desktop::AccountWindow w;
        w.Text1->setText("mario.rossi");
        // Thirteen characters: every dot of the mask shows, the first one too.
        w.Text2->setText("segreto.12345");
        check(w, "pelmar-account");
    }
    {
        desktop::ParametriWindow w;
        check(w, "pelmar-parametri");
    }
    {
        desktop::SetupPasswordWindow w;
        check(w, "pelmar-password-setup");
        // The same window is checked empty and then filled, since a text box's own text counts
        // only once there is some.
        w.findChild<QLineEdit*>("Text2")->setText("segreto.12345");
        check(w, "pelmar-password-setup-typed");
    }
    {
        desktop::PasswordPrompt prompt;
        prompt.load();
        desktop::PasswordWindow w(prompt);
        w.findChild<QLineEdit*>("Text2")->setText("segreto.12345");
        check(w, "pelmar-password");
    }
    {
        desktop::SPLASH w;
        check(w, "pelmar-splash");
    }
    {
        exec(dbsmsPath, "INSERT INTO MESSAGGI (DATA, TESTO, TIPO, STATO, DESTINATARIO, CELLULARE, MITTENTE) "
                        "VALUES ('2024-03-02 10:00:00', 'Ciao', 2, 'Consegnato', 'Bartolomei Massimiliano', "
                        "'+393330000000', 'Studio')");
        // The data control is declared before the window that shows its recordset, so it's
        // destroyed after it.
        jet::DataControl dc;
        bind(dc, dbsmsPath, "SELECT * FROM MESSAGGI");
        desktop::VisMsgWindow w(dc.recordset());
        check(w, "pelmar-vismsg");
    }
    {
        desktop::CompilaWindow w;
        check(w, "pelmar-compila-1");
        auto* rub = w.findChild<QTreeWidget*>("RUB");
        // Looks for the row SetUp inserted, with the whole text of column 1 equal to the name.
        // When nothing matches, value(0) gives a null item and no row becomes current.
        rub->setCurrentItem(rub->findItems("Bartolomei Massimiliano", Qt::MatchExactly, 1).value(0));
        w.findChild<QPushButton*>("MyButton3")->click();
        w.findChild<QPushButton*>("MyButton1")->click();
        // Proves that the second step was reached; otherwise the next check could measure the
        // first step again under the second one's name.
        ASSERT_EQ(w.windowTitle(), "Messaggio - Fase 2 di 2");
        check(w, "pelmar-compila-2");
        w.findChild<QComboBox*>("Combo2")->setCurrentIndex(1);
        w.findChild<QPushButton*>("MyButton10")->click();
        check(w, "pelmar-compila-calendar");
    }
}

TEST_P(Captions, AddressBookWindows) {
    {
        address_book::RubricaWindow w;
        check(w, "rubrica-card");
        w.findChild<QTabWidget*>()->setCurrentIndex(1);
        check(w, "rubrica-card-dettagli");
        // Taken before the calendar opens, as the size the card must return to once a date is
        // picked.
        const QSize withoutCalendar = w.size();
        w.findChild<QPushButton*>("MyButton5")->click();
        check(w, "rubrica-card-calendar");
        auto* calendar = w.findChild<QCalendarWidget*>("CALENDARIO");
        // Selecting a date in code doesn't raise clicked, so the signal is emitted to act as the
        // user's click on the date already selected.
        emit calendar->clicked(calendar->selectedDate());
        // isHidden tells that the calendar itself was hidden; isVisible would also be false
        // because of a hidden parent or another tab in front.
        ASSERT_TRUE(calendar->isHidden());
        check(w, "rubrica-card-date-picked");
        // Compared after check has let the layout settle. The sizes are written out by hand in the
        // message.
        EXPECT_TRUE(w.size() == withoutCalendar)
            << "the card gives the calendar's room back: " << w.width() << " x " << w.height() << ", was "
            << withoutCalendar.width() << " x " << withoutCalendar.height();
    }
    {
        address_book::FiltroWindow w;
        check(w, "rubrica-filtro");
    }
    {
        address_book::TabelleWindow w;
        check(w, "rubrica-tabelle");
    }
    {
        address_book::AzzeraWindow w;
        check(w, "rubrica-azzera");
    }
}

TEST_P(Captions, GatewayControlPagesAndAboutBox) {
    orvanta::installPages();
    auto control = orvanta::OrvantaActiveX::create();
    for (const char* name : {"UserName", "Password", "ZMRcode", "Proxy", "ProxyPort", "ProxyUsername"})
        control->invoke(QString::fromLatin1(name), automation::InvokeKind::PropertyPut,
                        {automation::Variant::string("mario.rossi")});
    control->invoke("AutomaticProxy", automation::InvokeKind::PropertyPut,
                    {automation::Variant::boolean(false)});
    // The order of the pages is the order of the tabs: index 0 is checked as orvanta-property,
    // index 1 as orvanta-strumenti.
    forms::PropertyFrame frame(
        "Proprietà", {control},
        {orvanta::Ui::createPage("OrvantaProperty"), orvanta::Ui::createPage("OrvantaGuida")});
    check(frame, "orvanta-property");
    frame.tabs()->setCurrentIndex(1);
    check(frame, "orvanta-strumenti");
    {
        // The tools page's help link: the about box, loaded unseen, owns the
        // help, which opens over the page the user clicked on.
        qputenv("REGISTRY_FILE", dir.file("registry.ini").toLocal8Bit());
        // REGISTRY_FILE is set just before, so this value goes to a file in the test's own folder.
        // It has to be stored before ShowHelp runs, and the variable is removed right after.
        registry::Registry().setValue(
            orvanta::Start::HKEY_LOCAL_MACHINE + u'\\' + orvanta::Start::kOrvantaKey,
            orvanta::Start::kInstallPath, qEnvironmentVariable("PROJECT_BINARY_DIR") + "/bin/help");
        frame.activateWindow();
        // The help is expected over the page in use, so the frame must really be the active window
        // before ShowHelp is called.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        orvanta::Start::ShowHelp();
        qunsetenv("REGISTRY_FILE");
        orvanta::dlgInfo* owner = orvanta::Start::loadedDlgInfo();
        ASSERT_NE(owner, nullptr);
        EXPECT_FALSE(owner->isVisible());
        QWidget* help = forms::helpWindowOf(owner);
        ASSERT_NE(help, nullptr);
        check(*help, "orvanta-help-from-strumenti");
        shoot(*help, "orvanta-help-from-strumenti-on-screen", true);
        // Only the centre of the frame has to lie under the help window; the two may differ in
        // size and position.
        EXPECT_TRUE(help->frameGeometry().contains(frame.frameGeometry().center())) << "over the tools page";
        // loadedDlgInfo hands out a plain pointer, and this block ends the box's life itself.
        // Neither owner nor help is used after this line.
        delete owner;
    }
    frame.close();
    orvanta::dlgInfo about;
    check(about, "orvanta-about");

    forms::HelpRequest help;
    help.owner = &about;
    help.file = qEnvironmentVariable("PROJECT_BINARY_DIR") + "/bin/help/Orvanta.html";
    help.command = forms::HH_DISPLAY_TOC;
    ASSERT_NE(forms::htmlHelp(help), 0);
    QWidget* window = forms::helpWindowOf(&about);
    ASSERT_NE(window, nullptr);
    check(*window, "orvanta-help");
    shoot(*window, "orvanta-help-on-screen", true);
    EXPECT_TRUE(window->frameGeometry().contains(about.frameGeometry().center())) << "over its owner";
    window->close();
}

TEST_P(Captions, RavokWindows) {
    // Shared by the first block's window, which is built on it, and declared outside so that it
    // outlives that window.
    TFormMain form(qEnvironmentVariable("PROJECT_BINARY_DIR") + "/bin/Ravok");
    {
        TFormMainWindow w(form, {});
        check(w, "ravok-main");
    }
    {
        forms::BoxRequest request;
        request.kind = forms::BoxKind::Choice;
        request.title = "Pelmar";
        request.text = "Scegliere un linguaggio per l'installazione:";
        request.choices = {"ENGLISH", "ITALIANO"};
        TFormChooseLangWindow w(request);
        check(w, "ravok-language");
    }
    {
        TFormWait w;
        w.labActivity->setText("Estrazione dei file in corso...");
        check(w, "ravok-wait");
    }
    {
        TFormPreview w;
        check(w, "ravok-preview");
    }
}

TEST_P(Captions, UninstallerWindow) {
    frmMain w;
    check(w, "uninstaller");
}

// The generator is needed because a test name can't contain the dot of 1.5. A run is listed as
// Fonts/Captions.UninstallerWindow/OneAndAHalfTimes, for example. A third size needs a name of its
// own here, as two equal names are rejected, and a suffix of its own in shoot.
INSTANTIATE_TEST_SUITE_P(Fonts, Captions, ::testing::Values(1.0, 1.5), [](const auto& info) {
    return info.param == 1.0 ? std::string("DefaultFont") : std::string("OneAndAHalfTimes");
});
