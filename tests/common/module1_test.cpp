/*
 * Checks the key filter, the +39 prefix check and the start values of the shared state. The filter
 * is tested from two sides: applyKeyFilter gives the text a box ends up with, filtro_tasti the
 * queued keys that lead there. The prefix check answers through module1() and a message box, so
 * its fixture resets that state before each test and holds the scripted boxes.
 */
#include "common/module1.h"

#include "platform/forms/scripted_boxes.h"

#include <gtest/gtest.h>

using namespace common;

// One key press and its outcome. The cursor counts UTF-16 units and not UTF-8 bytes: for "è" a
// cursor of 1 is already the end of the text.
struct KeyCase {
    const char* before;
    int cursor;
    int key;
    int kind;
    const char* after;
    bool focusNext;
};

TEST(FiltroTasti, LeavesTheTextEachKindAllows) {
    // The same key can differ by kind: '+' is dropped under kind 1 and kept under kind 4, and '.'
    // under kind 2 becomes ','. Key 13 leaves the text alone and asks for the next box.
    const KeyCase cases[] = {
        {"12", 2, 'a', 1, "12", false},    {"12", 2, '5', 1, "125", false},  {"12", 1, 'x', 1, "12", false},
        {"1", 1, ' ', 1, "1 ", false},     {"1", 1, '+', 1, "1", false},     {"1", 1, '+', 4, "1+", false},
        {"+39", 3, ' ', 4, "+39 ", false}, {"+39", 3, '-', 4, "+39", false}, {"3", 1, '.', 2, "3,", false},
        {"3", 1, ',', 2, "3,", false},     {"", 0, '-', 2, "-", false},      {"3", 1, ' ', 2, "3 ", false},
        {"3", 1, '/', 2, "3", false},      {"A", 1, 'b', 3, "AB", false},    {"A", 0, 'z', 3, "ZA", false},
        {"A", 1, '[', 3, "A", false},      {"A", 1, '1', 3, "A1", false},    {"A", 1, 0xE8, 3, "A", false},
        {"è", 1, 0xE0, 0, "èà", false},    {"x", 1, '*', 0, "x*", false},    {"12", 2, 13, 0, "12", true},
        {"12", 2, 13, 1, "12", true},      {"ab", 2, 13, 3, "ab", true},     {"+3", 2, 13, 4, "+3", true},
        {"ab", 2, 'q', 9, "abq", false},   {"1", 1, 0x20AC, 1, "1", false},
    };
    for (const auto& c : cases) {
        const FilteredText out = applyKeyFilter(QString::fromUtf8(c.before), c.cursor, c.key, c.kind);
        EXPECT_EQ(out.text.toStdString(), c.after) << "key " << c.key << " kind " << c.kind;
        EXPECT_EQ(out.focusNext, c.focusNext) << "key " << c.key << " kind " << c.kind;
    }
}

TEST(FiltroTasti, QueuesLeftDeleteAndTheReplacement) {
    using K = QueuedKey;
    EXPECT_TRUE(filtro_tasti('5', 1).empty());
    // Left and Delete take out a character that already stands before the cursor, so a refusal is
    // a correction after typing; an empty queue accepts the key.
    EXPECT_EQ(filtro_tasti('a', 1), (std::vector<K>{{K::Left, {}}, {K::Delete, {}}}));
    EXPECT_EQ(filtro_tasti('.', 2), (std::vector<K>{{K::Left, {}}, {K::Delete, {}}, {K::Char, QChar(u',')}}));
    EXPECT_EQ(filtro_tasti(13, 2), (std::vector<K>{{K::Tab, {}}}));
    EXPECT_EQ(filtro_tasti(8, 4), std::vector<K>{}); // Backspace is the box's own
}

class CkPrefisso : public ::testing::Test {
protected:
    void SetUp() override { resetModule1(); }
    forms::ScriptedBoxes boxes;
};

TEST_F(CkPrefisso, AcceptsPlus39AndDropsBlanksAndLineBreaks) {
    ck_prefisso(" +39 333 12\r\n34 567 ");
    EXPECT_EQ(module1().FLAG_PREFISSO, 0);
    EXPECT_EQ(module1().CELL_NORM.toString(), "+393331234567");
    ck_prefisso("+39\t333");
    EXPECT_EQ(module1().CELL_NORM.toString(), "+39\t333"); // tabs remain
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(CkPrefisso, RefusesOtherPrefixesWithItsBoxAndKeepsTheLastNumber) {
    ck_prefisso("+39111");
    // Outer blanks are ignored, but a blank inside the prefix is not: "+3 9333" is refused
    // although it would read +39333 once its blanks were dropped. A leading tab is refused too.
    for (const char* bad : {"0039333", "39333", "", "333+39", "\t+39333", "+3 9333"}) {
        ck_prefisso(QString::fromUtf8(bad));
        EXPECT_EQ(module1().FLAG_PREFISSO, 1) << bad;
        EXPECT_EQ(module1().CELL_NORM.toString(), "+39111") << bad;
        const forms::BoxRequest& box = boxes.last();
        EXPECT_EQ(box.text, "Inserire il codice nazionale +39");
        EXPECT_EQ(box.flags, forms::vbExclamation | forms::vbOKOnly);
        EXPECT_EQ(box.title, programTitle());
    }
    EXPECT_EQ(boxes.count(), 6);
}

TEST(SharedState, StartValuesOfMain) {
    resetModule1();
    EXPECT_FALSE(module1().CELL_NORM.isValid()); // an empty variant until set
    initSharedState("/opt/pelmar");
    EXPECT_EQ(module1().COL_FOCUS.toInt(), 0x92F5FE);
    EXPECT_EQ(module1().COL_NORMALE, 16777215.0);
    EXPECT_EQ(module1().TIPO_TAB.toInt(), 0);
    EXPECT_EQ(module1().PATH_ACCOUNT, "/opt/pelmar/ACCOUNT.DAT");
}
