/*
 * Tests the program's windows as a user meets them: the key filter of the text boxes, the
 * parameter and account dialogs, and the main window with its folders, grids and panes. The
 * Windows fixture resets the shared module state and makes fresh database files; a test then adds
 * rows by SQL, sets the control factory, calls load() and shows the window, in that order. Clicks
 * and calls drive it, and the results are read from the widgets, the logic behind them, the shared
 * state and the files. Some tests compare pictures pixel by pixel or count paints and model
 * resets.
 */
#include "common/module1.h"
#include "common/text_box_binding.h"
#include "desktop/account_protection.h"
#include "desktop/account_window.h"
#include "desktop/desktop_pane.h"
#include "desktop/desktop_window.h"
#include "desktop/message_grid_model.h"
#include "desktop/parametri_window.h"
#include "tests/desktop/fake_gateway.h"
#include "tests/platform/jet/jet_fixture.h"

#include "platform/crypt/protected_text.h"
#include "platform/forms/scripted_boxes.h"
#include "platform/forms/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace desktop;

namespace {

// Two real boxes in a shown window: the key filter's keystrokes need a
// focus chain to move along.
struct TwoBoxes {
    // Declared first because the boxes below take its address as their parent. It also deletes
    // them, so they need no delete of their own.
    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* second = new QLineEdit(&window);
    TwoBoxes() {
        auto* l = new QVBoxLayout(&window);
        l->addWidget(first);
        l->addWidget(second);
        window.show();
        // A widget has the keyboard focus only in the active window; without this, hasFocus() and
        // the focus events the tests wait for would depend on the window system.
        QApplication::setActiveWindow(&window);
        first->setFocus();
        QApplication::processEvents();
    }
};

// Types one character at a time and handles pending events after each, so that whatever a key sets
// off is done before the next one. '\r' is sent as a real Return key, since the move to the next
// box hangs on the key and not on a character.
void type(QLineEdit* box, const QString& keys) {
    for (QChar c : keys) {
        if (c == u'\r')
            QTest::keyClick(box, Qt::Key_Return);
        else {
            // Sent as the platform does for any character, letters outside
            // ASCII included.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
        QApplication::processEvents();
    }
}

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
public:
    // Only watches: the widgets belong to the caller. For a grid or tree pass the viewport,
    // because a scroll area paints its contents there and not on itself.
    explicit PaintCounter(std::initializer_list<QWidget*> watched) {
        for (QWidget* w : watched)
            w->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints[o];
        // False lets the event go on to the widget, so counting does not change what is drawn.
        return false;
    }
    // Keyed by the watched object. value() gives 0 for a widget that was never painted, which the
    // tests use directly.
    QHash<QObject*, int> paints;
};

} // namespace

TEST(TextBoxBinding, RealBoxesKeepWhatEachKindAllows) {
    common::resetModule1();
    struct Case {
        int kind;
        const char* typed;
        const char* result;
    };
    // Kind 1 keeps digits and blanks, so "3+ 4" becomes "3 4". Kind 2 turns the point into a
    // decimal comma and takes a minus, so "3.5" becomes "3,5". Kind 3 makes capitals and drops
    // "[". Kind 4 allows a plus and blanks among the digits but no hyphen. Kind 0 lets everything
    // through, accented letters included.
    const Case cases[] = {
        {1, "1a2", "12"},   {1, "3+ 4", "3 4"},        {2, "3.5", "3,5"},   {2, "-1,x", "-1,"},
        {3, "ab1[", "AB1"}, {4, "+39 333", "+39 333"}, {4, "+39-x", "+39"}, {0, "è*Z", "è*Z"},
    };
    for (const Case& c : cases) {
        // New boxes for each case, so no text or filter is left from the one before.
        TwoBoxes w;
        common::TextBoxBinding::bind(w.first, c.kind);
        type(w.first, QString::fromUtf8(c.typed));
        EXPECT_EQ(w.first->text().toStdString(), c.result) << "kind " << c.kind << " typed " << c.typed;
    }
}

TEST(TextBoxBinding, EnterMovesToTheNextBoxWithoutChangingTheText) {
    common::resetModule1();
    for (int kind : {0, 1, 3, 4}) {
        TwoBoxes w;
        common::TextBoxBinding::bind(w.first, kind);
        // The digits are allowed by each of the kinds tried, so the text can only differ
        // afterwards if Return itself changed it.
        type(w.first, "12");
        type(w.first, "\r");
        EXPECT_EQ(w.first->text(), "12") << kind;
        EXPECT_TRUE(w.second->hasFocus()) << kind;
    }
}

