/*
 * Runs the deleting and viewing of messages against real database files, first through the
 * window's logic alone and then through the window itself. The fixture fills three folders and
 * loads a Desktop; a test picks a folder with nodeClick, sets the current row of MSG, calls a
 * click handler, and then reads the file through a separate query. Tree node and TIPO differ by
 * one: node 2 lists TIPO 1, node 3 TIPO 2 and node 4 TIPO 3. Answers to message boxes are queued
 * before the click that raises them.
 */
#include "common/module1.h"
#include "desktop/desktop.h"
#include "desktop/desktop_window.h"
#include "desktop/vismsg.h"
#include "desktop/vismsg_window.h"
#include "tests/platform/jet/jet_fixture.h"

#include "platform/forms/scripted_boxes.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace desktop;

namespace {

// The main window's logic over real database files; no gateway is needed
// to view and delete.
class Deletion : public JetFixture {
protected:
    // The shared state is reset first, so that nothing from an earlier test is left in it, and
    // both databases must stand in the folder before load opens them.
    void SetUp() override {
        common::resetModule1();
        common::initSharedState(dir.path());
        dbsms();
        rubrica();
        // Sent "s1".."s3", outbox "o1", "o2", deleted "d1".
        exec(dir.file("DBSMS.MDB"),
             "INSERT INTO MESSAGGI (DATA, TESTO, TIPO, STATO) VALUES "
             "('2024-03-01 10:00:00', 's1', 2, 'Consegnato'), ('2024-03-02 10:00:00', 's2', 2, 'Inviato'), "
             "('2024-03-03 10:00:00', 's3', 2, 'Inviato'), ('2024-03-04 10:00:00', 'o1', 1, NULL), "
             "('2024-03-05 10:00:00', 'o2', 1, NULL), ('2024-03-06 10:00:00', 'd1', 3, 'Inviato')");
        desk = std::make_unique<Desktop>(dir.path());
        // The factory hands back a null control, and load must still report Loaded without it.
        desk->controlFactory = [] { return std::shared_ptr<automation::DispatchObject>(); };
        ASSERT_EQ(desk->load(QDate(2024, 4, 1)), Desktop::LoadOutcome::Loaded);
    }
    // Queries the file through a DataControl of its own, so the result is what was really written
    // and not what desk->MSG still holds.
    QStringList texts(int tipo) {
        jet::DataControl dc;
        bind(dc, dir.file("DBSMS.MDB"),
             QStringLiteral("SELECT * FROM MESSAGGI WHERE TIPO=%1 ORDER BY DATA").arg(tipo));
        return column(dc.recordset(), "TESTO");
    }
    // Makes the row with this text the current one of MSG, which is the row the delete button
    // works on. When no row matches, the loop stops at the end and the assertion fails, but that
    // only leaves this helper: the calling test runs on.
    void selectText(const QString& text) {
        jet::Recordset& rs = desk->MSG.recordset();
        rs.moveFirst();
        while (!rs.eof() && rs.field("TESTO").toString() != text)
            rs.moveNext();
        ASSERT_FALSE(rs.eof()) << text.toStdString();
    }

    forms::ScriptedBoxes boxes;
    std::unique_ptr<Desktop> desk;
};

} // namespace

