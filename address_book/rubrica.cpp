/*
 * Loads one contact into CardState and writes it back to DESTINATARI after the window has changed
 * it. load must run first: it sets up both data controls, fills the three lookup lists through
 * data2_, then opens the row on data1_ and has loadRow translate its fields into box texts and
 * list positions. The lists come before the row because its ids are looked up in them. conserva
 * translates the other way on the same recordset, adding or editing a row.
 */
#include "address_book/rubrica.h"

#include "common/lookup_list.h"
#include "common/masked_date.h"
#include "common/module1.h"
#include "platform/forms/boxes.h"
#include "platform/jet/jet_error.h"
#include "platform/vbrt/errors.h"
#include "platform/vbrt/numeric.h"
#include "platform/vbrt/strings.h"

#include <QDateTime>

namespace address_book {

using common::module1;

namespace {

bool isBlank(const QString& s) {
    return vbrt::Trim(s).isEmpty();
}

// Blank text is stored as one space; other text keeps its outer spaces. Read back, that space
// still counts as blank, so saving again does not change it.
QString orBlank(const QString& s) {
    return isBlank(s) ? QStringLiteral(" ") : s;
}

// A statement of the row loader that fails leaves its control as it was.
using vbrt::ignoringErrors;

// Position 0 is the list's leading item, not an entry, so it gives 0, as do -1 and positions past
// the end.
qint64 chosenId(const QStringList& items, int position) {
    return position > 0 && position < items.size() ? common::lookupItemId(items[position]) : 0;
}

} // namespace

// TITOLO stores the item's text, not its position, so a reworded item no longer matches stored
// rows.
const QStringList& titleItems() {
    static const QStringList items{" ",     "Avv.",     "Dott.", "Dott.ssa", "Geom.",  "Ing.",
                                   "Prof.", "Prof.ssa", "Rag.",  "Sig.",     "Sig.na", "Sig.ra"};
    return items;
}

// SESSO stores the position (0 for Maschio, 1 for Femmina), so reordering this list changes the
// meaning of stored rows and of the filter's clause.
const QStringList& sexItems() {
    static const QStringList items{"Maschio", "Femmina"};
    return items;
}

// ID_STATO stores the position. Item 0 must stay the married one, because chooseMaritalState tests
// for 0.
const QStringList& maritalStateItems() {
    static const QStringList items{"Coniugato/a", "Nubile/Celibe", "Vedovo/a", "Divorziato/a"};
    return items;
}

// Position n holds the number n + 1, so position 3 is "4". COMPFAM is matched by that number,
// hence the Val on the item texts.
const QStringList& familySizeItems() {
    static const QStringList items = [] {
        QStringList l;
        for (int n = 1; n <= 30; ++n)
            l << QString::number(n);
        return l;
    }();
    return items;
}

RubricaCard::RubricaCard() {
    state_.birthday = common::kUntouchedDate;
    state_.anniversary = common::kUntouchedDate;
}

void RubricaCard::load() {
    const common::Module1& m = module1();
    connect_ = m.CONNECT_DB.toString();
    path_ = m.PATH_RUBRICA.toString();
    for (jet::DataControl* dc : {&data1_, &data2_}) {
        dc->setConnect(connect_);
        dc->setDatabaseName(path_);
    }
    state_.title = 0;
    load_dest();
    load_PROF();
    load_INTE();

    isNew_ = m.MODO_RUB.toString() != u"M";
    if (isNew_) {
        state_.caption = QStringLiteral("Nuovo contatto");
        azzera();
        data1_.setRecordSource(QStringLiteral("DESTINATARI"));
        data1_.refresh();
        return;
    }
    // The identifier goes in as a bound number: whatever the pane put into
    // ID_CONTATTO can only select a row or none.
    bool numeric = false;
    const qint64 id = m.ID_CONTATTO.toLongLong(&numeric);
    data1_.setRecordSource(QStringLiteral("SELECT * FROM DESTINATARI WHERE ID = ?"));
    data1_.setParameters({numeric ? QVariant(id) : QVariant(qint64(-1))});
    data1_.refresh();
    // Clearing comes before loadRow because a null field leaves its box alone, and old text would
    // otherwise stay. When the row is gone the card stays empty.
    azzera();
    if (data1_.recordset().eof())
        return;
    loadRow();
    state_.caption = QStringLiteral("Contatto ") + state_.text[Nome];
}

// Changes the flag alone: the spouse's name and the anniversary keep their values, and conserva
// writes them either way.
void RubricaCard::attiva(bool enable) {
    state_.marriedEnabled = enable;
}

// List choices and dates are not touched here; only the texts, the two ticks and the married-only
// group go back to their starting state.
void RubricaCard::azzera() {
    for (QString& t : state_.text)
        t.clear();
    state_.children = false;
    state_.suspended = false;
    attiva(false);
}

void RubricaCard::chooseMaritalState(int position) {
    state_.maritalState = position;
    attiva(position == 0);
}

// Each field is read in its own ignoringErrors, so one that fails does not stop the rest from
// loading.
void RubricaCard::loadRow() {
    jet::Recordset& rs = data1_.recordset();
    for (size_t i = 0; i < kTextBoxes.size(); ++i)
        ignoringErrors([&] {
            const QVariant v = rs.field(kTextBoxes[i].field);
            if (v.isValid() && !v.isNull())
                state_.text[i] = v.toString();
        });
    auto date = [&](const char* field, QString& box) {
        ignoringErrors([&] {
            const QVariant v = rs.field(field);
            if (v.isValid() && !v.isNull() && v.toDateTime().isValid())
                box = common::maskedDateText(v.toDateTime().date());
        });
    };
    date("DTNASCITA", state_.birthday);
    date("ANNIVERSARIO", state_.anniversary);
    ignoringErrors([&] { state_.children = rs.field("BAMBINI").toBool(); });
    ignoringErrors([&] { state_.suspended = rs.field("SOSPESO").toBool(); });
    auto lookup = [&](const char* field, const QStringList& items, int& chosen) {
        ignoringErrors([&] {
            // An id missing from the list gives a negative index and keeps the position fillLookup
            // set, 0.
            const int at = common::lookupItemIndexOf(items, rs.field(field).toLongLong());
            if (at >= 0)
                chosen = at;
        });
    };
    lookup("ID_CAT", state_.categories, state_.category);
    ignoringErrors([&] {
        const QVariant v = rs.field("TITOLO");
        if (!v.isValid() || v.isNull())
            return;
        const QString title = v.toString();
        // Case is ignored: a stored "DOTT." selects position 2, "Dott.". A title not in the list
        // leaves position 0 from load.
        for (int i = 0; i < titleItems().size(); ++i)
            if (titleItems()[i].compare(title, Qt::CaseInsensitive) == 0) {
                state_.title = i;
                break;
            }
    });
    lookup("ID_PRO1", state_.professions, state_.profession);
    // Accepts a stored number only if it is a position in the list: SESSO = 5, with two items,
    // becomes -1, no choice.
    auto position = [&](const char* field, int count) {
        const QVariant v = rs.field(field);
        bool ok = false;
        const int p = v.toInt(&ok);
        return ok && p >= 0 && p < count ? p : -1;
    };
    ignoringErrors([&] { state_.sex = position("SESSO", int(sexItems().size())); });
    // Going through chooseMaritalState also sets the married-only group, which azzera has turned
    // off.
    ignoringErrors([&] { chooseMaritalState(position("ID_STATO", int(maritalStateItems().size()))); });
    ignoringErrors([&] {
        // The number is searched for, not used as an index: 4 gives position 3, while 0 or 31
        // finds nothing and leaves -1.
        const qint64 size = rs.field("COMPFAM").toLongLong();
        state_.familySize = -1;
        for (int i = 0; i < familySizeItems().size(); ++i)
            if (qint64(vbrt::Val(familySizeItems()[i])) == size) {
                state_.familySize = i;
                break;
            }
    });
    lookup("ID_INT", state_.sectors, state_.sector);
}

// Reads one list with the connection and path that load stored, and puts its choice back to 0,
// because after a reload the old position could point at another entry.
void RubricaCard::fillLookup(int tipo) {
    const QString& item0 = tipo == 1 ? common::kItemTutte : common::kItemBlank;
    QStringList items = common::loadLookupList(data2_, connect_, path_, tipo, item0);
    switch (tipo) {
    case 1:
        state_.categories = std::move(items);
        state_.category = 0;
        break;
    case 2:
        state_.professions = std::move(items);
        state_.profession = 0;
        break;
    case 3:
        state_.sectors = std::move(items);
        state_.sector = 0;
        break;
    }
}

void RubricaCard::load_dest() {
    fillLookup(1);
}
void RubricaCard::load_PROF() {
    fillLookup(2);
}
void RubricaCard::load_INTE() {
    fillLookup(3);
}

void RubricaCard::reloadList(int tipo) {
    if (tipo >= 1 && tipo <= 3)
        fillLookup(tipo);
}

// ck_prefisso answers through Module1: FLAG_PREFISSO of 1 means the number was refused, otherwise
// CELL_NORM holds the normalised one. Both are read right after the call, before another check can
// overwrite them.
bool RubricaCard::leaveNumberBox() {
    common::ck_prefisso(state_.text[Cellulare]);
    if (module1().FLAG_PREFISSO == 1)
        return true;
    state_.text[Cellulare] = module1().CELL_NORM.toString();
    return false;
}

// The target set by openCalendar is not reset here, so further clicks fill the same box until
// another target is set.
int RubricaCard::pickDate(const QDate& day) {
    const int target = state_.calendarTarget;
    if (target == 1)
        state_.birthday = common::maskedDateText(day);
    else if (target == 2)
        state_.anniversary = common::maskedDateText(day);
    return target == 1 || target == 2 ? target : 0;
}

RubricaCard::SaveResult RubricaCard::conserva() {
    // The dates are read first: a box the user left half typed is reported
    // rather than stored as no date, which would lose what was there.
    auto dateValue = [](const QString& box, bool* bad) -> QVariant {
        if (box == common::kUntouchedDate)
            return QVariant();
        const auto d = common::readMaskedDate(box);
        if (!d) {
            *bad = true;
            return QVariant();
        }
        return QVariant(d->startOfDay());
    };
    bool badBirthday = false, badAnniversary = false;
    const QVariant birthday = dateValue(state_.birthday, &badBirthday);
    const QVariant anniversary = dateValue(state_.anniversary, &badAnniversary);
    if (badBirthday || badAnniversary) {
        forms::MsgBox(QStringLiteral("Data non valida."), forms::vbExclamation | forms::vbOKOnly,
                      common::programTitle());
        return badBirthday ? SaveResult::InvalidBirthday : SaveResult::InvalidAnniversary;
    }

    jet::Recordset& rs = data1_.recordset();
    try {
        // In mode "M" a contact deleted since the pane opened the card has no
        // row left: what the user typed is kept as a new contact.
        if (isNew_ || rs.eof() || rs.bof())
            rs.addNew();
        else
            rs.edit();
        const CardState& s = state_;
        for (int i : {int(Nome), int(Societa), int(Indirizzo), int(Cap), int(Localita)})
            rs.setField(kTextBoxes[i].field, orBlank(s.text[i]));
        // PROVINCIA keeps two characters, counted after trimming: " Roma" is stored as "Ro".
        rs.setField(kTextBoxes[Provincia].field,
                    isBlank(s.text[Provincia]) ? QStringLiteral(" ") : vbrt::Trim(s.text[Provincia]).left(2));
        rs.setField(kTextBoxes[Cellulare].field, orBlank(s.text[Cellulare]));
        // The row carries both the category's id and a copy taken from its list item, so both
        // branches write the two together.
        if (s.category > 0 && s.category < s.categories.size()) {
            rs.setField("ID_CAT", common::lookupItemId(s.categories[s.category]));
            rs.setField("CATEGORIA", common::lookupCategoryCopy(s.categories[s.category]));
        } else {
            rs.setField("ID_CAT", 0);
            rs.setField("CATEGORIA", QStringLiteral(" "));
        }
        if (s.title > 0 && s.title < titleItems().size())
            rs.setField("TITOLO", titleItems()[s.title]);
        rs.setField("ID_PRO1", chosenId(s.professions, s.profession));
        rs.setField("DTNASCITA", birthday);
        rs.setField("SESSO", s.sex >= 0 && s.sex < sexItems().size() ? s.sex : -1);
        rs.setField("ID_STATO",
                    s.maritalState >= 0 && s.maritalState < maritalStateItems().size() ? s.maritalState : -1);
        rs.setField("ANNIVERSARIO", anniversary);
        rs.setField(kTextBoxes[Coniuge].field, orBlank(s.text[Coniuge]));
        rs.setField("COMPFAM", s.familySize > 0 && s.familySize < familySizeItems().size()
                                   ? int(vbrt::Val(familySizeItems()[s.familySize]))
                                   : 0);
        rs.setField("BAMBINI", s.children ? 1 : 0);
        rs.setField("SOSPESO", s.suspended ? 1 : 0);
        rs.setField("ID_INT", chosenId(s.sectors, s.sector));
        rs.update();
    } catch (const jet::JetError& e) {
        // Drops the half-filled row, so that another "Conferma" begins with a fresh addNew or
        // edit. CardState is unchanged, and the user can correct it.
        rs.cancelEdit();
        forms::MsgBox(e.userText(), forms::vbExclamation | forms::vbOKOnly, common::programTitle());
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

} // namespace address_book
