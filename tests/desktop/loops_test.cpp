#include "common/module1.h"
#include "desktop/desktop.h"
#include "desktop/desktop_send.h"
#include "desktop/desktop_window.h"
#include "desktop/invia_quor.h"
#include "gateway_control/frm_web_browser.h"
#include "gateway_control/orvanta_activex.h"
#include "gateway_control/start.h"
#include "tests/platform/jet/jet_fixture.h"
#include "tests/support/gateway_sim_process.h"

#include "platform/forms/scripted_boxes.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <optional>

using namespace desktop;

namespace {

const QString kSerial = QStringLiteral("SERIALE0123456789ABC");

// The main window's logic with the real control, in this process, against a
// simulator of its own over HTTPS, and real database files.
class Loops : public JetFixture {
protected:
    explicit Loops(const QString& flags = QStringLiteral("SSS"), const QString& credit = QStringLiteral("10"))
        : sim_({"--user", "mario", "--password", "segreto", "--credit", credit, "--flags", flags, "--serial",
                kSerial}) {}
    void SetUp() override {
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        ASSERT_TRUE(sim_.ready());
        common::resetModule1();
        common::initSharedState(dir.path());
        common::module1().ACC_LOGIN = "mario";
        common::module1().ACC_PASSWORD = "segreto";
        dbsms();
        rubrica();
        qputenv("ORVANTA_CONFIG", dir.file("Orvanta.ini").toLocal8Bit());
        QFile f(dir.file("Orvanta.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[Gateway]\nHost=" + sim_.host(true) + "\nSerial=" + kSerial +
                 "\nCAFile=" + sim_.certPath() + "\n")
                    .toUtf8());
        f.close();
        qunsetenv("PELMAR_CONFIG");
        QSettings ini(dir.file("Pelmar.ini"), QSettings::IniFormat);
        ini.setValue("Gateway/ApplicationCode", "ABCDE12345");
        ini.sync();
    }
    void TearDown() override { orvanta::Start::state().webBrowser->m_iPassedWeb = 0; }

    static Desktop::ControlFactory realControl() {
        return [] { return orvanta::OrvantaActiveX::create(); };
    }
    std::unique_ptr<Desktop> loaded() {
        auto d = std::make_unique<Desktop>(dir.path());
        d->controlFactory = realControl();
        EXPECT_EQ(d->load(QDate(2024, 4, 1)), Desktop::LoadOutcome::Loaded);
        return d;
    }
    // Three rows in the outbox, and the main window on the real control, loaded and shown.
    std::unique_ptr<DesktopWindow> shownWithThreeToSend() {
        for (const char* n : {"+393331111111", "+393332222222", "+393333333333"})
            outbox(n);
        auto w = std::make_unique<DesktopWindow>(dir.path());
        w->logic().controlFactory = realControl();
        EXPECT_TRUE(w->load());
        w->show();
        return w;
    }
    void outbox(const QString& number, const QString& text = "Ciao", const QString& extra = "NULL") {
        exec(dir.file("DBSMS.MDB"),
             QStringLiteral(
                 "INSERT INTO MESSAGGI (DATA, DESTINATARIO, CELLULARE, TESTO, MITTENTE, TIPO, "
                 "TIPOINVIO, ERRINVIO) VALUES ('2024-03-05 10:00:00', 'Rossi', '%1', '%2', 'Studio', "
                 "1, 0, %3)")
                 .arg(number, text, extra));
    }
    struct Row {
        int tipo;
        QVariant notifica, stato, idinvio, errinvio;
        QString cellulare;
    };
    QList<Row> rows() {
        jet::DataControl dc;
        bind(dc, dir.file("DBSMS.MDB"), "SELECT * FROM MESSAGGI ORDER BY CELLULARE");
        QList<Row> out;
        jet::Recordset& rs = dc.recordset();
        while (!rs.eof()) {
            out.append({rs.field("TIPO").toInt(), rs.field("NOTIFICA"), rs.field("STATO"),
                        rs.field("IDINVIO"), rs.field("ERRINVIO"), rs.field("CELLULARE").toString()});
            rs.moveNext();
        }
        return out;
    }
    int sends() {
        int n = 0;
        for (const QString& b : sim_.requestBodies())
            n += b.startsWith("CMD=14&");
        return n;
    }
    QStringList stateQueries() {
        QStringList out;
        for (const QString& b : sim_.requestBodies())
            if (b.startsWith("CMD=15&"))
                out << b;
        return out;
    }

    test_support::GatewaySimProcess sim_;
    forms::ScriptedBoxes boxes_;
};

// Another program (the sqlite3 shell) holding the write lock of a database
// file until it is destroyed; readers go on.
class LockHolder {
public:
    explicit LockHolder(const QString& path) {
        shell_.start("sqlite3", {path});
        shell_.waitForStarted();
        shell_.write("BEGIN IMMEDIATE;\nSELECT 'locked';\n");
        while (!shell_.readAllStandardOutput().contains("locked") && shell_.waitForReadyRead(5000)) {
        }
    }
    ~LockHolder() {
        shell_.closeWriteChannel();
        shell_.waitForFinished();
    }

private:
    QProcess shell_;
};

// A file system of 4 MiB of its own (tmpfs), when this machine lets the test
// mount one; fill() takes its last free byte.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& folder) : folder_(folder) {
        QDir().mkpath(folder);
        mounted_ = QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=4m", "tmpfs", folder}) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_)
            QProcess::execute("umount", {"-l", folder_});
    }
    bool mounted() const { return mounted_; }
    void fill() {
        QFile f(folder_ + "/filler");
        if (!f.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'x');
        while (f.write(block) == block.size() && f.flush()) {
        }
        // The last partial block.
        const QByteArray byte(1, 'x');
        while (f.write(byte) == 1 && f.flush()) {
        }
    }
    void unfill() { QFile::remove(folder_ + "/filler"); }

