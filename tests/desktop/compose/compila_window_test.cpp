/*
 * Drives the compose window as a user would, with clicks and keys on child widgets found by object
 * name, and compares widgets, message boxes, outbox rows and the sender file. Phase one gathers
 * recipients by selection, search, filter or typing; MyButton1 leads to phase two and, pressed
 * there, stores the message and closes the window. Modal windows block their caller, so the tests
 * queue the clicks meant for them on a timer beforehand. Settings and files are prepared before
 * the window is built.
 */
#include "compose_fixture.h"

#include "address_book/filtro_window.h"
#include "common/module1.h"
#include "desktop/compila_window.h"
#include "platform/forms/twips.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using common::module1;
using desktop::CompilaWindow;

class CompilaWindowTest : public ComposeFixture {
protected:
    // Looks a widget up by object name at any depth. It uses EXPECT because gtest's ASSERT macros
    // return without a value and so cannot stand in a function that returns a pointer.
    template <typename T> static T* child(QWidget& w, const char* name) {
        T* c = w.findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // The focus checks depend on an active window, so this waits until the window really is active
    // and not merely shown.
    static void showActive(QWidget& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    static void click(QWidget& w, const char* name) { child<QPushButton>(w, name)->click(); }
    // Makes a row current by its exact name in column 1, the visible name column. It insists on a
    // single match, so a test cannot go on with the wrong row.
    static void select(QTreeWidget* list, const QString& name) {
        const QList<QTreeWidgetItem*> found = list->findItems(name, Qt::MatchExactly, 1);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found.first());
    }
    static QStringList names(QTreeWidget* list) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(1);
        return out;
    }
};

TEST_F(CompilaWindowTest, OpensInPhaseOneWithTheFullList) {
    CompilaWindow w;
    showActive(w);
    EXPECT_EQ(w.windowTitle(), "Messaggio - Fase 1 di 2");
    // The design's twips grown with the font's metrics, as far as the screen
    // has room (the offscreen screen is 800 pixels wide).
    EXPECT_EQ(w.width(),
              std::min(forms::twipsToPixelsX(11040), w.screen()->availableGeometry().width() - 16));
    EXPECT_GE(w.height(),
              std::min(forms::twipsToPixelsY(8340) - 30, w.screen()->availableGeometry().height() - 40));
    QTreeWidget* rub = child<QTreeWidget>(w, "RUB");
    EXPECT_EQ(names(rub), QStringList({"Clienti", "Fornitori", "Bianchi Eva", "Rossi Mario", "Verdi Ugo"}));
    // The hidden column 2 holds the key of the row: the category's number for a category, the
    // phone number for a contact.
    EXPECT_TRUE(rub->isColumnHidden(2));
    EXPECT_EQ(rub->topLevelItem(0)->text(0), "");
    EXPECT_EQ(rub->topLevelItem(0)->text(2), "2");
    // Categories stand out in bold red, and their first column is empty.
    EXPECT_TRUE(rub->topLevelItem(0)->font(1).bold());
    EXPECT_EQ(rub->topLevelItem(0)->foreground(1).color(), QColor(255, 0, 0));
    EXPECT_FALSE(rub->topLevelItem(2)->font(1).bold());
    EXPECT_EQ(child<QLineEdit>(w, "Text2")->text(), "+39");
    EXPECT_EQ(child<QLineEdit>(w, "Text3")->text(), "");
    EXPECT_TRUE(child<QPushButton>(w, "MyButton12")->isHidden());
    EXPECT_TRUE(child<QPushButton>(w, "MyButton9")->isHidden());
    EXPECT_EQ(w.panelText(1), "Contatti in rubrica: 3");
    EXPECT_EQ(w.panelText(5), "Contatti selezionati: 0");
    EXPECT_EQ(w.panelText(6), "");
    EXPECT_EQ(child<QComboBox>(w, "Combo1")->currentText(), "VOLTRIN SOFTWARE");
    // displayText() keeps the blanks of the input mask, which text() would strip.
    EXPECT_EQ(child<QLineEdit>(w, "DT1")->displayText(), "  /  /    ");
    EXPECT_EQ(child<QLineEdit>(w, "ore1")->displayText(), "  :  ");
    EXPECT_FALSE(child<QLineEdit>(w, "DT1")->isEnabled());
    // With no recipients the button only shows the box, and the title still says phase one.
    click(w, "MyButton1");
    EXPECT_EQ(boxes.last().text, "Inserire almento un destinatario.");
    EXPECT_EQ(w.windowTitle(), "Messaggio - Fase 1 di 2");
}

