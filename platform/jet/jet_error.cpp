/*
 * Stores an engine error as an exception and, for a message box, picks an Italian sentence by its
 * number. The number alone decides the sentence; the engine's own text is appended unchanged and
 * has no part in the choice.
 */
#include "platform/jet/jet_error.h"

namespace jet {

// The base class gets a UTF-8 copy of the text, so a handler that knows only std::exception still
// finds the message in what().
JetError::JetError(int number, const QString& text)
    : std::runtime_error(text.toStdString()), number_(number), text_(text) {}

QString JetError::userText() const {
    // Stays in place for a number without a case below, such as errEngine, so that error still
    // gets a general sentence.
    const char* sentence = "Errore del database.";
    switch (number_) {
    case errNoCurrentRecord:
        sentence = "Nessun dato selezionato.";
        break;
    case errUpdateWithoutEdit:
    case errRecordDeleted:
        sentence = "Il dato non è più nel database: è stato cancellato o cambiato nel frattempo.";
        break;
    case errFileNotFound:
        sentence = "Il file del database non è stato trovato.";
        break;
    case errReadOnly:
        sentence = "Il database è di sola lettura: le modifiche non sono state salvate.";
        break;
    case errCannotOpen:
        sentence = "Impossibile aprire il file del database.";
        break;
    case errTableNotFound:
    case errUnknownColumn:
        sentence = "Il database non contiene le tabelle o i campi attesi.";
        break;
    case errSyntax:
    case errInvalidStatement:
    case errTrailingCharacters:
        sentence = "La richiesta al database non è valida.";
        break;
    case errFieldTooSmall:
        sentence = "Il testo è troppo lungo per il campo.";
        break;
    case errFieldNotUpdatable:
    case errNotSupported:
        sentence = "Il dato non si può modificare.";
        break;
    case errInstallableIsam:
        sentence = "Tipo di database non supportato.";
        break;
    case errLocked:
        sentence = "Il database è bloccato da un altro programma: riprovare fra poco.";
        break;
    case errItemNotFound:
        sentence = "Il campo richiesto non esiste.";
        break;
    case errUnrecognizedFormat:
        sentence = "Il file non è un database del programma o è danneggiato.";
        break;
    case errConversion:
        sentence = "Un valore non è del tipo atteso.";
        break;
    case errClosed:
        sentence = "Il database non è aperto.";
        break;
    case errDiskFull:
        sentence = "Il disco è pieno o non si può scrivere: le modifiche non sono state salvate.";
        break;
    default:
        break;
    }
    // The sentences hold accented letters, so their bytes are decoded as UTF-8; reading them as
    // Latin-1 would garble "è" and "più". The detail follows for the default sentence too, where
    // it is the only specific information.
    return QString::fromUtf8(sentence) + QStringLiteral("\n\nDettaglio: ") + text_;
}

} // namespace jet
