/*
 * Tests the main window's logic without a window: captions, colours, layout arithmetic, start-up,
 * folder and group clicks, settings and the grid models. The first tests call plain functions; the
 * others use a fixture with fresh database files, a fake gateway and scripted message boxes. The
 * fixture does not load by itself, so a test can first add rows, spoil a file or set a hook, and
 * then call load, which binds MSG, fills the tree and panels and reports Loaded or Ended. Several
 * tests put a new Desktop in place of the first, and must then set its hooks again.
 */
#include "common/module1.h"
#include "desktop/desktop.h"
#include "desktop/desktop_resize.h"
#include "desktop/invia_quor.h"
#include "desktop/message_grid_model.h"
#include "tests/desktop/fake_gateway.h"
#include "tests/platform/jet/jet_fixture.h"

#include "platform/forms/scripted_boxes.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

using namespace desktop;

// QDate numbers Monday 1 and Sunday 7, so 1 April 2024 and 31 December 2023 try both ends of the
// week, and the latter the last month too.
TEST(DateCaption, NamesTheDayAndMonthWithoutALeadingZero) {
    EXPECT_EQ(Desktop::dateCaption(QDate(2024, 3, 5)), "Oggi Martedì 5 Marzo 2024");
    EXPECT_EQ(Desktop::dateCaption(QDate(2024, 4, 1)), "Oggi Lunerdì 1 Aprile 2024");
    EXPECT_EQ(Desktop::dateCaption(QDate(2023, 12, 31)), "Oggi Domenica 31 Dicembre 2023");
    EXPECT_EQ(Desktop::dateCaption(QDate(2025, 1, 18)), "Oggi Sabato 18 Gennaio 2025");
}

// The result is optional: nullopt means the state has no colours of its own and the cell keeps the
// grid's normal look.
TEST(StatoColours, FollowTheDeliveryStateTexts) {
    const CellColours yellow{QColor(255, 255, 0), Qt::black};
    const CellColours green{QColor(0, 255, 0), Qt::black};
    const CellColours red{QColor(255, 0, 0), Qt::white};
    EXPECT_EQ(statoColours("Inviato"), yellow);
    EXPECT_EQ(statoColours("In lavorazione"), yellow);
    EXPECT_EQ(statoColours("In Giacenza all'operatore"), yellow);
    EXPECT_EQ(statoColours("Consegnato"), green);
    EXPECT_EQ(statoColours("Consegnato al telefono"), green);
    EXPECT_EQ(statoColours("SMS Inviato"), yellow);          // the others match anywhere
    EXPECT_EQ(statoColours("Non Consegnato"), std::nullopt); // only "Consegnato" is anchored
    EXPECT_EQ(statoColours("Respinto dall'operatore"), red);
    EXPECT_EQ(statoColours("Destinatario non raggiungibile"), red);
    EXPECT_EQ(statoColours("Sconosciuto"), std::nullopt);
    EXPECT_EQ(statoColours(""), std::nullopt);
}

