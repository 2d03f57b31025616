/*
 * Holds the entries of one lookup list in a data control and changes them through its recordset.
 * load() must run first, since it sets tipo_ and the query that the other methods build on. After
 * a change the query is run again, so the rows stay sorted by DESCRIZIONE.
 */
#include "address_book/tabelle.h"

#include "common/module1.h"
#include "platform/forms/boxes.h"
#include "platform/jet/jet_error.h"
#include "platform/vbrt/errors.h"
#include "platform/vbrt/strings.h"

namespace address_book {

using common::module1;

void TabelleEditor::load() {
    const common::Module1& m = module1();
    tipo_ = m.TIPO_TAB.toInt();
    data1_.setConnect(m.CONNECT_DB.toString());
    data1_.setDatabaseName(m.PATH_RUBRICA.toString());
    data1_.setRecordSource(QStringLiteral("SELECT * FROM TABELLA WHERE TIPO = ? ORDER BY DESCRIZIONE"));
    data1_.setParameters({tipo_});
    data1_.refresh();
}

QString TabelleEditor::labelCaption() const {
    switch (tipo_) {
    case 1:
        return QStringLiteral("Categorie");
    case 2:
        return QStringLiteral("Professione");
    case 3:
        return QStringLiteral("Settori d'interesse");
    default:
        return QStringLiteral("Categoria");
    }
}

bool TabelleEditor::aggiungi(const QString& description) {
    if (vbrt::Trim(description).isEmpty())
        return false;
    jet::Recordset& rs = data1_.recordset();
    try {
        rs.addNew();
        rs.setField("DESCRIZIONE", description);
        rs.setField("TIPO", tipo_);
        rs.update();
    } catch (const jet::JetError& e) {
        // Gives up the record begun by addNew(), so that the recordset is not left in the middle
        // of an addition.
        rs.cancelEdit();
        forms::MsgBox(e.userText(), forms::vbExclamation | forms::vbOKOnly, common::programTitle());
        return false;
    }
    data1_.refresh();
    return true;
}

void TabelleEditor::elimina() {
    if (forms::MsgBox(QStringLiteral("Confermi la cancellazione ?"),
                      forms::vbCritical | forms::vbYesNo | forms::vbDefaultButton2,
                      common::programTitle()) != forms::vbYes)
        return;
    // If the deletion throws, the refresh is skipped as well and the rows stay as they were.
    vbrt::ignoringErrors([&] {
        data1_.recordset().deleteRecord();
        data1_.refresh();
    });
}

int TabelleEditor::closingList() const {
    // For example, 2 gives 2 and 7 gives 0.
    return tipo_ >= 1 && tipo_ <= 3 ? tipo_ : 0;
}

} // namespace address_book
