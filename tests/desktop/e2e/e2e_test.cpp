/*
 * Drives the main window through the whole life of six messages, against a simulated gateway and
 * real database files. Two texts go to three numbers each, and the resulting rows are sent,
 * refreshed twice, moved to the deleted folder and purged. compose() stores through the compose
 * logic, while expectRows() reads the table back through a data control of its own, so the row
 * checks do not rest on the window's counters. All steps share one window, one simulator and one
 * set of scripted answers, so each step needs the state the one before it left.
 */
#include "tests/desktop/e2e/sim_desktop_fixture.h"

#include "desktop/compila.h"

using namespace desktop;

namespace {

class EndToEnd : public SimDesktop {
protected:
    // A credit of 10 pays for the six sends and leaves 4, which the test reads from both the
    // simulator and the panel.
    EndToEnd() : SimDesktop(QStringLiteral("10")) {}
    void SetUp() override {
        SimDesktop::SetUp();
        exec(dir.file("RUBRICA.MDB"), "INSERT INTO TABELLA (ID, DESCRIZIONE, TIPO) VALUES (2, 'Clienti', 1)");
        // Two contacts of category 2 are active and one has SOSPESO set. expectRows() lists no row
        // for +393334444444, so adding the category must leave the suspended contact out.
        exec(dir.file("RUBRICA.MDB"),
             "INSERT INTO DESTINATARI (COGNOMENOME, CELLULARE, ID_CAT, SOSPESO) VALUES "
             "('Rossi Mario', '+393331111111', 2, 0), ('Bianchi Eva', '+393332222222', 2, 0), "
             "('Neri Sospeso', '+393334444444', 2, 1)");
    }
    // What the compose window does for one message: the category and a
    // typed number, the text, the sender and the delivery, then the store.
    void compose(Desktop& d, const QString& text, const QString& date = {}, const QString& time = {}) {
        // A new Compila for each message, so no recipient of the first text carries over to the
        // second.
        Compila c(dir.path());
        c.load();
        int clienti = -1;
        // The position of the category in the list is looked up, not assumed, and the category
        // flag keeps a contact of the same name from matching.
        for (size_t i = 0; i < c.rub().size(); ++i)
            if (c.rub()[i].category && c.rub()[i].name == "Clienti")
                clienti = int(i);
        // A failed ASSERT leaves only compose(); the test body goes on and fails at its own
        // counts.
        ASSERT_GE(clienti, 0);
        c.addSelected(clienti);
        // Typed with spaces on purpose: the stored row is expected as +393339999999.
        QString box = "+39 333 9999999";
        ASSERT_EQ(c.addTyped(box), Compila::TypedResult::Added);
        ASSERT_TRUE(c.forward());
        c.text = text;
        c.sender = "Studio";
        // Without a date the message goes at once and its row keeps TIPOINVIO 0 and no DATAINVIO.
        // With "24/12/2030" and "10:30" the row must read 2030-12-24 10:30:00 with TIPOINVIO 1.
        if (!date.isEmpty()) {
            c.chooseDeliveryType(1);
            c.dateBox = date;
            c.timeBox = time;
        }
        ASSERT_EQ(c.store(d.MSG), Compila::StoreResult::Stored);
        d.calcola(0);
    }
    // A value that is no date falls back to its plain text, so an empty column compares equal to
    // "" and an odd one shows up in the failure message.
    static QString moment(const QVariant& v) {
        return v.toDateTime().isValid() ? v.toDateTime().toString("yyyy-MM-dd hh:mm:ss") : v.toString();
    }
    struct Row {
        QString numero, testo, mittente, stato, idinvio, datainvio;
        int tipo, tipoinvio, notifica, errinvio;
    };
    QList<Row> rows() {
        jet::DataControl dc;
        // The sort makes positions predictable whatever the insertion order: three "Domani" rows,
        // then three "Subito" rows, each group by ascending number.
        bind(dc, dir.file("DBSMS.MDB"), "SELECT * FROM MESSAGGI ORDER BY TESTO, CELLULARE");
        QList<Row> out;
        jet::Recordset& rs = dc.recordset();
        while (!rs.eof()) {
            // The values follow the declaration order of Row, strings first and then the four
            // integers.
            out.append({rs.field("CELLULARE").toString(), rs.field("TESTO").toString(),
                        rs.field("MITTENTE").toString(), rs.field("STATO").toString(),
                        rs.field("IDINVIO").toString(), moment(rs.field("DATAINVIO")),
                        rs.field("TIPO").toInt(), rs.field("TIPOINVIO").toInt(), rs.field("NOTIFICA").toInt(),
                        rs.field("ERRINVIO").toInt()});
            rs.moveNext();
        }
        return out;
    }
    // Every row: its folder, its delivery state and how it was to go.
    void expectRows(int tipo, int notifica, const QString& stato) {
        const QList<Row> r = rows();
        // Has to stop here on another size, because the loop indexes six rows.
        ASSERT_EQ(r.size(), 6);
        const QStringList numbers = {"+393331111111", "+393332222222", "+393339999999"};
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const bool deferred = i < 3; // "Domani" sorts before "Subito"
            EXPECT_EQ(r[i].numero, numbers[i % 3]);
            EXPECT_EQ(r[i].testo, deferred ? "Domani" : "Subito");
            EXPECT_EQ(r[i].mittente, "Studio");
            EXPECT_EQ(r[i].tipo, tipo);
            EXPECT_EQ(r[i].tipoinvio, deferred ? 1 : 0);
            EXPECT_EQ(r[i].datainvio, deferred ? "2030-12-24 10:30:00" : "");
            EXPECT_EQ(r[i].notifica, notifica);
            EXPECT_EQ(r[i].stato, stato);
            EXPECT_EQ(r[i].errinvio, 0);
            // Two truths are compared: the order id must be blank while the row is in the outbox
            // (tipo 1) and present in any other folder.
            EXPECT_EQ(r[i].idinvio.trimmed().isEmpty(), tipo == 1);
        }
    }
};

} // namespace