private:
    QString folder_;
    bool mounted_ = false;
};

// A mouse click on tree node n (1 the root) of a shown window.
void clickNode(DesktopWindow& w, int n) {
    QTreeWidgetItem* root = w.treeMail->topLevelItem(0);
    QTreeWidgetItem* item = n == 1 ? root : root->child(n - 2);
    QTest::mouseClick(w.treeMail->viewport(), Qt::LeftButton, {}, w.treeMail->visualItemRect(item).center());
}

// What the right side shows: the tree node of the folder whose pane is up
// (2 to 4), 1 for the picture alone, 5 for the address book.
int screenOf(const DesktopWindow& w) {
    if (w.frubrica->isVisible())
        return 5;
    const std::pair<QWidget*, int> panes[] = {{w.fsmsuscita, 2}, {w.fsmsinviata, 3}, {w.fsmseliminati, 4}};
    for (const auto& [pane, node] : panes)
        if (pane->isVisible())
            return node;
    return 1;
}

class LoopsNoNotify : public Loops {
protected:
    LoopsNoNotify() : Loops(QStringLiteral("NNN")) {}
};

class LoopsCreditThree : public Loops {
protected:
    LoopsCreditThree() : Loops(QStringLiteral("NNN"), QStringLiteral("3")) {}
};

} // namespace

TEST(DeliveryState, TextsByCode) {
    const std::pair<int, const char*> table[] = {{-3, "Destinatario non raggiungibile"},
                                                 {-2, "Respinto dall'operatore"},
                                                 {-1, "Respinto"},
                                                 {0, "Inviato"},
                                                 {1, "In lavorazione"},
                                                 {2, "In Giacenza all'operatore"},
                                                 {3, "Consegnato"}};
    for (const auto& [code, text] : table)
        EXPECT_EQ(deliveryStateText(code), QString::fromUtf8(text)) << code;
    EXPECT_EQ(deliveryStateText(4), std::nullopt);
    EXPECT_EQ(deliveryStateText(-4), std::nullopt);
}

TEST_F(LoopsNoNotify, SendWithinTheCreditMovesEveryRowToTheSentFolder) {
    outbox("+393331111111");
    outbox("+393332222222");
    outbox("+393333333333", "Ciao", "7"); // failed once before
    auto d = loaded();
    ASSERT_EQ(d->INUSCITA, 3);
    d->MyButton2_Click();
    EXPECT_EQ(boxes_.count(), 0); // no delivery reports: no question
    EXPECT_EQ(sends(), 3);
    const QJsonArray orders = sim_.orders();
    QStringList ids;
    for (const auto& o : orders)
        ids << o.toObject().value("id").toString();
    for (const Row& r : rows()) {
        EXPECT_EQ(r.tipo, 2) << r.cellulare.toStdString();
        EXPECT_EQ(r.notifica.toInt(), 0);
        EXPECT_EQ(r.stato.toString(), "Inviato");
        EXPECT_EQ(r.errinvio.toInt(), 0);
        EXPECT_FALSE(r.idinvio.toString().trimmed().isEmpty());
        EXPECT_TRUE(ids.isEmpty() || ids.contains(r.idinvio.toString()))
            << r.idinvio.toString().toStdString();
    }
    EXPECT_EQ(sim_.credit("mario"), 7);
    EXPECT_EQ(d->panel(3), "Credito: 7");
    EXPECT_EQ(d->node(2).text, "In uscita ");
    EXPECT_EQ(d->node(3).text, "Inviata (3)");
    EXPECT_EQ(d->MSG.recordSource(), "SELECT * FROM MESSAGGI WHERE TIPO=1 ");
    EXPECT_TRUE(d->MSG.recordset().eof());
    EXPECT_FALSE(d->progressVisible());
    EXPECT_EQ(d->progressMaximum(), 3);
    EXPECT_EQ(d->progressValue(), 3);
    EXPECT_TRUE(d->sendEnabled());
    EXPECT_FALSE(d->refreshEnabled()); // no delivery reports: as the load left it
}

TEST_F(LoopsCreditThree, AtTheCreditTheSendRunsOneMoreIsBlocked) {
    for (const char* n : {"+393331111111", "+393332222222", "+393333333333", "+393334444444"})
        outbox(n);
    auto d = loaded();
    ASSERT_EQ(d->INUSCITA, 4);
    boxes_.answer(forms::vbYes);
    d->MyButton2_Click();
    ASSERT_EQ(boxes_.count(), 1);
    EXPECT_EQ(boxes_.last().text,
              "La quantità SMS in uscita è superiore al credito disponibile.\rInvio bloccato.");
    EXPECT_EQ(boxes_.last().flags, forms::vbCritical | forms::vbYesNo);
    EXPECT_EQ(boxes_.last().title, "Pelmar");
    EXPECT_EQ(sends(), 0);
    for (const Row& r : rows())
        EXPECT_EQ(r.tipo, 1);

    exec(dir.file("DBSMS.MDB"), "DELETE FROM MESSAGGI WHERE CELLULARE='+393334444444'");
    d->calcola(0);
    d->MyButton2_Click();
    EXPECT_EQ(boxes_.count(), 1);
    EXPECT_EQ(sends(), 3);
    EXPECT_EQ(d->node(3).text, "Inviata (3)");
    EXPECT_EQ(sim_.credit("mario"), 0);
}

TEST_F(Loops, WithDeliveryReportsTheQuestionComesFirstAndNoSendsNothing) {
    outbox("+393331111111");
    auto d = loaded();
    boxes_.answer(forms::vbNo);
    d->MyButton2_Click();
    ASSERT_EQ(boxes_.count(), 1);
    EXPECT_EQ(boxes_.last().text,
              "Se si procede all'invio sarà possibile controllare lo stato di notifica\rdei SMS perchè è "
              "abilitato al servizio.\r\rContinuare ?");
    EXPECT_EQ(boxes_.last().flags, forms::vbYesNo | forms::vbQuestion);
    EXPECT_EQ(sends(), 0);
    EXPECT_EQ(rows().at(0).tipo, 1);
    boxes_.answer(forms::vbYes);
    d->MyButton2_Click();
    EXPECT_EQ(sends(), 1);
    EXPECT_EQ(rows().at(0).tipo, 2);
}

