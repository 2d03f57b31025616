#pragma once

#include "address_book/filtro.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace address_book {

// FILTRO, the recipient filter.
class FiltroWindow : public QDialog {
    Q_OBJECT
public:
    // Runs the filter's load; JetError when the database cannot be read.
    explicit FiltroWindow(QWidget* parent = nullptr);
    RecipientFilter& filter() { return filter_; }
    void pull();

private:
    RecipientFilter filter_;
    QComboBox *combo3_, *combo4_, *combo5_, *combo6_, *combo7_;
    QLineEdit *text1_, *text6_, *dt1_, *dt2_, *dt3_, *dt4_;
    QCheckBox* check1_;
};

// The compose window's entry: shows the filter modally; afterwards
// WHERE_FILTRO holds the condition chosen, or stays as it was ("Esci", the
// close box, or a database that cannot be read, which is reported).
void openFiltro(QWidget* parent);

} // namespace address_book
