/*
 * Tests the address-book pane twice over: the search, delete and modify functions are called
 * straight on a Jet data control, then the same actions go through the buttons and search box of a
 * real DesktopWindow. The fixtures build on each other: RubricaPane makes the database files and
 * points the shared module state at them, PaneWindow adds a loaded window with a fake gateway, and
 * StartupPrompt loads that window while a timer answers the password prompt. Message boxes and
 * modal dialogs block their caller, so a test queues an answer before the action that asks for it.
 */
#include "address_book/azzera_window.h"
#include "address_book/rubrica_window.h"
#include "common/module1.h"
#include "desktop/desktop_rubrica.h"
#include "desktop/desktop_window.h"
#include "desktop/startup_password.h"
#include "tests/desktop/fake_gateway.h"
#include "tests/platform/jet/jet_fixture.h"

#include "platform/forms/scripted_boxes.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBox>

#include <functional>

using namespace desktop;

namespace {

// Runs on the next modal window that opens: the test's answer to it.
void onModal(std::function<void(QWidget*)> act) {
    // A zero timer fires at the next turn of an event loop, which is the dialog's own loop when
    // the following statement opens one. If no modal window is up yet the call arms itself again,
    // so it goes on polling for as long as events are processed. Call it before the click that
    // opens the dialog: that click returns only once the dialog is closed.
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            onModal(act);
            return;
        }
        act(w);
    });
}

} // namespace

class RubricaPane : public JetFixture {
protected:
    // The module state is shared by the whole process, so it is reset first and the paths are set
    // last, over whatever the earlier steps put there.
    void SetUp() override {
        common::resetModule1();
        common::initSharedState(dir.path());
        dbsms();
        path = rubrica();
        common::Module1& m = common::module1();
        // The search takes no path of its own but reads the address book named here.
        // AFailingSearchLeavesAnEmptyListAndIsToldOnce relies on that when it swaps PATH_RUBRICA
        // in the middle of a test.
        m.CONNECT_DB = QStringLiteral("ACCESS");
        m.PATH_RUBRICA = path;
        m.PATH_DBSMS = dir.file("DBSMS.MDB");
    }
    void TearDown() override { common::resetModule1(); }

    // Binds the values instead of building SQL text, so names with quotes or wildcards are stored
    // exactly as given. No ID is passed: the file numbers the rows, and the tests count on the
    // first contact getting 1 and the second 2.
    void contact(const QString& name, const QString& category = QStringLiteral("Clienti")) {
        jet::Connection c = jet::Connection::open(path);
        jet::Statement s(c, QStringLiteral("INSERT INTO DESTINATARI (COGNOMENOME, CATEGORIA) VALUES (?, ?)"));
        s.bind(1, name);
        s.bind(2, category);
        s.step();
    }
    // Uses a new data control for each search, so no row position or filter carries over from the
    // one before. The names come back in the query's own order.
    QStringList search(const QString& text) {
        jet::DataControl data1;
        filtro_rub(data1, text);
        return column(data1.recordset(), "COGNOMENOME");
    }
    // Counts the table itself and not a filtered list, which shows whether rows were really added
    // or removed in the file.
    qint64 count() {
        jet::DataControl d;
        bind(d, path, "DESTINATARI");
        return d.recordset().recordCount();
    }

    QString path;
    // Takes the message boxes in place of the user. A box without a queued answer gets its default
    // button.
    forms::ScriptedBoxes boxes;
};

// Category comes before name: the empty category sorts first, then Amici with Rossi and Verdi,
// then Clienti. So "bianchi Luca" is last because of its category, not because of its small
// letter.
TEST_F(RubricaPane, EmptyOrBlankSearchListsEveryContactByCategoryThenName) {
    contact("Verdi Anna", "Amici");
    contact("bianchi Luca", "Clienti");
    contact("Rossi Mario", "Amici");
    contact("Neri Paolo", "");
    const QStringList all{"Neri Paolo", "Rossi Mario", "Verdi Anna", "bianchi Luca"};
    EXPECT_EQ(search(""), all);
    EXPECT_EQ(search("   "), all);
    // The record source is compared as a whole string, so the two blanks before ORDER BY count as
    // well.
    jet::DataControl d;
    filtro_rub(d, "  ");
    EXPECT_EQ(d.recordSource(), "SELECT * FROM DESTINATARI  ORDER BY CATEGORIA ASC,COGNOMENOME ASC");
}