TEST_F(CompilaWindowTest, ButtonsMoveRecipientsAndTypedNumbersAreChecked) {
    CompilaWindow w;
    showActive(w);
    QTreeWidget* rub = child<QTreeWidget>(w, "RUB");
    QTreeWidget* dest = child<QTreeWidget>(w, "DEST");
    click(w, "MyButton3"); // nothing selected
    EXPECT_EQ(dest->topLevelItemCount(), 0);
    select(rub, "Clienti");
    click(w, "MyButton3");
    // Choosing a category puts its contacts into DEST as plain rows, not the category itself.
    EXPECT_EQ(names(dest), QStringList({"Rossi Mario", "Bianchi Eva"}));
    EXPECT_EQ(dest->topLevelItem(0)->text(2), "+39333111");
    EXPECT_FALSE(dest->topLevelItem(0)->font(1).bold());
    click(w, "MyButton4");
    // MyButton4 adds the whole list, but two contacts are already there, so only Verdi Ugo is new.
    EXPECT_EQ(dest->topLevelItemCount(), 3);
    EXPECT_EQ(w.panelText(5), "Contatti selezionati: 3");

    QLineEdit* number = child<QLineEdit>(w, "Text2");
    number->setFocus();
    // The letters are filtered out as they are typed, so "a33x3" after the initial +39 leaves
    // +39333.
    QTest::keyClicks(number, "a33x3");
    EXPECT_EQ(number->text(), "+39333");
    number->setText("333");
    click(w, "MyButton8");
    EXPECT_EQ(boxes.last().text, "Inserire il codice nazionale +39");
    // A refusal returns the focus to the number box, so that the user can correct it at once.
    EXPECT_TRUE(number->hasFocus());
    number->setText("+39 333 111");
    click(w, "MyButton8");
    EXPECT_EQ(boxes.last().text, "Il numero è già presente in tabella.");
    EXPECT_EQ(number->text(), "+39333111");
    number->setText("+39 777");
    click(w, "MyButton8");
    EXPECT_EQ(number->text(), "+39");
    EXPECT_EQ(dest->topLevelItemCount(), 4);
    // The typed recipient shows an empty name here; the single blank appears only in the stored
    // row.
    EXPECT_EQ(dest->topLevelItem(3)->text(1), "");

    select(dest, "Bianchi Eva");
    click(w, "MyButton5");
    EXPECT_EQ(dest->topLevelItemCount(), 3);
    // Four recipients less the selected one; MyButton6 then empties the list.
    EXPECT_EQ(w.panelText(5), "Contatti selezionati: 3");
    click(w, "MyButton6");
    EXPECT_EQ(dest->topLevelItemCount(), 0);
    EXPECT_EQ(w.panelText(5), "Contatti selezionati: 0");
}

