/*
 * Exercises the real windows through their child widgets, found by object name, to cover what the
 * logic tests can't: focus, keys, colours, visibility and the dialog's result. Each test sets the
 * module1() fields a window depends on before building it, then acts on its widgets and checks
 * both the screen and the database. Tests about focus first call showActive(), because Qt gives
 * the keyboard focus only within an active window. ScriptedBoxes holds the queued answers, so
 * message boxes don't stop a test.
 */
#include "address_book/azzera_window.h"
#include "address_book/filtro_window.h"
#include "address_book/rubrica_window.h"
#include "address_book/tabelle_window.h"
#include "address_book_fixture.h"
#include "common/masked_date.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace address_book;
using common::module1;

class Windows : public AddressBookFixture {
protected:
    void SetUp() override {
        AddressBookFixture::SetUp();
        exec(rubricaPath,
             "INSERT INTO TABELLA (ID, DESCRIZIONE, TIPO) VALUES (3, 'Clienti', 1), (7, 'Avvocato', 2)");
    }
    // EXPECT is used because the fatal ASSERT form needs a function returning void; a missing
    // widget is therefore reported by name and null is still returned.
    template <typename T> static T* child(QWidget& w, const char* name) {
        T* c = w.findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // ASSERT ends only this helper, so after a failed activation the calling test carries on.
    static void showActive(QWidget& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    static void click(QWidget& w, const char* name) { child<QPushButton>(w, name)->click(); }
    forms::ScriptedBoxes boxes;
};

TEST_F(Windows, DateBoxesReadAsTheUntouchedMask) {
    module1().MODO_RUB = "I";
    RubricaWindow card;
    // displayText() keeps the mask's blanks and slashes, which text() may strip, so it is the form
    // to compare with the untouched mask.
    EXPECT_EQ(child<QLineEdit>(card, "DT1")->displayText(), common::kUntouchedDate);
    QLineEdit* dt2 = child<QLineEdit>(card, "DT2");
    dt2->setText("31/05/1990");
    EXPECT_EQ(dt2->displayText(), "31/05/1990");
    // Only day and month are filled in; the year stays blank in the mask and the reader returns no
    // date.
    dt2->setText("12/05");
    EXPECT_EQ(common::readMaskedDate(dt2->displayText()), std::nullopt);
}

TEST_F(Windows, CardKeysColoursAndNumberCheck) {
    module1().MODO_RUB = "I";
    RubricaWindow card;
    showActive(card);
    EXPECT_EQ(card.windowTitle(), "Nuovo contatto");
    QLineEdit* name = child<QLineEdit>(card, "Text1");
    QLineEdit* company = child<QLineEdit>(card, "Text2");
    QLineEdit* number = child<QLineEdit>(card, "Text7");
    name->setFocus();
    // The box that has the focus gets its own background and turns white again once it is left.
    EXPECT_EQ(name->palette().color(QPalette::Base), QColor(0xFE, 0xF5, 0x92));
    QTest::keyClicks(name, "Rossi");
    // Return in a text box moves on to the next one and leaves the typed text as it is.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(name->text(), "Rossi");
    EXPECT_TRUE(company->hasFocus());
    EXPECT_EQ(name->palette().color(QPalette::Base), QColor(Qt::white));

    number->setFocus();
    // Letters are dropped as they are typed while digits, plus and blank pass, so "+39 33a3x"
    // becomes "+39 333".
    QTest::keyClicks(number, "+39 33a3x");
    EXPECT_EQ(number->text(), "+39 333");
    QTest::keyClick(number, Qt::Key_Return); // leaving it runs the check
    EXPECT_EQ(number->text(), "+39333");
    EXPECT_EQ(boxes.count(), 0);

    number->setFocus();
    number->setText("333");
    // The check fails on leaving, so the focus that was moved to the name ends up back in the
    // number box.
    name->setFocus();
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "Inserire il codice nazionale +39");
    EXPECT_TRUE(number->hasFocus());
    EXPECT_EQ(number->text(), "333");

    number->setText("+39 1");
    click(card, "MyButton2"); // "Conferma"; the button takes the focus first
    EXPECT_EQ(card.result(), QDialog::Accepted);
    // The number is stored with its blank, as typed: confirming this way doesn't turn it into
    // "+391".
    EXPECT_EQ(contacts("COGNOMENOME = 'Rossi' AND CELLULARE = '+39 1'"), 1);
}

// A number that fails its check must not keep the user in the card: the
// mouse on "Esci" and Escape both leave it, with nothing asked or written.
TEST_F(Windows, CardLeavesByEsciOrEscapeWhileTheNumberCheckFails) {
    module1().MODO_RUB = "I";
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Esci");
        RubricaWindow card;
        showActive(card);
        QLineEdit* number = child<QLineEdit>(card, "Text7");
        number->setFocus();
        // This text has no national prefix, so the check would raise a box if it ran on the way
        // out.
        number->setText("333");
        // The simulated mouse press goes through the button's focus handling, which a plain
        // click() call would skip; that is the path on which the check could get in the way.
        if (escape)
            QTest::keyClick(number, Qt::Key_Escape);
        else
            QTest::mouseClick(child<QPushButton>(card, "MyButton3"), Qt::LeftButton);
        EXPECT_FALSE(card.isVisible());
        EXPECT_EQ(card.result(), QDialog::Rejected);
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_EQ(contacts(), 0);
    }
}

