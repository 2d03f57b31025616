/*
 * Drives a grid model through the DataControl it shows: the tests bind the control to a query,
 * then read the model's cells, headers and roles. Changes travel from the control's record set to
 * the model, and through a bound selection the current row travels both ways. Rows keep their
 * places while records are edited or deleted; a refresh runs the query again and counts afresh.
 * The thousand rows made before each test give the expected values, so changing that data means
 * working out the numbers in the tests again.
 */
#include "platform/jet/data_grid_model.h"

#include "jet_fixture.h"

#include <QDateTime>
#include <QItemSelectionModel>

using namespace jet;

class GridModelTest : public JetFixture {
protected:
    // Even i gives TIPO 1 and odd i TIPO 2, 500 rows each. DATA grows by one minute a row from
    // midnight on 1 January 2026, so sorting by it is sorting by i, and DESTINATARIO spells i in
    // four digits: i = 42 is N0042 at 00:42. Row 998 alone has a Null STATO. One transaction
    // around the inserts spares a commit for each row.
    void SetUp() override {
        path = dbsms();
        Connection c = Connection::open(path);
        c.exec("BEGIN");
        for (int i = 0; i < 1000; ++i)
            c.exec(QStringLiteral(
                       "INSERT INTO MESSAGGI (TIPO, DATA, DESTINATARIO, STATO) VALUES (%1, '%2', 'N%3', %4)")
                       .arg(i % 2 + 1)
                       .arg(QDateTime(QDate(2026, 1, 1), QTime(0, 0))
                                .addSecs(i * 60)
                                .toString("yyyy-MM-dd HH:mm:ss"))
                       .arg(i, 4, 10, QChar('0'))
                       .arg(i == 998 ? "NULL" : "'Inviato'"));
        c.exec("COMMIT");
    }
    QString path;
};

TEST_F(GridModelTest, ShowsTheRowsInRecordSetOrderWithChosenColumns) {
    DataControl msg;
    DataGridModel model(msg);
    // Field names match in any case: data finds DATA. The columns are chosen before a source is
    // bound and apply once it is.
    model.setColumns({{"STATO", "Stato"}, {"data", "Inviato"}, {"DESTINATARIO", "Destinatario"}});
    bind(msg, path, "SELECT * FROM MESSAGGI WHERE TIPO=1 ORDER BY DATA DESC");
    ASSERT_EQ(model.rowCount(), 500);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Inviato");
    // With TIPO 1 newest first, grid row r holds i = 998 - 2r: row 0 is N0998, row 498 is i = 2 at
    // 00:02, row 499 is N0000. Midnight shows as the date alone.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "N0998");
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), ""); // Null shows empty
    EXPECT_TRUE(isNull(model.data(model.index(0, 0), Qt::EditRole)));
    EXPECT_EQ(model.data(model.index(499, 2)).toString(), "N0000");
    EXPECT_EQ(model.data(model.index(499, 1)).toString(), "01/01/2026");
    EXPECT_EQ(model.data(model.index(498, 1)).toString(), "01/01/2026 00:02:00");
}

