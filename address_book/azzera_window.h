#pragma once

#include "address_book/azzera.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QProgressBar;

namespace address_book {

// AZZERA, the data reset.
// The bar "barra": shown only while a table's rows are deleted.
class BarProgress : public ResetProgress {
public:
    explicit BarProgress(QProgressBar* bar) : bar_(bar) {}
    void show(const QString& caption, int maximum) override;
    void setValue(int value) override;
    void hide() override;

private:
    QProgressBar* bar_;
};

class AzzeraWindow : public QDialog {
    Q_OBJECT
public:
    explicit AzzeraWindow(QWidget* parent = nullptr);
    ResetChoice choice() const;
    // "Conferma": the window unloads once the reset has run.
    void onConferma();

private:
    DataReset reset_;
    QCheckBox *check1_, *check2_, *check3_, *check4_, *check5_;
    QProgressBar* barra_;
    std::unique_ptr<BarProgress> progress_;
};

// The main window's entry: shows the reset modally. It tells no window what
// it deleted: the caller refreshes its counts and lists afterwards.
void openAzzera(QWidget* parent);

} // namespace address_book