// All four contacts have the same category, so the names alone decide the order, and without
// regard to case: "Rossi Mario" precedes "ROSSINI Carla" because a blank sorts before N. Ordered
// by character code, "ROSSINI" would come first.
TEST_F(RubricaPane, SearchFindsTheTextAnywhereInAnyCaseAndKeepsALeadingBlank) {
    contact("Rossi Mario");
    contact("ROSSINI Carla");
    contact("De Rossi Gino");
    contact("Bianchi Luca");
    EXPECT_EQ(search("ros"), (QStringList{"De Rossi Gino", "Rossi Mario", "ROSSINI Carla"}));
    // Only text made wholly of blanks counts as empty. Here the blank is part of what is searched,
    // and of the three names with "ros" only "De Rossi Gino" has a blank in front of it.
    EXPECT_EQ(search(" ros"), (QStringList{"De Rossi Gino"}));
    EXPECT_EQ(search("xyz"), QStringList{});
}

TEST_F(RubricaPane, HostileSearchTextIsMatchedLiterallyAndNeverBreaksTheQuery) {
    // The names carry the quotes, the wildcards of Access (* ? # [ ]) and those of standard SQL (%
    // _), nearly all in one name each, so a typed character that still worked as a wildcard would
    // find too many rows.
    const QStringList names{"Rossi Mario", "O\"Brien",       "O'Neil",          "Star*Light",
                            "Que?sto",     "Casa #12",       "Studio [Legale]", "50% Uno",
                            "a_b",         "Drop Table Ltd", "Bianchi Luca"};
    for (const QString& n : names)
        contact(n);
    struct Case {
        QString typed;
        QStringList found;
    };
    const Case cases[] = {
        {"\"", {"O\"Brien"}},
        {"'", {"O'Neil"}},
        {"*", {"Star*Light"}},
        {"?", {"Que?sto"}},
        {"#", {"Casa #12"}},
        {"#1", {"Casa #12"}},
        {"[", {"Studio [Legale]"}},
        {"[L", {"Studio [Legale]"}},
        {"[a-z]", {}},
        {"]", {"Studio [Legale]"}},
        {"%", {"50% Uno"}},
        {"_", {"a_b"}},
        {"\" OR \"\"=\"", {}},
        {"' OR 1=1 --", {}},
        {"\") OR 1=1 OR (\"", {}},
        {"*\" OR COGNOMENOME LIKE \"*", {}},
        {"; DROP TABLE DESTINATARI; --", {}},
        {"drop table", {"Drop Table Ltd"}},
        {"?????", {}},
        {QString(20000, u'a'), {}},
        {QString(5000, u'*'), {}},
    };
    // Both lists are sorted because only the set of names matters here, not the query's order. The
    // failure text is cut to 40 characters, or the long cases would flood the log.
    for (const Case& c : cases) {
        QStringList found;
        EXPECT_NO_THROW(found = search(c.typed)) << c.typed.left(40).toStdString();
        found.sort();
        QStringList expected = c.found;
        expected.sort();
        EXPECT_EQ(found, expected) << c.typed.left(40).toStdString();
    }
    // The table still holds every contact, so no typed text ran as a statement of its own.
    EXPECT_EQ(count(), names.size());
}

TEST_F(RubricaPane, DeleteAsksAndOnlyYesDeletes) {
    contact("Rossi Mario");
    contact("Verdi Anna");
    jet::DataControl d;
    filtro_rub(d, "");
    // The list is Rossi, Verdi, so one step from the first row stands on the contact to delete.
    d.recordset().moveNext();              // Verdi Anna
    EXPECT_FALSE(deleteCurrentContact(d)); // no answer: the default button, No
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "Confermi la cancellazione del contatto selezionato ?");
    // With vbDefaultButton2 the second button of Yes/No is the default, so a careless Enter keeps
    // the contact.
    EXPECT_EQ(boxes.last().flags, forms::vbCritical | forms::vbYesNo | forms::vbDefaultButton2);
    EXPECT_EQ(boxes.last().title, "Pelmar");
    boxes.answer(forms::vbNo);
    EXPECT_FALSE(deleteCurrentContact(d));
    EXPECT_EQ(count(), 2);

    boxes.answer(forms::vbYes);
    EXPECT_TRUE(deleteCurrentContact(d));
    // The open list has to lose the row without a new search; the count after it checks the file
    // as well.
    EXPECT_EQ(column(d.recordset(), "COGNOMENOME"), QStringList{"Rossi Mario"});
    EXPECT_EQ(count(), 1);
}