// The same layout goes through all four sizes, since a size that is too small must leave the
// values of the step before. The order of the calls is therefore part of the test.
TEST(Resize, EachStepStandsOnItsOwnAndGridsFollowTheSentPane) {
    DesktopLayout l = designLayout();
    resizeDesktop(l, 12000, 8000);
    // Width is 12000 - 3200 = 8800 and height 8000 - 2200 = 5800. The grid inside follows the
    // pane, not the window: 8800 - 250 = 8550 wide and 5800 - 600 = 5200 high.
    EXPECT_EQ(l.fsmsinviata.width, 8800);
    EXPECT_EQ(l.fsmsinviata.height, 5800);
    EXPECT_EQ(l.SMS3, (TwipsRect{l.SMS3.left, l.SMS3.top, 8550, 5200}));
    EXPECT_EQ(l.sms1.width, 8550);
    EXPECT_EQ(l.RIGHIR.height, 4800);
    EXPECT_EQ(l.MyButton5.top, 5300);
    EXPECT_EQ(l.MyButton8.top, 5400);
    EXPECT_EQ(l.Text1.top, 5400);
    EXPECT_EQ(l.OGGI.width, 12000);
    EXPECT_EQ(l.Image1.left, l.ShortcutBar1.width);
    EXPECT_EQ(l.Image1.width, 12000 - l.ShortcutBar1.width);
    EXPECT_EQ(l.Image1.height, 6000);

    // Narrower than 3200 twips: the panes and grids keep their last widths,
    // the heights still follow.
    resizeDesktop(l, 3000, 7000);
    EXPECT_EQ(l.fsmsinviata.width, 8800);
    EXPECT_EQ(l.frubrica.width, 8800);
    EXPECT_EQ(l.sms2.width, 8550);
    // The height is worked out apart from the width: 7000 - 2200 = 4800, although 3000 is too
    // narrow for a new pane width.
    EXPECT_EQ(l.fsmsinviata.height, 4800);
    EXPECT_EQ(l.OGGI.width, 3000);
    EXPECT_EQ(l.Image1.width, 100);

    // Minimised: nothing negative is taken.
    resizeDesktop(l, 200, 300);
    // 300 - 2200 would be below zero, so the 4800 of the last step stays; the picture likewise
    // keeps 7000 - 2000 = 5000.
    EXPECT_EQ(l.fsmsinviata.height, 4800);
    EXPECT_EQ(l.Image1.width, 100);
    EXPECT_EQ(l.Image1.height, 5000);

    resizeDesktop(l, 10000, 9000);
    // Growing again takes up the normal sums, with nothing left over from the small sizes: 10000 -
    // 3200 = 6800 wide and 9000 - 2200 = 6800 high.
    EXPECT_EQ(l.fsmsinviata.width, 6800);
    EXPECT_EQ(l.fsmseliminati.height, 6800);
    EXPECT_EQ(l.sms2.height, 6200);
    EXPECT_EQ(l.RIGHIR.height, 5800);
    EXPECT_EQ(l.MyButton6.top, 6300);
}

class DesktopFixture : public JetFixture {
protected:
    // Prepares the files and the Desktop but leaves out load, because tests differ in what must be
    // in place before it. The factory is asked for the control later, so gw can still be changed
    // after this.
    void SetUp() override {
        common::resetModule1();
        common::initSharedState(dir.path());
        dbsms();
        rubrica();
        desk = std::make_unique<Desktop>(dir.path());
        desk->controlFactory = [this] { return gw.control; };
    }
    // Adds n rows of one TIPO. The day is i % 9 + 1, which keeps it to one digit in the date text:
    // the tenth row (i = 9) is "m1" on 1 March again, so texts and dates repeat beyond nine rows.
    void messages(int tipo, int n) {
        for (int i = 0; i < n; ++i)
            exec(dir.file("DBSMS.MDB"),
                 QStringLiteral(
                     "INSERT INTO MESSAGGI (DATA, TESTO, TIPO, STATO) VALUES ('2024-03-0%1 10:00:00', "
                     "'m%1', %2, 'Consegnato')")
                     .arg(i % 9 + 1)
                     .arg(tipo));
    }
    // A fixed day makes the date caption the same on every run.
    Desktop::LoadOutcome load() { return desk->load(QDate(2024, 4, 1)); }

    forms::ScriptedBoxes boxes;
    // Declared before desk and so destroyed after it: the Desktop is gone before the gateway whose
    // control it was given.
    FakeGateway gw;
    std::unique_ptr<Desktop> desk;
};