TEST(TextBoxBinding, FocusColoursFollowEntryAndExit) {
    common::resetModule1();
    common::initSharedState(QStringLiteral("/tmp"));
    TwoBoxes w;
    common::TextBoxBinding::bind(w.first, common::TextBoxBinding::kFocusColoursOnly);
    common::TextBoxBinding::bind(w.second, common::TextBoxBinding::kFocusColoursOnly);
    // The first box got its focus in the constructor, before it was bound. Moving to the second
    // gives the binding both an exit and an entry to colour; moving back then checks the opposite
    // direction.
    w.second->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.second->palette().color(QPalette::Base), QColor(254, 245, 146));
    EXPECT_EQ(w.first->palette().color(QPalette::Base), QColor(255, 255, 255));
    w.first->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.first->palette().color(QPalette::Base), QColor(254, 245, 146));
    EXPECT_EQ(w.second->palette().color(QPalette::Base), QColor(255, 255, 255));
}

class Windows : public JetFixture {
protected:
    // There is no TearDown here: the reset at the start clears what an earlier test left in the
    // shared state. The files are made anew in the fixture's folder.
    void SetUp() override {
        common::resetModule1();
        common::initSharedState(dir.path());
        dbsms();
        rubrica();
    }
    forms::ScriptedBoxes boxes;
};

