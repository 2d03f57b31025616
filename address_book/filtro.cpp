/*
 * Builds the condition that narrows DESTINATARI to the wanted recipients and tries it on the
 * database before passing it on. load fills the profession and sector lists through data2_; the
 * window then writes the choices into state(), and conferma has buildCondition turn them into text
 * and runs the trial query on data1_. The result leaves through the shared WHERE_FILTRO of
 * Module1, empty when nothing was chosen or no contact matched.
 */
#include "address_book/filtro.h"

#include "address_book/address_book_log.h"
#include "address_book/rubrica.h"
#include "common/lookup_list.h"
#include "common/masked_date.h"
#include "common/module1.h"
#include "platform/forms/boxes.h"
#include "platform/jet/jet_sql.h"
#include "platform/vbrt/numeric.h"
#include "platform/vbrt/strings.h"

namespace address_book {

using common::module1;

// The date boxes start with the untouched text, which addDate takes as no bound; an empty string
// would go on to readMaskedDate instead.
FilterState::FilterState()
    : birthFrom(common::kUntouchedDate), birthTo(common::kUntouchedDate),
      anniversaryFrom(common::kUntouchedDate), anniversaryTo(common::kUntouchedDate) {}

namespace {

// Joins clauses so that any non-empty text begins with a blank: "SESSO = 0" and then "BAMBINI =
// TRUE" give " SESSO = 0 AND BAMBINI = TRUE". conferma relies on that blank when it appends the
// text straight after WHERE.
class Condition {
public:
    void add(const QString& clause) {
        text_ += vbrt::Trim(text_).isEmpty() ? QStringLiteral(" ") : QStringLiteral(" AND ");
        text_ += clause;
    }
    const QString& text() const { return text_; }

private:
    QString text_;
};

// "field contains text": the typed characters match only themselves. A NUL
// would end the statement's text for the engine, so it is written as the set
// of the one character that is no other.
QString containsClause(const QString& field, const QString& typed) {
    QString pattern = jet::likeEscape(typed);
    const QString nulOnly = QStringLiteral("[!") + QChar(u'\x01') + u'-' + QChar(u'\xFFFF') + u']';
    // The replacement comes after likeEscape, since escaping would turn the brackets of this set
    // into plain characters.
    pattern.replace(QChar(u'\0'), nulOnly);
    return field + QStringLiteral(" LIKE ") + jet::quoteString(u'*' + pattern + u'*');
}

// Adds one bound of a date range, so either end can stay open. An untouched box adds nothing, and
// neither does a text that readMaskedDate cannot read.
void addDate(Condition& c, const QString& field, const char* op, const QString& box) {
    if (box == common::kUntouchedDate)
        return;
    if (const auto d = common::readMaskedDate(box))
        c.add(field + QLatin1String(op) + jet::dateLiteral(*d));
}

qint64 itemId(const QStringList& items, int position) {
    return position >= 0 && position < items.size() ? common::lookupItemId(items[position]) : 0;
}

} // namespace

QString buildCondition(const FilterState& s) {
    Condition c;
    if (s.profession != 0)
        c.add(QStringLiteral("ID_PRO1 = %1").arg(itemId(s.professions, s.profession)));
    // Trim decides only whether there is a clause; the pattern is built from the text as typed,
    // outer blanks included.
    if (!vbrt::Trim(s.town).isEmpty())
        c.add(containsClause(QStringLiteral("LOCALITA"), s.town));
    if (!vbrt::Trim(s.province).isEmpty())
        c.add(containsClause(QStringLiteral("PROVINCIA"), s.province));
    addDate(c, QStringLiteral("DTNASCITA"), " >= ", s.birthFrom);
    addDate(c, QStringLiteral("DTNASCITA"), " <= ", s.birthTo);
    // SESSO and ID_STATO are compared with list positions, so 0 is a real choice and -1 means
    // none.
    if (s.sex >= 0)
        c.add(QStringLiteral("SESSO = %1").arg(s.sex));
    if (s.maritalState >= 0)
        c.add(QStringLiteral("ID_STATO = %1").arg(s.maritalState));
    addDate(c, QStringLiteral("ANNIVERSARIO"), " >= ", s.anniversaryFrom);
    addDate(c, QStringLiteral("ANNIVERSARIO"), " <= ", s.anniversaryTo);
    if (s.familySize > 0 && s.familySize < familySizeItems().size())
        c.add(QStringLiteral("COMPFAM = %1").arg(qint64(vbrt::Val(familySizeItems()[s.familySize]))));
    if (s.children)
        c.add(QStringLiteral("BAMBINI = TRUE"));
    if (s.sector != 0)
        c.add(QStringLiteral("ID_INT = %1").arg(itemId(s.sectors, s.sector)));
    return c.text();
}

void RecipientFilter::load() {
    const common::Module1& m = module1();
    // The connection must be set before the lists load: load_PROF and load_INTE take theirs from
    // data2_.
    for (jet::DataControl* dc : {&data1_, &data2_}) {
        dc->setConnect(m.CONNECT_DB.toString());
        dc->setDatabaseName(m.PATH_RUBRICA.toString());
    }
    load_PROF();
    load_INTE();
}

void RecipientFilter::load_PROF() {
    state_.professions =
        common::loadLookupList(data2_, data2_.connect(), data2_.databaseName(), 2, common::kItemTutte);
    state_.profession = 0;
}

void RecipientFilter::load_INTE() {
    state_.sectors =
        common::loadLookupList(data2_, data2_.connect(), data2_.databaseName(), 3, common::kItemTutte);
    state_.sector = 0;
}

void RecipientFilter::conferma() {
    QString condition = buildCondition(state_);
    data1_.setRecordSource(vbrt::Trim(condition).isEmpty()
                               ? QStringLiteral("SELECT * FROM DESTINATARI")
                               : QStringLiteral("SELECT * FROM DESTINATARI WHERE") + condition);
    bool checked = false;
    try {
        data1_.refresh();
        checked = true;
    } catch (const std::exception& e) {
        // The check is advisory: without it the condition is handed over as built.
        qCDebug(lcAddressBook) << "the filter's condition was not checked:" << e.what();
    }
    if (checked && data1_.recordset().recordCount() == 0) {
        forms::MsgBox(QStringLiteral("Nessun contatto selezionato."), forms::vbExclamation | forms::vbOKOnly,
                      common::programTitle());
        condition.clear();
    }
    module1().WHERE_FILTRO = condition;
}

} // namespace address_book