TEST_F(RubricaPane, WithNoCurrentRowDeleteAndModifyDoNothing) {
    contact("Rossi Mario");
    jet::DataControl d;
    // No name contains this text, so the recordset is empty and there is no row to ask about: no
    // box appears and the card's mode stays unset.
    filtro_rub(d, "nessuno");
    EXPECT_FALSE(deleteCurrentContact(d));
    EXPECT_FALSE(prepareModifyContact(d));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_FALSE(common::module1().MODO_RUB.isValid());

    // A row deleted elsewhere since the list was read (the data reset).
    filtro_rub(d, "");
    // Deletes behind the data control's back. It still holds the row it read, so both calls must
    // notice that the record is gone, and no question may be asked about it.
    exec(path, "DELETE FROM DESTINATARI");
    EXPECT_FALSE(prepareModifyContact(d));
    EXPECT_FALSE(deleteCurrentContact(d));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(RubricaPane, ModifyHandsTheCurrentIdToTheCard) {
    contact("Rossi Mario");
    contact("Verdi Anna");
    jet::DataControl d;
    filtro_rub(d, "verdi");
    ASSERT_TRUE(prepareModifyContact(d));
    EXPECT_EQ(common::module1().MODO_RUB.toString(), "M");
    // 2 is Verdi's ID from the order of insertion. In the filtered list she is the only row, at
    // position 0, so the ID has to come from the record and not from the position.
    EXPECT_EQ(common::module1().ID_CONTATTO.toInt(), 2);
    prepareNewContact();
    EXPECT_EQ(common::module1().MODO_RUB.toString(), "I");
    EXPECT_EQ(common::module1().ID_CONTATTO.toInt(), 2); // kept
}

// The real main window.
class PaneWindow : public RubricaPane {
protected:
    // Writes the setup row before load() reads it; RICERCA 1 turns on the search at each key, 0
    // leaves it to the button. The control factory must also be set before load(), so that the
    // gateway control comes from the fake. Index 1 of the shortcut bar brings the address book
    // into view.
    std::unique_ptr<DesktopWindow> loaded(int ricerca = 1) {
        exec(dir.file("DBSMS.MDB"),
             QStringLiteral("INSERT INTO SETUP (MITTENTE, RICERCA, ATTIVA) VALUES (0, %1, 0)").arg(ricerca));
        auto w = std::make_unique<DesktopWindow>(dir.path());
        w->logic().controlFactory = [this] { return gw.control; };
        EXPECT_TRUE(w->load());
        w->show();
        w->ShortcutBar1->setCurrentIndex(1);
        QApplication::processEvents();
        return w;
    }
    // Reads column 2, "Cognome e Nome", from the grid's model, so it gives what the user sees and
    // not what the file holds.
    static QStringList shown(DesktopWindow& w) {
        QStringList out;
        QAbstractItemModel* m = w.RIGHIR->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 2).data().toString();
        return out;
    }
    // Returns an empty string unless exactly one row is selected, so comparing with a name also
    // checks that the selection is single.
    static QString selectedName(DesktopWindow& w) {
        const QModelIndexList rows = w.RIGHIR->selectionModel()->selectedRows(2);
        return rows.size() == 1 ? rows[0].data().toString() : QString();
    }
    // The window's factory lambda reaches this member through the fixture, so it has to outlive
    // the window.
    FakeGateway gw;
};

TEST_F(PaneWindow, GridShowsThePaneColumnsWithTheFirstRowSelected) {
    contact("Rossi Mario", "Amici");
    contact("Bianchi Luca", "Clienti");
    auto w = loaded();
    EXPECT_TRUE(w->frubrica->isVisible());
    QAbstractItemModel* m = w->RIGHIR->model();
    ASSERT_EQ(m->columnCount(), 5);
    const QStringList captions{"Categoria", "Sospeso", "Cognome e Nome", "Cellulare", "Società"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), captions[c]);
    EXPECT_EQ(shown(*w), (QStringList{"Rossi Mario", "Bianchi Luca"}));
    EXPECT_EQ(selectedName(*w), "Rossi Mario");
}

