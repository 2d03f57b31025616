#include "desktop/message_grid_model.h"

#include <utility>

namespace desktop {

// The first matching rule wins, so the table's order matters once a text fits two rules. Matching
// is case-sensitive: "Consegnato ieri" turns green, while "Non Consegnato" and "consegnato" match
// nothing and get no colours.
std::optional<CellColours> statoColours(const QString& text) {
    // The rules as the grids always had them: only "Consegnato" is anchored
    // at the start, the others match anywhere, so "Respinto" also matches
    // "Respinto dall'operatore". Plain text tests: a grid asks for every
    // cell it paints.
    struct Rule {
        QLatin1StringView text;
        bool anchored;
        CellColours colours;
    };
    // Static, so the table is built on the first call and not for each painted cell.
    static const Rule rules[] = {
        {QLatin1StringView("Inviato"), false, {QColor(255, 255, 0), Qt::black}},
        {QLatin1StringView("In lavorazione"), false, {QColor(255, 255, 0), Qt::black}},
        {QLatin1StringView("In Giacenza all'operatore"), false, {QColor(255, 255, 0), Qt::black}},
        {QLatin1StringView("Consegnato"), true, {QColor(0, 255, 0), Qt::black}},
        {QLatin1StringView("Respinto"), false, {QColor(255, 0, 0), Qt::white}},
        {QLatin1StringView("Destinatario non raggiungibile"), false, {QColor(255, 0, 0), Qt::white}},
    };
    for (const Rule& r : rules)
        if (r.anchored ? text.startsWith(r.text) : text.contains(r.text))
            return r.colours;
    return std::nullopt;
}

namespace {

QList<jet::DataGridModel::Column> columnsOf(MessageGrid grid) {
    using C = jet::DataGridModel::Column;
    const C stato{QStringLiteral("STATO"), QStringLiteral("Stato")};
    const C data{QStringLiteral("DATA"), QStringLiteral("Inviato")};
    const C tipoInvio{QStringLiteral("TIPOINVIO"), QString()};
    const QList<C> rest = {{QStringLiteral("DESTINATARIO"), QStringLiteral("Destinatario")},
                           {QStringLiteral("CELLULARE"), QStringLiteral("Cellulare")},
                           {QStringLiteral("TESTO"), QStringLiteral("Testo")},
                           {QStringLiteral("MITTENTE"), QStringLiteral("Mittente")}};
    // The positions differ by grid: TIPOINVIO is column 1 in sms1, column 2 in SMS3 and absent
    // from sms2, while STATO is column 0 in SMS3 and sms2 and absent from sms1.
    switch (grid) {
    case MessageGrid::sms1:
        return QList<C>{data, tipoInvio} + rest +
               QList<C>{{QStringLiteral("ERRINVIO"), QStringLiteral("Errore")}};
    case MessageGrid::SMS3:
        return QList<C>{stato, data, tipoInvio} + rest;
    case MessageGrid::sms2:
        return QList<C>{stato, data} + rest;
    }
    return rest;
}

} // namespace

MessageGridModel::MessageGridModel(jet::DataControl& msg, MessageGrid grid, QObject* parent)
    : jet::DataGridModel(msg, parent), msg_(&msg), grid_(grid) {
    // Whatever MSG does out of view, the view has missed it.
    const auto missed = [this] {
        if (!inView_)
            stale_ = true;
    };
    jet::Recordset& rs = msg.recordset();
    connect(&rs, &jet::Recordset::reset, this, missed);
    connect(&rs, &jet::Recordset::currentChanged, this, missed);
    connect(&rs, &jet::Recordset::rowChanged, this, missed);
    connect(&rs, &jet::Recordset::rowAppended, this, missed);
    connect(&msg, &QObject::destroyed, this, missed);
    const auto columns = columnsOf(grid);
    setColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].field == QLatin1String("TIPOINVIO"))
            tipoInvioColumn_ = i;
        if (columns[i].field == QLatin1String("STATO"))
            statoColumn_ = i;
    }
}

void MessageGridModel::bindSelection(QItemSelectionModel* selection) {
    selection_ = selection;
    jet::DataGridModel::bindSelection(selection);
}

void MessageGridModel::setInView(bool inView) {
    if (inView == inView_)
        return;
    inView_ = inView;
    blockSignals(!inView);
    if (selection_)
        selection_->blockSignals(!inView);
    if (inView && std::exchange(stale_, false))
        catchUp();
}

void MessageGridModel::catchUp() {
    beginResetModel();
    endResetModel();
    if (!selection_)
        return;
    // As a read of MSG leaves it: its current row selected.
    const int pos = msg_ ? msg_->recordset().absolutePosition() : -1;
    if (msg_ && msg_->recordset().isOpen() && pos >= 0 && pos < rowCount() && columnCount() > 0)
        selection_->setCurrentIndex(index(pos, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selection_->clear();
}

QVariant MessageGridModel::cellData(const Cell& cell, int role) const {
    const int column = cell.index().column();
    if (column == tipoInvioColumn_) {
        // The value list shows a picture for a deferred message and nothing
        // for an immediate one; the window supplies the picture.
        if (role == Qt::DisplayRole)
            return QString();
        if (role == Qt::UserRole)
            return cell.value().toInt() == 1;
        if (role == Qt::DecorationRole)
            return cell.value().toInt() == 1 ? deferredPicture_ : QVariant();
    }
    if (column == statoColumn_ && (role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
        const auto colours = statoColours(cell.value().toString());
        // An empty value leaves the view its default colours.
        if (!colours)
            return {};
        return role == Qt::BackgroundRole ? colours->background : colours->text;
    }
    return jet::DataGridModel::cellData(cell, role);
}

} // namespace desktop
