/*
 * Drives the automation host from outside: a script goes to its standard input, and the answer
 * lines on its standard output are compared with what the protocol promises. The Host fixture
 * first registers the control into a registry in a temporary folder, then run() starts a fresh
 * host process per script with that environment. A line starting with "=" carries a value, "!" an
 * automation error, "?" a line the host could not carry out, and "event" an event raised by an
 * object. ScriptHost's formatting functions are also called directly, without a process.
 */
#include "tests/support/build_paths.h"
#include "tests/support/gateway_sim_process.h"
#include "tests/support/temp_dir.h"
#include "tools/automation-host/script_host.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using test_support::bin;
using test_support::buildDir;

// Registers the control into a registry of this test's own and runs the host
// on a script, returning its answer lines.
class Host : public ::testing::Test {
protected:
    // Runs before each fixture test. The three variables point into this test's own folder, so
    // neither the user's registry nor settings are touched. Registration must succeed first, since
    // "new" finds the class through that registry; a failed ASSERT here skips the test body.
    void SetUp() override {
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("REGISTRY_FILE"), dir_.file(QStringLiteral("registry.ini")));
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path());
        env_.insert(QStringLiteral("ORVANTA_CONFIG"), dir_.file(QStringLiteral("Orvanta.ini")));
        QProcess reg;
        reg.setProcessEnvironment(env_);
        reg.start(bin(QStringLiteral("regsvr")), {bin(QStringLiteral("libOrvanta.so"))});
        ASSERT_TRUE(reg.waitForFinished(30000));
        ASSERT_EQ(reg.exitCode(), 0) << reg.readAllStandardError().toStdString();
    }
    // Uses EXPECT because ASSERT needs a function that returns void. env_ is read at the call, so
    // a test may add variables to it beforehand.
    QStringList run(const QString& script) {
        QProcess host;
        host.setProcessEnvironment(env_);
        host.start(bin(QStringLiteral("automation-host")), {});
        EXPECT_TRUE(host.waitForStarted(30000));
        host.write(script.toUtf8());
        // Closing the channel marks the end of the script; without it the host would go on waiting
        // for input and the wait below would run out.
        host.closeWriteChannel();
        EXPECT_TRUE(host.waitForFinished(30000));
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), 0);
        // Empty pieces are dropped, so the final newline adds no entry to the list.
        return QString::fromUtf8(host.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    test_support::TempDir dir_;
    QProcessEnvironment env_;
};

} // namespace

TEST_F(Host, AnswersEachCommandOfAScript) {
    // The comment and the blank line get no answer, and neither does the loop, since the queue is
    // empty: 22 script lines give 17 answers. Setting a wrong ZMRcode still answers "ok"; the
    // error is then read from ErrCode and ErrDescription. A doubled quote inside a string stands
    // for one quote.
    const QStringList out = run(QStringLiteral("' a comment\n"
                                               "\n"
                                               "new ctl Orvanta.OrvantaActiveX\n"
                                               "put ctl.UserName = \"ma\"\"rio\"\n"
                                               "get ctl.UserName\n"
                                               "get ctl.#0x68030012\n"
                                               "put ctl.ZMRcode = \" ABCDE12345 \"\n"
                                               "get ctl.ErrCode\n"
                                               "get ctl.ErrDescription\n"
                                               "put ctl.TestMode = True\n"
                                               "get ctl.TestMode\n"
                                               "let q = ctl.MessagesToSend\n"
                                               "get q.Count\n"
                                               "get q\n"
                                               "get ctl.ReceptionKeys\n"
                                               "call q.SendMessage\n"
                                               "call q.Item(1)\n"
                                               "for m in ctl.MessagesToSend\n"
                                               "get m.Text\n"
                                               "next\n"
                                               "release q\n"
                                               "release ctl\n"));
    EXPECT_EQ(out, (QStringList{"ok", "ok", "= \"ma\"\"rio\"", "= \"1.2.0\"", "ok", "= 28384",
                                "= \"SMS gateway: wrong ZMR Code\"", "ok", "= True", "ok", "= 0",
                                "? expected NAME.MEMBER", "= Nothing", "= False", "= Nothing", "ok", "ok"}));
}