TEST_F(CompilaWindowTest, SearchFollowsEveryKeyOnlyWhenAsked) {
    // With the flag at 0 typing alone leaves the list as it is, and the search runs when the box
    // loses the focus, here through Return.
    module1().FLAG_RICERCA = qint16(0);
    CompilaWindow w;
    showActive(w);
    QTreeWidget* rub = child<QTreeWidget>(w, "RUB");
    QLineEdit* search = child<QLineEdit>(w, "Text3");
    search->setFocus();
    QTest::keyClicks(search, "ro");
    EXPECT_EQ(rub->topLevelItemCount(), 5);
    QTest::keyClick(search, Qt::Key_Return); // leaves the box
    EXPECT_EQ(names(rub), QStringList({"Rossi Mario"}));
    EXPECT_FALSE(child<QPushButton>(w, "MyButton12")->isHidden());
    // MyButton12 brings back the full list and hides itself, but leaves the searched text in the
    // box.
    click(w, "MyButton12");
    EXPECT_EQ(rub->topLevelItemCount(), 5);
    EXPECT_EQ(search->text(), "ro");
    EXPECT_TRUE(child<QPushButton>(w, "MyButton12")->isHidden());

    // The flag is read while the window is open, so the change takes effect from the next key.
    module1().FLAG_RICERCA = qint16(1);
    search->setFocus();
    search->clear();
    QTest::keyClicks(search, "b");
    EXPECT_EQ(names(rub), QStringList({"Bianchi Eva"}));
    // The box now holds b"[*, which no name begins with. Quotes and wildcards give an empty list
    // and no error box.
    QTest::keyClicks(search, "\"[*");
    EXPECT_EQ(rub->topLevelItemCount(), 0);
    EXPECT_EQ(w.panelText(1), "Contatti in rubrica: 0");
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(CompilaWindowTest, FilterHandsItsContactsToTheList) {
    exec(rubricaPath, "UPDATE DESTINATARI SET LOCALITA = 'Pisa' WHERE COGNOMENOME = 'Verdi Ugo'");
    CompilaWindow w;
    showActive(w);
    QTreeWidget* rub = child<QTreeWidget>(w, "RUB");
    // A leftover condition shows whether leaving the filter window is told apart from confirming
    // it: if it were applied here, the list would not keep its five rows.
    module1().WHERE_FILTRO = "stale";
    // The timer has to be queued before the click, because the click returns only after the filter
    // window has closed. It fires inside that window's own event loop, where the filter is the
    // active modal widget.
    QTimer::singleShot(0, [] {
        auto* filter = qobject_cast<address_book::FiltroWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(filter, nullptr);
        filter->findChild<QLineEdit*>("Text1")->setText("pi\"s");
        filter->findChild<QPushButton*>("MyButton2")->click(); // "Esci"
    });
    click(w, "MyButton7");
    EXPECT_EQ(rub->topLevelItemCount(), 5);
    EXPECT_TRUE(child<QPushButton>(w, "MyButton12")->isHidden());

    QTimer::singleShot(0, [] {
        auto* filter = qobject_cast<address_book::FiltroWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(filter, nullptr);
        filter->findChild<QLineEdit*>("Text1")->setText("pis");
        // Confirming hands "pis" over as a condition on Verdi Ugo's town, Pisa, and MyButton4 then
        // adds just the filtered contact.
        filter->findChild<QPushButton*>("MyButton1")->click(); // "Conferma"
    });
    click(w, "MyButton7");
    EXPECT_EQ(names(rub), QStringList({"Verdi Ugo"}));
    EXPECT_EQ(w.panelText(1), "Contatti in rubrica: 1");
    EXPECT_FALSE(child<QPushButton>(w, "MyButton12")->isHidden());
    click(w, "MyButton4");
    EXPECT_EQ(names(child<QTreeWidget>(w, "DEST")), QStringList({"Verdi Ugo"}));
}

TEST_F(CompilaWindowTest, PhaseTwoTakesTextSenderAndDeferredMomentAndStores) {
    // The file has to exist before the window is built, so that Studio is offered as sender in
    // place of the default.
    writeBytes(mittenti(), "Studio\r\n");
    CompilaWindow w;
    showActive(w);
    select(child<QTreeWidget>(w, "RUB"), "Clienti");
    click(w, "MyButton3");
    click(w, "MyButton1");
    EXPECT_EQ(w.windowTitle(), "Messaggio - Fase 2 di 2");
    EXPECT_EQ(w.size(), QSize(forms::twipsToPixelsX(9460), forms::twipsToPixelsY(5900) - 30));
    EXPECT_TRUE(child<QWidget>(w, "Frame1")->isHidden());
    EXPECT_FALSE(child<QWidget>(w, "Frame2")->isHidden());
    EXPECT_FALSE(child<QPushButton>(w, "MyButton9")->isHidden());
    // "Esci" keeps the design's right edge; "Avanti >>" stands left of it.
    auto* esci = child<QPushButton>(w, "MyButton2");
    auto* avanti = child<QPushButton>(w, "MyButton1");
    // QRect::right() is the last pixel inside the button, so adding 1 gives the edge to compare
    // with the design.
    EXPECT_EQ(esci->geometry().right() + 1, forms::twipsToPixelsX(8360 + 990));
    EXPECT_EQ(avanti->y(), forms::twipsToPixelsY(4700));
    EXPECT_LT(avanti->geometry().right(), esci->x());

    auto* text = child<QPlainTextEdit>(w, "Text1");
    text->setFocus();
    // One key more than the limit: the last x is refused and the count stays at 0.
    QTest::keyClicks(text, QString(161, u'x'));
    EXPECT_EQ(text->toPlainText(), QString(160, u'x'));
    EXPECT_EQ(w.panelText(6), " Caratteri disponibili: 0");
    text->setPlainText("  Ciao  ");
    QTest::keyClick(text, Qt::Key_End);
    // Only the four letters count, 160 - 4 = 156, yet the blanks around them are stored, as the
    // query at the end shows.
    EXPECT_EQ(w.panelText(6), " Caratteri disponibili: 156");

    QComboBox* sender = child<QComboBox>(w, "Combo1");
    EXPECT_EQ(sender->currentText(), "Studio");
    EXPECT_EQ(sender->count(), 1);
    // The press first cuts the twelve letters to ABCDEFGHIJK, then M is typed behind them.
    // Backspace is a press too: it cuts to eleven again and then deletes the K, which leaves ten.
    sender->setEditText("ABCDEFGHIJKL");
    sender->lineEdit()->setFocus();
    sender->lineEdit()->end(false);
    QTest::keyClick(sender->lineEdit(), 'M');
    EXPECT_EQ(sender->currentText(), "ABCDEFGHIJKM");
    QTest::keyClick(sender->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(sender->currentText(), "ABCDEFGHIJ");
    sender->setEditText("ABCDEFGHIJKLMNOP"); // keys that reach the combo itself
    sender->lineEdit()->end(false);
    QTest::keyClick(sender, 'Q');
    EXPECT_EQ(sender->currentText(), "ABCDEFGHIJKQ");
    // Each key cuts back to eleven first, so S replaces Q and t replaces S.
    QTest::keyClicks(sender, "St");
    EXPECT_EQ(sender->currentText(), "ABCDEFGHIJKt");
    sender->setEditText("Nuovo");

    QComboBox* delivery = child<QComboBox>(w, "Combo2");
    EXPECT_EQ(delivery->itemText(1), "Differita ");
    delivery->setCurrentIndex(1);
    auto* date = child<QLineEdit>(w, "DT1");
    auto* time = child<QLineEdit>(w, "ore1");
    EXPECT_TRUE(date->isEnabled());
    EXPECT_TRUE(time->isEnabled());
    click(w, "MyButton10");
    auto* calendar = child<QCalendarWidget>(w, "CALENDARIO");
    EXPECT_TRUE(calendar->isVisible());
    // With no date entered yet the calendar opens on today.
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
    // Months and days in Italian, whatever the machine's own language.
    calendar->setCurrentPage(2025, 3);
    // This is the object name that Qt itself gives the month button; the check stops the test if
    // it cannot be found.
    auto* month = calendar->findChild<QToolButton*>("qt_calendar_monthbutton");
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text().toLower(), "marzo");
    // A Qt signal can be raised like a function, so the test picks a day without having to know
    // where its cell is drawn. The choice fills the date box, hides the calendar and returns the
    // focus to the date.
    emit calendar->clicked(QDate(2025, 3, 5));
    EXPECT_EQ(date->displayText(), "05/03/2025");
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_TRUE(date->hasFocus());

    // The date is set but the time is not, so storing stops with its box and moves the focus to
    // the time.
    click(w, "MyButton1"); // no time yet
    EXPECT_EQ(boxes.last().text, "Inserire l'ora di consegna sms.");
    EXPECT_TRUE(time->hasFocus());
    // The input mask supplies the colon, so four digits are enough.
    QTest::keyClicks(time, "1430");
    EXPECT_EQ(time->displayText(), "14:30");

    // Back and forward again keeps everything.
    click(w, "MyButton9");
    EXPECT_EQ(w.windowTitle(), "Messaggio - Fase 1 di 2");
    // This click only returns to phase two; the next one on the same button stores.
    click(w, "MyButton1");
    EXPECT_EQ(text->toPlainText(), "  Ciao  ");
    EXPECT_EQ(time->displayText(), "14:30");

    click(w, "MyButton1");
    EXPECT_TRUE(w.stored());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The two contacts of Clienti give two rows, both carrying the deferred moment and the
    // untrimmed text.
    EXPECT_EQ(messages("TIPO = 1 AND TIPOINVIO = 1 AND DATAINVIO = '2025-03-05 14:30:00' AND "
                       "MITTENTE = 'Nuovo' AND TESTO = '  Ciao  '"),
              2);
    // The sender typed into the combo is appended behind the one already in the file.
    EXPECT_EQ(readBytes(mittenti()), "Studio\r\nNuovo\r\n");
}

TEST_F(CompilaWindowTest, ImmediateEmptiesTheMomentAndEsciStoresNothing) {
    // With this flag set, the sender combo is shown but cannot be edited.
    module1().FLAG_MITTENTE = qint16(1);
    CompilaWindow w;
    showActive(w);
    EXPECT_FALSE(child<QComboBox>(w, "Combo1")->isEnabled());
    QComboBox* delivery = child<QComboBox>(w, "Combo2");
    delivery->setCurrentIndex(1);
    child<QLineEdit>(w, "DT1")->setText("05/03/2025");
    child<QLineEdit>(w, "ore1")->setText("14:30");
    // Switching back to immediate empties both boxes and disables the date again, so no old moment
    // stays behind.
    delivery->setCurrentIndex(0);
    EXPECT_EQ(child<QLineEdit>(w, "DT1")->displayText(), "  /  /    ");
    EXPECT_EQ(child<QLineEdit>(w, "ore1")->displayText(), "  :  ");
    EXPECT_FALSE(child<QLineEdit>(w, "DT1")->isEnabled());
    click(w, "MyButton2");
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(w.stored());
    EXPECT_EQ(messages(), 0);
}

TEST_F(CompilaWindowTest, UnreadableAddressBookIsReportedAndTheWindowStillOpens) {
    module1().PATH_RUBRICA = dir.file("missing/RUBRICA.MDB");
    CompilaWindow w;
    // The box is already there before the window is shown, so the address book is read while the
    // window is being built. The failure leaves an empty list and a count of 0.
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().flags, forms::vbExclamation);
    EXPECT_EQ(child<QTreeWidget>(w, "RUB")->topLevelItemCount(), 0);
    EXPECT_EQ(w.panelText(1), "Contatti in rubrica: 0");
}