TEST_F(LoopsNoNotify, AFailedSendStaysInTheOutboxWithItsCodeOrAsItWas) {
    outbox("+393331111111");
    outbox("+393339999999");
    outbox("+3912"); // a number the control rejects: code 1
    auto d = loaded();
    ASSERT_TRUE(sim_.setRefused({"+393339999999"}));
    d->MyButton2_Click();
    QList<Row> r = rows();
    ASSERT_EQ(r.size(), 3);
    // Sorted by number: "+3912", "+393331111111", "+393339999999".
    EXPECT_EQ(r[0].tipo, 1);
    EXPECT_EQ(r[0].errinvio.toInt(), 1);
    EXPECT_EQ(r[1].tipo, 2);
    EXPECT_EQ(r[2].tipo, 1);
    EXPECT_NE(r[2].errinvio.toInt(), 0);
    EXPECT_TRUE(jet::isNull(r[2].idinvio));
    EXPECT_TRUE(jet::isNull(r[2].stato));
    EXPECT_EQ(d->node(2).text, "In uscita (2)");

    // Refused no more: sent, and its code back to 0.
    ASSERT_TRUE(sim_.setRefused({}));
    exec(dir.file("DBSMS.MDB"), "DELETE FROM MESSAGGI WHERE CELLULARE='+3912'");
    d->MyButton2_Click();
    r = rows();
    EXPECT_EQ(r[1].tipo, 2);
    EXPECT_EQ(r[1].errinvio.toInt(), 0);

    // The gateway failing with an error: the row stays exactly as it was.
    outbox("+393335555555", "Ciao", "7");
    d->calcola(0);
    ASSERT_TRUE(sim_.fault({{"cmd", "14"}, {"code", "97"}, {"count", "10"}}));
    d->MyButton2_Click();
    for (const Row& row : rows())
        if (row.cellulare == "+393335555555") {
            EXPECT_EQ(row.tipo, 1);
            EXPECT_EQ(row.errinvio.toInt(), 7);
            EXPECT_TRUE(jet::isNull(row.stato));
        }
}

// A row whose last send may already have reached the gateway is left to the
// user; one refused before anything went out is sent by the next loop.
TEST_F(LoopsNoNotify, AnUnknownOutcomeIsNeverSentAgainANetworkRefusalIs) {
    outbox("+393331111111", "Ciao", QString::number(common::send_code::OutcomeUnknown));
    outbox("+393332222222");
    auto d = loaded();
    ASSERT_EQ(d->INUSCITA, 2);

    // The gateway's certificate is no longer trusted: nothing leaves.
    QFile f(dir.file("Orvanta.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("[Gateway]\nHost=" + sim_.host(true) + "\nSerial=" + kSerial + "\n").toUtf8());
    f.close();
    d->MyButton2_Click();
    EXPECT_EQ(sends(), 0);
    QList<Row> r = rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].errinvio.toInt(), common::send_code::OutcomeUnknown);
    EXPECT_EQ(r[1].tipo, 1);
    EXPECT_TRUE(jet::isNull(r[1].errinvio));

    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        ("[Gateway]\nHost=" + sim_.host(true) + "\nSerial=" + kSerial + "\nCAFile=" + sim_.certPath() + "\n")
            .toUtf8());
    f.close();
    d->MyButton2_Click();
    EXPECT_EQ(sends(), 1);
    r = rows();
    EXPECT_EQ(r[0].tipo, 1);
    EXPECT_EQ(r[0].errinvio.toInt(), common::send_code::OutcomeUnknown);
    EXPECT_EQ(r[1].tipo, 2);
    EXPECT_EQ(r[1].errinvio.toInt(), 0);
    EXPECT_EQ(sim_.requestBodies().filter("+393331111111").size(), 0);
}