TEST_F(DesktopFixture, LoadFillsTheTreePanelsAndSentFolder) {
    common::module1().ACC_LOGIN = "mario";
    messages(1, 5);
    messages(2, 1);
    gw.s->credit = 12;
    gw.s->notifyUser = 1;
    ASSERT_EQ(load(), Desktop::LoadOutcome::Loaded);
    EXPECT_EQ(desk->captionOGGI, "Oggi Lunerdì 1 Aprile 2024");
    EXPECT_EQ(common::module1().CONNECT_DB.toString(), "ACCESS");
    EXPECT_EQ(common::module1().PATH_DBSMS, dir.file("DBSMS.MDB"));
    EXPECT_EQ(common::module1().PATH_RUBRICA.toString(), dir.file("RUBRICA.MDB"));
    // A label always has the blank after the name; the number in brackets follows only when the
    // count is above zero, and bold goes with it.
    EXPECT_EQ(desk->node(1).text, "Sms ");
    EXPECT_EQ(desk->node(2).text, "In uscita (5)");
    EXPECT_TRUE(desk->node(2).bold);
    EXPECT_EQ(desk->node(3).text, "Inviata (1)");
    EXPECT_EQ(desk->node(4).text, "Eliminata ");
    EXPECT_FALSE(desk->node(4).bold);
    EXPECT_EQ(desk->INUSCITA, 5);
    EXPECT_EQ(desk->WINDOW, 1);
    // The sent folder is already bound although WINDOW is 1 and no pane is visible, so a bound MSG
    // does not mean that the user sees a list.
    EXPECT_EQ(desk->MSG.recordSource(), folderQuery(3));
    EXPECT_EQ(desk->MSG.recordset().recordCount(), 1);
    EXPECT_EQ(desk->panel(1), "Versione : 1.2");
    EXPECT_EQ(desk->panel(2), "Account: mario");
    EXPECT_EQ(desk->panel(3), "Credito: 12");
    EXPECT_EQ(desk->panel(4), "Notifica: Attivata");
    EXPECT_EQ(desk->panel(5), ""); // empty SETUP: the panel keeps its design text
    EXPECT_TRUE(desk->sendEnabled());
    EXPECT_TRUE(desk->refreshEnabled());
    for (Pane p : {Pane::frubrica, Pane::fsmsuscita, Pane::fsmseliminati, Pane::fsmsinviata})
        EXPECT_FALSE(desk->paneVisible(p));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(DesktopFixture, FailedCreditCheckDisablesTheRefreshAndOfflineBothButtons) {
    gw.s->creditError = 28375; // wrong account: FLAG_NOTIFICA stays empty
    ASSERT_EQ(load(), Desktop::LoadOutcome::Loaded);
    // Sending and refreshing are judged apart: this error takes away only the refresh, while the
    // one set below also turns panel 3 to "NON CONNESSO" and takes away both.
    EXPECT_TRUE(desk->sendEnabled());
    EXPECT_FALSE(desk->refreshEnabled());

    desk = std::make_unique<Desktop>(dir.path());
    desk->controlFactory = [this] { return gw.control; };
    gw.s->creditError = 28379;
    // Opening for writing is enough to create the file. It must exist before load, as the picture
    // changes only when its file is there.
    QFile(dir.file("OFFLINE.ICO")).open(QIODevice::WriteOnly);
    ASSERT_EQ(load(), Desktop::LoadOutcome::Loaded);
    EXPECT_EQ(desk->panel(3), "NON CONNESSO");
    EXPECT_FALSE(desk->sendEnabled());
    EXPECT_FALSE(desk->refreshEnabled());
    EXPECT_EQ(desk->panel3Picture(), dir.file("OFFLINE.ICO"));
}

TEST_F(DesktopFixture, ConnectionIndicatorReadsPanelThreeExactly) {
    QFile(dir.file("ONLINE.ICO")).open(QIODevice::WriteOnly);
    desk->setPanel(3, "non connesso");
    // ck_status takes the state from the text of panel 3 and minds the case: the small letters
    // count as connected, the capitals as not connected.
    desk->ck_status();
    EXPECT_TRUE(desk->sendEnabled());
    EXPECT_EQ(desk->panel3Picture(), dir.file("ONLINE.ICO"));
    desk->setPanel(3, "NON CONNESSO"); // OFFLINE.ICO missing: the online picture stays
    desk->ck_status();
    EXPECT_FALSE(desk->sendEnabled());
    EXPECT_FALSE(desk->refreshEnabled());
    EXPECT_EQ(desk->panel3Picture(), dir.file("ONLINE.ICO"));
}

// Loads with no usable password must not call the prompt at all; with a stored one it is called
// once, and its answer decides whether the load goes on.
TEST_F(DesktopFixture, StartUpPasswordIsAskedOnlyWhenOneIsStored) {
    int asked = 0;
    desk->passwordPrompt = [&] {
        ++asked;
        return true;
    };
    const char* rows[] = {"NULL", "'   '", "''"};
    for (const char* r : rows) {
        exec(dir.file("RUBRICA.MDB"),
             QStringLiteral("DELETE FROM utenti; INSERT INTO utenti VALUES (%1)").arg(r));
        // The same Desktop is loaded again for each row, so load must bear being called more than
        // once.
        ASSERT_EQ(load(), Desktop::LoadOutcome::Loaded);
    }
    EXPECT_EQ(asked, 0);
    exec(dir.file("RUBRICA.MDB"), "DELETE FROM utenti; INSERT INTO utenti VALUES ('$argon2id$x')");
    ASSERT_EQ(load(), Desktop::LoadOutcome::Loaded);
    EXPECT_EQ(asked, 1);
    desk = std::make_unique<Desktop>(dir.path());
    desk->controlFactory = [this] { return gw.control; };
    bool rubricaBound = false;
    // Shows how far the load got: after a refused password it must end before this hook is called
    // and before the gateway is loaded.
    desk->filtroRub = [&] { rubricaBound = true; };
    desk->passwordPrompt = [] { return false; };
    EXPECT_EQ(load(), Desktop::LoadOutcome::Ended);
    EXPECT_FALSE(rubricaBound);
    EXPECT_FALSE(desk->gatewayLoaded());
}

namespace {

// Overwrites one page in the middle of a table's rows; the file's header and
// schema (the first page) stay as they were.
void damagePage(const QString& path, const QString& table) {
    // dbstat has one row for each page of the table. The count runs in a lambda so that its
    // connection is closed before the next one opens.
    const int pages = [&] {
        jet::Connection c = jet::Connection::open(path);
        jet::Statement s(c, QStringLiteral("SELECT count(*) FROM dbstat WHERE name='%1'").arg(table));
        return s.step() ? int(s.columnInt64(0)) : 0;
    }();
    ASSERT_GT(pages, 2) << table.toStdString();
    jet::Connection c = jet::Connection::open(path);
    // Only leaf pages hold the rows. Half of the page count, as the offset, picks one from the
    // middle: with 9 pages it skips 4 leaves and takes the fifth.
    jet::Statement s(c, QStringLiteral("SELECT pageno FROM dbstat WHERE name='%1' AND pagetype='leaf' "
                                       "ORDER BY pageno LIMIT 1 OFFSET %2")
                            .arg(table)
                            .arg(pages / 2));
    ASSERT_TRUE(s.step());
    const qint64 page = s.columnInt64(0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // SQLite numbers its pages from 1, hence page - 1, and the sum holds for pages of 4096 bytes.
    // The first 8 bytes, the header of a leaf page, are left alone, so the page still passes for a
    // leaf but its cell pointers are ruined.
    ASSERT_TRUE(f.seek((page - 1) * 4096 + 8));
    f.write(QByteArray(600, '\xa5'));
}

// A missing file gives "(none)" and an empty one gives no bytes, so a file wrongly created where
// none stood shows up as a difference.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

} // namespace

// Each case spoils one of two good databases, and the load must then end with exactly one message
// that names the file, and leave the folder as it found it.
TEST_F(DesktopFixture, ADatabaseItCannotUseEndsTheLoadWithItsNameAndStaysAsItWas) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* file;
        const char* words;
    };
    const QString sms = dir.file("DBSMS.MDB");
    const QString rub = dir.file("RUBRICA.MDB");
    // Lives outside the cases because the lock has to last through the load; the loop lets it go
    // afterwards.
    std::optional<jet::Connection> locker;
    auto rewrite = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const Case cases[] = {
        {"missing", [&] { QFile::remove(sms); }, "DBSMS.MDB", "non esiste"},
        {"not a database", [&] { rewrite(rub, QByteArray(4096, 'x')); }, "RUBRICA.MDB", ""},
        {"empty", [&] { rewrite(sms, {}); }, "DBSMS.MDB", "MESSAGGI"},
        {"foreign",
         [&] {
             QFile::remove(sms);
             jet::Connection c = jet::Connection::create(sms);
             // With the DELETE journal mode no write-ahead log stays beside this file, so the
             // listing taken before the load holds only the databases.
             c.exec("PRAGMA journal_mode=DELETE; CREATE TABLE clienti (nome TEXT); "
                    "INSERT INTO clienti VALUES ('Rossi')");
         },
         "DBSMS.MDB", "MESSAGGI"},
        {"wrong schema", [&] { exec(rub, "DROP TABLE utenti"); }, "RUBRICA.MDB", "utenti"},
        {"missing field", [&] { exec(sms, "ALTER TABLE MESSAGGI DROP COLUMN IDINVIO"); }, "DBSMS.MDB",
         "IDINVIO"},
        {"damaged messages",
         [&] {
             // 400 rows spread the table over enough pages for damagePage to find one in the
             // middle.
             messages(1, 400);
             damagePage(sms, "MESSAGGI");
         },
         "DBSMS.MDB", "danneggiato"},
        {"damaged contacts",
         [&] {
             // The recursive query counts from 1 to 400 and makes a contact of each number, the
             // first with +393331000001. The long names help to fill several pages.
             exec(rub, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<400) "
                       "INSERT INTO DESTINATARI (COGNOMENOME, CELLULARE, ID_CAT, SOSPESO) "
                       "SELECT 'Contatto numero ' || i || ' con un nome lungo', '+39333' || (1000000+i), 1, "
                       "0 FROM n");
             damagePage(rub, "DESTINATARI");
         },
         "RUBRICA.MDB", "danneggiato"},
        {"locked by another program",
         [&] {
             // Shortens the wait for the lock, so that the load gives up soon. The setting is
             // static and outlives this case, which is why it is put back after the loop.
             jet::Connection::setBusyTimeoutMs(50);
             locker.emplace(jet::Connection::open(sms));
             locker->exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
         },
         "DBSMS.MDB", ""},
        {"read-only", [&] { QFile::setPermissions(sms, QFileDevice::ReadOwner | QFileDevice::ReadUser); },
         "DBSMS.MDB", "sola lettura"},
    };
    for (const Case& c : cases) {
        // The super-user writes any file: there is no read-only file to show.
        if (::geteuid() == 0 && QByteArray(c.what) == "read-only")
            continue;
        // Both files are made anew for each case, so the damage of one case cannot reach the next.
        QFile::remove(sms);
        QFile::remove(rub);
        dbsms();
        rubrica();
        c.spoil();
        // Read after the spoiling: the load is measured against the spoiled state, not against the
        // good files.
        const QByteArray smsBefore = bytesOf(sms), rubBefore = bytesOf(rub);
        const QStringList listingBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        const int before = boxes.count();
        EXPECT_EQ(load(), Desktop::LoadOutcome::Ended) << c.what;
        // Nothing new beside the files either (a log, its index).
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), listingBefore)
            << c.what;
        ASSERT_EQ(boxes.count(), before + 1) << c.what;
        EXPECT_TRUE(boxes.last().text.contains(QLatin1String(c.file))) << c.what;
        EXPECT_TRUE(boxes.last().text.contains(QString::fromUtf8(c.words))) << c.what;
        EXPECT_EQ(boxes.last().flags, 16) << c.what;
        // The lock is released and the used Desktop replaced before the files are compared, so
        // what closing them might write is checked too.
        locker.reset();
        desk = std::make_unique<Desktop>(dir.path());
        desk->controlFactory = [this] { return gw.control; };
        // Byte for byte as it was, and nothing made where no file stood.
        EXPECT_EQ(bytesOf(sms), smsBefore) << c.what;
        EXPECT_EQ(bytesOf(rub), rubBefore) << c.what;
        // Gives back the right to write that the read-only case took away.
        QFile::setPermissions(sms, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    jet::Connection::setBusyTimeoutMs(2000);
}