TEST_F(CompilaWindowTest, EntryPointTellsWhetherRowsWereStored) {
    // openCompila() returns only when its window closes, so the click on MyButton2 is queued
    // first. Leaving that way must return false.
    QTimer::singleShot(
        0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>("MyButton2")->click(); });
    EXPECT_FALSE(desktop::openCompila(nullptr));

    jet::DataControl msg;
    // Walks through both phases inside the modal window: type a number, add it, go forward, enter
    // the text and store. "+39 1" is stored as +391, with the single blank as its name.
    QTimer::singleShot(0, [] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        w->findChild<QLineEdit*>("Text2")->setText("+39 1");
        w->findChild<QPushButton*>("MyButton8")->click();
        w->findChild<QPushButton*>("MyButton1")->click();
        w->findChild<QPlainTextEdit*>("Text1")->setPlainText("Ciao");
        w->findChild<QPushButton*>("MyButton1")->click();
    });
    EXPECT_TRUE(desktop::openCompila(nullptr, &msg));
    EXPECT_EQ(messages("CELLULARE = '+391' AND DESTINATARIO = ' '"), 1);
    EXPECT_EQ(msg.recordset().recordCount(), 1); // the caller's control holds the outbox
}

// Storing that takes longer than a moment shows how far it is; the progress
// goes away with the window.
TEST_F(CompilaWindowTest, ALongStoreShowsItsProgress) {
    // Adds 300 active contacts to category 2. With the two of the fixture, Clienti yields 302
    // recipients.
    exec(rubricaPath, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                      "INSERT INTO DESTINATARI (COGNOMENOME, CELLULARE, ID_CAT, SOSPESO) "
                      "SELECT 'Contatto ' || i, '+39340' || i, 2, 0 FROM n");
    // Each row costs a few milliseconds of the engine's work.
    exec(dbsmsPath, "CREATE TRIGGER slow AFTER INSERT ON MESSAGGI BEGIN "
                    "SELECT count(*) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                    "WHERE i < 20000) SELECT i FROM n); END");
    jet::DataControl msg;
    CompilaWindow w(nullptr, &msg);
    showActive(w);
    w.compila().addSelected(rubIndex(w.compila(), "Clienti"));
    click(w, "MyButton1");
    child<QPlainTextEdit>(w, "Text1")->setPlainText("Ciao");
    // A value of -1 means that no progress was seen; otherwise shownAt keeps the position at which
    // it first became visible.
    int shownAt = -1, maximum = 0;
    QTimer watch;
    watch.setInterval(20);
    // The click below returns only when storing is over, so this timer can look at the dialog only
    // if events are handled while the rows are written.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (auto* p : w.findChildren<QProgressDialog*>())
            if (p->isVisible()) {
                if (shownAt < 0)
                    shownAt = p->value();
                maximum = p->maximum();
            }
    });
    watch.start();
    click(w, "MyButton1");
    watch.stop();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(messages(), 302);
    EXPECT_GE(shownAt, 0) << "no progress was shown";
    // The progress must appear before the last row, not at the end, and it counts one step per
    // recipient up to 302.
    EXPECT_LT(shownAt, 302);
    EXPECT_EQ(maximum, 302);
}

