#include "platform/vbrt/dates.h"
#include "platform/vbrt/errors.h"
#include "platform/vbrt/numeric.h"
#include "platform/vbrt/regional.h"
#include "platform/vbrt/strings.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vbrt;

TEST(IsNumeric, FollowsItalianRegionalSettingsByDefault) {
    struct Case {
        const char* text;
        bool numeric;
    } cases[] = {{"123", true},      {" +39333 ", true}, {"-1,5", true}, {"1.234,5", true}, {"1e5", true},
                 {"&H1F", true},     {"", false},        {"   ", false}, {"+", false},      {"12a", false},
                 {"+39 333", false}, {"1,2,3", false},   {"1e", false},  {"٣", false},      {"1.5.", true}};
    // The texts are read as UTF-8 because one case is an Arabic-Indic digit, which must not count
    // as numeric.
    for (const Case& c : cases)
        EXPECT_EQ(IsNumeric(QString::fromUtf8(c.text)), c.numeric) << c.text;
}

TEST(IsNumeric, OtherRegionalSettingsSwapTheSeparators) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_TRUE(IsNumeric(QStringLiteral("1,234.5"), us));
    EXPECT_FALSE(IsNumeric(QStringLiteral("1.234,5"), us));
    // Changes the default for later calls without a locale. The Italian setting is restored below,
    // since the date tests rely on it; EXPECT does not return early, so that line is reached after
    // a failed check too.
    setRegionalSettings(us);
    EXPECT_TRUE(IsNumeric(QStringLiteral("0.5")));
    setRegionalSettings(QLocale(QLocale::Italian, QLocale::Italy));
}

TEST(Val, ReadsTheLeadingNumberWithAPoint) {
    // Blanks between digits are skipped, so "1 2 3" reads as 123, and reading stops at the first
    // letter.
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("  1 2 3abc")), 123);
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("3.75,2")), 3.75);
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("-2e2x")), -200);
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("&HFF")), 255);
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("abc")), 0);
    EXPECT_DOUBLE_EQ(Val(QString()), 0);
    // A number too large for a double gives 0, not infinity.
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("1e999999")), 0);
}

TEST(Dates, TextsAndReadingUnderRegionalSettings) {
    const QDateTime d(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(DateText(d), QStringLiteral("04/03/2026 05:06:07"));
    // Midnight leaves the time out of the text.
    EXPECT_EQ(DateText(QDateTime(QDate(2026, 3, 4), QTime(0, 0))), QStringLiteral("04/03/2026"));
    EXPECT_EQ(ReadDate(QStringLiteral("04/03/2026 05:06:07")), d);
    EXPECT_EQ(ReadDate(QStringLiteral("2026-03-04 05:06:07")), d);
    EXPECT_EQ(ReadDate(QStringLiteral("4-3-26")), QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(ReadDate(QStringLiteral("3/4/2026"), us), QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    // "12/13/2026" must fail under day-first settings: month 13 is not rescued by swapping day and
    // month.
    for (const char* bad : {"", "31/02/2026", "12/13/2026", "1/1/2026 25:00", "domani", "99999999999/1/1"})
        EXPECT_FALSE(IsDate(QString::fromLatin1(bad))) << bad;
}

TEST(RuntimeErrors, CarryTheirStandardTexts) {
    EXPECT_EQ(errorText(5), QStringLiteral("Invalid procedure call or argument"));
    EXPECT_EQ(errorText(6), QStringLiteral("Overflow"));
    EXPECT_EQ(errorText(9), QStringLiteral("Subscript out of range"));
    EXPECT_EQ(errorText(13), QStringLiteral("Type mismatch"));
    try {
        raise(13, QStringLiteral("Orvanta"));
        FAIL();
    } catch (const automation::AutomationError& e) {
        EXPECT_EQ(e.number(), 13);
        EXPECT_EQ(e.source(), QStringLiteral("Orvanta"));
    }
}

TEST(Trim, RemovesBlanksOnly) {
    // The tab is kept: the space after it goes, and trimming then stops at the tab.
    EXPECT_EQ(Trim(QStringLiteral("  a b \t ")), QStringLiteral("a b \t"));
    EXPECT_EQ(Trim(QStringLiteral("   ")), QString());
}

TEST(IgnoringErrors, EndsOnlyTheFailingStepAndSaysSo) {
    int after = 0;
    EXPECT_FALSE(ignoringErrors([&] {
        vbrt::raise(13);
        ++after; // never reached
    }));
    EXPECT_FALSE(ignoringErrors([] { throw std::runtime_error("disk"); }));
    EXPECT_TRUE(ignoringErrors([&] { ++after; }));
    EXPECT_EQ(after, 1);
}