// The first line is the login and the second the password, each without its line end. This
// password line is plain text and is taken as it stands.
TEST_F(DesktopFixture, LoadAccountReadsTheFileAgainIntoPanelTwo) {
    QFile f(dir.file("ACCOUNT.DAT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("luigi\r\nparola\r\n");
    f.close();
    desk->LOAD_ACCOUNT();
    EXPECT_EQ(common::module1().ACC_LOGIN, "luigi");
    EXPECT_EQ(common::module1().ACC_PASSWORD, "parola");
    EXPECT_EQ(desk->panel(2), "Account: luigi");
}

TEST_F(DesktopFixture, FolderClicksShowThePaneBindAndCount) {
    messages(3, 1);
    ASSERT_EQ(load(), Desktop::LoadOutcome::Loaded);
    desk->nodeClick(4);
    EXPECT_TRUE(desk->paneVisible(Pane::fsmseliminati));
    EXPECT_EQ(desk->MSG.recordSource(), folderQuery(4));
    EXPECT_EQ(desk->node(4).text, "Eliminata (1)");
    EXPECT_TRUE(desk->node(4).bold);
    EXPECT_EQ(desk->WINDOW, 4);

    // The outbox emptied behind the tree's back: opening it counts 0.
    desk->INUSCITA = 3;
    desk->nodeClick(2);
    EXPECT_EQ(desk->INUSCITA, 0);
    EXPECT_EQ(desk->node(2).text, "In uscita ");
    EXPECT_TRUE(desk->MSG.recordset().eof());

    desk->nodeClick(1); // the root: the picture only, MSG kept
    EXPECT_EQ(desk->WINDOW, 1);
    // The root changes only what is visible: MSG stays on the outbox, the folder opened just
    // before.
    EXPECT_EQ(desk->MSG.recordSource(), folderQuery(2));
    for (Pane p : {Pane::frubrica, Pane::fsmsuscita, Pane::fsmseliminati, Pane::fsmsinviata})
        EXPECT_FALSE(desk->paneVisible(p));

    // After a change without a count, the tree keeps its old numbers.
    messages(1, 2);
    EXPECT_EQ(desk->node(2).text, "In uscita ");
    // The rows were added straight to the file, so the tree learns of them only through this
    // recount, which also sets INUSCITA.
    desk->calcola(0);
    EXPECT_EQ(desk->node(2).text, "In uscita (2)");
    EXPECT_EQ(desk->INUSCITA, 2);
    desk->calcola(7); // not a node: nothing changes
    EXPECT_EQ(desk->node(2).text, "In uscita (2)");
}

TEST_F(DesktopFixture, GroupsShowTheirPanesAndTheLastOneEnds) {
    messages(1, 1);
    ASSERT_EQ(load(), Desktop::LoadOutcome::Loaded);
    // groupClick returns true only for the group that ends the program; for the other two it
    // switches the pane and returns false. The ending itself is left to the caller, as
    // unloadWindows is called separately below.
    EXPECT_FALSE(desk->groupClick(2));
    EXPECT_TRUE(desk->paneVisible(Pane::frubrica));
    EXPECT_FALSE(desk->paneVisible(Pane::fsmsuscita));
    EXPECT_FALSE(desk->groupClick(1));
    EXPECT_FALSE(desk->paneVisible(Pane::frubrica));
    EXPECT_TRUE(desk->paneVisible(Pane::fsmsuscita));
    EXPECT_EQ(desk->MSG.recordSource(), folderQuery(2)); // the outbox pane lists the outbox
    EXPECT_EQ(desk->WINDOW, 2);
    EXPECT_TRUE(desk->groupClick(3));
    desk->unloadWindows();
    EXPECT_FALSE(desk->gatewayLoaded());
}

TEST_F(DesktopFixture, SettingsReaderFollowsTheSetupRow) {
    // There is no load in this test, so the paths must be set here before LOAD_PARA can find the
    // database.
    desk->setPaths();
    struct Case {
        const char* row; // NULL: the table empty
        int mittente, ricerca;
        const char* firma;
        const char* panel5;
    };
    // The values of row stand in the order MITTENTE, RICERCA, ATTIVA, FIRMA. Without a row the
    // flags become 0 and 1 and the signature and panel stay untouched. A NULL signature or ATTIVA
    // 0 both give "Disattivata": the last case has "Studio" stored, yet FIRMA_SMS comes out blank.
    // Blanks around a signature are kept.
    const Case cases[] = {
        {nullptr, 0, 1, "prima", "Firma: ?"},
        {"1, 0, 1, NULL", 1, 0, "", "Firma: Disattivata"},
        {"0, 1, 1, ''", 0, 1, "", "Firma: Attivata"},
        {"0, 0, 1, ' Studio '", 0, 0, " Studio ", "Firma: Attivata"},
        {"1, 1, 0, 'Studio'", 1, 1, "", "Firma: Disattivata"},
    };
    for (const Case& c : cases) {
        exec(dir.file("DBSMS.MDB"), "DELETE FROM SETUP");
        if (c.row)
            exec(dir.file("DBSMS.MDB"),
                 QStringLiteral("INSERT INTO SETUP (MITTENTE, RICERCA, ATTIVA, FIRMA) VALUES (%1)")
                     .arg(c.row));
        // Set anew for each case, so that a value left alone can be told from one that was
        // written.
        common::module1().FIRMA_SMS = "prima";
        desk->setPanel(5, "Firma: ?");
        desk->LOAD_PARA();
        EXPECT_EQ(common::module1().FLAG_MITTENTE.toInt(), c.mittente) << (c.row ? c.row : "empty");
        EXPECT_EQ(common::module1().FLAG_RICERCA.toInt(), c.ricerca) << (c.row ? c.row : "empty");
        EXPECT_EQ(common::module1().FIRMA_SMS, c.firma) << (c.row ? c.row : "empty");
        EXPECT_EQ(desk->panel(5), c.panel5) << (c.row ? c.row : "empty");
    }
    exec(dir.file("DBSMS.MDB"), "DROP TABLE SETUP"); // unreadable: as an empty table
    // Cleared, because the last case left 1 here: the 1 expected below must come from this call.
    common::module1().FLAG_RICERCA = QVariant();
    desk->LOAD_PARA();
    EXPECT_EQ(common::module1().FLAG_MITTENTE.toInt(), 0);
    EXPECT_EQ(common::module1().FLAG_RICERCA.toInt(), 1);
}

TEST_F(DesktopFixture, MessageGridsShowTheirColumnsColoursAndDeferredPicture) {
    exec(dir.file("DBSMS.MDB"), "INSERT INTO MESSAGGI (DATA, TESTO, TIPO, TIPOINVIO, STATO) VALUES "
                                "('2024-03-02 10:00:00', 'a', 2, 1, 'Respinto dall''operatore'), "
                                "('2024-03-01 10:00:00', 'b', 2, 0, 'Altro')");
    ASSERT_EQ(load(), Desktop::LoadOutcome::Loaded);
    // The model reads its rows from MSG, newest first: row 0 is the refused message of 2 March,
    // which is also the deferred one (TIPOINVIO 1), and row 1 is the message of 1 March.
    MessageGridModel sent(desk->MSG, MessageGrid::SMS3);
    sent.setDeferredPicture(QStringLiteral("picture"));
    ASSERT_EQ(sent.columnCount(), 7);
    EXPECT_EQ(sent.headerData(0, Qt::Horizontal).toString(), "Stato");
    EXPECT_EQ(sent.headerData(1, Qt::Horizontal).toString(), "Inviato");
    EXPECT_EQ(sent.headerData(2, Qt::Horizontal).toString(), "");
    EXPECT_EQ(sent.data(sent.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(sent.data(sent.index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    // "Altro" has no colours, so the role gives an invalid value and the view falls back to its
    // own background.
    EXPECT_FALSE(sent.data(sent.index(1, 0), Qt::BackgroundRole).isValid());
    EXPECT_EQ(sent.data(sent.index(0, 2), Qt::DecorationRole).toString(), "picture");
    EXPECT_FALSE(sent.data(sent.index(1, 2), Qt::DecorationRole).isValid());
    EXPECT_EQ(sent.data(sent.index(0, 2)).toString(), "");
    // What a delegate asks for at once is what it would get one by one.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < sent.columnCount(); ++column) {
            std::vector<QModelRoleData> at;
            for (int role : {int(Qt::FontRole), int(Qt::TextAlignmentRole), int(Qt::ForegroundRole),
                             int(Qt::CheckStateRole), int(Qt::DecorationRole), int(Qt::DisplayRole),
                             int(Qt::BackgroundRole), int(Qt::UserRole)})
                at.emplace_back(role);
            // multiData fills all the roles of a cell in one call. It is a second way to the same
            // values, so a role added to data alone would show up here as a difference.
            sent.multiData(sent.index(row, column), at);
            for (const QModelRoleData& d : at)
                EXPECT_EQ(d.data(), sent.data(sent.index(row, column), d.role()))
                    << "row " << row << " column " << column << " role " << d.role();
        }

    // MSG still holds the sent folder; for these two models only the columns are checked, and they
    // come from the grid kind, not from the rows.
    MessageGridModel outbox(desk->MSG, MessageGrid::sms1);
    EXPECT_EQ(outbox.columnCount(), 7);
    EXPECT_EQ(outbox.headerData(6, Qt::Horizontal).toString(), "Errore");
    // -1 means that this grid has no such column, so a caller must test for it before using the
    // number as an index.
    EXPECT_EQ(outbox.statoColumn(), -1);
    MessageGridModel deleted(desk->MSG, MessageGrid::sms2);
    EXPECT_EQ(deleted.columnCount(), 6);
    EXPECT_EQ(deleted.tipoInvioColumn(), -1);
}