TEST_F(Host, UnreadableLinesAndUnknownNamesAnswerWithAReason) {
    // Thirteen lines, thirteen answers, so out[i] belongs to line i of the script. A bad line does
    // not end the run: the control created by the fourth line serves the ones after it.
    const QStringList out = run(QStringLiteral("frobnicate\n"
                                               "get nobody.Version\n"
                                               "new ctl No.Such.Class\n"
                                               "new ctl Orvanta.OrvantaActiveX\n"
                                               "put ctl.UserName = \"unterminated\n"
                                               "get ctl.Bogus\n"
                                               "get ctl.#0xZZ\n"
                                               "put ctl.UserName\n"
                                               "put ctl.EncryptSSL = \"forse\"\n"
                                               "get ctl.ErrCode(1,,\"x\")\n"
                                               "release nobody\n"
                                               "next\n"
                                               "for x in ctl.MessagesToSend\n"));
    ASSERT_EQ(out.size(), 13);
    EXPECT_EQ(out[0], QStringLiteral("? unknown command \"frobnicate\""));
    EXPECT_TRUE(out[1].startsWith(QStringLiteral("? unknown name")));
    // An unknown class is an automation error with its number, unlike the unknown name above it,
    // which the host rejects by itself.
    EXPECT_TRUE(out[2].startsWith(QStringLiteral("! 429 ")));
    EXPECT_EQ(out[3], QStringLiteral("ok"));
    EXPECT_EQ(out[4], QStringLiteral("? unterminated string"));
    EXPECT_TRUE(out[5].startsWith(QStringLiteral("! 438 Orvanta: ")));
    EXPECT_TRUE(out[6].startsWith(QStringLiteral("? bad dispatch number")));
    EXPECT_TRUE(out[7].startsWith(QStringLiteral("? ")));
    EXPECT_EQ(out[8], QStringLiteral("! 13 Orvanta: Type mismatch"));
    // An argument list with an omitted middle argument is accepted, and the property still gives
    // its value.
    EXPECT_EQ(out[9], QStringLiteral("= 0"));
    EXPECT_TRUE(out[10].startsWith(QStringLiteral("? unknown name")));
    EXPECT_EQ(out[11], QStringLiteral("? next without for"));
    // The missing "next" shows only at the end of the input, so this is the last answer.
    EXPECT_EQ(out[12], QStringLiteral("? for without next"));
}

TEST_F(Host, SurvivesArbitraryInput) {
    QString junk;
    // The junk is computed, not random, so a failure repeats. Each round adds a malformed "get"
    // and a run of one printable character from 0x20 to 0x7E: for i = 2 the lines are "get
    // ctl.**#15838" and "^^".
    for (int i = 0; i < 300; ++i) {
        junk += QStringLiteral("get ctl.") + QString(i % 7, QChar(u'(' + i % 5)) + QStringLiteral("#") +
                QString::number(i * 7919) + u'\n';
        junk += QString(i, QChar(char16_t(0x20 + (i * 31) % 0x5F))) + u'\n';
    }
    const QStringList out = run(QStringLiteral("new ctl Orvanta.OrvantaActiveX\n") + junk);
    EXPECT_EQ(out.first(), QStringLiteral("ok"));
    // The wording of the answers is left open; what counts is that each line has a known form and,
    // through run(), that the host exits normally.
    for (const QString& line : out)
        EXPECT_TRUE(line.startsWith(u'=') || line.startsWith(u'!') || line.startsWith(u'?') ||
                    line == QLatin1String("ok"))
            << line.toStdString();
}