// Rows held at the unknown-outcome code, read back from the file after each
// press of "Invia" in the real window: one question names how many; No (the
// default) leaves them held and sends the rest, Yes sends them too, and a
// held row that nothing left for stays held.
TEST_F(LoopsNoNotify, HeldRowsGoAgainOnlyWhenTheUserSaysSo) {
    outbox("+393331111111", "Ciao", QString::number(common::send_code::OutcomeUnknown));
    outbox("+393332222222", "Ciao", QString::number(common::send_code::OutcomeUnknown));
    outbox("+393333333333");
    DesktopWindow w(dir.path());
    w.logic().controlFactory = realControl();
    ASSERT_TRUE(w.load());
    w.show();
    auto errinvio = [&] {
        QStringList out;
        for (const Row& r : rows())
            out << QStringLiteral("%1:%2").arg(r.tipo).arg(r.errinvio.toInt());
        return out;
    };
    const QString twoHeld =
        QString::fromUtf8("2 SMS in uscita potrebbero essere già stati inviati: del loro ultimo invio non è "
                          "arrivata risposta.\rInviandoli di nuovo, i destinatari potrebbero riceverli due "
                          "volte.\r\rInviarli di nuovo ?");

    boxes_.answer(forms::vbNo);
    w.MyButton2->click();
    ASSERT_EQ(boxes_.count(), 1);
    EXPECT_EQ(boxes_.last().text, twoHeld);
    EXPECT_EQ(boxes_.last().flags, forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2);
    EXPECT_EQ(boxes_.last().title, "Pelmar");
    EXPECT_EQ(errinvio(), QStringList({"1:13", "1:13", "2:0"}));
    EXPECT_EQ(sends(), 1);
    EXPECT_EQ(w.logic().node(2).text, "In uscita (2)");

    // Yes, with nothing able to leave (the gateway's certificate no longer
    // trusted): they stay held, for their earlier send may have gone.
    QFile f(dir.file("Orvanta.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("[Gateway]\nHost=" + sim_.host(true) + "\nSerial=" + kSerial + "\n").toUtf8());
    f.close();
    boxes_.answer(forms::vbYes);
    w.MyButton2->click();
    ASSERT_EQ(boxes_.count(), 2);
    EXPECT_EQ(boxes_.last().text, twoHeld);
    EXPECT_EQ(errinvio(), QStringList({"1:13", "1:13", "2:0"}));
    EXPECT_EQ(sends(), 1);

    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        ("[Gateway]\nHost=" + sim_.host(true) + "\nSerial=" + kSerial + "\nCAFile=" + sim_.certPath() + "\n")
            .toUtf8());
    f.close();
    boxes_.answer(forms::vbYes);
    w.MyButton2->click();
    EXPECT_EQ(boxes_.count(), 3);
    EXPECT_EQ(errinvio(), QStringList({"2:0", "2:0", "2:0"}));
    EXPECT_EQ(sends(), 3);
    for (const char* n : {"1111111", "2222222", "3333333"})
        EXPECT_EQ(
            sim_.requestBodies().filter("CMD=14&").filter(test_support::GatewaySimProcess::encode(n)).size(),
            1)
            << n;
    EXPECT_EQ(w.logic().node(3).text, "Inviata (3)");

    // Nothing held any more: no question.
    outbox("+393334444444");
    w.logic().calcola(0);
    w.MyButton2->click();
    EXPECT_EQ(boxes_.count(), 3);
    EXPECT_EQ(sends(), 4);
}

// The credit must cover what goes: held rows count only when they go too.
TEST_F(LoopsCreditThree, HeldRowsCountAgainstTheCreditOnlyWhenTheyGo) {
    outbox("+393330000000", "Ciao", QString::number(common::send_code::OutcomeUnknown));
    for (const char* n : {"+393331111111", "+393332222222", "+393333333333"})
        outbox(n);
    auto d = loaded();
    ASSERT_EQ(d->INUSCITA, 4);
    const QString oneHeld =
        QString::fromUtf8("1 SMS in uscita potrebbe essere già stato inviato: del suo ultimo invio non è "
                          "arrivata risposta.\rInviandolo di nuovo, il destinatario potrebbe riceverlo due "
                          "volte.\r\rInviarlo di nuovo ?");
    const QString blocked =
        QString::fromUtf8("La quantità SMS in uscita è superiore al credito disponibile.\rInvio bloccato.");

    // Three to send for a credit of three.
    d->MyButton2_Click();
    ASSERT_EQ(boxes_.count(), 1);
    EXPECT_EQ(boxes_.last().text, oneHeld);
    EXPECT_EQ(sends(), 3);
    EXPECT_EQ(sim_.credit("mario"), 0);

    // The held one too, for a credit of none: blocked, nothing sent.
    boxes_.answer(forms::vbYes);
    d->MyButton2_Click();
    ASSERT_EQ(boxes_.count(), 3);
    EXPECT_EQ(boxes_.shown()[1].text, oneHeld);
    EXPECT_EQ(boxes_.last().text, blocked);
    EXPECT_EQ(sends(), 3);
    const QList<Row> r = rows();
    EXPECT_EQ(r[0].tipo, 1);
    EXPECT_EQ(r[0].errinvio.toInt(), common::send_code::OutcomeUnknown);
}

// Another program holding the data file's write lock: before anything left,
// the loop sends nothing; after the gateway took the first message, the loop
// stops with the row still marked 13, and the next send skips it.
TEST_F(LoopsNoNotify, AFileLockedByAnotherProgramStopsTheSendWithABox) {
    outbox("+393331111111");
    outbox("+393332222222");
    auto d = loaded();
    d->INVIA_QUOR();
    const QString path = dir.file("DBSMS.MDB");
    jet::Connection::setBusyTimeoutMs(100);
    {
        LockHolder lock(path);
        d->MyButton2_Click();
    }
    EXPECT_EQ(sends(), 0);
    ASSERT_EQ(boxes_.count(), 1);
    EXPECT_EQ(boxes_.last().text, notSentText(path));
    EXPECT_EQ(boxes_.last().flags, forms::vbCritical | forms::vbOKOnly);
    for (const Row& r : rows())
        EXPECT_TRUE(r.tipo == 1 && jet::isNull(r.errinvio)) << r.cellulare.toStdString();

    // The lock is taken while the first request is at the gateway.
    ASSERT_TRUE(sim_.fault({{"cmd", "14"}, {"delay_ms", "400"}, {"count", "1"}}));
    std::optional<LockHolder> lock;
    QTimer::singleShot(150, [&] { lock.emplace(path); });
    d->MyButton2_Click();
    lock.reset();
    jet::Connection::setBusyTimeoutMs(2000);
    EXPECT_EQ(sends(), 1);
    ASSERT_EQ(boxes_.count(), 2);
    EXPECT_EQ(boxes_.last().text, sentNotRecordedText(path));
    EXPECT_TRUE(boxes_.last().text.contains("DBSMS.MDB"));
    QList<Row> r = rows();
    EXPECT_EQ(r[0].tipo, 1);
    EXPECT_EQ(r[0].errinvio.toInt(), common::send_code::OutcomeUnknown);
    EXPECT_TRUE(r[1].tipo == 1 && jet::isNull(r[1].errinvio));

    d->calcola(0);
    d->MyButton2_Click();
    EXPECT_EQ(sends(), 2);
    EXPECT_EQ(sim_.requestBodies()
                  .filter("CMD=14&")
                  .filter(test_support::GatewaySimProcess::encode("1111111"))
                  .size(),
              1);
    r = rows();
    EXPECT_EQ(r[0].errinvio.toInt(), common::send_code::OutcomeUnknown);
    EXPECT_EQ(r[1].tipo, 2);
    // The one box more asks about the held row; its default leaves it held.
    EXPECT_EQ(boxes_.count(), 3);
    EXPECT_EQ(boxes_.last().text, heldQuestionText(1));
}

// The data file on a file system that fills up while the first message is
// at the gateway: the same box, the row keeps its mark.
TEST_F(LoopsNoNotify, AFullDiskStopsTheSendWithABox) {
    SmallFileSystem full(dir.file("full"));
    if (!full.mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    for (const char* f : {"DBSMS.MDB", "RUBRICA.MDB", "Pelmar.ini"})
        ASSERT_TRUE(QFile::copy(dir.file(f), dir.file(QStringLiteral("full/") + f)));
    outbox("+393331111111");
    outbox("+393332222222");
    QFile::remove(dir.file("full/DBSMS.MDB"));
    ASSERT_TRUE(QFile::copy(dir.file("DBSMS.MDB"), dir.file("full/DBSMS.MDB")));
    Desktop d(dir.file("full"));
    d.controlFactory = realControl();
    ASSERT_EQ(d.load(QDate(2024, 4, 1)), Desktop::LoadOutcome::Loaded);
    ASSERT_TRUE(sim_.fault({{"cmd", "14"}, {"delay_ms", "300"}, {"count", "1"}}));
    QTimer::singleShot(100, [&] { full.fill(); });
    d.MyButton2_Click();
    EXPECT_EQ(sends(), 1);
    ASSERT_EQ(boxes_.count(), 1);
    EXPECT_EQ(boxes_.last().text, sentNotRecordedText(dir.file("full/DBSMS.MDB")));
    full.unfill();
    jet::DataControl dc;
    bind(dc, dir.file("full/DBSMS.MDB"), "SELECT * FROM MESSAGGI ORDER BY CELLULARE");
    EXPECT_EQ(dc.recordset().field("ERRINVIO").toInt(), common::send_code::OutcomeUnknown);
    EXPECT_EQ(dc.recordset().field("TIPO").toInt(), 1);
}

TEST_F(Loops, RefreshWritesEachStateAndSkipsRowsInLavorazione) {
    for (const char* n : {"+393331111111", "+393332222222", "+393333333333"})
        outbox(n);
    auto d = loaded();
    boxes_.answer(forms::vbYes);
    d->MyButton2_Click();
    QList<Row> r = rows();
    ASSERT_EQ(r.size(), 3);
    ASSERT_TRUE(sim_.setOrderState(r[0].idinvio.toString(), 2));
    ASSERT_TRUE(sim_.setOrderState(r[1].idinvio.toString(), -3, 1));
    ASSERT_TRUE(sim_.setOrderState(r[2].idinvio.toString(), 3));
    // Rows the refresh must not ask for, or not change.
    exec(dir.file("DBSMS.MDB"),
         "INSERT INTO MESSAGGI (DATA, CELLULARE, TESTO, TIPO, NOTIFICA, STATO, IDINVIO) VALUES "
         "('2024-03-06 10:00:00', '+393334444444', 'x', 2, 1, 'In lavorazione', 'ORDLAVORO'), "
         "('2024-03-06 10:00:00', '+393335555555', 'x', 2, 0, 'Inviato', NULL), "
         "('2024-03-06 10:00:00', '+393336666666', 'x', 2, 0, 'Inviato', '   '), "
         "('2024-03-06 10:00:00', '+393337777777', 'x', 2, 3, 'Consegnato', 'SCONOSCIUTO')");
    d->MyButton4_Click();
    r = rows();
    ASSERT_EQ(r.size(), 7);
    EXPECT_EQ(r[0].notifica.toInt(), 2);
    EXPECT_EQ(r[0].stato.toString(), "In Giacenza all'operatore");
    EXPECT_EQ(r[1].notifica.toInt(), -3);
    EXPECT_EQ(r[1].stato.toString(), "Destinatario non raggiungibile");
    EXPECT_EQ(r[2].notifica.toInt(), 3);
    EXPECT_EQ(r[2].stato.toString(), "Consegnato");
    EXPECT_EQ(r[3].stato.toString(), "In lavorazione");
    EXPECT_EQ(r[4].stato.toString(), "Inviato");
    // An order the gateway has no report for keeps the state recorded.
    EXPECT_EQ(r[6].notifica.toInt(), 3);
    EXPECT_EQ(r[6].stato.toString(), "Consegnato");
    QStringList asked = stateQueries();
    EXPECT_EQ(asked.size(), 4);
    for (const QString& q : asked)
        EXPECT_FALSE(q.contains(test_support::GatewaySimProcess::encode("ORDLAVORO")));
    EXPECT_TRUE(d->paneVisible(Pane::fsmsinviata));
    EXPECT_EQ(d->MSG.recordSource(), "SELECT * FROM MESSAGGI WHERE TIPO=2 ORDER BY DATA DESC");
    EXPECT_EQ(d->node(3).text, "Inviata (7)");
    EXPECT_FALSE(d->progressVisible());
    EXPECT_EQ(d->progressMaximum(), 6);

    // Delivered rows are asked again; a row that became 1 never is.
    ASSERT_TRUE(sim_.setOrderState(r[0].idinvio.toString(), 1));
    d->MyButton4_Click();
    EXPECT_EQ(rows()[0].stato.toString(), "In lavorazione");
    ASSERT_TRUE(sim_.setOrderState(r[0].idinvio.toString(), 3));
    const int before = stateQueries().size();
    d->MyButton4_Click();
    EXPECT_EQ(rows()[0].stato.toString(), "In lavorazione");
    EXPECT_EQ(stateQueries().size(), before + 3);
    EXPECT_EQ(boxes_.count(), 1);
}

// While a loop runs, the control lets clicks through: the buttons are off,
// a second loop does not start, and clicks on folders and grids do not move
// the loop off its rows.
TEST_F(Loops, ButtonsAreOffWhileALoopRunsAndNoSecondLoopStarts) {
    const auto w = shownWithThreeToSend();
    Desktop& d = w->logic();
    ASSERT_TRUE(sim_.fault({{"cmd", "14"}, {"delay_ms", "300"}, {"count", "3"}}));
    struct Seen {
        bool running = false, send = true, refresh = true, panel = false;
        int maximum = -1;
    };
    Seen seen;
    QTimer poke;
    int pokes = 0;
    poke.setInterval(100);
    QObject::connect(&poke, &QTimer::timeout, [&] {
        if (!d.loopRunning() || pokes++ > 0)
            return;
        seen = {d.loopRunning(), w->MyButton2->isEnabled(), w->MyButton4->isEnabled(), w->fbarra->isVisible(),
                w->barra->maximum()};
        w->MyButton2_Click(); // ignored: a loop runs
        w->MyButton4_Click();
        d.invia();
        d.nodeClick(2); // the user opens the outbox and picks its last row
        d.MSG.recordset().moveLast();
        d.unloadWindows(); // a close waits for the loop
        EXPECT_TRUE(d.gatewayLoaded());
    });
    poke.start();
    boxes_.answer(forms::vbYes);
    w->MyButton2_Click();
    poke.stop();
    EXPECT_TRUE(seen.running);
    EXPECT_FALSE(seen.send);
    EXPECT_FALSE(seen.refresh);
    EXPECT_TRUE(seen.panel);
    EXPECT_EQ(seen.maximum, 3);
    // The close stopped the loop after the row in hand; nothing went twice.
    EXPECT_FALSE(d.gatewayLoaded());
    EXPECT_FALSE(d.loopRunning());
    EXPECT_FALSE(w->fbarra->isVisible());
    EXPECT_TRUE(w->MyButton2->isEnabled());
    EXPECT_TRUE(w->MyButton4->isEnabled());
    // The panels follow a loop at the screen's pace; its last state shows.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w->panels[i]->text(), d.panel(i + 1)) << i;
    const int sent = sends();
    EXPECT_EQ(sent, 1);
    int inSent = 0;
    for (const Row& r : rows())
        inSent += r.tipo == 2;
    EXPECT_EQ(inSent, sent);
    EXPECT_EQ(stateQueries().size(), 0);
    EXPECT_EQ(boxes_.count(), 1);
}

// After the deleted folder was on screen, each path that shows another folder
// without a click on the tree: both deletions must then move that folder's
// rows to the deleted folder, never remove them.
// While the send loop waits for the disk the window catches up: a refresh
// that is due is shown there, not left to a later turn of the loop.
TEST_F(LoopsNoNotify, TheWindowCatchesUpWhileTheSendLoopWaitsForTheDisk) {
    const auto w = shownWithThreeToSend();
    Desktop& d = w->logic();
    // Each send outlasts the window's interval between refreshes.
    ASSERT_TRUE(sim_.fault({{"cmd", "14"}, {"delay_ms", "60"}, {"count", "3"}}));
    // The text of the credit panel as it was last painted.
    QString painted;
    struct PaintedText : QObject {
        QString& text;
        explicit PaintedText(QString& t) : text(t) {}
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                text = static_cast<QLabel*>(o)->text();
            return false;
        }
    } filter(painted);
    w->panels[2]->installEventFilter(&filter);
    QStringList shown, onScreen, credit;
    QObject::connect(&d, &Desktop::loopWaits, [&] {
        shown << w->panels[2]->text();
        onScreen << painted;
        credit << d.panel(3);
    });
    w->MyButton2_Click();
    EXPECT_EQ(sends(), 3);
    EXPECT_EQ(credit, (QStringList{"Credito: 9", "Credito: 8", "Credito: 7"}));
    // From the second on: at the first the window's timer may have shown the
    // state just before. Painted there too, not in a later turn of the loop.
    EXPECT_EQ(shown.mid(1), credit.mid(1));
    EXPECT_EQ(onScreen.mid(1), credit.mid(1));
    EXPECT_EQ(w->panels[2]->text(), "Credito: 7");
    EXPECT_FALSE(w->fbarra->isVisible());
}

TEST_F(LoopsNoNotify, DeletionsActOnTheFolderShownWhicheverPathShowedIt) {
    DesktopWindow w(dir.path());
    w.logic().controlFactory = realControl();
    ASSERT_TRUE(w.load());
    Desktop& d = w.logic();
    struct Path {
        const char* name;
        std::function<void()> show;
        int tipo; // the folder it shows
    };
    const Path paths[] = {
        {"tree click", [&] { d.nodeClick(3); }, 2},
        {"Nuovo SMS",
         [&] {
             QTimer::singleShot(
                 0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>("MyButton2")->click(); });
             w.MyButton1_Click();
         },
         1},
        {"send", [&] { w.MyButton2_Click(); }, 1},
        {"refresh", [&] { w.MyButton4_Click(); }, 2},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        exec(dir.file("DBSMS.MDB"), "DELETE FROM MESSAGGI");
        // Two outbox rows the send leaves where they are (outcome unknown).
        outbox("+393331111111", "Ciao", QString::number(common::send_code::OutcomeUnknown));
        outbox("+393332222222", "Ciao", QString::number(common::send_code::OutcomeUnknown));
        exec(dir.file("DBSMS.MDB"), "INSERT INTO MESSAGGI (DATA, CELLULARE, TESTO, TIPO, STATO) VALUES "
                                    "('2024-03-01 10:00:00', '+393333333333', 's', 2, 'Inviato'), "
                                    "('2024-03-02 10:00:00', '+393334444444', 's', 2, 'Inviato'), "
                                    "('2024-03-03 10:00:00', '+393335555555', 'd', 3, 'Inviato')");
        d.nodeClick(4);
        ASSERT_EQ(d.WINDOW, 4);
        path.show();
        EXPECT_EQ(d.shownFolder(), path.tipo + 1);
        EXPECT_EQ(d.MSG.recordset().recordCount(), 2);
        // The tree marks the folder the pane lists.
        EXPECT_EQ(w.treeMail->currentItem()->text(0), d.node(path.tipo + 1).text);

        d.MyButton3_Click();
        QList<Row> r = rows();
        ASSERT_EQ(r.size(), 5);
        EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const Row& x) { return x.tipo == 3; }), 2);
        boxes_.answer(forms::vbYes);
        d.canc_Click();
        r = rows();
        ASSERT_EQ(r.size(), 5);
        for (const Row& x : r)
            EXPECT_NE(x.tipo, path.tipo) << x.cellulare.toStdString();
        EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const Row& x) { return x.tipo == 3; }), 3);
        EXPECT_EQ(d.MSG.recordset().recordCount(), 0);
    }
    EXPECT_EQ(sends(), 0);
}

