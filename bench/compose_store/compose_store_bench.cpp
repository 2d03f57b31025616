// Storing one message for 10,000 recipients (the compose window's "Avanti >>"
// in phase two, through a data control as the main window's MSG) against a
// bare sqlite3 insert of the same rows: one prepared statement, one
// transaction, the same journal and flush settings. Each round times both
// side by side on the same file; the report gives min/median/max of each and
// of their ratio (the target is at most 3). Exit status 1 when the median
// ratio is over 3. With --grid a shown grid lists the outbox while it fills,
// as in the main window.
#include "common/module1.h"
#include "desktop/compila.h"
#include "platform/forms/scripted_boxes.h"
#include "platform/jet/data_grid_model.h"
#include "platform/jet/sqlite_handle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRecipients = 10000;
constexpr int kRounds = 7;
const char* const kText = "Gentile cliente, il suo ordine è pronto per il ritiro presso il nostro ufficio.";

QString readSchema(const char* name) {
    QFile f(QStringLiteral(JET_SCHEMA_DIR "/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the schema %s", name);
    return QString::fromUtf8(f.readAll());
}

void makeFiles(const QString& dbsms, const QString& rubrica) {
    jet::Connection::create(dbsms).exec(readSchema("dbsms.sql"));
    jet::Connection c = jet::Connection::create(rubrica);
    c.exec(readSchema("rubrica.sql"));
    c.exec("INSERT INTO TABELLA (ID, DESCRIZIONE, TIPO) VALUES (1, 'Tutti', 1)");
    c.exec("BEGIN");
    jet::Statement ins(c,
                       "INSERT INTO DESTINATARI (COGNOMENOME, CELLULARE, ID_CAT, SOSPESO) VALUES (?,?,1,0)");
    for (int i = 0; i < kRecipients; ++i) {
        ins.bind(1, QStringLiteral("Cognome%1 Nome").arg(i));
        ins.bind(2, QStringLiteral("+39333%1").arg(i, 7, 10, QChar('0')));
        ins.step();
        ins.reset();
    }
    c.exec("COMMIT");
}

void emptyOutbox(const QString& dbsms) {
    jet::Connection::open(dbsms).exec("DELETE FROM MESSAGGI");
}

// The compose window's store, timed from "Avanti >>" to the rows in the file.
double storeThroughCompila(const QString& folder, bool grid) {
    desktop::Compila c(folder);
    c.load();
    int category = -1;
    for (size_t i = 0; i < c.rub().size(); ++i)
        if (c.rub()[i].category && c.rub()[i].name == u"Tutti")
            category = int(i);
    c.addSelected(category);
    if (c.destCount() != kRecipients || !c.forward())
        qFatal("the recipients list holds %d rows", c.destCount());
    c.text = QString::fromUtf8(kText);
    c.sender = QStringLiteral("Studio");
    jet::DataControl msg;
    // As the main window's outbox pane shows MSG while the compose window
    // stores through it.
    std::unique_ptr<QTableView> view;
    if (grid) {
        view = std::make_unique<QTableView>();
        auto* model = new jet::DataGridModel(msg, view.get());
        model->setColumns({{QStringLiteral("DESTINATARIO"), QStringLiteral("Destinatario")},
                           {QStringLiteral("CELLULARE"), QStringLiteral("Cellulare")}});
        view->setModel(model);
        view->show();
    }
    QElapsedTimer t;
    t.start();
    if (c.store(msg) != desktop::Compila::StoreResult::Stored)
        qFatal("the message was not stored");
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (msg.recordset().recordCount() != kRecipients)
        qFatal("the outbox holds %d rows", msg.recordset().recordCount());
    return ms;
}

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("sqlite: %s", sqlite3_errmsg(db));
}

// The same rows with nothing but sqlite3.
double storeBare(const QString& dbsms) {
    const QByteArray text = QByteArray(kText);
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(dbsms.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; BEGIN", nullptr, nullptr,
                       nullptr),
          db);
    sqlite3_stmt* ins = nullptr;
    check(
        sqlite3_prepare_v2(db,
                           "INSERT INTO MESSAGGI (DATA, DESTINATARIO, CELLULARE, TESTO, MITTENTE, NOTIFICA, "
                           "TIPO, TIPOINVIO) VALUES (?,?,?,?,?,0,1,0)",
                           -1, &ins, nullptr),
        db);
    const QByteArray now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toUtf8();
    for (int i = 0; i < kRecipients; ++i) {
        const QByteArray name = QStringLiteral("Cognome%1 Nome").arg(i).toUtf8();
        const QByteArray number = QStringLiteral("+39333%1").arg(i, 7, 10, QChar('0')).toUtf8();
        sqlite3_bind_text(ins, 1, now.constData(), int(now.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, number.constData(), int(number.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 5, "Studio", 6, SQLITE_STATIC);
        check(sqlite3_step(ins), db);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    return double(t.nsecsElapsed()) / 1e6;
}

struct Stats {
    double min, median, max;
};

Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool grid = app.arguments().contains(QStringLiteral("--grid"));
    QTemporaryDir dir;
    const QString dbsms = dir.filePath("DBSMS.MDB");
    const QString rubrica = dir.filePath("RUBRICA.MDB");
    makeFiles(dbsms, rubrica);
    common::resetModule1();
    common::initSharedState(dir.path());
    common::Module1& m = common::module1();
    m.CONNECT_DB = QStringLiteral("ACCESS");
    m.PATH_RUBRICA = rubrica;
    m.PATH_DBSMS = dbsms;
    forms::ScriptedBoxes boxes; // a box would mean a failure: none may wait for a person

    std::vector<double> compila, bare, ratio;
    for (int round = 0; round < kRounds; ++round) {
        emptyOutbox(dbsms);
        const double a = storeThroughCompila(dir.path(), grid);
        emptyOutbox(dbsms);
        const double b = storeBare(dbsms);
        compila.push_back(a);
        bare.push_back(b);
        ratio.push_back(a / b);
    }
    const Stats c = stats(compila), b = stats(bare), r = stats(ratio);
    std::printf("storing one message for %d recipients%s, %d rounds (min / median / max)\n", kRecipients,
                grid ? " into a shown grid" : "", kRounds);
    std::printf("  compose window store: %8.1f / %8.1f / %8.1f ms\n", c.min, c.median, c.max);
    std::printf("  bare sqlite3 insert:  %8.1f / %8.1f / %8.1f ms\n", b.min, b.median, b.max);
    std::printf("  ratio:                %8.2f / %8.2f / %8.2f (target at most 3)\n", r.min, r.median, r.max);
    if (boxes.count() != 0)
        std::printf("  boxes shown: %d\n", int(boxes.count()));
    return r.median <= 3.0 ? 0 : 1;
}