TEST_F(PaneWindow, LiveSearchFollowsEveryKeyAndRunsThriceAKey) {
    contact("Rossi Mario");
    contact("Verdi Anna");
    contact("Rosa Neri");
    auto w = loaded(1);
    int runs = 0;
    // Each run of the query refreshes Data1, so counting this signal counts the searches.
    QObject::connect(&w->logic().Data1, &jet::DataControl::refreshed, [&] { ++runs; });
    w->Text1->setFocus();
    QTest::keyClicks(w->Text1, "ros");
    // Three keys at three runs each make nine.
    EXPECT_EQ(runs, 9);
    EXPECT_EQ(shown(*w), (QStringList{"Rosa Neri", "Rossi Mario"}));
    EXPECT_EQ(selectedName(*w), "Rosa Neri");
    QTest::keyClicks(w->Text1, "s");
    EXPECT_EQ(shown(*w), (QStringList{"Rossi Mario"}));
    // Four backspaces empty the box, which held "ross", and an empty search lists all three
    // contacts again.
    QTest::keyClick(w->Text1, Qt::Key_Backspace);
    QTest::keyClick(w->Text1, Qt::Key_Backspace);
    QTest::keyClick(w->Text1, Qt::Key_Backspace);
    QTest::keyClick(w->Text1, Qt::Key_Backspace);
    EXPECT_EQ(shown(*w).size(), 3);
    // Each of these keys starts searches with an unfinished quote or bracket in the box. The list
    // must simply be empty, with no error box.
    QTest::keyClicks(w->Text1, "\"*?#[");
    EXPECT_EQ(shown(*w), QStringList{});
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(PaneWindow, WithoutLiveSearchOnlyTheButtonSearches) {
    contact("Rossi Mario");
    contact("Verdi Anna");
    auto w = loaded(0);
    QTest::keyClicks(w->Text1, "verdi");
    // Both contacts are still listed after five keys; only the click below applies the text.
    EXPECT_EQ(shown(*w).size(), 2);
    w->MyButton8->click();
    EXPECT_EQ(shown(*w), QStringList{"Verdi Anna"});
}

TEST_F(PaneWindow, NewContactShowsAtOnceInTheFilteredListAndModifyKeepsOldValues) {
    contact("Rossi Mario");
    auto w = loaded(1);
    QTest::keyClicks(w->Text1, "rossi");
    // The new name matches the filter "rossi" that is still in the box, so it must show when the
    // card closes, without another search.
    onModal([](QWidget* card) {
        EXPECT_EQ(card->objectName(), "RUBRICA");
        EXPECT_EQ(common::module1().MODO_RUB.toString(), "I");
        card->findChild<QLineEdit*>("Text1")->setText("Rossi Carla");
        card->findChild<QPushButton*>("MyButton2")->click();
    });
    w->MyButton5->click();
    EXPECT_EQ(shown(*w), (QStringList{"Rossi Carla", "Rossi Mario"}));
    EXPECT_EQ(count(), 2);

    // Modify the second row: the card gets its ID; the grid keeps what it read.
    w->RIGHIR->selectRow(1);
    // Row 1 is Rossi Mario, the first contact stored, hence ID 1 below although he is second in
    // the list.
    onModal([](QWidget* card) {
        EXPECT_EQ(common::module1().MODO_RUB.toString(), "M");
        auto* name = card->findChild<QLineEdit*>("Text1");
        EXPECT_EQ(name->text(), "Rossi Mario");
        name->setText("Rossi Mariano");
        card->findChild<QPushButton*>("MyButton2")->click();
    });
    w->MyButton7->click();
    EXPECT_EQ(common::module1().ID_CONTATTO.toInt(), 1);
    EXPECT_EQ(shown(*w), (QStringList{"Rossi Carla", "Rossi Mario"}));
    // Only a new search reads the changed name from the file.
    w->MyButton8->click();
    EXPECT_EQ(shown(*w), (QStringList{"Rossi Carla", "Rossi Mariano"}));
}

TEST_F(PaneWindow, DeleteAnsweredWithTheDefaultKeepsTheContact) {
    contact("Rossi Mario");
    contact("Verdi Anna");
    auto w = loaded();
    w->RIGHIR->selectRow(1);
    w->MyButton6->click(); // unanswered: No, the default
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(count(), 2);
    // The refused delete must leave Verdi selected: the second click deletes her without a new
    // selection.
    boxes.answer(forms::vbYes);
    w->MyButton6->click();
    EXPECT_EQ(shown(*w), QStringList{"Rossi Mario"});
    EXPECT_EQ(count(), 1);
}

TEST_F(PaneWindow, AFailingSearchLeavesAnEmptyListAndIsToldOnce) {
    contact("Rossi Mario");
    auto w = loaded(1);
    // No such file exists, so each search from here on fails. Two keys at three runs each would
    // give six boxes, but only one is allowed; the button, a request of its own, reports once
    // more.
    common::module1().PATH_RUBRICA = dir.file("MANCA.MDB");
    QTest::keyClicks(w->Text1, "ro");
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(shown(*w), QStringList{});
    w->MyButton8->click();
    EXPECT_EQ(boxes.count(), 2);
    common::module1().PATH_RUBRICA = path;
    // The box still holds "ro", so with the path restored the same search finds Rossi again.
    w->MyButton8->click();
    EXPECT_EQ(shown(*w), QStringList{"Rossi Mario"});
}

TEST_F(PaneWindow, MenusOpenTheSetupPasswordAndTheDataReset) {
    auto w = loaded();
    QString opened;
    // The lambda may write to the local variable because the menu call below returns only after
    // the dialog has closed. Closing it at once confirms nothing.
    onModal([&](QWidget* dialog) {
        opened = dialog->objectName();
        dialog->close();
    });
    w->Password1_Click();
    EXPECT_EQ(opened, "SETUP_PASSWORD");
    onModal([&](QWidget* dialog) {
        opened = dialog->objectName();
        dialog->close();
    });
    w->filedati_Click();
    EXPECT_EQ(opened, "AZZERA");
}

// The start-up password the main window's load asks for.
class StartupPrompt : public PaneWindow {
protected:
    // Loads the window, answering any prompt with act; counts the prompts.
    bool load(std::function<void(QWidget*)> act = {}) {
        int* prompts = &prompts_;
        std::function<void()> watch;
        QTimer guard;
        guard.setInterval(10);
        // A repeating timer is used instead of onModal because load() may ask once, several times
        // or not at all. Each tick that finds a modal window counts and answers it, so a second
        // request after a wrong password is handled too.
        QObject::connect(&guard, &QTimer::timeout, [&, prompts] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m)
                return;
            ++*prompts;
            EXPECT_EQ(m->objectName(), "PASSWORD");
            if (act)
                act(m);
            else
                m->close();
        });
        // Must run before load(), which blocks inside the prompt until a tick answers it.
        guard.start();
        // On a second call the new window is built before the assignment destroys the old one.
        window = std::make_unique<DesktopWindow>(dir.path());
        window->logic().controlFactory = [this] { return gw.control; };
        const bool ok = window->load();
        guard.stop();
        return ok;
    }
    // Adds a row without removing earlier ones, so a test that wants a single password clears
    // utenti first. The value is bound as a variant, which lets a null one be stored too.
    void stored(const QVariant& value) {
        jet::Connection c = jet::Connection::open(path);
        jet::Statement s(c, QStringLiteral("INSERT INTO utenti (PASSWORD) VALUES (?)"));
        s.bind(1, value);
        s.step();
    }
    // Not reset by load(), so it adds up over several loads unless the test sets it to 0.
    int prompts_ = 0;
    std::unique_ptr<DesktopWindow> window;
};

