/*
 * Pins down the value rules that the automation layer takes from Visual Basic: how a Variant
 * converts between numbers, booleans, dates and text, and which runtime error a refused conversion
 * raises. Error 6 stands for overflow and 13 for a type mismatch. By-reference and collection
 * Variants are checked for sharing their target rather than holding a separate value. GUID parsing
 * and the standard error texts are covered as well.
 */
#include "platform/automation/automation_error.h"
#include "platform/automation/guid.h"
#include "platform/automation/variant.h"
#include "tests/support/error_of.h"

#include <gtest/gtest.h>

using automation::AutomationError;
using automation::Guid;
using automation::Variant;

namespace {

using test_support::errorNumberOf;

} // namespace

TEST(Guid, ParsesAndFormatsWithBracesInUpperCase) {
    auto g = Guid::parse(QStringLiteral("{87186e14-7fa9-4266-b5e8-b41699ebc9a4}"));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->toString(), QStringLiteral("{87186E14-7FA9-4266-B5E8-B41699EBC9A4}"));
    // Both spellings compare equal, so neither braces nor letter case are part of the value.
    EXPECT_EQ(*g, Guid("87186E14-7FA9-4266-B5E8-B41699EBC9A4"));
}

TEST(Guid, RefusesMalformedTexts) {
    // Covers empty text, an empty pair of braces, a last group one digit short, a missing closing
    // brace, a lone first group, letters that are not hexadecimal, and a program name given
    // instead of a GUID.
    for (const char* t :
         {"", "{}", "{87186E14-7FA9-4266-B5E8-B41699EBC9A}", "{87186E14-7FA9-4266-B5E8-B41699EBC9A4",
          "87186E14}", "{ZZ186E14-7FA9-4266-B5E8-B41699EBC9A4}", "Orvanta.OrvantaActiveX"})
        EXPECT_FALSE(Guid::parse(QString::fromLatin1(t))) << t;
}

TEST(Variant, IntegerConversionRoundsHalfToEvenAndOverflows) {
    // Ties go to the even neighbour: 2.5 becomes 2 and not 3, while 3.5 becomes 4.
    EXPECT_EQ(Variant::fromDouble(2.5).toInteger(), 2);
    EXPECT_EQ(Variant::fromDouble(3.5).toInteger(), 4);
    EXPECT_EQ(Variant::string(QStringLiteral(" 42 ")).toInteger(), 42);
    // True is -1 in Visual Basic, with all bits set, and not 1 as in C++.
    EXPECT_EQ(Variant::boolean(true).toInteger(), -1);
    EXPECT_EQ(Variant().toLong(), 0);
    // An Integer has 16 bits and ends at 32767, so 32768 fits a Long but is one too many here. In
    // the same way, 1e12 is beyond the 32 bits of a Long.
    EXPECT_EQ(errorNumberOf([] { Variant::fromLong(32768).toInteger(); }), 6);
    EXPECT_EQ(errorNumberOf([] { Variant::fromDouble(1e12).toLong(); }), 6);
    EXPECT_EQ(errorNumberOf([] { Variant::string(QStringLiteral("abc")).toLong(); }), 13);
    EXPECT_EQ(errorNumberOf([] { Variant::null().toString(); }), 13);
    // Qt's own text conversion accepts "nan" as a number, so it has to be refused separately.
    EXPECT_EQ(errorNumberOf([] { Variant::string(QStringLiteral("nan")).toDouble(); }), 13);
}

TEST(Variant, BooleanAndStringConversions) {
    EXPECT_TRUE(Variant::string(QStringLiteral("true")).toBool());
    EXPECT_FALSE(Variant::string(QStringLiteral("False")).toBool());
    EXPECT_TRUE(Variant::string(QStringLiteral("-1")).toBool());
    EXPECT_EQ(errorNumberOf([] { Variant::string(QStringLiteral("xyz")).toBool(); }), 13);
    EXPECT_EQ(Variant::boolean(false).toString(), QStringLiteral("False"));
    EXPECT_EQ(Variant::fromDouble(0.1).toString(), QStringLiteral("0.1"));
    EXPECT_EQ(Variant::fromDouble(1e20).toString(), QStringLiteral("1E+20"));
    EXPECT_EQ(Variant::date(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))).toString(),
              QStringLiteral("2026-01-02 03:04:05"));
}

TEST(Variant, ByReferenceArgumentWritesThrough) {
    auto ref = std::make_shared<Variant>(Variant::fromLong(1));
    Variant arg = Variant::byRef(ref);
    // A by-reference Variant converts as the value it points to, so it can be read like an
    // ordinary argument.
    EXPECT_EQ(arg.toLong(), 1);
    *arg.toRef() = Variant::fromLong(3);
    EXPECT_EQ(ref->toLong(), 3);
    EXPECT_EQ(errorNumberOf([] { Variant::fromLong(1).toRef(); }), 13);
}

TEST(Variant, CollectionArgumentCarriesItsList) {
    auto list = std::make_shared<QList<Variant>>(QList<Variant>{Variant::string(QStringLiteral("+39333"))});
    Variant v = Variant::collection(list);
    EXPECT_EQ(v.toList()->size(), 1);
    // Even an empty string is no empty list: toList does not convert, it only hands out a list
    // that is there.
    EXPECT_EQ(errorNumberOf([] { Variant::string(QString()).toList(); }), 13);
}

TEST(AutomationError, StandardRuntimeTexts) {
    EXPECT_EQ(AutomationError::runtimeText(5), QStringLiteral("Invalid procedure call or argument"));
    EXPECT_EQ(AutomationError::runtimeText(6), QStringLiteral("Overflow"));
    EXPECT_EQ(AutomationError::runtimeText(9), QStringLiteral("Subscript out of range"));
    EXPECT_EQ(AutomationError::runtimeText(13), QStringLiteral("Type mismatch"));
}