TEST_F(Windows, EnterOnTheFocusedConfermaSavesTheCard) {
    module1().MODO_RUB = "I";
    RubricaWindow card;
    showActive(card);
    child<QLineEdit>(card, "Text1")->setText("Rossi");
    // The number has to pass its check, otherwise the focus couldn't reach the button on the line
    // below.
    child<QLineEdit>(card, "Text7")->setText("+39 1");
    QPushButton* conferma = child<QPushButton>(card, "MyButton2");
    conferma->setFocus();
    // On a focused button Return presses it, whereas in a text box it only moves the focus.
    QTest::keyClick(conferma, Qt::Key_Return);
    EXPECT_EQ(card.result(), QDialog::Accepted);
    EXPECT_EQ(contacts("COGNOMENOME = 'Rossi'"), 1);
}

TEST_F(Windows, CardEsciWritesNothingAndMarriedGroupFollowsTheList) {
    // State 0 is the one that enables the spouse's box, so the card must open with it enabled.
    exec(rubricaPath, "INSERT INTO DESTINATARI (COGNOMENOME, ID_STATO, CONIUGE) VALUES ('Neri', 0, 'Eva')");
    module1().MODO_RUB = "M";
    module1().ID_CONTATTO = scalar(rubricaPath, "SELECT MAX(ID) FROM DESTINATARI");
    RubricaWindow card;
    showActive(card);
    EXPECT_EQ(card.windowTitle(), "Contatto Neri");
    QLineEdit* spouse = child<QLineEdit>(card, "Text8");
    EXPECT_TRUE(spouse->isEnabled());
    QComboBox* state = child<QComboBox>(card, "Combo6");
    state->setCurrentIndex(2);
    // setCurrentIndex() doesn't emit activated(), which Qt keeps for a choice made by the user, so
    // the test sends it by hand.
    emit state->activated(2);
    EXPECT_FALSE(spouse->isEnabled());
    child<QLineEdit>(card, "Text1")->setText("Cambiato");
    click(card, "MyButton3");
    EXPECT_EQ(card.result(), QDialog::Rejected);
    // Name and state were both changed on screen, yet the row still holds the old values.
    EXPECT_EQ(contacts("COGNOMENOME = 'Neri' AND ID_STATO = 0"), 1);
}