TEST_F(Windows, ParametriWithAnEmptySetupShowsTheDefaultsAndCreatesTheRow) {
    // The logic runs without a main window. It serves to read back, through LOAD_PARA, what the
    // dialog has written.
    Desktop desk(dir.path());
    desk.setPaths();
    {
        // Each dialog lives in its own block, so the next one is built anew from the database and
        // cannot show leftovers.
        ParametriWindow p;
        EXPECT_FALSE(p.Check2->isChecked());
        EXPECT_TRUE(p.Check1->isChecked());
        EXPECT_FALSE(p.Check3->isChecked());
        EXPECT_FALSE(p.Text1->isEnabled());
        // Check3 switches the signature, and its text box can be edited only while it is ticked.
        p.Check3->click();
        EXPECT_TRUE(p.Text1->isEnabled());
        p.Text1->setText("Studio Rossi");
        p.MyButton1->click();
        EXPECT_EQ(p.result(), QDialog::Accepted);
    }
    // The dialog writes the file; the shared values and the panel are checked after this read.
    desk.LOAD_PARA();
    EXPECT_EQ(common::module1().FIRMA_SMS, "Studio Rossi");
    EXPECT_EQ(desk.panel(5), "Firma: Attivata");
    EXPECT_EQ(common::module1().FLAG_RICERCA.toInt(), 1);
    {
        ParametriWindow p; // one row, edited: untick the signature
        EXPECT_TRUE(p.Check3->isChecked());
        EXPECT_EQ(p.Text1->text(), "Studio Rossi");
        p.Check3->click();
        EXPECT_FALSE(p.Text1->isEnabled());
        p.MyButton1->click();
    }
    desk.LOAD_PARA();
    EXPECT_EQ(common::module1().FIRMA_SMS, "");
    EXPECT_EQ(desk.panel(5), "Firma: Disattivata");
    jet::DataControl check;
    bind(check, dir.file("DBSMS.MDB"), "SETUP");
    // The second save must edit the one row and not add another. Unticking the signature empties
    // FIRMA_SMS for the program, while the text stays in the row and can be switched on again.
    EXPECT_EQ(check.recordset().recordCount(), 1);
    EXPECT_EQ(check.recordset().field("FIRMA").toString(), "Studio Rossi");
    {
        ParametriWindow p; // "Esci" writes nothing
        p.Check2->click();
        p.MyButton2->click();
    }
    desk.LOAD_PARA();
    // Check2 was ticked before leaving with Esci. The flag is still 0 after a new read, so the
    // tick never reached the file.
    EXPECT_EQ(common::module1().FLAG_MITTENTE.toInt(), 0);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(Windows, AccountDialogWritesTheFileProtectedAndReadsOldPlainLines) {
    QFile f(common::module1().PATH_ACCOUNT);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The old form: login and password in plain text on the first two lines. The third line must
    // be ignored.
    f.write("mario\r\nin chiaro\r\nextra\r\n");
    f.close();
    loadStartAccount(accountProtection());
    EXPECT_EQ(common::module1().ACC_LOGIN, "mario");
    EXPECT_EQ(common::module1().ACC_PASSWORD, "in chiaro");
    {
        AccountWindow a;
        EXPECT_EQ(a.Text1->text(), "mario");
        EXPECT_EQ(a.Text2->text(), "in chiaro");
        EXPECT_EQ(a.Text2->echoMode(), QLineEdit::Password);
        a.Text2->setText("nuova");
        a.MyButton1->click();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Splitting at '\n' leaves the '\r' at the end of each line. That is why the login is compared
    // with it and the password line is chopped by one before the check.
    const QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "mario\r");
    EXPECT_TRUE(secrets::isProtected(QString::fromLatin1(lines[1].chopped(1))));
    EXPECT_FALSE(lines[1].contains("nuova"));
    EXPECT_EQ(common::module1().ACC_PASSWORD, "nuova");
    // Cleared so that the value checked next can only come from the file and not from what the
    // dialog left in memory.
    common::module1().ACC_PASSWORD.clear();
    loadStartAccount(accountProtection());
    EXPECT_EQ(common::module1().ACC_PASSWORD, "nuova");

    {
        AccountWindow a; // both boxes emptied
        a.Text1->clear();
        a.Text2->clear();
        a.MyButton1->click();
    }
    // Empty values must be kept in the shared state and also survive the way through the file, so
    // they are checked before and after the read.
    EXPECT_EQ(common::module1().ACC_LOGIN, "");
    EXPECT_EQ(common::module1().ACC_PASSWORD, "");
    loadStartAccount(accountProtection());
    EXPECT_EQ(common::module1().ACC_LOGIN, "");
    EXPECT_EQ(common::module1().ACC_PASSWORD, "");
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(Windows, EnterInTheAccountBoxesMovesOnWithoutConfirming) {
    AccountWindow a;
    a.show();
    // Needed for the focus checks: only the active window's widget reports hasFocus().
    QApplication::setActiveWindow(&a);
    a.Text1->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(a.Text1, "mario");
    // In a dialog Return would normally press the default button. The key filter must use it up to
    // move the focus, or the dialog would confirm after the login alone.
    QTest::keyClick(a.Text1, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(a.Text2->hasFocus());
    EXPECT_EQ(a.Text1->text(), "mario");
    EXPECT_TRUE(a.isVisible());
    // The file does not exist yet, so its absence shows that nothing was confirmed.
    EXPECT_FALSE(QFile::exists(common::module1().PATH_ACCOUNT));
    EXPECT_EQ(a.Text2->palette().color(QPalette::Base), QColor(254, 245, 146));
}

TEST_F(Windows, AccountFileThatCannotBeWrittenIsReportedAndChangesNothing) {
    // The folders in this path do not exist, so the file cannot be opened for writing.
    common::module1().PATH_ACCOUNT = dir.file("no/such/folder/ACCOUNT.DAT");
    common::module1().ACC_LOGIN = "prima";
    AccountWindow a;
    a.Text1->setText("dopo");
    a.MyButton1->click();
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith("Impossibile salvare l'account"));
    // The shared login keeps its old value and the dialog is not accepted: a failed save must not
    // leave the program with an account that the file does not hold.
    EXPECT_EQ(common::module1().ACC_LOGIN, "prima");
    EXPECT_NE(a.result(), QDialog::Accepted);
}

TEST_F(Windows, MainWindowLoadsLaysOutAndSwitchesFolders) {
    // One message each for two folders: TIPO 2 is listed under "Inviata", TIPO 1 under "In
    // uscita", which gives the count of 1 in the tree below.
    exec(dir.file("DBSMS.MDB"),
         "INSERT INTO MESSAGGI (DATA, TESTO, TIPO, STATO) VALUES "
         "('2024-03-01 10:00:00', 'a', 2, 'Consegnato'), ('2024-03-02 10:00:00', 'b', 1, NULL)");
    common::module1().ACC_LOGIN = "mario";
    FakeGateway gw;
    // Set before load(), which reads it for the notification panel.
    gw.s->notifyUser = 0;
    DesktopWindow w(dir.path());
    w.logic().controlFactory = [&] { return gw.control; };
    ASSERT_TRUE(w.load());
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), "Pelmar");
    EXPECT_TRUE(w.OGGI_caption->text().startsWith("Oggi "));
    // panels counts from 0: index 1 is the account and index 3 the notification.
    EXPECT_EQ(w.panels[1]->text(), "Account: mario");
    EXPECT_EQ(w.panels[3]->text(), "Notifica: Disattivata");
    EXPECT_FALSE(w.MyButton4->isEnabled());
    EXPECT_TRUE(w.MyButton2->isEnabled());
    EXPECT_EQ(w.treeMail->topLevelItem(0)->child(0)->text(0), "In uscita (1)");
    EXPECT_TRUE(w.treeMail->topLevelItem(0)->child(0)->font(0).bold());
    EXPECT_FALSE(w.fsmsinviata->isVisible());
    EXPECT_EQ(w.SMS3->model()->rowCount(), 1);

    // A click on "Inviata" shows the sent pane and its grid on MSG's row.
    QTreeWidgetItem* sent = w.treeMail->topLevelItem(0)->child(1);
    // The signal is emitted directly, so the test follows the tree's normal path without depending
    // on where the item is drawn.
    emit w.treeMail->itemClicked(sent, 0);
    EXPECT_TRUE(w.fsmsinviata->isVisible());
    // Folder numbers run through the tree: 1 is the root, 2 its first child, 3 this second one.
    EXPECT_EQ(w.logic().WINDOW, 3);
    EXPECT_EQ(w.SMS3->currentIndex().row(), 0);
    // Green marks the state "Consegnato", which this row was given above.
    EXPECT_EQ(w.SMS3->model()->data(w.SMS3->model()->index(0, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(0, 255, 0));

    // The resize rules in twips, drawn at the font's ratio: the sent pane is
    // the window less 3200 twips.
    w.resizeTo(15 * 1000, 15 * 700);
    EXPECT_EQ(w.fsmsinviata->width(), forms::twipsToPixelsX(15 * 1000 - 3200));
    EXPECT_EQ(w.SMS3->width(), forms::twipsToPixelsX(15 * 1000 - 3200 - 250));
    // 2250 twips less 3200 would give a negative width, so the widths of the last usable size
    // remain.
    w.resizeTo(15 * 150, 15 * 700); // too narrow: the widths stay
    EXPECT_EQ(w.SMS3->width(), forms::twipsToPixelsX(15 * 1000 - 3200 - 250));

    // The account dialog changes the shared account, not the panel.
    {
        forms::ScriptedBoxes none;
        // Has to be armed before Account1_Click, which returns only when the dialog is closed.
        QTimer::singleShot(0, [] {
            auto* a = qobject_cast<AccountWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(a, nullptr);
            a->Text1->setText("luigi");
            a->MyButton1->click();
        });
        w.Account1_Click();
    }
    EXPECT_EQ(common::module1().ACC_LOGIN, "luigi");
    EXPECT_EQ(w.panels[1]->text(), "Account: mario");

    // Closing the window must also unload the gateway control.
    w.close();
    EXPECT_FALSE(w.logic().gatewayLoaded());
    EXPECT_EQ(boxes.count(), 0);
}

// Each folder's grid, with long texts cut, pictures, coloured states and the
// selected row, is drawn pixel for pixel as the application's style draws it.
TEST_F(Windows, FolderGridsLookAsInTheApplicationStyle) {
    jet::Connection c = jet::Connection::open(dir.file("DBSMS.MDB"));
    // One transaction for all sixty rows, instead of a commit for each.
    c.exec("BEGIN");
    const char* const states[] = {"Consegnato", "Respinto", "Inviato", "Altro", ""};
    // The remainders spread the cases over the rows. With i = 5 the message has TIPO 3, the state
    // "Consegnato" and a text of 35 letters f. Each TIPO gets 20 rows, enough for the check on
    // more than 10 below, and every fourth text has a line break in place of a long run.
    for (int i = 0; i < 60; ++i)
        c.exec(QStringLiteral("INSERT INTO MESSAGGI (DATA, DESTINATARIO, CELLULARE, TESTO, MITTENTE, TIPO, "
                              "TIPOINVIO, STATO, ERRINVIO) VALUES ('2024-03-%1 10:%2:00', 'Destinatario %3', "
                              "'+39333%3', '%4', 'Studio', %5, %6, '%7', 0)")
                   .arg(i % 28 + 1, 2, 10, QChar('0'))
                   .arg(i, 2, 10, QChar('0'))
                   .arg(i * 97)
                   .arg(i % 4 ? QString(20 + i * 3, QChar(u'a' + i % 26)) : QStringLiteral("due\nrighe"))
                   .arg(i % 3 + 1)
                   .arg(i % 2)
                   .arg(QString::fromLatin1(states[i % 5])));
    c.exec("COMMIT");
    FakeGateway gw;
    DesktopWindow w(dir.path());
    w.logic().controlFactory = [&] { return gw.control; };
    ASSERT_TRUE(w.load());
    w.show();
    QApplication::processEvents();
    // Pairs each folder number with its grid. The grids' names do not follow the folder order:
    // sms2 belongs to folder 4, SMS3 to folder 3.
    const std::pair<int, QTableView*> folders[] = {{2, w.sms1}, {3, w.SMS3}, {4, w.sms2}};
    for (const auto& [node, grid] : folders) {
        w.logic().nodeClick(node);
        QApplication::processEvents();
        ASSERT_TRUE(grid->isVisible()) << node;
        ASSERT_GT(grid->model()->rowCount(), 10) << node;
        const QImage styled = grid->grab().toImage();
        QStyle* own = grid->style();
        // A null style makes the widget fall back on the application's style, which draws the
        // picture to compare with.
        grid->setStyle(nullptr);
        QApplication::processEvents();
        // Makes sure the style really changed; otherwise the comparison would set a picture
        // against itself.
        EXPECT_NE(grid->style(), own);
        EXPECT_EQ(grid->grab().toImage(), styled) << node;
        // setStyle does not take ownership, so the old style is still alive and can be put back
        // for the rest of the window's life.
        grid->setStyle(own);
    }
}

// The progress frame lies over the toolbar's buttons: around its bar it
// shows its own background, not the buttons under it.
TEST_F(Windows, TheProgressFrameHidesTheToolbarUnderIt) {
    FakeGateway gw;
    DesktopWindow w(dir.path());
    w.logic().controlFactory = [&] { return gw.control; };
    ASSERT_TRUE(w.load());
    w.show();
    // Shown by hand, as nothing is being sent in this test.
    w.fbarra->show();
    QApplication::processEvents();
    const QRect frame(w.fbarra->mapTo(&w, QPoint()), w.fbarra->size());
    // Without an overlap with the button the pixel check below would prove nothing.
    ASSERT_TRUE(frame.intersects(QRect(w.MyButton4->mapTo(&w, QPoint()), w.MyButton4->size())));
    const QImage shot = w.grab(frame).toImage();
    // Leaves out 3 pixels at each edge, where the frame draws its border. The bar's own area is
    // widened by 1 so that its outline is not counted either.
    const QRect inside = w.fbarra->rect().adjusted(3, 3, -3, -3);
    const QRect bar = w.barra->geometry().adjusted(-1, -1, 1, 1);
    const QRgb background = w.fbarra->palette().color(QPalette::Window).rgb();
    // Counts the pixels that are outside the bar and not in the background colour. A single button
    // pixel showing through makes it more than 0.
    int other = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            other += !bar.contains(x, y) && shot.pixel(x, y) != background;
    EXPECT_EQ(other, 0);
}

TEST_F(Windows, ShortcutBarGroupsSwitchPanesAndEsciClosesTheWindow) {
    FakeGateway gw;
    DesktopWindow w(dir.path());
    w.logic().controlFactory = [&] { return gw.control; };
    ASSERT_TRUE(w.load());
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.ShortcutBar1->count(), 3);
    EXPECT_EQ(w.ShortcutBar1->itemText(0), "Sms");
    EXPECT_EQ(w.ShortcutBar1->itemText(1), "Rubrica");
    EXPECT_EQ(w.ShortcutBar1->itemText(2), "Esci");
    EXPECT_EQ(w.ShortcutBar1->currentIndex(), 0);
    // Changing the group alone has to swap the panes; index 0 brings back the folder pane that was
    // in view before.
    w.ShortcutBar1->setCurrentIndex(1);
    EXPECT_TRUE(w.frubrica->isVisible());
    EXPECT_FALSE(w.fsmsuscita->isVisible());
    w.ShortcutBar1->setCurrentIndex(0);
    EXPECT_FALSE(w.frubrica->isVisible());
    EXPECT_TRUE(w.fsmsuscita->isVisible());
    // Checked just before the last step, so that the unload seen afterwards is due to Esci and not
    // to the pane changes.
    EXPECT_TRUE(w.logic().gatewayLoaded());
    // "Esci" is a group without a pane: choosing it closes the window.
    w.ShortcutBar1->setCurrentIndex(2);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.logic().gatewayLoaded());
}