// Every way to each screen, then each deletion, in the real window: they act
// on the folder whose pane is up and on nothing else; over the picture or the
// address book (where MSG still holds the folder last listed) both are greyed
// and touch no row, and the empty command asks nothing.
TEST_F(LoopsNoNotify, EachDeletionActsOnlyOnTheFolderOnScreen) {
    using Show = std::function<void(DesktopWindow&)>;
    const auto node = [](int n) -> Show { return [n](DesktopWindow& w) { clickNode(w, n); }; };
    const auto after = [](Show first, Show then) -> Show {
        return [first, then](DesktopWindow& w) {
            first(w);
            then(w);
        };
    };
    const Show rubrica = [](DesktopWindow& w) { w.ShortcutBar1->setCurrentIndex(1); };
    const Show sms = [](DesktopWindow& w) { w.ShortcutBar1->setCurrentIndex(0); };
    const Show compose = [](DesktopWindow& w) {
        QTimer::singleShot(
            0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>("MyButton2")->click(); });
        w.MyButton1->click();
    };
    const Show send = [](DesktopWindow& w) { w.MyButton2->click(); };
    // Off without delivery reports; the command itself runs all the same.
    const Show refresh = [](DesktopWindow& w) { w.MyButton4_Click(); };
    struct Way {
        const char* name;
        Show show;
        int tipo; // the folder on screen; 0 for none
    };
    const Way ways[] = {
        {"start", [](DesktopWindow&) {}, 0},
        {"root after Eliminata", after(node(4), node(1)), 0},
        {"root after In uscita", after(node(2), node(1)), 0},
        {"In uscita", node(2), 1},
        {"Inviata", node(3), 2},
        {"Eliminata", node(4), 3},
        {"Rubrica after In uscita", after(node(2), rubrica), 0},
        {"Rubrica after Eliminata", after(node(4), rubrica), 0},
        {"Sms after Rubrica", after(rubrica, sms), 1},
        {"Nuovo SMS after Eliminata", after(node(4), compose), 1},
        {"send after Eliminata", after(node(4), send), 1},
        {"refresh after Eliminata", after(node(4), refresh), 2},
        {"root after send", after(send, node(1)), 0},
        {"Rubrica after refresh", after(refresh, rubrica), 0},
    };
    const auto byTipo = [this] {
        std::array<int, 4> n{};
        for (const Row& r : rows())
            ++n.at(r.tipo);
        return n;
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        exec(dir.file("DBSMS.MDB"), "DELETE FROM MESSAGGI");
        // Two outbox rows the send leaves where they are (outcome unknown),
        // two sent without an order (the refresh asks nothing), two deleted.
        outbox("+393331111111", "Ciao", QString::number(common::send_code::OutcomeUnknown));
        outbox("+393332222222", "Ciao", QString::number(common::send_code::OutcomeUnknown));
        exec(dir.file("DBSMS.MDB"), "INSERT INTO MESSAGGI (DATA, CELLULARE, TESTO, TIPO, STATO) VALUES "
                                    "('2024-03-01 10:00:00', '+393333333333', 's', 2, 'Inviato'), "
                                    "('2024-03-02 10:00:00', '+393334444444', 's', 2, 'Inviato'), "
                                    "('2024-03-03 10:00:00', '+393335555555', 'd', 3, 'Inviato'), "
                                    "('2024-03-04 10:00:00', '+393336666666', 'd', 3, 'Inviato')");
        DesktopWindow w(dir.path());
        w.logic().controlFactory = realControl();
        ASSERT_TRUE(w.load());
        w.show();
        QApplication::processEvents();
        way.show(w);
        QApplication::processEvents();
        const bool listed = way.tipo != 0;
        ASSERT_EQ(screenOf(w) >= 2 && screenOf(w) <= 4, listed);
        EXPECT_EQ(w.MyButton3->isEnabled(), listed);
        EXPECT_EQ(w.canc->isEnabled(), listed);

        std::array<int, 4> expected = {0, 2, 2, 2};
        if (listed) {
            --expected.at(way.tipo);
            expected[3] += way.tipo == 3 ? 0 : 1;
        }
        w.MyButton3_Click();
        EXPECT_EQ(byTipo(), expected);

        {
            forms::ScriptedBoxes yes;
            yes.answer(forms::vbYes);
            w.canc_Click();
            EXPECT_EQ(yes.count(), listed ? 1 : 0);
        }
        if (listed) {
            expected[3] += way.tipo == 3 ? 0 : expected.at(way.tipo);
            expected.at(way.tipo) = 0;
        }
        EXPECT_EQ(byTipo(), expected);
    }
    EXPECT_EQ(sends(), 0);
}