TEST_F(Host, OpensThePagesAndTheAboutBoxWithoutAPersonInScriptedRuns) {
    const QString log = dir_.file(QStringLiteral("boxes.jsonl"));
    // Must be set before run(), which hands env_ to the process. Boxes are then answered from the
    // list and logged to the file: the first answer, 1, cancels the first page box and the second,
    // 0, confirms the next.
    env_.insert(QStringLiteral("FORMS_NONINTERACTIVE"), log);
    env_.insert(QStringLiteral("FORMS_ANSWERS"), QStringLiteral("1,0"));
    const QStringList out = run(QStringLiteral("new ctl Orvanta.OrvantaActiveX\n"
                                               "put ctl.UserName = \"mario\"\n"
                                               "pages ctl\n"
                                               "pages ctl\n"
                                               "call ctl.ShowAboutBox\n"
                                               "get ctl.UserName\n"
                                               "pages nobody\n"
                                               "let q = ctl.MessagesToSend\n"
                                               "pages q\n"));
    ASSERT_EQ(out.size(), 9);
    // "pages" answers "ok" whether the box was cancelled or confirmed; the difference is visible
    // only in the log below.
    EXPECT_EQ(out.mid(0, 6), (QStringList{"ok", "ok", "ok", "ok", "= Empty", "= \"mario\""}));
    EXPECT_TRUE(out[6].startsWith(QStringLiteral("? unknown name")));
    EXPECT_EQ(out[7], QStringLiteral("ok"));
    // A queue has no pages to show, so asking for them is an automation error and not an unknown
    // name.
    EXPECT_TRUE(out[8].startsWith(QStringLiteral("! 445 "))) << out[8].toStdString();

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // At least three, because splitting a text that ends in a newline leaves an empty piece at the
    // end.
    ASSERT_GE(lines.size(), 3);
    const QJsonObject cancelled = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(cancelled[QStringLiteral("kind")].toString(), QStringLiteral("choice"));
    EXPECT_EQ(cancelled[QStringLiteral("title")].toString(), QStringLiteral("Proprietà di OrvantaActiveX"));
    EXPECT_EQ(cancelled[QStringLiteral("text")].toString(), QStringLiteral("Orvanta, Strumenti"));
    EXPECT_EQ(cancelled[QStringLiteral("answer")].toString(), QStringLiteral("Cancel"));
    EXPECT_EQ(QJsonDocument::fromJson(lines[1]).object()[QStringLiteral("answer")].toString(),
              QStringLiteral("OK"));
    // The third box comes after the two listed answers are used up, and it is still logged without
    // waiting for a person.
    const QJsonObject about = QJsonDocument::fromJson(lines[2]).object();
    EXPECT_EQ(about[QStringLiteral("kind")].toString(), QStringLiteral("msgbox"));
    EXPECT_EQ(about[QStringLiteral("title")].toString(), QStringLiteral("Orvanta ActiveX"));
    EXPECT_TRUE(about[QStringLiteral("text")].toString().contains(QStringLiteral("Versione 1.2.0")));
}