TEST_F(StartupPrompt, BlankOrNullPasswordAsksNothing) {
    for (const QVariant& v : {QVariant(), QVariant(QStringLiteral("   "))}) {
        exec(path, "DELETE FROM utenti");
        stored(v);
        prompts_ = 0;
        EXPECT_TRUE(load());
        EXPECT_EQ(prompts_, 0);
    }
    // The third case: no row at all, which must count as no password just as null and blanks do.
    exec(path, "DELETE FROM utenti");
    EXPECT_TRUE(load());
    EXPECT_EQ(prompts_, 0);
}

TEST_F(StartupPrompt, StoredPasswordIsAskedAndTheRightOneGoesOn) {
    stored(protectPassword("Segreta"));
    int attempt = 0;
    EXPECT_TRUE(load([&](QWidget* prompt) {
        // The first answer is wrong and gives one error box. The second differs from the stored
        // password only in its capital letter and is accepted, so case does not matter.
        prompt->findChild<QLineEdit*>("Text2")->setText(attempt++ == 0 ? "sbagliata" : "segreta");
        prompt->findChild<QPushButton*>("MyButton1")->click();
    }));
    EXPECT_EQ(attempt, 2);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "Password errata !!!");
    EXPECT_EQ(window->logic().Data1.recordSource(), rubricaQueryAll()); // the load went on
}

TEST_F(StartupPrompt, EsciEndsTheProgramWithoutTheMainWindow) {
    stored(protectPassword("Segreta"));
    // MyButton2 is the prompt's Esci button. Leaving there makes load() return false before the
    // gateway control is loaded.
    EXPECT_FALSE(load([](QWidget* prompt) { prompt->findChild<QPushButton*>("MyButton2")->click(); }));
    EXPECT_EQ(prompts_, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->logic().gatewayLoaded()); // the load stopped at the prompt
    EXPECT_FALSE(load());                          // the close box counts as Esci
}
