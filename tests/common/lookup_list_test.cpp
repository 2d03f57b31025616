/*
 * Checks the text form of lookup entries and the loader that builds such lists from TABELLA. An
 * item carries its ID at the start, so the choice in a combo can be turned back into an identifier
 * without a second table.
 */
#include "common/lookup_list.h"

#include "tests/platform/jet/jet_fixture.h"

using namespace common;

TEST(LookupItem, FormatAndReadBack) {
    // The ID is padded to six characters before the dash, so for IDs up to five digits the
    // description starts at index 8.
    EXPECT_EQ(lookupItemText(12, "Clienti"), "12    - Clienti");
    EXPECT_EQ(lookupItemText(3, "Zeta").left(9), "3     - Z");
    EXPECT_EQ(lookupItemText(12345, "X"), "12345 - X");
    EXPECT_EQ(lookupItemText(12, "Clienti").indexOf("Clienti"), 8); // the 9th character
    EXPECT_EQ(lookupItemId("12    - Clienti"), 12);
    EXPECT_EQ(lookupItemId("12345 - X"), 12345);
    EXPECT_EQ(lookupItemId(kItemTutte), 0);
    EXPECT_EQ(lookupItemId(kItemBlank), 0);
    // Leading blanks are skipped and reading stops at the first character that is no digit.
    EXPECT_EQ(lookupItemId("  7x"), 7);
    EXPECT_EQ(lookupItemId(""), 0);
    const QString longItem = lookupItemText(4, QString(40, u'd'));
    // The copy starts at the blank after the dash and takes 30 characters.
    EXPECT_EQ(lookupCategoryCopy(longItem), u' ' + QString(29, u'd'));
    EXPECT_EQ(lookupCategoryCopy(lookupItemText(4, "Amici")), " Amici");
    const QStringList items{kItemTutte, lookupItemText(17, "A"), lookupItemText(3, "Z")};
    EXPECT_EQ(lookupItemIndexOf(items, 3), 2);
    EXPECT_EQ(lookupItemIndexOf(items, 0), 0);
    EXPECT_EQ(lookupItemIndexOf(items, 99), -1); // a deleted entry chooses nothing
}

class LookupLoader : public JetFixture {};

TEST_F(LookupLoader, ListsOneKindByDescriptionAfterItemZero) {
    const QString path = rubrica();
    exec(path, "INSERT INTO TABELLA (ID, DESCRIZIONE, TIPO) VALUES (3, 'Zeta', 2), (17, 'alfa', 2), "
               "(5, 'Categoria', 1), (12345, 'Cinque cifre', 2), (123456, 'Sei cifre', 2), "
               "(8, NULL, 2), (9, '   ', 2)");
    jet::DataControl data2;
    const QStringList prof = loadLookupList(data2, "ACCESS", path, 2, kItemBlank);
    // Sorting ignores case; the six-digit ID and the NULL and blank descriptions are left out.
    EXPECT_EQ(prof, (QStringList{" ", "17    - alfa", "12345 - Cinque cifre", "3     - Zeta"}));
    EXPECT_EQ(loadLookupList(data2, "ACCESS", path, 3, kItemTutte), QStringList{kItemTutte});
    EXPECT_THROW(loadLookupList(data2, "ACCESS", dir.file("missing.mdb"), 1, kItemTutte), jet::JetError);
}