// A folder click paints nothing while it is handled and, after, the tree
// and the folder's grid once each, for all its steps together.
TEST_F(Windows, AFolderClickPaintsTheTreeAndTheGridOnce) {
    // More rows than a screen: the grids show their scroll bars.
    exec(dir.file("DBSMS.MDB"),
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
         "INSERT INTO MESSAGGI (DATA, TESTO, TIPO) SELECT "
         "printf('2024-03-01 10:%02d:00', i % 60), 'testo ' || i, i % 3 + 1 FROM n");
    FakeGateway gw;
    DesktopWindow w(dir.path());
    w.logic().controlFactory = [&] { return gw.control; };
    ASSERT_TRUE(w.load());
    w.show();
    // Lets the window finish its first paints, which would otherwise be counted with the click.
    QTest::qWait(50);
    QWidget* tree = w.treeMail->viewport();
    // Folder 2 comes again at the end, so the way back to a grid already shown is covered too.
    const std::pair<int, QTableView*> folders[] = {{2, w.sms1}, {3, w.SMS3}, {4, w.sms2}, {2, w.sms1}};
    for (const auto& [node, grid] : folders) {
        SCOPED_TRACE(node);
        QTreeWidgetItem* item = w.treeMail->topLevelItem(0)->child(node - 2);
        // Made anew for each click, so the counts start at 0.
        PaintCounter counter({tree, grid->viewport()});
        QTest::mouseClick(tree, Qt::LeftButton, {}, w.treeMail->visualItemRect(item).center());
        // mouseClick returns when the click has been handled, but no event loop has run yet. A
        // paint counted here would come from a forced repaint in the middle of the steps.
        EXPECT_EQ(counter.paints.value(tree), 0);
        EXPECT_EQ(counter.paints.value(grid->viewport()), 0);
        QTest::qWait(50);
        ASSERT_TRUE(grid->isVisible());
        ASSERT_TRUE(grid->verticalScrollBar()->isVisible());
        // The updates asked for during the click are merged into one paint per widget. A second
        // one would mean that something changed again after the first.
        EXPECT_EQ(counter.paints.value(tree), 1);
        EXPECT_EQ(counter.paints.value(grid->viewport()), 1);
    }
}

