/*
 * Declares the modal settings dialog, which pairs the widgets with the logic object that does the
 * database work.
 */
#pragma once

#include "desktop/parametri.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace desktop {

// PARAMETRI: the settings dialog's widgets over parametri.h.
class ParametriWindow : public QDialog {
    Q_OBJECT
public:
    explicit ParametriWindow(QWidget* parent = nullptr);

    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* MyButton1 = nullptr;
    QPushButton* MyButton2 = nullptr;

    Parametri& logic() { return logic_; }

    void MyButton1_Click();
    void MyButton2_Click();

protected:
    // Overridden so that each way of rejecting the dialog also cancels the pending row.
    void reject() override;

private:
    void show(const Parametri::Controls& c);
    Parametri::Controls controls() const;

    // Held by value, so the open record set lives as long as the window.
    Parametri logic_;
};

} // namespace desktop
