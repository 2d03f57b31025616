/*
 * Checks the editor of the lookup lists, which share the table TABELLA and are told apart by TIPO.
 * open() puts the list number in module1().TIPO_TAB before load(), as the editor takes it from
 * there. Entries are added and deleted through the editor, then read back through a separate
 * DataControl, so the checks don't rest on the editor's own record set.
 */
#include "address_book/tabelle.h"

#include "address_book_fixture.h"

using namespace address_book;
using common::module1;

class LookupEditor : public AddressBookFixture {
protected:
    void open(TabelleEditor& editor, int tipo) {
        module1().TIPO_TAB = QVariant(qint16(tipo));
        editor.load();
    }
    // Rows come in ID order, unlike the editor's set, which is sorted by description.
    QStringList descriptions(int tipo) {
        jet::DataControl dc;
        bind(dc, rubricaPath, QStringLiteral("SELECT * FROM TABELLA WHERE TIPO = %1 ORDER BY ID").arg(tipo));
        return column(dc.recordset(), "DESCRIZIONE");
    }
    forms::ScriptedBoxes boxes;
};

TEST_F(LookupEditor, CaptionNamesTheListAndClosingReloadsIt) {
    // 0 and 7 belong to no list: the caption falls back to "Categoria", and closing returns 0 so
    // that no list is reloaded.
    const std::pair<int, const char*> cases[] = {
        {1, "Categorie"}, {2, "Professione"}, {3, "Settori d'interesse"}, {0, "Categoria"}, {7, "Categoria"}};
    for (const auto& [tipo, caption] : cases) {
        TabelleEditor editor;
        open(editor, tipo);
        EXPECT_EQ(editor.labelCaption(), caption);
        EXPECT_EQ(editor.closingList(), tipo >= 1 && tipo <= 3 ? tipo : 0);
    }
}

TEST_F(LookupEditor, AddsTextAsTypedIntoItsOwnListOnly) {
    TabelleEditor editor;
    open(editor, 2);
    // Empty and all-blank texts are refused without a message, yet the blanks around real text are
    // kept, as "  Medico " shows.
    EXPECT_FALSE(editor.aggiungi(""));
    EXPECT_FALSE(editor.aggiungi("   "));
    EXPECT_TRUE(editor.aggiungi("  Medico "));
    EXPECT_TRUE(editor.aggiungi("Zeta"));
    EXPECT_TRUE(editor.aggiungi("Zeta")); // no test for an existing entry
    EXPECT_TRUE(editor.aggiungi("O\"Brien'; DROP TABLE TABELLA; --"));
    EXPECT_EQ(descriptions(2),
              (QStringList{"  Medico ", "Zeta", "Zeta", "O\"Brien'; DROP TABLE TABELLA; --"}));
    EXPECT_TRUE(descriptions(1).isEmpty());
    EXPECT_EQ(boxes.count(), 0);
    // The grid's set is in description order after each add.
    EXPECT_EQ(column(editor.data1().recordset(), "DESCRIZIONE").first(), "  Medico ");
    // Equal descriptions remain two entries, each with its own ID.
    EXPECT_NE(scalar(rubricaPath, "SELECT MIN(ID) FROM TABELLA WHERE DESCRIZIONE = 'Zeta'"),
              scalar(rubricaPath, "SELECT MAX(ID) FROM TABELLA WHERE DESCRIZIONE = 'Zeta'"));
}

TEST_F(LookupEditor, TooLongDescriptionIsReportedAndNotAdded) {
    TabelleEditor editor;
    open(editor, 1);
    EXPECT_FALSE(editor.aggiungi(QString(256, u'x')));
    EXPECT_EQ(boxes.count(), 1);
    // A refused add leaves the editor usable: the next one goes through.
    EXPECT_TRUE(editor.aggiungi("Dopo"));
    EXPECT_EQ(descriptions(1), QStringList{"Dopo"});
}

TEST_F(LookupEditor, DeletesTheCurrentEntryOnlyAfterYes) {
    exec(rubricaPath, "INSERT INTO TABELLA (ID, DESCRIZIONE, TIPO) VALUES (1, 'Beta', 1), (2, 'Alfa', 1), "
                      "(3, 'Gamma', 1), (4, 'Alfa prof', 2)");
    exec(rubricaPath, "INSERT INTO DESTINATARI (COGNOMENOME, ID_CAT, CATEGORIA) VALUES ('Uso', 1, ' Beta')");
    TabelleEditor editor;
    open(editor, 1);
    boxes.answer(forms::vbNo);
    editor.elimina();
    EXPECT_EQ(boxes.last().text, "Confermi la cancellazione ?");
    EXPECT_EQ(boxes.last().flags, forms::vbCritical | forms::vbYesNo | forms::vbDefaultButton2);
    EXPECT_EQ(descriptions(1).size(), 3);
    // No answer is queued this time, so the box gives its default button, the second of Yes and
    // No.
    editor.elimina(); // the default answer is No
    EXPECT_EQ(descriptions(1).size(), 3);

    // Rows count from 0 in description order: Alfa, Beta, Gamma.
    editor.data1().recordset().moveTo(1); // "Beta", chosen in the grid
    boxes.answer(forms::vbYes);
    editor.elimina();
    EXPECT_EQ(descriptions(1), (QStringList{"Alfa", "Gamma"}));
    boxes.answer(forms::vbYes); // none chosen since the refresh: the first
    editor.elimina();
    EXPECT_EQ(descriptions(1), QStringList{"Gamma"});
    // The entry of list 2 is untouched although its text also starts with "Alfa".
    EXPECT_EQ(descriptions(2), QStringList{"Alfa prof"});
    EXPECT_EQ(contacts("ID_CAT = 1 AND CATEGORIA = ' Beta'"), 1); // contacts keep the reference
}

TEST_F(LookupEditor, DeleteOnAnEmptyListDoesNothing) {
    TabelleEditor editor;
    open(editor, 3);
    boxes.answer(forms::vbYes);
    EXPECT_NO_THROW(editor.elimina());
    // The confirmation is asked even when there is nothing to delete, and the Yes then has no
    // effect.
    EXPECT_EQ(boxes.count(), 1);
}
