/*
 * Pins down the rules a message applies to its phone number, sender, date and text, and those of
 * the list that holds order identifiers. Setters clean their input and store the outcome; the
 * phone, sender and date setters can also turn Status from incomplete to an error code. The text
 * setter splits what it keeps into parts, which NumSMS reports. Some values are read through typed
 * C++ getters, others through get(), which invokes a property by name as an automation client
 * would. Reading Sender that way also resets the error state shared through Start.
 */
#include "gateway_control/quor_send_message.h"
#include "gateway_control/quor_send_order_id.h"
#include "gateway_control/start.h"
#include "platform/automation/enumerator.h"
#include "platform/vbrt/regional.h"

#include <gtest/gtest.h>

using namespace orvanta;
using automation::InvokeKind;
using automation::Variant;

namespace {

// Day zero of automation dates at midnight, the value a message takes to mean "send immediately".
// It is a fixed marker, not the current time.
const QDateTime kNow(QDate(1899, 12, 30), QTime(0, 0));

// Fills all four fields, in the order phone, sender, date, text, so that a test can spoil one or
// several of them and look at the resulting status.
std::shared_ptr<QuorSendMessage> validated(const QString& phone, const QString& sender,
                                           const QDateTime& when = kNow,
                                           const QString& text = QStringLiteral("Ciao")) {
    auto m = QuorSendMessage::create();
    m->SetPhoneGsm(phone);
    m->SetSender(sender);
    m->SetDateTime(when);
    m->SetText(text);
    return m;
}

Variant get(const std::shared_ptr<automation::DispatchObject>& o, const char* name,
            automation::Args args = {}) {
    return o->invoke(QString::fromLatin1(name), InvokeKind::PropertyGet, args);
}

} // namespace

TEST(SendMessage, StartsIncomplete) {
    auto m = QuorSendMessage::create();
    EXPECT_EQ(m->Status(), ORVANTA_MESSAGESEND_INCOMPLETE);
    // No text has been set yet; once SetText has run, even an empty text counts as one part.
    EXPECT_EQ(m->NumSMS(), 0);
    EXPECT_EQ(m->GroupNumber(), -1);
    EXPECT_EQ(get(m, "OrderID").toObject(), nullptr);
    EXPECT_EQ(get(m, "PhoneGsm").toString(), QString());
}

struct PhoneCase {
    const char* given;
    const char* stored;
    int status;
};

// Outer blanks are dropped before the check, but inner blanks and semicolons are still there when
// it runs. So "+39 333 1234567" is stored as "+393331234567", a good number, and yet reported as
// an error. A leading "00" becomes "+", and a number with neither gets a "+". Unlike a refused
// sender, a refused number is still stored.
TEST(SendMessage, NumberIsCheckedBeforeItsSeparatorsGo) {
    const PhoneCase cases[] = {
        {"+393331234567", "+393331234567", ORVANTA_MESSAGESEND_INCOMPLETE},
        {"00393331234567", "+393331234567", ORVANTA_MESSAGESEND_INCOMPLETE},
        {"393331234567", "+393331234567", ORVANTA_MESSAGESEND_INCOMPLETE},
        {"  +393331234567 ", "+393331234567", ORVANTA_MESSAGESEND_INCOMPLETE},
        {"+393331234567;", "+393331234567", ORVANTA_MESSAGESEND_ERRPHONEGSM},
        {"+39 333 1234567", "+393331234567", ORVANTA_MESSAGESEND_ERRPHONEGSM},
        {"+3933312345678901", "+3933312345678901", ORVANTA_MESSAGESEND_ERRPHONEGSM}, // 17 characters
        {"+393331234567890", "+393331234567890", ORVANTA_MESSAGESEND_ERRPHONEGSM},   // 16 characters
        {"+39333123456789", "+39333123456789", ORVANTA_MESSAGESEND_INCOMPLETE},      // 15 characters
        {"12345", "+12345", ORVANTA_MESSAGESEND_ERRPHONEGSM},
        {"abcdefgh", "+abcdefgh", ORVANTA_MESSAGESEND_ERRPHONEGSM},
        {"", "+", ORVANTA_MESSAGESEND_ERRPHONEGSM},
    };
    for (const auto& c : cases) {
        auto m = QuorSendMessage::create();
        m->SetPhoneGsm(QString::fromUtf8(c.given));
        EXPECT_EQ(m->PhoneGsm(), QString::fromUtf8(c.stored)) << c.given;
        // A good number leaves the message incomplete, because the other fields have not been set.
        EXPECT_EQ(m->Status(), c.status) << c.given;
    }
}