// The grids out of view do not follow MSG: a folder click resets the grid
// it shows and no other, and paints the pane over the picture without the
// picture. Each grid shown again lists its folder and stands on MSG's row.
TEST_F(Windows, AFolderClickLeavesTheGridsOutOfViewAndThePictureAlone) {
    // Folders of different sizes: a grid that missed a read shows the wrong
    // number of rows.
    exec(dir.file("DBSMS.MDB"),
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
         "INSERT INTO MESSAGGI (DATA, TESTO, TIPO) SELECT "
         "printf('2024-03-01 10:%02d:%02d', i % 60, i / 60), 'testo ' || i, "
         "CASE WHEN i <= 50 THEN 1 WHEN i <= 170 THEN 2 ELSE 3 END FROM n");
    FakeGateway gw;
    DesktopWindow w(dir.path());
    w.logic().controlFactory = [&] { return gw.control; };
    ASSERT_TRUE(w.load());
    w.show();
    QTest::qWait(50);
    // grids and rows are both indexed by folder number less 2.
    QTableView* grids[] = {w.sms1, w.SMS3, w.sms2};
    int rows[] = {50, 120, 80};
    QHash<QTableView*, int> resets;
    // A reset makes a view forget its rows and build them again, the cost that grids out of view
    // must not cause.
    for (QTableView* g : grids)
        QObject::connect(g->model(), &QAbstractItemModel::modelReset, &w, [&resets, g] { ++resets[g]; });
    // Clicks the tree with the mouse and waits, so that each check sees the window after its
    // paints. Node 1 is the root, the others are its children.
    auto click = [&](int node) {
        QTreeWidgetItem* root = w.treeMail->topLevelItem(0);
        QTreeWidgetItem* item = node == 1 ? root : root->child(node - 2);
        QTest::mouseClick(w.treeMail->viewport(), Qt::LeftButton, {},
                          w.treeMail->visualItemRect(item).center());
        QTest::qWait(50);
    };
    // Shows each folder once before anything is counted, so that first-time work does not disturb
    // the figures.
    for (int node : {2, 3, 4})
        click(node);
    // Contains the same folder twice in a row, where no pane changes but the new row must still
    // appear.
    for (int node : {3, 2, 4, 4, 3}) {
        SCOPED_TRACE(node);
        QTableView* shown = grids[node - 2];
        // A row the grid has not seen: shown again, it lists it too.
        exec(dir.file("DBSMS.MDB"), QStringLiteral("INSERT INTO MESSAGGI (DATA, TESTO, TIPO) VALUES "
                                                   "('2024-03-09 10:00:00', 'nuovo', %1)")
                                        .arg(node - 1));
        // TIPO is the folder number less 1, so the new row belongs to the folder about to be
        // clicked and its expected count rises by one.
        ++rows[node - 2];
        resets.clear();
        PaintCounter counter({w.Image1});
        click(node);
        ASSERT_TRUE(shown->isVisible());
        for (QTableView* g : grids) {
            if (g != shown) {
                // A grid that stays hidden must not be reset for a folder it does not show.
                EXPECT_EQ(resets.value(g), 0);
            }
        }
        EXPECT_EQ(counter.paints.value(w.Image1), 0);
        EXPECT_EQ(shown->model()->rowCount(), rows[node - 2]);
        // The header count is the view's own memory of the rows. It is only right if the model
        // announced the change, whereas rowCount() would be right without that.
        EXPECT_EQ(shown->verticalHeader()->count(), rows[node - 2]);
        EXPECT_EQ(shown->currentIndex().row(), w.logic().MSG.recordset().absolutePosition());
        EXPECT_EQ(shown->currentIndex().row(), 0);
    }
    // At the root the pane goes and the picture is drawn where it was.
    PaintCounter counter({w.Image1});
    click(1);
    EXPECT_FALSE(w.SMS3->isVisible());
    EXPECT_GE(counter.paints.value(w.Image1), 1);
}

