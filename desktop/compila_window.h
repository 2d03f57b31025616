#pragma once

#include "desktop/compila.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QWidget;

namespace jet {
class DataControl;
}

namespace desktop {

// COMPILA, the compose window, in its two phases.
class CompilaWindow : public QDialog {
    Q_OBJECT
public:
    // msg: the main window's message control, which storing binds to the
    // outbox and writes through (its pane shows the new rows at once); null:
    // a control of the window's own on PATH_DBSMS. programFolder holds
    // MITTENTI.DAT (empty: the folder of PATH_DBSMS). Runs the window's load;
    // an address book that cannot be read is reported and leaves the list
    // empty.
    explicit CompilaWindow(QWidget* parent = nullptr, jet::DataControl* msg = nullptr,
                           const QString& programFolder = QString());
    ~CompilaWindow() override;

    Compila& compila() { return core_; }
    // True once the message was stored (the window then closes).
    bool stored() const { return stored_; }
    // Status-bar panels, numbered from 1.
    QString panelText(int n) const;

    // "Filtro" shows the recipient filter through this; tests may replace it.
    std::function<void(QWidget*)> openFilter;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void buildPhaseOne(QWidget* frame);
    void buildPhaseTwo(QWidget* frame);
    void loadR(const QString& ricerca);
    void showRub();
    void showDest();
    void showDelivery();
    void setPhase(Compila::Phase phase);
    void pullPhaseTwo();
    void onAvanti();
    void onFiltro();
    void onAddTyped();
    void onTextChanged();
    void report(const QString& error);
    void showLocks();

    Compila core_;
    std::unique_ptr<jet::DataControl> ownMsg_;
    jet::DataControl* msg_;
    bool stored_ = false;

    QWidget *frame1_, *frame2_;
    QTreeWidget *rub_, *dest_;
    QLineEdit *text3_, *text2_, *dt1_, *ore1_;
    QPushButton *button1_, *button2_, *button9_, *button10_, *button12_;
    QComboBox *combo1_, *combo2_;
    QPlainTextEdit* text1_;
    QLabel *label5_, *label6_;
    QCalendarWidget* calendar_;
    QStatusBar* status_;
    std::array<QLabel*, 6> panels_{};
    QString lastText_;
    bool insert_ = true; // Insert toggles it; false: typing overwrites
};

// The main window's "Nuovo SMS": shows the compose window modally; true when
// outbox rows were stored. See compila_window.cpp for what the caller does
// around it.
bool openCompila(QWidget* parent, jet::DataControl* msg = nullptr);

} // namespace desktop