// Each calendar button opens the calendar for its own box; a picked day goes
// into that box only, the calendar closes and the card is its size again.
TEST_F(Windows, CalendarFillsItsBoxAndTheCardShrinksBack) {
    exec(rubricaPath, "INSERT INTO DESTINATARI (COGNOMENOME, ID_STATO) VALUES ('Neri', 0)");
    module1().MODO_RUB = "M";
    module1().ID_CONTATTO = scalar(rubricaPath, "SELECT MAX(ID) FROM DESTINATARI");
    RubricaWindow card;
    // Brings the second page to the front before showing the card, because widgets on a hidden
    // page are neither visible nor able to take the focus.
    card.findChild<QTabWidget*>("SSTab1")->setCurrentIndex(1);
    showActive(card);
    auto* calendar = child<QCalendarWidget>(card, "CALENDARIO");
    struct Case {
        const char* button;
        const char* box;
        const char* other;
        QDate day;
    };
    const Case cases[] = {{"MyButton5", "DT1", "DT2", QDate(1970, 2, 3)},
                          {"MyButton6", "DT2", "DT1", QDate(1995, 6, 24)}};
    for (const Case& c : cases) {
        QLineEdit* box = child<QLineEdit>(card, c.box);
        QLineEdit* other = child<QLineEdit>(card, c.other);
        // Kept for comparison: in the second round DT1 already holds 03/02/1970 and must not
        // change.
        const QString otherBefore = other->displayText();
        // Measured before the calendar opens, since the card has to return to exactly this size.
        const QSize before = card.size();
        click(card, c.button);
        QApplication::processEvents(); // the card grows to show the calendar
        EXPECT_TRUE(calendar->isVisible()) << c.button;
        EXPECT_EQ(calendar->selectedDate(), QDate::currentDate()) << c.button << ": opens at today";
        EXPECT_EQ(QApplication::focusWidget(), box) << c.button;
        // Sends the calendar's own signal in place of a mouse click on a day cell.
        emit calendar->clicked(c.day);
        EXPECT_TRUE(calendar->isHidden()) << c.button;
        EXPECT_EQ(box->displayText(), c.day.toString("dd/MM/yyyy")) << c.button;
        EXPECT_EQ(other->displayText(), otherBefore) << c.button;
        EXPECT_EQ(QApplication::focusWidget(), box) << c.button;
        EXPECT_TRUE(card.size() == before) << c.button << ": " << card.width() << " x " << card.height()
                                           << ", was " << before.width() << " x " << before.height();
    }
    // Both buttons before a day is picked: the card still returns to its
    // size from before the first.
    const QSize before = card.size();
    click(card, "MyButton5");
    QApplication::processEvents();
    click(card, "MyButton6");
    QApplication::processEvents();
    // The second button moved the target to DT2, so the day goes there and DT1 keeps the value
    // from the loop.
    emit calendar->clicked(QDate(2001, 1, 1));
    EXPECT_EQ(child<QLineEdit>(card, "DT2")->displayText(), "01/01/2001");
    EXPECT_EQ(child<QLineEdit>(card, "DT1")->displayText(), "03/02/1970");
    EXPECT_TRUE(card.size() == before);
}

TEST_F(Windows, EditorButtonReloadsTheCardList) {
    module1().MODO_RUB = "I";
    RubricaWindow card;
    showActive(card);
    QComboBox* categories = child<QComboBox>(card, "Combo1");
    // Chooses "Clienti" so that the return to item 0 after the reload can be seen.
    categories->setCurrentIndex(1);
    // Answer the modal editor: add an entry, then close it by its Esci.
    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<TabelleWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->findChild<QLineEdit*>("Text1")->setText("Nuova");
        editor->findChild<QPushButton*>("MyButton1")->click();
        editor->findChild<QPushButton*>("MyButton2")->click();
    });
    click(card, "MyButton1");
    EXPECT_EQ(module1().TIPO_TAB.toInt(), 1);
    // Item 0, "Clienti" and the new entry make three.
    EXPECT_EQ(categories->count(), 3);
    EXPECT_EQ(categories->currentIndex(), 0);
    EXPECT_EQ(categories->itemText(0), "Tutte ...");
    // The new ID is given by the database, so only the end of the item is compared.
    EXPECT_TRUE(categories->itemText(2).endsWith(" - Nuova"));
}