TEST_F(GridModelTest, TheSelectedRowIsTheCurrentRowBothWays) {
    DataControl msg;
    DataGridModel model(msg);
    QItemSelectionModel selection(&model);
    model.bindSelection(&selection);
    bind(msg, path, "SELECT * FROM MESSAGGI WHERE TIPO=2 ORDER BY DATA DESC");
    Recordset& rs = msg.recordset();
    EXPECT_EQ(selection.currentIndex().row(), 0); // Refresh selects the first row
    EXPECT_TRUE(selection.isRowSelected(0, {}));

    selection.setCurrentIndex(model.index(42, 0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(rs.absolutePosition(), 42);
    EXPECT_EQ(rs.field("DESTINATARIO").toString(),
              model.data(model.index(42, rs.fieldIndex("DESTINATARIO"))));

    rs.moveNext();
    EXPECT_EQ(selection.currentIndex().row(), 43);
    EXPECT_TRUE(selection.isRowSelected(43, {}));
    rs.moveLast();
    EXPECT_EQ(selection.currentIndex().row(), 499);

    // Edits show in place; the row keeps its position until Refresh.
    rs.edit();
    // TIPO 3 takes the row out of the query's TIPO=2, yet it stays at 499 until the refresh.
    rs.setField("TIPO", 3);
    rs.setField("DESTINATARIO", "moved");
    rs.update();
    EXPECT_EQ(model.rowCount(), 500);
    EXPECT_EQ(model.data(model.index(499, rs.fieldIndex("DESTINATARIO"))).toString(), "moved");
    rs.deleteRecord();
    EXPECT_EQ(model.data(model.index(499, 0)).toString(), "#Eliminato");
    // The deleted row leaves the count only now, 500 - 1 = 499, and the selection returns to the
    // first row.
    msg.refresh();
    EXPECT_EQ(model.rowCount(), 499);
    EXPECT_EQ(selection.currentIndex().row(), 0);

    bind(msg, path, "SELECT * FROM MESSAGGI WHERE TIPO=3");
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(selection.hasSelection());
}

// The roles a delegate asks for at once give what it would get one by one,
// and the chosen columns follow the fields of each new record source.
TEST_F(GridModelTest, ManyRolesAtOnceMatchOneByOneAcrossRefreshes) {
    DataControl msg;
    DataGridModel model(msg);
    model.setColumns({{"STATO", "Stato"}, {"DATA", "Inviato"}, {"DESTINATARIO", "Destinatario"}});
    const int roles[] = {Qt::FontRole,       Qt::TextAlignmentRole, Qt::ForegroundRole, Qt::CheckStateRole,
                         Qt::DecorationRole, Qt::DisplayRole,       Qt::BackgroundRole, Qt::EditRole};
    auto expectSame = [&](const char* what) {
        for (int row : {0, 1, 2, model.rowCount() - 1})
            for (int column = 0; column < model.columnCount(); ++column) {
                std::vector<QModelRoleData> at;
                for (int role : roles)
                    at.emplace_back(role);
                model.multiData(model.index(row, column), at);
                for (const QModelRoleData& d : at)
                    EXPECT_EQ(d.data(), model.data(model.index(row, column), d.role()))
                        << what << " row " << row << " column " << column << " role " << d.role();
            }
    };
    // The fields come in another order than the grid's columns, so each column has to find its
    // field by name.
    bind(msg, path, "SELECT DESTINATARIO, DATA, STATO FROM MESSAGGI WHERE TIPO=1 ORDER BY DATA DESC");
    expectSame("first source");
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "N0998");
    msg.recordset().moveTo(1);
    msg.recordset().deleteRecord();
    expectSame("a deleted row");
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "#Eliminato");
    bind(msg, path, "SELECT STATO, DESTINATARIO FROM MESSAGGI WHERE TIPO=2 ORDER BY DATA DESC");
    expectSame("second source");
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "N0999");
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "Inviato");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), ""); // no such field now
    std::vector<QModelRoleData> invalid{QModelRoleData(Qt::DisplayRole)};
    // An invalid index belongs to no cell, so the role's value has to stay unset.
    model.multiData({}, invalid);
    EXPECT_FALSE(invalid[0].data().isValid());
}

TEST_F(GridModelTest, AnAppendedRowJoinsTheGrid) {
    DataControl msg;
    DataGridModel model(msg);
    bind(msg, path, "SELECT * FROM MESSAGGI WHERE TIPO=3");
    EXPECT_EQ(model.rowCount(), 0);
    msg.recordset().addNew();
    msg.recordset().setField("DESTINATARIO", "nuovo");
    // TIPO is not set and no refresh follows: the update itself brings the row in.
    msg.recordset().update();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, msg.recordset().fieldIndex("destinatario"))).toString(), "nuovo");
}

TEST_F(GridModelTest, AGridThatOutlivesItsControlShowsNothing) {
    // Held by pointer so that it can be destroyed before the model that refers to it.
    auto msg = std::make_unique<DataControl>();
    DataGridModel model(*msg);
    bind(*msg, path, "SELECT * FROM MESSAGGI WHERE TIPO=1");
    EXPECT_EQ(model.rowCount(), 500);
    msg.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}
