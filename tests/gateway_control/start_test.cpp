/*
 * Checks the rules that turn text into requests and gateway replies into errors, without a
 * network. Start encodes parameters, cleans phone numbers and maps a reply to an automation error,
 * while errorText and LoadResString supply the messages. A failure is reported twice: as a raised
 * AutomationError, and as a number and description in Start::state(), which outlives the call.
 * Tests that look at that state therefore clear or seed it first.
 */
#include "gateway_control/resources.h"
#include "gateway_control/start.h"
#include "gateway_control/type_library.h"

#include <gtest/gtest.h>

using namespace orvanta;
using automation::AutomationError;

namespace {

// The error CheckGatewayReply raised, or number 0 when it returned.
AutomationError checkReply(const QString& body) {
    try {
        // The reply is judged by returning or throwing, so the helper turns both outcomes into one
        // value the tests can compare.
        Start::CheckGatewayReply(body);
    } catch (const AutomationError& e) {
        return e;
    }
    return AutomationError(0, {}, {});
}

} // namespace

// Letters and digits are escaped too, so "+39" becomes "%2B%33%39". The two hex digits are the
// Windows-1252 code, not UTF-8: the euro sign is the single byte 80. A character outside that code
// page becomes "?", written %3F. The emoji takes two UTF-16 units and so gives %3F twice, and a
// zero character is encoded as %00 instead of ending the text.
TEST(EncodeParam, WritesEveryCharacterAsItsWindows1252Code) {
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {QStringLiteral("+39"), QStringLiteral("%2B%33%39")},
        {QStringLiteral("\t"), QStringLiteral("%09")},
        {QStringLiteral("A1 è"), QStringLiteral("%41%31%20%E8")},
        {QStringLiteral("€"), QStringLiteral("%80")},
        {QStringLiteral("Œž"), QStringLiteral("%8C%9E")},
        {QStringLiteral("ÿ"), QStringLiteral("%FF")},
        {QStringLiteral("Ω"), QStringLiteral("%3F")},
        {QStringLiteral("😀"), QStringLiteral("%3F%3F")},
        {QString(QChar(0)), QStringLiteral("%00")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Start::EncodeParam(in), out) << in.toStdString();
}

// Codes without a row of their own, such as 88 and 90, fall back to 28390, as do "ab" and the
// single character "1". An empty reply has its own number, 28379, which keeps "no answer" apart
// from "unknown answer".
TEST(CheckGatewayReply, MapsEachReplyCode) {
    const std::pair<const char*, int> table[] = {{"89", 28387}, {"93", 28385}, {"94", 28384}, {"95", 28386},
                                                 {"96", 28383}, {"97", 28377}, {"98", 28376}, {"99", 28375},
                                                 {"00", 28389}, {"88", 28390}, {"90", 28390}, {"ab", 28390},
                                                 {"1", 28390},  {"", 28379}};
    for (const auto& [body, number] : table) {
        // Clears what the previous row left behind, so the state checked below comes from this
        // reply.
        Start::clearError();
        const auto e = checkReply(QString::fromLatin1(body));
        EXPECT_EQ(e.number(), number) << body;
        EXPECT_EQ(e.source(), QStringLiteral("Orvanta"));
        EXPECT_EQ(e.description(), errorText(number));
        EXPECT_EQ(Start::state().errCode, number);
        EXPECT_EQ(Start::state().errDescription, errorText(number));
    }
    EXPECT_EQ(checkReply(QStringLiteral("97")).description(),
              QStringLiteral("SMS gateway: insufficient credit"));
}

// A success does not clear an earlier error: the seeded 5 and "earlier" are still there after
// "01". Callers that want a clean state must call clearError first. Text between the pre markers
// is stored as the description even on success, with the code left at 0.
TEST(CheckGatewayReply, SuccessLeavesTheErrorStateOrTakesTheGatewayText) {
    Start::state().errCode = 5;
    Start::state().errDescription = QStringLiteral("earlier");
    EXPECT_EQ(checkReply(QStringLiteral("01")).number(), 0);
    EXPECT_EQ(Start::state().errCode, 5);
    EXPECT_EQ(Start::state().errDescription, QStringLiteral("earlier"));
    Start::clearError();
    EXPECT_EQ(checkReply(QStringLiteral("01 <pre>Avviso</pre>")).number(), 0);
    EXPECT_EQ(Start::state().errCode, 0);
    EXPECT_EQ(Start::state().errDescription, QStringLiteral("Avviso"));
}

