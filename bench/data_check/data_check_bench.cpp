// Usage: bench_data_check [messages] [contacts] [rounds]  (defaults 100000, 50000 and 5)
// Times the start-up data-file check of the desktop over a DBSMS.MDB of
// `messages` messages and a RUBRICA.MDB of `contacts` contacts: the whole
// check as the program runs it, and apart its parts: opening the files and
// probing their tables (what the check did before it read the pages), the
// quick page check it runs, and SQLite's full integrity check for
// comparison. Prints min / median / max of each (target: the whole check
// within 100 ms of the open and probe).

#include "common/module1.h"
#include "desktop/desktop.h"
#include "platform/jet/sqlite_handle.h"
#include "tests/support/temp_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// A schema file that cannot be opened gives an empty string, and the INSERT in fill() then finds
// no table.
QString readSchema(const char* name) {
    QFile f(QStringLiteral(JET_SCHEMA_DIR "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void fill(const QString& path, const char* schema, const QString& insert, int rows) {
    jet::Connection c = jet::Connection::create(path);
    c.exec(readSchema(schema));
    // The recursive query counts i from 1 to rows, so 3 gives 1, 2 and 3, and the INSERT passed in
    // must select from n. It is one statement and therefore one transaction. arg() is applied
    // before the INSERT is appended, which keeps the modulo signs in that text out of its reach.
    c.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) ")
               .arg(rows) +
           insert);
}

struct Figures {
    double min, median, max;
};

// Needs at least one round, since front() and back() are undefined on an empty vector. The median
// is the element at size / 2: the third of 5 sorted times, and for 4 the higher of the middle two.
Figures time(int rounds, const std::function<void()>& work) {
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer clock;
        clock.start();
        work();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

void print(const char* what, const Figures& f) {
    std::printf("%-48s min %7.1f ms  median %7.1f ms  max %7.1f ms\n", what, f.min, f.median, f.max);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // atoi() gives 0 for text that is not a number, and max() raises that and negative values to
    // 1, so there is at least one row and one round.
    const int messages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int contacts = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50000;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    test_support::TempDir dir;
    const QString dbsms = dir.file(QStringLiteral("DBSMS.MDB"));
    const QString rubrica = dir.file(QStringLiteral("RUBRICA.MDB"));
    // Row i = 1 gets TIPO 1 + 1 % 3 = 2, and the following rows go on with 3, 1, 2. Adding i to
    // 1000000 keeps the last part of the number at seven digits up to i = 8999999.
    fill(dbsms, "dbsms.sql",
         QStringLiteral(
             "INSERT INTO MESSAGGI (DATA, DESTINATARIO, CELLULARE, TESTO, MITTENTE, TIPO, TIPOINVIO, "
             "NOTIFICA, STATO, IDINVIO, ERRINVIO) SELECT '2024-03-05 10:00:00', 'Cliente ' || i, "
             "'+39333' || (1000000 + i), 'Gentile cliente, le ricordiamo l''appuntamento di domani "
             "alle 10:30 presso il nostro studio. Messaggio ' || i, 'Studio', 1 + i % 3, 0, 0, "
             "'Consegnato', 'ORD' || i, 0 FROM n"),
         messages);
    // A comparison yields 1 or 0 in SQLite, so SOSPESO is 1 for every seventh contact. ID_CAT runs
    // from 0 to 19 and agrees with the number in CATEGORIA.
    fill(rubrica, "rubrica.sql",
         QStringLiteral(
             "INSERT INTO DESTINATARI (COGNOMENOME, SOCIETA, INDIRIZZO, CAP, LOCALITA, PROVINCIA, "
             "CELLULARE, ID_CAT, CATEGORIA, SOSPESO) SELECT 'Rossi Mario ' || i, 'Societa ' || (i % 500), "
             "'Via Roma ' || i, '20100', 'Milano', 'MI', '+39333' || (1000000 + i), i % 20, "
             "'Categoria ' || (i % 20), i % 7 = 0 FROM n"),
         contacts);
    std::printf("DBSMS.MDB %lld KiB with %d messages, RUBRICA.MDB %lld KiB with %d contacts, %d rounds\n",
                QFile(dbsms).size() / 1024, messages, QFile(rubrica).size() / 1024, contacts, rounds);

    auto probe = [&] {
        for (const QString& path : {dbsms, rubrica}) {
            jet::Connection c = jet::Connection::open(path, jet::Connection::Purpose::Inspect);
            for (const char* table : {"MESSAGGI", "SETUP", "DESTINATARI", "TABELLA", "utenti"})
                try {
                    // Preparing is the whole probe, since SQLite looks the table up at that point;
                    // the statement is never stepped. Both files are asked for all five names, so
                    // a missing table is expected, and its exception is swallowed to let the loop
                    // go on.
                    jet::Statement s(c,
                                     QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(QLatin1String(table)));
                } catch (const std::exception&) {
                }
        }
    };
    auto pragma = [&](const char* sql) {
        for (const QString& path : {dbsms, rubrica}) {
            jet::Connection c = jet::Connection::open(path, jet::Connection::Purpose::Inspect);
            jet::Statement s(c, QString::fromLatin1(sql));
            // SQLite answers these checks with a single row "ok" when it finds nothing wrong, and
            // otherwise with a description. A failure is only printed to stderr, and the timing
            // goes on.
            if (!s.step() || s.columnValue(0).toString() != QLatin1String("ok"))
                std::fprintf(stderr, "%s: %s\n", sql, qPrintable(path));
        }
    };
    common::resetModule1();
    // Built and given its paths once, outside the timed work, so that the last figure covers
    // databaseProblem() alone.
    desktop::Desktop d(dir.path());
    d.setPaths();
    print("open and probe the tables (both files)", time(rounds, probe));
    print("quick_check (both files)", time(rounds, [&] { pragma("PRAGMA quick_check(1)"); }));
    print("integrity_check (both files)", time(rounds, [&] { pragma("PRAGMA integrity_check(1)"); }));
    print("the start-up check as the program runs it", time(rounds, [&] {
              if (!d.databaseProblem().isEmpty())
                  std::fprintf(stderr, "the check refused a sound file\n");
          }));
    return 0;
}
