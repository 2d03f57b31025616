#pragma once

#include "desktop/vismsg.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace desktop {

// VISMSG, "Visualizza messaggio": a read-only view of one message, filled
// when the window is made from the row the record set stands on.
class VisMsgWindow : public QDialog {
    Q_OBJECT
public:
    explicit VisMsgWindow(const jet::Recordset& row, QWidget* parent = nullptr);

    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label13 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* MyButton2 = nullptr;
};

} // namespace desktop