// Out of view a grid tells its view nothing of MSG; back in view it catches
// up once, with MSG's rows and current row, and not at all when nothing
// changed meanwhile.
TEST_F(Windows, AGridOutOfViewCatchesUpWhenItComesBack) {
    // Two messages of TIPO 2 and four of TIPO 3, so the number of rows tells which folder the view
    // believes it shows.
    exec(dir.file("DBSMS.MDB"), "INSERT INTO MESSAGGI (DATA, TESTO, TIPO) VALUES "
                                "('2024-03-01 10:00:00', 'a', 2), ('2024-03-02 10:00:00', 'b', 2), "
                                "('2024-03-01 11:00:00', 'c', 3), ('2024-03-02 11:00:00', 'd', 3), "
                                "('2024-03-03 11:00:00', 'e', 3), ('2024-03-04 11:00:00', 'f', 3)");
    FakeGateway gw;
    Desktop desk(dir.path());
    desk.controlFactory = [&] { return gw.control; };
    ASSERT_EQ(desk.load(), Desktop::LoadOutcome::Loaded);
    QTableView view;
    MessageGridModel model(desk.MSG, MessageGrid::sms2);
    view.setModel(&model);
    // Has to come after setModel, which gives the view a new selection model.
    model.bindSelection(view.selectionModel());
    view.show();
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    ASSERT_EQ(view.verticalHeader()->count(), 2);

    model.setInView(false);
    // The folder and then the row change while the grid is out of view: neither may reach the
    // view, whose header still counts 2.
    desk.showFolder(4);
    desk.MSG.recordset().moveTo(2);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(view.verticalHeader()->count(), 2);
    model.setInView(true);
    // One reset covers both changes, after which the view has the four rows and stands on row 2.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(view.verticalHeader()->count(), 4);
    EXPECT_EQ(view.currentIndex().row(), 2);

    // A move alone is caught up too; nothing at all, nothing to do.
    model.setInView(false);
    desk.MSG.recordset().moveTo(3);
    model.setInView(true);
    EXPECT_EQ(view.currentIndex().row(), 3);
    // Hidden and shown again with no change between, the grid must leave the view as it is.
    const int before = resets;
    model.setInView(false);
    model.setInView(true);
    EXPECT_EQ(resets, before);
    // In view, a click on a row moves MSG as before.
    view.selectRow(1);
    // The link works both ways: selecting in the view moves the recordset, and reading the folder
    // again puts both back on row 0.
    EXPECT_EQ(desk.MSG.recordset().absolutePosition(), 1);
    desk.showFolder(4);
    EXPECT_EQ(view.currentIndex().row(), 0);
}