struct SenderCase {
    const char* given;
    const char* stored;
    bool valid;
};

// Separators go before the length is measured: "Ab,c" and a tab shrink to the 3 letters of "Abc"
// and pass. Names of 3 and 11 letters are accepted, 2 and 12 refused. Digits follow other limits
// once "00" or "+" is removed: 12 remaining digits pass, 5 do not. A refused sender is stored as
// empty text.
TEST(SendMessage, SenderRules) {
    const SenderCase cases[] = {
        {"00393331234567", "393331234567", true}, // "00" and 12 digits
        {"+12345", "", false},                    // 5 digits remain
        {"+3933312", "3933312", true},
        {"Ab", "", false},
        {"Abc", "Abc", true},
        {"Abcdefghijk", "Abcdefghijk", true},
        {"Abcdefghijkl", "", false},
        {"Ab,c\t", "Abc", true},
        {"", "", false},
        {",\t\r\n", "", false},
        {"1234567890123456", "", false},
    };
    for (const auto& c : cases) {
        auto m = QuorSendMessage::create();
        m->SetSender(QString::fromUtf8(c.given));
        EXPECT_EQ(m->Sender(), QString::fromUtf8(c.stored)) << c.given;
        // Compares both ways: a bad sender must give this error, and a good one must not.
        EXPECT_EQ(m->Status() == ORVANTA_MESSAGESEND_ERRSENDER, !c.valid) << c.given;
    }
}

TEST(SendMessage, SenderClearsTheErrorState) {
    Start::state().errCode = 28379;
    Start::state().errDescription = QStringLiteral("x");
    auto m = validated(QStringLiteral("+393331234567"), QStringLiteral("Mario"));
    // Set again because building the message may already have cleared it; the zero below then
    // comes from reading Sender.
    Start::state().errCode = 28379;
    EXPECT_EQ(get(m, "Sender").toString(), QStringLiteral("Mario"));
    EXPECT_EQ(Start::state().errCode, 0);
    EXPECT_TRUE(Start::state().errDescription.isEmpty());
}

// With several bad fields, the date error wins over the sender error, and the sender error over
// the phone error. Only one status is kept, so correcting the reported field can bring up another
// error.
TEST(SendMessage, LastFailingCheckDecides) {
    const QDateTime badDate(QDate(1899, 12, 30), QTime(9, 30));
    EXPECT_EQ(validated(QStringLiteral("12"), QStringLiteral("Mario"))->Status(),
              ORVANTA_MESSAGESEND_ERRPHONEGSM);
    EXPECT_EQ(validated(QStringLiteral("12"), QStringLiteral("M"))->Status(), ORVANTA_MESSAGESEND_ERRSENDER);
    EXPECT_EQ(validated(QStringLiteral("12"), QStringLiteral("M"), badDate)->Status(),
              ORVANTA_MESSAGESEND_ERRDATETIME);
}