TEST(CheckGatewayReply, GatewayTextBecomesTheDescription) {
    // Spaces at both ends are trimmed, while the two spaces between the words stay. The number
    // still comes from the code 00.
    auto e = checkReply(QStringLiteral("00 <pre>  credito  scaduto </pre>"));
    EXPECT_EQ(e.number(), 28389);
    EXPECT_EQ(e.description(), QStringLiteral("credito  scaduto"));
    EXPECT_EQ(Start::state().errDescription, QStringLiteral("credito  scaduto"));
    // Markers out of place or empty give the resource text, never a failure.
    for (const char* body :
         {"97</pre><pre>x", "97<pre></pre>", "97<pre>", "97 </pre>", "97<pre><pre>x</pre>"}) {
        e = checkReply(QString::fromLatin1(body));
        EXPECT_EQ(e.number(), 28377) << body;
    }
    // Here some text does stand between the markers, and the second opening marker does not become
    // part of it.
    EXPECT_EQ(checkReply(QStringLiteral("97<pre><pre>x</pre>")).description(), QStringLiteral("x"));
}

TEST(RaiseLastError, CopiesTheErrorAndRaisesItAsOrvanta) {
    try {
        // The source "Other" is replaced, while the number and description are kept.
        Start::RaiseLastError(AutomationError(13, QStringLiteral("Other"), QStringLiteral("Type mismatch")));
        // Reached when the call returns instead of throwing. FAIL leaves the test by a return, so
        // the catch below does not swallow it.
        FAIL();
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.number(), 13);
        EXPECT_EQ(e.source(), QStringLiteral("Orvanta"));
        EXPECT_EQ(Start::state().errCode, 13);
        EXPECT_EQ(Start::state().errDescription, QStringLiteral("Type mismatch"));
    }
    // A number ErrCode cannot hold turns into Overflow.
    try {
        Start::RaiseLastError(AutomationError(-2147221005, QStringLiteral("x"), QStringLiteral("y")));
        FAIL();
    } catch (const AutomationError& e) {
        // The raised number and the stored code change together, so a caller sees 6 whichever of
        // the two it reads.
        EXPECT_EQ(e.number(), 6);
        EXPECT_EQ(Start::state().errCode, 6);
    }
}

// The number is trimmed, a leading "00" becomes "+", and a missing "+" is added. The result is
// then judged with its "+" counted: 10 and 15 characters pass, 4 and 16 do not, and inner spaces
// or letters fail at lengths that would pass.
TEST(NormalizePhoneGsm, RewritesAndValidates) {
    struct Case {
        const char* in;
        const char* out;
        bool valid;
    } cases[] = {{"00393331234567", "+393331234567", true},
                 {"3933312345", "+3933312345", true},
                 {"123", "+123", false},
                 {"+39 333 12345", "+39 333 12345", false},
                 {"  +393331234  ", "+393331234", true},
                 {"123456789012345", "+123456789012345", false}, // 16 characters
                 {"12345678901234", "+12345678901234", true},    // 15 characters
                 {"", "+", false},
                 {"+39abc4567", "+39abc4567", false}};
    for (const Case& c : cases) {
        // The argument is changed in place, and the rewriting stays even when the result is false:
        // "123" comes back as "+123". A caller that needs the original text must copy it first.
        QString phone = QString::fromLatin1(c.in);
        EXPECT_EQ(Start::NormalizePhoneGsm(phone), c.valid) << c.in;
        EXPECT_EQ(phone, QString::fromLatin1(c.out));
    }
}

// Semicolon, comma, colon, tab and the pair CR LF are removed, in place. A CR or LF on its own
// stays, so "1\r2\n3\t4" loses just the tab and becomes "1\r2\n34".
TEST(StripSeparators, RemovesTheSeparatorsButLoneLineBreaks) {
    QString a = QStringLiteral("12;34,56:78");
    EXPECT_TRUE(Start::StripSeparators(a));
    EXPECT_EQ(a, QStringLiteral("12345678"));
    QString b = QStringLiteral("1234\r\n");
    Start::StripSeparators(b);
    EXPECT_EQ(b, QStringLiteral("1234"));
    QString c = QStringLiteral("1\r2\n3\t4");
    Start::StripSeparators(c);
    EXPECT_EQ(c, QStringLiteral("1\r2\n34"));
}

TEST(Resources, ErrorTextsHaveTheirResourceNumbers) {
    EXPECT_EQ(LoadResString(1001), QStringLiteral("SMS gateway: generic error"));
    EXPECT_EQ(errorText(ORVANTA_ERROR_NETWORK), QStringLiteral("SMS gateway: unable to connect to server"));
    EXPECT_EQ(errorText(ORVANTA_EVENT_KEYRECIVE_REQUEST), QStringLiteral("SMS gateway: Request KeyRecive"));
    // These ids have no text, and looking them up gives an empty string instead of an error.
    for (int id : {1007, 1008, 1009, 1000, 1019})
        EXPECT_TRUE(LoadResString(id).isEmpty()) << id;
    // Walks 18 numbers and leaves out 28380 to 28382, so 15 must have a text with the common
    // prefix. The gap is as wide as the run of empty ids 1007 to 1009 above.
    for (int n = 28374; n <= 28391; ++n) {
        if (n >= 28380 && n <= 28382)
            continue;
        EXPECT_TRUE(errorText(n).startsWith(QStringLiteral("SMS gateway: "))) << n;
    }
}
