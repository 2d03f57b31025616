#pragma once

#include "platform/jet/data_control.h"

#include <QString>
#include <QStringList>

#include <array>

// The contact card's logic: one row of DESTINATARI shown as the card's
// controls and written back on "Conferma". The window mirrors CardState into
// its widgets and back; nothing reaches the database before conserva().
namespace address_book {

// The card's eight text boxes, in the order of kTextBoxes.
enum TextBox { Nome, Societa, Indirizzo, Cap, Localita, Provincia, Cellulare, Coniuge };

// What the card knows of each text box: its control, its label, the field of
// DESTINATARI it shows and the kind of its key filter (filtro_tasti).
struct TextBoxSpec {
    const char* control;
    const char* label; // UTF-8
    const char* field;
    int keyKind;
};

inline constexpr std::array<TextBoxSpec, 8> kTextBoxes{{
    {"Text1", "Cognome e nome", "COGNOMENOME", 0},
    {"Text2", "Societa", "SOCIETA", 0},
    {"Text3", "Indirizzo", "INDIRIZZO", 0},
    {"Text4", "Cap", "CAP", 0},
    {"Text5", "Città", "LOCALITA", 0},
    {"Text6", "Provincia", "PROVINCIA", 0},
    {"Text7", "Cellulare", "CELLULARE", 4}, // digits and "+" only
    {"Text8", "Nome del coniuge", "CONIUGE", 0},
}};

// The controls of the card. Positions are the chosen item of a list, -1 when
// nothing is chosen.
struct CardState {
    std::array<QString, kTextBoxes.size()> text;  // by TextBox
    QStringList categories, professions, sectors; // Combo1, Combo3, Combo4
    int category = -1, title = -1, profession = -1, sector = -1;
    int sex = -1, maritalState = -1, familySize = -1; // Combo5, Combo6, Combo7
    QString birthday, anniversary;                    // DT1, DT2 box texts
    bool children = false, suspended = false;         // Check1, Check2
    bool marriedEnabled = false;                      // the married-only group
    QString caption = QStringLiteral("Contatto");
    int calendarTarget = 0; // 0 none, 1 DT1, 2 DT2
};

// The fixed lists, filled at every load.
const QStringList& titleItems();
const QStringList& sexItems();
const QStringList& maritalStateItems();
const QStringList& familySizeItems();

class RubricaCard {
public:
    enum class SaveResult { Saved, InvalidBirthday, InvalidAnniversary, Failed };

    RubricaCard();

    // The load handler: reads MODO_RUB, ID_CONTATTO, CONNECT_DB and
    // PATH_RUBRICA of Module1. A database that cannot be read reaches the
    // caller as JetError.
    void load();

    // The procedures of the card.
    void attiva(bool enable);
    void azzera();
    void loadRow();
    void load_dest();
    void load_PROF();
    void load_INTE();
    // The loader of a lookup list by its TIPO (what the editor calls when it
    // closes); any other value does nothing.
    void reloadList(int tipo);

    // A choice in the marital-state list, by the user or by loadRow.
    void chooseMaritalState(int position);

    // The number check when the focus leaves the number box: true when the
    // focus must go back (the box keeps its text); otherwise the box now
    // holds the normalised number.
    bool leaveNumberBox();

    // The calendar buttons and a click on a day: the box it fills (1 or 2),
    // or 0 when the calendar serves no box.
    void openCalendar(int target) { state_.calendarTarget = target; }
    int pickDate(const QDate& day);

    // conserva: writes every field into the row (a new one in mode "I") and
    // stores it. A date box with digits that are no date, or a value the
    // database refuses, writes nothing and is reported in a box; the card
    // then stays open.
    SaveResult conserva();

    bool isNew() const { return isNew_; }
    CardState& state() { return state_; }
    const CardState& state() const { return state_; }
    jet::DataControl& data1() { return data1_; }

private:
    void fillLookup(int tipo);

    CardState state_;
    jet::DataControl data1_;
    jet::DataControl data2_;
    QString connect_;
    QString path_;
    bool isNew_ = true;
};

} // namespace address_book