TEST_F(Deletion, DeleteMovesTheSelectedRowAndInTheDeletedFolderRemovesIt) {
    // Right after start: WINDOW 1, the sent folder in MSG, but only the
    // picture on screen; nothing the user cannot see is touched.
    ASSERT_EQ(desk->WINDOW, 1);
    // MSG has a current row here, so the click would have something to delete; the disabled state
    // alone must hold it back.
    EXPECT_FALSE(desk->deletionEnabled());
    selectText("s2");
    desk->MyButton3_Click();
    EXPECT_EQ(texts(2), QStringList({"s1", "s2", "s3"}));

    desk->nodeClick(3);
    selectText("s2");
    desk->MyButton3_Click();
    EXPECT_EQ(texts(2), QStringList({"s1", "s3"}));
    // The row has changed folder by its TIPO and kept its DATA, so by date s2 (2 March) comes
    // before d1 (6 March).
    EXPECT_EQ(texts(3), QStringList({"s2", "d1"}));
    EXPECT_EQ(desk->node(3).text, "Inviata (2)");
    EXPECT_EQ(desk->node(4).text, "Eliminata (2)");
    EXPECT_EQ(desk->MSG.recordset().recordCount(), 2);

    desk->nodeClick(4);
    selectText("d1");
    desk->MyButton3_Click();
    EXPECT_EQ(texts(3), QStringList({"s2"}));
    EXPECT_EQ(desk->node(4).text, "Eliminata (1)");
    EXPECT_EQ(boxes.count(), 0); // neither asks

    // No current row: nothing changes.
    desk->MSG.recordset().moveLast();
    // One step past the last row leaves the recordset at its end, with s2 still in the file.
    desk->MSG.recordset().moveNext();
    desk->MyButton3_Click();
    EXPECT_EQ(texts(3), QStringList({"s2"}));
}

TEST_F(Deletion, EmptyingAFolderAsksFirstAndTakesEveryRow) {
    desk->nodeClick(3);
    // Emptying must begin at the first row whatever row is current: a pass from s2 onwards would
    // leave s1 behind.
    selectText("s2"); // in the middle of the grid
    boxes.answer(forms::vbNo);
    desk->canc_Click();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "Confermi la cancellazione del contenuto della cartella selezionata ?");
    EXPECT_EQ(boxes.last().flags, forms::vbCritical | forms::vbYesNo | forms::vbDefaultButton2);
    EXPECT_EQ(boxes.last().title, "Pelmar");
    EXPECT_EQ(texts(2).size(), 3);

    boxes.answer(forms::vbYes);
    desk->canc_Click();
    EXPECT_TRUE(texts(2).isEmpty());
    EXPECT_EQ(texts(3), QStringList({"s1", "s2", "s3", "d1"}));
    EXPECT_EQ(desk->node(3).text, "Inviata ");
    EXPECT_EQ(desk->node(4).text, "Eliminata (4)");

    // An empty folder: the question, then nothing.
    boxes.answer(forms::vbYes);
    desk->canc_Click();
    EXPECT_EQ(texts(3).size(), 4);

    // In the deleted folder the rows go for good, and the outbox, never selected here, keeps both
    // of its rows.
    desk->nodeClick(4);
    boxes.answer(forms::vbYes);
    desk->canc_Click();
    EXPECT_TRUE(texts(3).isEmpty());
    EXPECT_EQ(texts(1), QStringList({"o1", "o2"}));
    EXPECT_EQ(desk->node(4).text, "Eliminata ");
    EXPECT_EQ(desk->node(2).text, "In uscita (2)");
}