TEST_F(EndToEnd, ComposeSendRefreshDeleteAndPurge) {
    auto d = loaded();
    ASSERT_EQ(d->node(2).text, "In uscita ");
    compose(*d, "Subito");
    compose(*d, "Domani", "24/12/2030", "10:30");
    // Two messages to three recipients each make six rows, one per recipient.
    EXPECT_EQ(d->INUSCITA, 6);
    EXPECT_EQ(d->node(2).text, "In uscita (6)");
    EXPECT_EQ(d->node(3).text, "Inviata ");
    expectRows(1, 0, "");

    boxes_.answer(forms::vbYes); // delivery reports are on: the question first
    d->MyButton2_Click();
    ASSERT_EQ(boxes_.count(), 1);
    // One send request per row, although the rows carry only two different texts.
    EXPECT_EQ(sends(), 6);
    expectRows(2, 0, "Inviato");
    EXPECT_EQ(d->node(2).text, "In uscita ");
    EXPECT_EQ(d->node(3).text, "Inviata (6)");
    EXPECT_EQ(d->node(4).text, "Eliminata ");
    EXPECT_EQ(sim_.credit("mario"), 4);
    EXPECT_EQ(d->panel(3), "Credito: 4");

    // The gateway has every message once, each under the order the row keeps,
    // the deferred ones with their moment.
    const std::map<QString, int> taken = takenByNumber();
    // Three numbers, each with both texts, hence the count of 2 below.
    ASSERT_EQ(taken.size(), 3u) << sim_.orders().size();
    for (const auto& [number, n] : taken)
        EXPECT_EQ(n, 2) << number.toStdString();
    QStringList ids;
    int deferredOrders = 0;
    for (const auto& o : sim_.orders()) {
        ids << o.toObject().value("id").toString();
        deferredOrders += !o.toObject().value("date").toString().isEmpty();
    }
    EXPECT_GT(deferredOrders, 0);
    for (const Row& r : rows())
        EXPECT_TRUE(ids.contains(r.idinvio)) << r.idinvio.toStdString();

    // The steps add up: two bring the rows to NOTIFICA 2, and one more below brings them to 3.
    ASSERT_TRUE(sim_.advanceOrders(2));
    d->MyButton4_Click();
    expectRows(2, 2, "In Giacenza all'operatore");
    ASSERT_TRUE(sim_.advanceOrders(1));
    d->MyButton4_Click();
    expectRows(2, 3, "Consegnato");
    EXPECT_EQ(d->node(3).text, "Inviata (6)");
    // Still the one box from the send, so neither refresh asked anything.
    EXPECT_EQ(boxes_.count(), 1);

    // One message to the deleted folder, the rest of the sent folder after
    // it, and the deleted folder purged.
    d->nodeClick(3);
    ASSERT_EQ(d->MSG.recordset().recordCount(), 6);
    // The delete works on the current row, so the recordset is put on a definite one; 6 sent rows
    // become 5 and 1.
    d->MSG.recordset().moveFirst();
    d->MyButton3_Click();
    EXPECT_EQ(d->node(3).text, "Inviata (5)");
    EXPECT_EQ(d->node(4).text, "Eliminata (1)");
    boxes_.answer(forms::vbYes);
    d->canc_Click();
    EXPECT_EQ(d->node(3).text, "Inviata ");
    EXPECT_EQ(d->node(4).text, "Eliminata (6)");
    expectRows(3, 3, "Consegnato");
    // canc_Click() acts on the open folder: from folder 3 the rows moved to the deleted ones, from
    // folder 4 they leave the table for good.
    d->nodeClick(4);
    boxes_.answer(forms::vbYes);
    d->canc_Click();
    EXPECT_EQ(d->node(4).text, "Eliminata ");
    EXPECT_EQ(d->node(2).text, "In uscita ");
    EXPECT_TRUE(rows().isEmpty());
}
