/*
 * Empties the address book and message tables the user ticked, working from a fixed list of
 * descriptions. DataReset::conferma asks twice, then tab_azz walks that list and gives each ticked
 * entry its own data control, on which azione counts the rows and runs the delete. A JetError
 * stops just the table it came from: its text joins a list, the loop goes on, and conferma shows
 * the list at the end.
 */
#include "address_book/azzera.h"

#include "common/message_codes.h"
#include "common/module1.h"
#include "platform/forms/boxes.h"
#include "platform/jet/data_control.h"
#include "platform/jet/jet_error.h"
#include "platform/vbrt/strings.h"

namespace address_book {

using common::module1;

namespace {

// One entry ties a flag of ResetChoice, by member pointer, to the database, count query, delete
// statement and caption of its table. Another resettable table needs a flag and an entry in
// kTables; the loop in tab_azz stays as it is.
struct ResetTable {
    bool ResetChoice::*ticked;
    bool messages; // PATH_DBSMS, else PATH_RUBRICA
    QString source;
    QString deletion;
    const char* caption;
};

// One folder of MESSAGGI.
ResetTable folder(bool ResetChoice::*ticked, common::Folder f, const char* caption) {
    // Both statements must select the same folder: the first gives the bar's upper bound, the
    // second does the deletion.
    return {ticked, true, QStringLiteral("select * from messaggi where tipo=%1").arg(common::tipoOf(f)),
            QStringLiteral("DELETE FROM MESSAGGI WHERE ") + common::whereTipo(f), caption};
}

const ResetTable kTables[] = {
    {&ResetChoice::rubrica, false, QStringLiteral("select * from DESTINATARI"),
     QStringLiteral("DELETE FROM DESTINATARI"), "Rubrica"},
    {&ResetChoice::tabelle, false, QStringLiteral("select * from tabellA"),
     QStringLiteral("DELETE FROM TABELLA"), "Tabelle di rubrica"},
    folder(&ResetChoice::uscita, common::Folder::Outbox, "SMS in uscita"),
    folder(&ResetChoice::inviati, common::Folder::Sent, "SMS inviate"),
    folder(&ResetChoice::eliminati, common::Folder::Deleted, "SMS eliminate"),
};

// azione for one table: counts its rows for the bar, then deletes them all
// in one statement.
void azione(jet::DataControl& data1, const ResetTable& table, ResetProgress& progress) {
    data1.setRecordSource(table.source);
    data1.refresh();
    const jet::Recordset& rs = data1.recordset();
    // An empty table ends here, before the bar is shown, and counts as success.
    if (rs.eof() || rs.bof())
        return;
    const int count = rs.recordCount();
    progress.show(QLatin1String(table.caption), count);
    progress.setValue(0);
    try {
        const int deleted = data1.execute(table.deletion);
        // Rows can arrive between the count and the delete, so the value is capped at the bar's
        // maximum: 10 counted and 12 deleted shows 10.
        progress.setValue(std::min(deleted, count));
    } catch (...) {
        progress.hide();
        throw;
    }
    progress.hide();
}

} // namespace

bool isTypedConfirmation(const QString& answer) {
    // A trailing blank is not dropped: "  sono sicuro" passes, "sono sicuro " does not.
    return vbrt::LTrim(answer.toUpper()) == u"SONO SICURO";
}

QStringList DataReset::tab_azz(const ResetChoice& choice, ResetProgress& progress) {
    const common::Module1& m = module1();
    QStringList failed;
    for (const ResetTable& table : kTables) {
        if (!(choice.*table.ticked))
            continue;
        jet::DataControl data1;
        data1.setConnect(m.CONNECT_DB.toString());
        data1.setDatabaseName(table.messages ? m.PATH_DBSMS : m.PATH_RUBRICA.toString());
        try {
            azione(data1, table, progress);
        } catch (const jet::JetError& e) {
            failed << QLatin1String(table.caption) + QStringLiteral(": ") + e.userText();
        }
    }
    return failed;
}

bool DataReset::conferma(const ResetChoice& choice, ResetProgress& progress) {
    const QString title = QStringLiteral("Attenzione ...");
    const QString prompt = QStringLiteral("Si sta per proseguire l'azzeramento delle tabelle selezionati.\r"
                                          "Questo comporterà la PERDITA dei dati inseriti.\r\r"
                                          "Digita SONO SICURO per confermare.");
    if (!isTypedConfirmation(forms::InputBox(prompt, title, QString())))
        return false;
    // The second button, No, is the default, so a stray Enter refuses.
    if (forms::MsgBox(QStringLiteral("CONFERMI LA CANCELLAZIONE  ?"),
                      forms::vbCritical | forms::vbYesNo | forms::vbDefaultButton2, title) != forms::vbYes)
        return false;
    const QStringList failed = tab_azz(choice, progress);
    // A table left whole is said so: "Completato" after a failure would tell
    // the user the data is gone when it is not.
    if (failed.isEmpty())
        forms::MsgBox(QStringLiteral("Completato"), forms::vbExclamation | forms::vbOKOnly,
                      common::programTitle());
    else
        forms::MsgBox(QStringLiteral("Azzeramento non completato:\r") + failed.join(u'\r'),
                      forms::vbExclamation | forms::vbOKOnly, common::programTitle());
    return true;
}

} // namespace address_book