// Needs no registry or process, so it is a plain TEST. Numbers use a point and dates put the year
// first, unlike the Italian texts of the vbrt functions.
TEST(ScriptHostFormat, WritesValuesAsTheProtocolSays) {
    using automation::Variant;
    EXPECT_EQ(ScriptHost::format(Variant()), QStringLiteral("Empty"));
    EXPECT_EQ(ScriptHost::format(Variant::null()), QStringLiteral("Null"));
    EXPECT_EQ(ScriptHost::format(Variant::fromDouble(2.5)), QStringLiteral("2.5"));
    EXPECT_EQ(ScriptHost::format(Variant::fromDouble(1e20)), QStringLiteral("1E+20"));
    EXPECT_EQ(ScriptHost::format(Variant::integer(-3)), QStringLiteral("-3"));
    EXPECT_EQ(ScriptHost::format(Variant::boolean(false)), QStringLiteral("False"));
    EXPECT_EQ(ScriptHost::format(Variant::string(QStringLiteral("a\"b"))), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(ScriptHost::format(Variant::date(QDateTime(QDate(2026, 12, 18), QTime(9, 5)))),
              QStringLiteral("2026-12-18 09:05:00"));
}

TEST_F(Host, PrintsEventsAndLoopsOverCollections) {
    QProcess reg;
    reg.setProcessEnvironment(env_);
    // The second registration goes into the same registry, next to the control that SetUp() put
    // there.
    reg.start(bin(QStringLiteral("regsvr")), {buildDir() + QStringLiteral("/tests/libticker_server.so")});
    ASSERT_TRUE(reg.waitForFinished(30000));
    ASSERT_EQ(reg.exitCode(), 0);
    // Tick(2) raises two events, printed before the answer of the call that caused them. While
    // "same" is also held, the call by dispatch number 1 still prints its event once. The loop
    // body reads t.Item(1), not x, so three answers of 10 show that the loop ran three times.
    const QStringList out = run(QStringLiteral("new t Test.Ticker\n"
                                               "call t.Tick(2)\n"
                                               "let same = t.Self\n"
                                               "call t.#1(1)\n"
                                               "release same\n"
                                               "for x in t.Self\n"
                                               "get t.Item(1)\n"
                                               "next\n"
                                               "release t\n"));
    EXPECT_EQ(out, (QStringList{"ok", "event Ticked 0", "event Ticked 1", "= Empty", "ok", "event Ticked 0",
                                "= Empty", "ok", "= 10", "= 10", "= 10", "ok"}));
}

TEST_F(Host, DrivesTheSendQueueAgainstTheSimulator) {
    const QString serial = QStringLiteral("SERIALE0123456789ABC");
    // Starts with a credit of 10, which the last check of this test counts down from.
    test_support::GatewaySimProcess sim({QStringLiteral("--user"), QStringLiteral("mario"),
                                         QStringLiteral("--password"), QStringLiteral("segreto"),
                                         QStringLiteral("--credit"), QStringLiteral("10"),
                                         QStringLiteral("--serial"), serial});
    ASSERT_TRUE(sim.ready());
    QFile ini(dir_.file(QStringLiteral("Orvanta.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Points the control at the simulator's HTTPS port and names the simulator's certificate as CA
    // file, so that its TLS connection can be verified.
    ini.write(
        ("[Gateway]\nHost=" + sim.host(true) + "\nSerial=" + serial + "\nCAFile=" + sim.certPath() + "\n")
            .toUtf8());
    // Flushes the settings to disk before the host process reads them.
    ini.close();
    // The group call queues three messages, one per number, and AddMessage a fourth. The third
    // repeats the first number: it keeps its place in the queue but has status -2 even before
    // sending. q and ctl.MessagesToSend are used in turn and reach the same queue.
    const QStringList out =
        run(QStringLiteral("new ctl Orvanta.OrvantaActiveX\n"
                           "put ctl.AutomaticProxy = False\n"
                           "put ctl.UserName = \"mario\"\n"
                           "put ctl.Password = \"segreto\"\n"
                           "let q = ctl.MessagesToSend\n"
                           "call q.AddGroupMessage([\"+393331111111\", \"+393332222222\", "
                           "\"+393331111111\"], \"Ciao\", \"Studio\")\n"
                           "call q.AddMessage(\"+393333333333\", \"Altro\", \"Studio\", "
                           "#2030-03-14 09:30#)\n"
                           "get q.Count\n"
                           "get q(2).PhoneGsm\n"
                           "get ctl.MessagesToSend.Item(3).Status\n"
                           "call q.SendMessage\n"
                           "for m in q\n"
                           "get m.Status\n"
                           "get m.OrderID.Count\n"
                           "next\n"
                           "get q.CountMessageForward\n"
                           "call ctl.MessagesToSend.Clear\n"
                           "call ctl.MessagesToSend.AddMessage(\"+393331111111\", \"x\", "
                           "\"Studio\")\n"
                           "call ctl.MessagesToSend.SendMessage\n"
                           "call q.AddGroupMessage([], \"Ciao\", \"Studio\")\n"
                           "call q.AddGroupMessage([\"+39333\",], \"Ciao\", \"Studio\")\n"
                           "release q\n"
                           "release ctl\n"));
    // In the loop each message answers with its status and its OrderID count. The repeated one
    // gives -2 and error 91, as it has no OrderID object, so three of the four are forwarded.
    // Progress runs from 0 to 3 in both sends, for four queued messages and for one, so it does
    // not count messages. Column 29 is the "]" after the stray comma, counted in the text that
    // follows "call ".
    EXPECT_EQ(out, (QStringList{"ok",
                                "ok",
                                "ok",
                                "ok",
                                "ok",
                                "= True",
                                "= True",
                                "= 4",
                                "= \"+393332222222\"",
                                "= -2",
                                "event ProgresSend 0",
                                "event ProgresSend 1",
                                "event ProgresSend 2",
                                "event ProgresSend 3",
                                "= True",
                                "= 3",
                                "= 1",
                                "= 3",
                                "= 1",
                                "= -2",
                                "! 91 : Object variable or With block variable not set",
                                "= 3",
                                "= 1",
                                "= 3",
                                "= Empty",
                                "= True",
                                "event ProgresSend 0",
                                "event ProgresSend 1",
                                "event ProgresSend 2",
                                "event ProgresSend 3",
                                "= True",
                                "! 9 Orvanta: Subscript out of range",
                                "? expected a value in the list at column 29",
                                "ok",
                                "ok"}));
    // Three messages in the first send and one in the second: 10 - 3 - 1 = 6. The repeated number
    // costs nothing, while the message dated 2030 is charged at once.
    EXPECT_DOUBLE_EQ(sim.credit(QStringLiteral("mario")), 6);
}

// Every answer is one line, and a string answer read back as a value is the
// same text: the host's own output can be fed to it again.
TEST_F(Host, StringsWithAnyCharacterComeBackWholeOnOneLine) {
    // Picked to break a line-based protocol: zero characters, line ends, quotes, text that looks
    // like a Chr() expression, and lone surrogates, for which the UTF-8 used by run() has no form.
    const QString texts[] = {
        QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
        QString(QChar(0)),
        QStringLiteral("riga 1\r\nriga 2\ttab\x7f"),
        QStringLiteral("\"quoted\" & Chr(0)"),
        QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00),
        QStringLiteral("caff\u00e8 \U0001F600"),
        QString(),
    };
    QString script = QStringLiteral("new ctl Orvanta.OrvantaActiveX\n");
    for (const QString& text : texts)
        script += QStringLiteral("put ctl.Proxy = ") + ScriptHost::quoted(text) +
                  QStringLiteral("\nget ctl.Proxy\n");
    const QStringList out = run(script);
    // One answer for "new" and two per text; a line end leaking out of a string would raise the
    // count and shift the pairs. Text i has its "put" answer at 1 + 2i and its "get" answer at 2 +
    // 2i.
    ASSERT_EQ(out.size(), 1 + 2 * qsizetype(std::size(texts)));
    for (qsizetype i = 0; i < qsizetype(std::size(texts)); ++i) {
        EXPECT_EQ(out[1 + 2 * i], QStringLiteral("ok"));
        EXPECT_EQ(out[2 + 2 * i], QStringLiteral("= ") + ScriptHost::quoted(texts[i]));
    }
    // A zero character is written as a Chr() term joined with "&". A text made of that alone gets
    // no empty quotes around it, while an empty text is a pair of quotes.
    EXPECT_EQ(ScriptHost::quoted(texts[0]), QStringLiteral("\"a\" & Chr(0) & \"b\""));
    EXPECT_EQ(ScriptHost::quoted(texts[1]), QStringLiteral("Chr(0)"));
    EXPECT_EQ(ScriptHost::quoted(texts[6]), QStringLiteral("\"\""));
}

TEST_F(Host, NestingBeyondTheLimitIsRefusedAndTheHostGoesOn) {
    // list(2) is "[[1]]".
    auto list = [](int depth) { return QString(depth, u'[') + u'1' + QString(depth, u']'); };
    // Opens the given number of loops and then closes them: loops(2) is two "for" lines followed
    // by two "next" lines.
    auto loops = [](int depth) {
        QString s;
        for (int i = 0; i < depth; ++i)
            s += QStringLiteral("for m in ctl.MessagesToSend\n");
        for (int i = 0; i < depth; ++i)
            s += QStringLiteral("next\n");
        return s;
    };
    // Goes to the limit of 64 and then far past it, for lists and for loops. The huge depths would
    // exhaust the stack of a parser that recursed without a limit, and the last command shows that
    // the same process still answers.
    const QStringList out =
        run(QStringLiteral("new ctl Orvanta.OrvantaActiveX\n") + QStringLiteral("get ctl.ErrCode(") +
            list(64) + QStringLiteral(")\n") + QStringLiteral("get ctl.ErrCode(") + list(100000) +
            QStringLiteral(")\n") + loops(64) + loops(20000) + QStringLiteral("put ctl.Proxy = Chr(128)\n") +
            QStringLiteral("get ctl.Version\n"));
    // The 64 loops print nothing, as the queue is empty. The 20000 loops give a single answer:
    // their "next" lines are consumed with the refused block and do not come back as "next without
    // for".
    EXPECT_EQ(out,
              (QStringList{"ok", "= 0", "? lists nested deeper than 64", "? for blocks nested deeper than 64",
                           "? Chr takes a whole number from 0 to 127", "= \"1.2.0\""}));
}