// A pane draws as a plain group box on its own background would, from its
// kept picture too, at each size and font it is given.
TEST(DesktopPaneLook, DrawsAsAGroupBoxOnItsOwnBackground) {
    DesktopPane pane(QStringLiteral(" SMS Inviati"));
    QGroupBox plain(QStringLiteral(" SMS Inviati"));
    // A plain group box leaves its background to the parent. Filled, it shows the look the pane
    // has to match.
    plain.setAutoFillBackground(true);
    QFont large = plain.font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    // The first size returns after another one, and all sizes are repeated with the larger font,
    // so a picture kept from an earlier size or font would show up as a difference.
    for (const QFont& font : {plain.font(), large})
        for (const QSize size : {QSize(300, 200), QSize(420, 260), QSize(300, 200)}) {
            SCOPED_TRACE(size.width());
            pane.setFont(font);
            plain.setFont(font);
            pane.resize(size);
            plain.resize(size);
            // Both pictures are brought to the same format without alpha, so that only the visible
            // colours are compared.
            const QImage expected = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Grabs twice without a change between, so the second picture can come from the kept
            // one and must look the same.
            for (int shot = 0; shot < 2; ++shot) {
                const QImage drawn = pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
                ASSERT_EQ(drawn.size(), expected.size());
                // The frame's edge is blended once on a picture, once on the
                // window: the two may round a shade apart.
                int apart = 0;
                for (int y = 0; y < drawn.height(); ++y)
                    for (int x = 0; x < drawn.width(); ++x) {
                        const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                        // A pixel counts as different only if a colour channel is more than 1
                        // away, which lets the rounding pass but not a missing line or letter.
                        apart += std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 ||
                                 std::abs(qBlue(a) - qBlue(b)) > 1;
                    }
                EXPECT_EQ(apart, 0) << "shot " << shot;
            }
        }
}

