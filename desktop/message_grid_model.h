#pragma once

#include "platform/jet/data_grid_model.h"

#include <QColor>
#include <QItemSelectionModel>
#include <QPointer>

#include <optional>

// The message grids of the main window (sms1 outbox, SMS3 sent, sms2
// deleted), all over the data control MSG: their columns, the picture of a
// deferred message and the colours of the "Stato" column.
namespace desktop {

enum class MessageGrid { sms1, SMS3, sms2 };

struct CellColours {
    QColor background;
    QColor text;
    bool operator==(const CellColours&) const = default;
};

// The colours of a "Stato" cell by its text; none for a text outside the
// delivery-state table (the grid's own colours then).
std::optional<CellColours> statoColours(const QString& text);

class MessageGridModel : public jet::DataGridModel {
    Q_OBJECT
public:
    MessageGridModel(jet::DataControl& msg, MessageGrid grid, QObject* parent = nullptr);

    MessageGrid grid() const { return grid_; }
    // The picture a deferred message shows in the TIPOINVIO column (an icon
    // the window gives).
    void setDeferredPicture(const QVariant& picture) { deferredPicture_ = picture; }
    // The column that shows TIPOINVIO as a picture, -1 when the grid has none.
    int tipoInvioColumn() const { return tipoInvioColumn_; }
    // The "Stato" column, -1 when the grid has none.
    int statoColumn() const { return statoColumn_; }

    // The selection bound both ways to MSG's current row (see
    // jet::DataGridModel); kept here too, to be set again after a catch-up.
    void bindSelection(QItemSelectionModel* selection);
    // The three grids share MSG: out of view, a grid would rebuild its rows
    // and selection at every read of another folder, for nobody. Out of view
    // it tells its view nothing; back in view, it catches up with one reset
    // and selects MSG's current row, if MSG changed meanwhile.
    void setInView(bool inView);

protected:
    QVariant cellData(const Cell& cell, int role) const override;

private:
    void catchUp();

    QPointer<jet::DataControl> msg_;
    QPointer<QItemSelectionModel> selection_;
    bool inView_ = true;
    bool stale_ = false;
    MessageGrid grid_;
    int tipoInvioColumn_ = -1;
    int statoColumn_ = -1;
    QVariant deferredPicture_;
};

} // namespace desktop
