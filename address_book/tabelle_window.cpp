/*
 * Puts a grid, a text box and buttons around a TabelleEditor, which does the storing and deleting.
 * The grid's model and the buttons work on the same data control, so the row selected in the grid
 * is bound to the record that elimina() deletes. openTabelle() runs the dialog and then hands the
 * list number to the caller's reload function.
 */
#include "address_book/tabelle_window.h"

#include "common/module1.h"
#include "platform/forms/boxes.h"
#include "platform/forms/named_button.h"
#include "platform/jet/data_grid_model.h"
#include "platform/jet/jet_error.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace address_book {

TabelleWindow::TabelleWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TABELLE"));
    setWindowTitle(QStringLiteral("Tabelle"));
    // Comes before the label and the model, because labelCaption() depends on the list number read
    // here.
    editor_.load();

    auto* label = new QLabel(editor_.labelCaption());
    label->setObjectName(QStringLiteral("Label1"));
    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("RIGHIR"));
    auto* model = new jet::DataGridModel(editor_.data1(), grid_);
    model->setColumns({{QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione")}});
    grid_->setModel(model);
    // setModel() gives the view a new selection model, so the binding has to come after it.
    model->bindSelection(grid_->selectionModel());
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->hide();

    text1_ = new QLineEdit;
    text1_->setObjectName(QStringLiteral("Text1"));
    // The column's own width: a longer text could never be stored.
    text1_->setMaxLength(255);
    auto* add = forms::namedButton("MyButton1", QStringLiteral("Aggiungi all'elenco"));
    auto* del = forms::namedButton("MyButton3", QStringLiteral("Elimina dall'elenco"));
    auto* esci = forms::cancelButton("MyButton2", QStringLiteral("Esci"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addStretch();
    buttons->addWidget(esci);
    auto* top = new QVBoxLayout(this);
    top->addWidget(label);
    top->addWidget(grid_);
    top->addWidget(text1_);
    top->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, [this] { editor_.aggiungi(text1_->text()); });
    connect(del, &QPushButton::clicked, this, [this] { editor_.elimina(); });
    connect(esci, &QPushButton::clicked, this, &QDialog::reject);
}

void openTabelle(QWidget* parent, const std::function<void(int tipo)>& reload) {
    int closed = 0;
    try {
        TabelleWindow editor(parent);
        // Kept in a variable outside the try block, since the editor is destroyed before reload
        // runs.
        closed = editor.editor().closingList();
        editor.exec();
    } catch (const jet::JetError& e) {
        forms::MsgBox(e.userText(), forms::vbExclamation | forms::vbOKOnly, common::programTitle());
        // The card's list is rebuilt all the same, as after any closing.
        const int tipo = common::module1().TIPO_TAB.toInt();
        // The same rule as closingList(), repeated because a failed constructor leaves no editor
        // to ask.
        closed = tipo >= 1 && tipo <= 3 ? tipo : 0;
    }
    if (reload)
        reload(closed);
}

} // namespace address_book
