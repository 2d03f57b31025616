#pragma once

#include "address_book/rubrica.h"

#include <QDialog>

#include <array>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace address_book {

// RUBRICA, the contact card. Open it with openRubrica.
class RubricaWindow : public QDialog {
    Q_OBJECT
public:
    // Runs the card's load; JetError when the database cannot be read.
    explicit RubricaWindow(QWidget* parent = nullptr);

    RubricaCard& card() { return card_; }
    // Controls to state and back.
    void pull();
    void push();

    // The editor buttons: TIPO_TAB, then TABELLE modally, then the list
    // rebuilt. A test replaces the editor's opening.
    std::function<void(int tipo)> openEditor;

protected:
    void done(int result) override;

private:
    void build();
    void createControls();
    QWidget* buildGeneralTab();
    QWidget* buildDetailsTab();
    void layOutWindow(QWidget* tabs);
    void setEnterOrder();
    void connectControls();
    QPushButton* editorButton(const char* name, int tipo);
    QPushButton* calendarButton(const char* name, int target, QLineEdit* box);
    void openCalendar(int target, QLineEdit* box);
    void onDayPicked(const QDate& day);
    void giveBackCalendarRoom();
    void onConferma();
    void onNumberLeft();
    void onEditorButton(int tipo);
    void applyMarried();

    RubricaCard card_;
    std::array<QLineEdit*, kTextBoxes.size()> text_{};
    QComboBox *combo1_, *combo2_, *combo3_, *combo4_, *combo5_, *combo6_, *combo7_;
    QLineEdit *dt1_, *dt2_;
    QCheckBox *check1_, *check2_;
    QCalendarWidget* calendar_;
    QList<QWidget*> married_;
    QSize sizeWithoutCalendar_; // the card's size before the calendar opened
    bool checkingNumber_ = false;
    bool closing_ = false;
};

// The main window's entry: with MODO_RUB "I" (new) or "M" and ID_CONTATTO set
// in Module1, shows the card modally. True when the card was saved. A
// database that cannot be read is reported in a box and the card not shown.
bool openRubrica(QWidget* parent);

} // namespace address_book