// While a loop runs the tree stays on the folder the loop lists, whatever
// the user clicks, and the pane and MSG stay with it; when the loop ends the
// user's last choice shows.
TEST_F(LoopsNoNotify, FolderClicksDuringALoopWaitForItAndTheLastOneShows) {
    using Clicks = std::function<void(DesktopWindow&)>;
    struct Case {
        const char* name;
        bool refresh; // else the send
        Clicks clicks;
        int during, after; // screenOf while the loop runs and after it
    };
    const Case cases[] = {
        {"send, Eliminata", false, [](DesktopWindow& w) { clickNode(w, 4); }, 2, 4},
        {"send, Eliminata then the root", false,
         [](DesktopWindow& w) {
             clickNode(w, 4);
             clickNode(w, 1);
         },
         2, 1},
        {"refresh, In uscita", true, [](DesktopWindow& w) { clickNode(w, 2); }, 3, 2},
        {"send, Eliminata then Rubrica", false,
         [](DesktopWindow& w) {
             clickNode(w, 4);
             w.ShortcutBar1->setCurrentIndex(1);
         },
         5, 5},
        {"send, Rubrica then Sms", false,
         [](DesktopWindow& w) {
             w.ShortcutBar1->setCurrentIndex(1);
             w.ShortcutBar1->setCurrentIndex(0);
         },
         2, 2},
    };
    // The tree, the pane and MSG name one folder.
    const auto agree = [](DesktopWindow& w, int screen) {
        if (screen < 2 || screen > 4)
            return;
        Desktop& d = w.logic();
        EXPECT_EQ(w.treeMail->currentItem(), w.treeMail->topLevelItem(0)->child(screen - 2));
        EXPECT_EQ(d.shownFolder(), screen);
        EXPECT_TRUE(d.MSG.recordSource().contains(QStringLiteral("TIPO=%1").arg(screen - 1)))
            << d.MSG.recordSource().toStdString();
        // The grid on screen lists MSG's rows, none it missed.
        QTableView* grid = std::array{w.sms1, w.SMS3, w.sms2}[size_t(screen - 2)];
        EXPECT_TRUE(grid->isVisible());
        EXPECT_EQ(grid->verticalHeader()->count(), d.MSG.recordset().rowCount());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(dir.file("DBSMS.MDB"), "DELETE FROM MESSAGGI");
        outbox("+393331111111");
        outbox("+393332222222");
        exec(dir.file("DBSMS.MDB"),
             "INSERT INTO MESSAGGI (DATA, CELLULARE, TESTO, TIPO, STATO, IDINVIO, NOTIFICA) VALUES "
             "('2024-03-01 10:00:00', '+393333333333', 's', 2, 'Inviato', 'X1', 0), "
             "('2024-03-02 10:00:00', '+393334444444', 's', 2, 'Inviato', 'X2', 0), "
             "('2024-03-03 10:00:00', '+393335555555', 'd', 3, 'Inviato', NULL, 0)");
        ASSERT_TRUE(sim_.fault({{"cmd", c.refresh ? "15" : "14"}, {"delay_ms", "300"}, {"count", "2"}}));
        DesktopWindow w(dir.path());
        w.logic().controlFactory = realControl();
        ASSERT_TRUE(w.load());
        w.show();
        QApplication::processEvents();
        bool clicked = false;
        int during = 0;
        QTimer poke;
        poke.setInterval(50);
        QObject::connect(&poke, &QTimer::timeout, [&] {
            if (!w.logic().loopRunning() || clicked)
                return;
            clicked = true;
            c.clicks(w);
            during = screenOf(w);
            agree(w, during);
        });
        poke.start();
        if (c.refresh)
            w.MyButton4_Click();
        else
            w.MyButton2->click();
        poke.stop();
        ASSERT_TRUE(clicked);
        EXPECT_EQ(during, c.during);
        QApplication::processEvents();
        EXPECT_EQ(screenOf(w), c.after);
        agree(w, c.after);
        if (c.after == 1) {
            EXPECT_EQ(w.logic().WINDOW, 1);
        }
    }
}