TEST(SendMessage, DatesAndTheirTexts) {
    // Fixes the locale, so that the expected texts do not depend on the machine's settings.
    vbrt::setRegionalSettings(QLocale(QLocale::Italian, QLocale::Italy));
    struct Case {
        QDateTime when;
        const char* text;
        int status;
    } cases[] = {
        {kNow, "NOW", ORVANTA_MESSAGESEND_INCOMPLETE},
        {QDateTime(QDate(2005, 3, 14), QTime(9, 30, 45)), "2005-03-14 09:30", ORVANTA_MESSAGESEND_INCOMPLETE},
        {QDateTime(QDate(2005, 3, 14), QTime(0, 0)), "2005-03-14 00:00", ORVANTA_MESSAGESEND_INCOMPLETE},
        {QDateTime(QDate(2005, 3, 14), QTime(23, 59)), "2005-03-14 23:59", ORVANTA_MESSAGESEND_INCOMPLETE},
        {QDateTime(QDate(1899, 12, 30), QTime(9, 30)), "09:30:00", ORVANTA_MESSAGESEND_ERRDATETIME},
    };
    // Day zero is immediate only at midnight; with 09:30 it is an error whose text is the time
    // alone. On a real day midnight is an ordinary time, written as 00:00, and seconds are left
    // out of the text.
    for (const auto& c : cases) {
        auto m = QuorSendMessage::create();
        m->SetDateTime(c.when);
        EXPECT_EQ(m->DateTimeText(), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(m->Status(), c.status) << c.text;
    }
    auto deferred = QuorSendMessage::create();
    deferred->SetDateTime(QDateTime(QDate(2005, 3, 14), QTime(9, 30)));
    // A deferred date reads back as it was set, while an immediate one is answered from the clock.
    EXPECT_EQ(get(deferred, "DateTime").toDate(), QDateTime(QDate(2005, 3, 14), QTime(9, 30)));
}

TEST(SendMessage, ImmediateDateReadsTheClock) {
    auto m = validated(QStringLiteral("+393331234567"), QStringLiteral("Mario"));
    // One second of slack, so that a reading cut to whole seconds still passes.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime read = get(m, "DateTime").toDate();
    EXPECT_GE(read, before);
    EXPECT_LE(read, QDateTime::currentDateTime());
}

// The steps run in a fixed order: cut to 640 characters, drop the refused ones, then break
// overlong words with blanks. 700 letters are cut to 640 and stored as four runs of 156 and one of
// 16. The four added blanks make 644 characters, so the limit applies to the input and not to the
// stored text. A line feed is dropped, a carriage return kept.
TEST(SendMessage, TextIsCutFilteredAndCounted) {
    struct Case {
        QString given;
        QString stored;
        int parts;
    } cases[] = {
        {QString(), QString(), 1},
        {QStringLiteral("A{B}C"), QStringLiteral("ABC"), 1},
        {QStringLiteral("a\nb\r\nc\rd"), QStringLiteral("ab\rc\rd"), 1},
        {QString::fromUtf8("5 € [x] ~^|\\`\tα"), QStringLiteral("5  x "), 1},
        {QString::fromUtf8("¡£¤¥§¿ÄÅÆÇÉÑÖØÜßàäåæèéìñòöøùü @_!\"#$%&'()*+,-./:;<=>?"),
         QString::fromUtf8("¡£¤¥§¿ÄÅÆÇÉÑÖØÜßàäåæèéìñòöøùü @_!\"#$%&'()*+,-./:;<=>?"), 1},
        {QString::fromUtf8("Ãâ😀"), QString(), 1},
        {QString(157, u'x'), QString(156, u'x') + u' ' + u'x', 2},
        {QString(78, u'a') + u' ' + QString(78, u'b'), QString(78, u'a') + u' ' + QString(78, u'b'), 1},
        {QString(156, u'a') + u' ' + u'b', QString(156, u'a') + u' ' + u'b', 2},
        {QString(640, u'z'),
         QStringList{QString(156, u'z'), QString(156, u'z'), QString(156, u'z'), QString(156, u'z'),
                     QString(16, u'z')}
             .join(u' '),
         5},
        {QString(700, u'y'),
         QStringList{QString(156, u'y'), QString(156, u'y'), QString(156, u'y'), QString(156, u'y'),
                     QString(16, u'y')}
             .join(u' '),
         5},
        // The cut comes before the filter: 640 characters of which half are refused.
        {QString(320, u'[') + QString(400, u'q'),
         QString(156, u'q') + u' ' + QString(156, u'q') + u' ' + QString(8, u'q'), 3},
        {QStringLiteral("   "), QStringLiteral("   "), 1},
    };
    for (const auto& c : cases) {
        auto m = QuorSendMessage::create();
        m->SetText(c.given);
        EXPECT_EQ(m->Text(), c.stored) << c.given.left(40).toStdString();
        EXPECT_EQ(m->NumSMS(), c.parts) << c.given.left(40).toStdString();
        // Text never makes the message invalid, even when the filter leaves nothing of it.
        EXPECT_EQ(m->Status(), ORVANTA_MESSAGESEND_INCOMPLETE);
    }
}

// The expected counts fit a rule where each word costs its length plus one blank and a part holds
// 158. Words of 100 and 56 cost 101 + 57 = 158, one part; 100 and 57 cost 159, two parts.
TEST(SendMessage, PartCountingAtTheEdges) {
    // 157 characters fit one part; one more blank-separated letter makes a second.
    QString t = QString(100, u'a') + u' ' + QString(56, u'b');
    EXPECT_EQ(QuorSendMessage::CountParts(t), 1);
    t = QString(100, u'a') + u' ' + QString(57, u'b');
    EXPECT_EQ(QuorSendMessage::CountParts(t), 2);
    // Neighbouring blanks make empty words that still take room.
    t = QString(156, u'a') + QStringLiteral("  ");
    // One word of 156 and two empty ones: 157 + 1 + 1 = 159, just over a part.
    EXPECT_EQ(QuorSendMessage::CountParts(t), 2);
    QStringList words;
    for (int i = 0; i < 320; ++i)
        words.append(QStringLiteral("a"));
    t = words.join(u' '); // 639 characters, 79 words a part
    // Each word costs 2, so 79 fill a part; four parts hold 316 words and the last 4 need a fifth.
    EXPECT_EQ(QuorSendMessage::CountParts(t), 5);
}

TEST(SendOrderID, HoldsEachIdentifierOnce) {
    auto list = QuorSendOrderID::create();
    EXPECT_EQ(get(list, "Count").toLong(), 0);
    EXPECT_EQ(get(list, "Count").kind(), Variant::Kind::Integer);
    // An index with no entry gives empty text instead of raising an error; below, the same holds
    // for 0, for one past the end and for text that is no number.
    EXPECT_EQ(get(list, "Item", {Variant::integer(1)}).toString(), QString());
    Variant v;
    auto empty = std::dynamic_pointer_cast<automation::Enumerator>(get(list, "NewEnum").toObject());
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->next(v));

    list->AddOrderID(QStringLiteral("4100001"));
    list->AddOrderID(QStringLiteral("4100002"));
    // The repeated identifier is ignored: the count stays at 2 and the first entry keeps its
    // place, as the enumeration below confirms.
    list->AddOrderID(QStringLiteral("4100001"));
    EXPECT_EQ(get(list, "Count").toLong(), 2);
    EXPECT_EQ(get(list, "Item", {Variant::integer(2)}).toString(), QStringLiteral("4100002"));
    EXPECT_EQ(get(list, "Item", {Variant::integer(3)}).toString(), QString());
    EXPECT_EQ(get(list, "Item", {Variant::integer(0)}).toString(), QString());
    EXPECT_EQ(get(list, "Item", {Variant::string(QStringLiteral("x"))}).toString(), QString());
    auto e = std::dynamic_pointer_cast<automation::Enumerator>(get(list, "NewEnum").toObject());
    QStringList seen;
    while (e->next(v))
        seen.append(v.toString());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("4100001"), QStringLiteral("4100002")}));
    list->ClearList();
    EXPECT_EQ(get(list, "Count").toLong(), 0);
}