TEST_F(Deletion, ViewerShowsEachFieldAndLeavesBadOnesBlank) {
    exec(dir.file("DBSMS.MDB"),
         "DELETE FROM MESSAGGI; INSERT INTO MESSAGGI (DATA, DESTINATARIO, CELLULARE, TESTO, MITTENTE, TIPO, "
         "TIPOINVIO, DATAINVIO, STATO) VALUES "
         "('2024-03-05 10:15:30', 'Rossi Mario', '+393331234567', 'Ciao <b>a</b>', 'Studio', 1, 0, NULL, "
         "NULL), "
         "('2024-03-05 11:00:00', 'Bianchi', '+393337654321', 'Domani', 'Studio', 1, 1, "
         "'2024-03-07 09:30:00', NULL), "
         "('2024-03-05 12:00:00', NULL, NULL, NULL, NULL, 3, 2, NULL, 'Consegnato')");
    jet::DataControl dc;
    bind(dc, dir.file("DBSMS.MDB"), "SELECT * FROM MESSAGGI ORDER BY DATA");
    // vismsgFields reads the current row only, so the test steps through the three rows by date.
    // TIPOINVIO picks the text of Label13: 0 gives "Immediato", 1 adds the DATAINVIO of the row,
    // and 2 gives a blank.
    VisMsgFields f = vismsgFields(dc.recordset());
    EXPECT_EQ(f.Label2, "Studio");
    EXPECT_EQ(f.Label4, "Rossi Mario");
    EXPECT_EQ(f.Label6, "+393331234567");
    EXPECT_EQ(f.Label8, "05/03/2024 10:15:30");
    EXPECT_EQ(f.Label11, "");
    EXPECT_EQ(f.Label13, "Immediato");
    EXPECT_EQ(f.Text1, "Ciao <b>a</b>");
    dc.recordset().moveNext();
    EXPECT_EQ(vismsgFields(dc.recordset()).Label13, "Differito al 07/03/2024 09:30:00");
    dc.recordset().moveNext();
    f = vismsgFields(dc.recordset());
    EXPECT_EQ(f.Label2, "");
    EXPECT_EQ(f.Label4, "");
    EXPECT_EQ(f.Text1, "");
    EXPECT_EQ(f.Label13, ""); // neither immediate nor deferred
    EXPECT_EQ(f.Label11, "Consegnato");
    dc.recordset().moveNext(); // at the end: all blank, nothing raised
    EXPECT_EQ(vismsgFields(dc.recordset()).Label11, "");

    dc.recordset().moveFirst();
    VisMsgWindow w(dc.recordset());
    EXPECT_EQ(w.windowTitle(), "Visualizza messaggio");
    EXPECT_EQ(w.Label2->text(), "Studio");
    // With automatic format detection a QLabel could take tags in a message field for markup;
    // plain text shows them as typed.
    EXPECT_EQ(w.Label2->textFormat(), Qt::PlainText);
    EXPECT_TRUE(w.Text1->isReadOnly());
    EXPECT_EQ(w.Text1->toPlainText(), "Ciao <b>a</b>");
    EXPECT_EQ(w.MyButton2->text(), "Chiudi");
}

// A double-click on a grid opens the viewer on the row clicked, modally;
// "Chiudi" closes it and nothing is written.
TEST_F(Deletion, DoubleClickOnAGridOpensTheViewerOnThatRow) {
    // Lets go of the fixture's Desktop, so that the window's own logic is the only one working on
    // the files.
    desk.reset();
    DesktopWindow w(dir.path());
    w.logic().controlFactory = [] { return std::shared_ptr<automation::DispatchObject>(); };
    ASSERT_TRUE(w.load());
    w.show();
    w.logic().nodeClick(4);
    w.logic().nodeClick(3);
    QApplication::processEvents();
    w.SMS3->selectRow(1); // by date, newest first: s2
    QString shown;
    // The viewer is modal, so the emit below does not return until it closes. The timer is
    // therefore set beforehand: it fires inside the viewer's event loop, copies the texts while
    // the window still exists, and clicks the button that ends the loop. Set after the emit, it
    // would never run and the test would hang.
    QTimer::singleShot(0, [&] {
        auto* viewer = qobject_cast<VisMsgWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(viewer, nullptr);
        shown = viewer->Label8->text() + " " + viewer->Label11->text() + " " + viewer->Text1->toPlainText();
        viewer->MyButton2->click();
    });
    emit w.SMS3->doubleClicked(w.SMS3->model()->index(1, 0));
    EXPECT_EQ(shown, "02/03/2024 10:00:00 Inviato s2");
    EXPECT_EQ(texts(2).size(), 3);
}

TEST_F(Deletion, ARowGoneFromTheFileIsToldInItalianAndLeavesTheGrid) {
    desk->nodeClick(3);
    selectText("s2");
    // Another program, or the data reset, empties the folder underneath.
    exec(dir.file("DBSMS.MDB"), "DELETE FROM MESSAGGI WHERE TIPO=2");
    // The current row was read before the file changed, so the click works on a row that no longer
    // exists. It must give one message, drop the stale rows, recount the tree, and add no s2 to
    // the deleted folder.
    desk->MyButton3_Click();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith(QString::fromUtf8("Il dato non è più nel database")))
        << boxes.last().text.toStdString();
    EXPECT_FALSE(boxes.last().text.contains("CancelUpdate"));
    EXPECT_EQ(desk->MSG.recordset().recordCount(), 0);
    EXPECT_EQ(desk->node(3).text, "Inviata ");
    EXPECT_EQ(texts(3), QStringList({"d1"}));
}