// A window opened during a loop would hold the loop (down the stack) until it
// closed: while one runs, the commands that open windows are greyed and do
// nothing, and the loop goes through; afterwards they work again.
TEST_F(LoopsNoNotify, WindowsThatWouldHoldALoopCannotBeOpenedWhileItRuns) {
    for (const char* n : {"+393331111111", "+393332222222"})
        outbox(n);
    DesktopWindow w(dir.path());
    w.logic().controlFactory = realControl();
    ASSERT_TRUE(w.load());
    w.show();
    ASSERT_TRUE(sim_.fault({{"cmd", "14"}, {"delay_ms", "300"}, {"count", "2"}}));
    const QList<QWidget*> openers = {w.MyButton1, w.MyButton3, w.MyButton5, w.MyButton6, w.MyButton7};
    bool tried = false, anyEnabled = false, menusEnabled = false;
    int opened = 0;
    // Any window that does open is counted and closed, so the test never hangs.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            ++opened;
            m->close();
        }
    });
    closer.start();
    QTimer poke;
    poke.setInterval(50);
    QObject::connect(&poke, &QTimer::timeout, [&] {
        if (!w.logic().loopRunning() || tried)
            return;
        tried = true;
        for (QWidget* o : openers)
            anyEnabled |= o->isEnabled();
        menusEnabled = w.Configurazione->menuAction()->isEnabled() || w.conf->menuAction()->isEnabled();
        w.MyButton1_Click();
        w.filedati_Click();
        w.opz_Click();
        w.messageDblClick(MessageGrid::sms1);
        w.canc_Click();
    });
    poke.start();
    w.MyButton2_Click();
    poke.stop();
    EXPECT_TRUE(tried);
    EXPECT_FALSE(anyEnabled);
    EXPECT_FALSE(menusEnabled);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(sends(), 2);
    EXPECT_EQ(boxes_.count(), 0);
    for (QWidget* o : openers)
        EXPECT_TRUE(o->isEnabled());
    EXPECT_TRUE(w.conf->menuAction()->isEnabled());
    closer.stop();
}