TEST_F(Windows, FilterHandsOverItsConditionOrNothing) {
    exec(rubricaPath, "INSERT INTO DESTINATARI (COGNOMENOME, LOCALITA, SESSO) VALUES ('A', 'Pisa', 1)");
    {
        FiltroWindow filter;
        EXPECT_EQ(child<QComboBox>(filter, "Combo3")->currentText(), "Tutte ...");
        EXPECT_EQ(child<QComboBox>(filter, "Combo5")->currentIndex(), -1);
        // Leaving by "Esci" must drop this text, quote included, and keep the shared condition
        // empty.
        child<QLineEdit>(filter, "Text1")->setText("pi\"sa");
        click(filter, "MyButton2"); // "Esci"
        EXPECT_EQ(module1().WHERE_FILTRO, "");
    }
    FiltroWindow filter;
    child<QLineEdit>(filter, "Text1")->setText("pis");
    child<QComboBox>(filter, "Combo5")->setCurrentIndex(1);
    // Position 0 of this list adds nothing to the condition, as the expected text below shows.
    child<QComboBox>(filter, "Combo7")->setCurrentIndex(0);
    click(filter, "MyButton1");
    EXPECT_EQ(filter.result(), QDialog::Accepted);
    // The town is matched anywhere in the column through Jet's * wildcard, and the parts are
    // joined by AND after a leading blank.
    EXPECT_EQ(module1().WHERE_FILTRO, " LOCALITA LIKE \"*pis*\" AND SESSO = 1");
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(Windows, ResetWindowRunsFromItsBoxes) {
    exec(rubricaPath, "INSERT INTO DESTINATARI (COGNOMENOME) VALUES ('A')");
    AzzeraWindow reset;
    for (const char* name : {"Check1", "Check2", "Check3", "Check4", "Check5"})
        EXPECT_FALSE(child<QCheckBox>(reset, name)->isChecked());
    child<QCheckBox>(reset, "Check1")->setChecked(true);
    // A wrong phrase stops the reset: the contact remains and the box stays ticked for another
    // try.
    boxes.answerText("no");
    click(reset, "MyButton1");
    EXPECT_EQ(contacts(), 1);
    EXPECT_TRUE(child<QCheckBox>(reset, "Check1")->isChecked());
    // Answers are used in the order they are queued: first the typed phrase, then the Yes.
    boxes.answerText("sono sicuro").answer(forms::vbYes);
    click(reset, "MyButton1");
    EXPECT_EQ(reset.result(), QDialog::Accepted);
    EXPECT_EQ(contacts(), 0);
    EXPECT_FALSE(child<QProgressBar>(reset, "barra")->isVisible());
    EXPECT_EQ(boxes.last().text, "Completato");
}

TEST_F(Windows, EditorDeletesTheRowChosenInTheGrid) {
    // With "Clienti" from SetUp() the list has three entries, sorted as Amici, Clienti, Zii, so
    // row 1 is "Clienti".
    exec(rubricaPath, "INSERT INTO TABELLA (ID, DESCRIZIONE, TIPO) VALUES (4, 'Amici', 1), (5, 'Zii', 1)");
    module1().TIPO_TAB = QVariant(qint16(1));
    TabelleWindow editor;
    EXPECT_EQ(child<QLabel>(editor, "Label1")->text(), "Categorie");
    auto* grid = child<QTableView>(editor, "RIGHIR");
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Descrizione");
    grid->selectRow(1); // "Clienti"
    boxes.answer(forms::vbYes);
    click(editor, "MyButton3");
    EXPECT_EQ(scalar(rubricaPath, "SELECT COUNT(*) FROM TABELLA WHERE TIPO = 1"), 2);
    EXPECT_EQ(scalar(rubricaPath, "SELECT COUNT(*) FROM TABELLA WHERE DESCRIZIONE = 'Clienti'"), 0);
    // The grid follows the deletion without the window being reopened.
    EXPECT_EQ(grid->model()->rowCount(), 2);
}