// The columns follow the rows in view whenever these change, also when the
// folder was fitted before and its rows changed in between.
TEST_F(Windows, ColumnsFitTheRowsInViewEachTimeTheFolderShows) {
    exec(dir.file("DBSMS.MDB"), "INSERT INTO MESSAGGI (DATA, TESTO, TIPO) VALUES "
                                "('2024-03-01 10:00:00', 'ab', 1), ('2024-03-02 10:00:00', 'b', 2)");
    FakeGateway gw;
    DesktopWindow w(dir.path());
    w.logic().controlFactory = [&] { return gw.control; };
    ASSERT_TRUE(w.load());
    w.show();
    const int testo = 4; // "Inviato", picture, "Destinatario", "Cellulare", "Testo"
    // Opens the folder, lets the fitting finish and returns the text column's width in sms1. For
    // folder 3 the result is not used: that call only takes sms1 out of view.
    const auto shown = [&](int node) {
        w.logic().nodeClick(node);
        QTest::qWait(20);
        return w.sms1->columnWidth(testo);
    };
    const int narrow = shown(2);
    shown(3);
    // Going away and back without a change must give the same width again.
    EXPECT_EQ(shown(2), narrow);
    // Changes the file while folder 2 is in view; the longer text must count when the folder is
    // opened again.
    exec(dir.file("DBSMS.MDB"),
         "UPDATE MESSAGGI SET TESTO = 'un testo molto più lungo di prima' WHERE TIPO = 1");
    shown(3);
    const int wide = shown(2);
    EXPECT_GT(wide, narrow);
    exec(dir.file("DBSMS.MDB"), "UPDATE MESSAGGI SET TESTO = 'ab' WHERE TIPO = 1");
    shown(3);
    // The column must also shrink, back to exactly the first width. Fitting that only ever widens
    // would fail here.
    EXPECT_EQ(shown(2), narrow);
}

TEST_F(Windows, AfterTheDataResetThePanesAndCountsShowWhatTheFilesHold) {
    exec(dir.file("DBSMS.MDB"), "INSERT INTO MESSAGGI (DATA, TESTO, TIPO) VALUES "
                                "('2024-03-01 10:00:00', 'a', 1), ('2024-03-02 10:00:00', 'b', 1)");
    exec(dir.file("RUBRICA.MDB"),
         "INSERT INTO DESTINATARI (COGNOMENOME, CELLULARE) VALUES ('Rossi', '+391')");
    FakeGateway gw;
    DesktopWindow w(dir.path());
    w.logic().controlFactory = [&] { return gw.control; };
    ASSERT_TRUE(w.load());
    // Opens the folder whose rows are about to go, so the test sees a pane in view being emptied.
    w.logic().nodeClick(2);
    ASSERT_EQ(w.sms1->model()->rowCount(), 2);
    ASSERT_EQ(w.RIGHIR->model()->rowCount(), 1);

    // Answers are used in the order they are queued: first the typed phrase, then Yes to the
    // question.
    boxes.answerText("SONO SICURO").answer(forms::vbYes);
    // Ticks both boxes, so that the messages and the address book are both emptied, and starts the
    // reset once the dialog is up.
    QTimer::singleShot(0, [] {
        QWidget* reset = QApplication::activeModalWidget();
        ASSERT_NE(reset, nullptr);
        for (const char* name : {"Check1", "Check2"})
            reset->findChild<QCheckBox*>(name)->setChecked(true);
        reset->findChild<QPushButton*>("MyButton1")->click();
    });
    w.filedati_Click();
    EXPECT_EQ(boxes.last().text, "Completato");
    EXPECT_EQ(w.sms1->model()->rowCount(), 0);
    // With no messages left the label loses its number but keeps the blank that stood before it.
    EXPECT_EQ(w.treeMail->topLevelItem(0)->child(0)->text(0), "In uscita ");
    EXPECT_EQ(w.logic().INUSCITA, 0);
    EXPECT_EQ(w.RIGHIR->model()->rowCount(), 0);
}