// INS follows the window's own Insert toggle; where no display server tells
// the lock states (offscreen) the two lock panels keep their text as it is.
TEST_F(CompilaWindowTest, InsertTogglesTheInsPanelAndOverwriting) {
    CompilaWindow w;
    showActive(w);
    auto* text = child<QPlainTextEdit>(w, "Text1");
    EXPECT_EQ(w.panelText(2), "BLOC MAIUSC");
    EXPECT_EQ(w.panelText(3), "INS");
    EXPECT_EQ(w.panelText(4), "BLOC NUM");
    // All three panels start enabled, so the first Insert below has to be what disables Panel3.
    for (const char* name : {"Panel2", "Panel3", "Panel4"})
        EXPECT_TRUE(child<QLabel>(w, name)->isEnabled()) << name;
    text->setFocus();
    // One press turns overwriting on and greys the INS panel, and the second undoes both. The
    // panels for the other two locks must not change with it.
    QTest::keyClick(text, Qt::Key_Insert);
    EXPECT_FALSE(child<QLabel>(w, "Panel3")->isEnabled());
    EXPECT_TRUE(text->overwriteMode());
    QTest::keyClick(text, Qt::Key_Insert);
    EXPECT_TRUE(child<QLabel>(w, "Panel3")->isEnabled());
    EXPECT_FALSE(text->overwriteMode());
    EXPECT_TRUE(child<QLabel>(w, "Panel2")->isEnabled());
    EXPECT_TRUE(child<QLabel>(w, "Panel4")->isEnabled());
}
