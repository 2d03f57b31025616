/*
 * Binds the address-book list to the contacts and readies or carries out what is done to the
 * current one. filtro_rub picks the full or the searched list and refreshes the control. Changing
 * and deleting both go through currentContactId first, so they rest on the row the control stands
 * on. The edit mode and contact ID are handed on through the shared Module1.
 */
#include "desktop/desktop_rubrica.h"

#include "common/module1.h"
#include "platform/forms/boxes.h"
#include "platform/jet/jet_error.h"
#include "platform/jet/jet_sql.h"
#include "platform/jet/jet_value.h"

namespace desktop {

QString rubricaQueryAll() {
    return QStringLiteral("SELECT * FROM DESTINATARI  ORDER BY CATEGORIA ASC,COGNOMENOME ASC");
}

QString rubricaQuerySearch() {
    return QStringLiteral("SELECT * FROM DESTINATARI WHERE  COGNOMENOME LIKE ? ORDER BY CATEGORIA "
                          "ASC,COGNOMENOME ASC");
}

// Typing "ros" gives "*ros*", which finds the text anywhere in the name; the stars are added after
// the escaping, so they stay wildcards.
QString rubricaPattern(const QString& text) {
    return u'*' + jet::likeEscape(text) + u'*';
}

void filtro_rub(jet::DataControl& Data1, const QString& text) {
    const common::Module1& m = common::module1();
    Data1.setConnect(m.CONNECT_DB.toString());
    Data1.setDatabaseName(m.PATH_RUBRICA.toString());
    // Only the emptiness test trims: a leading blank typed in the box is
    // part of what is searched for.
    if (text.trimmed().isEmpty()) {
        Data1.setRecordSource(rubricaQueryAll());
    } else {
        Data1.setRecordSource(rubricaQuerySearch());
        Data1.setParameters({rubricaPattern(text)});
    }
    Data1.refresh();
}

// An invalid QVariant means no usable contact: list closed or empty, no current row, row gone, or
// a Null ID.
QVariant currentContactId(const jet::DataControl& Data1) {
    const jet::Recordset& rs = Data1.recordset();
    if (!rs.isOpen() || rs.eof() || rs.bof())
        return {};
    try {
        const QVariant id = rs.field(QStringLiteral("ID"));
        return jet::isNull(id) ? QVariant() : id;
    } catch (const jet::JetError&) {
        // The row was deleted since the list was read.
        return {};
    }
}

void prepareNewContact() {
    common::module1().MODO_RUB = QStringLiteral("I");
}

// With no usable contact it returns false and leaves mode and ID as they were.
bool prepareModifyContact(const jet::DataControl& Data1) {
    const QVariant id = currentContactId(Data1);
    if (!id.isValid())
        return false;
    common::Module1& m = common::module1();
    m.MODO_RUB = QStringLiteral("M");
    m.ID_CONTATTO = id;
    return true;
}

// True only once the row is deleted and the list read again.
bool deleteCurrentContact(jet::DataControl& Data1) {
    if (!currentContactId(Data1).isValid())
        return false;
    const int answer =
        forms::MsgBox(QStringLiteral("Confermi la cancellazione del contatto selezionato ?"),
                      forms::vbCritical | forms::vbYesNo | forms::vbDefaultButton2, common::programTitle());
    if (answer != forms::vbYes)
        return false;
    Data1.recordset().deleteRecord();
    Data1.refresh();
    return true;
}

} // namespace desktop
