#pragma once

#include "address_book/tabelle.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QTableView;

namespace address_book {

// TABELLE, the lookup-list editor over the list TIPO_TAB names.
class TabelleWindow : public QDialog {
    Q_OBJECT
public:
    // Runs the editor's load; JetError when the database cannot be read.
    explicit TabelleWindow(QWidget* parent = nullptr);
    TabelleEditor& editor() { return editor_; }

private:
    TabelleEditor editor_;
    QLineEdit* text1_;
    QTableView* grid_;
};

// The contact card's entry: with TIPO_TAB set, shows the editor modally and,
// once it closes by any means, calls reload with the list it edited (1..3,
// or 0 for none), so the card rebuilds that list.
void openTabelle(QWidget* parent, const std::function<void(int tipo)>& reload);

} // namespace address_book
