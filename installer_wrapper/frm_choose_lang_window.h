#pragma once

#include "platform/forms/boxes.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// The language dialog as a window: shown for choice boxes when a person
// answers. It has no cancel; the only way out is OK.
class TFormChooseLangWindow : public QDialog {
    Q_OBJECT
public:
    explicit TFormChooseLangWindow(const forms::BoxRequest& request, QWidget* parent = nullptr);
    int chosen() const;

    QLabel* imgIcon = nullptr;
    QLabel* labChooseLang = nullptr;
    QComboBox* cmbLanguages = nullptr;
    QPushButton* xpbtnOK = nullptr;

protected:
    void reject() override {}
};

// The program's box presenter: the language dialog for choices, the
// standard message and input boxes otherwise.
forms::BoxAnswer presentRavokBox(const forms::BoxRequest& request);
