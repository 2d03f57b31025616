#include "uninstaller/frm_main.h"

#include "platform/forms/twips.h"
#include "uninstaller/global.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

frmMain::frmMain() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("BraskUninstaller"));
    setFont(forms::designFont());
    auto* band = new QWidget(this);
    band->setAutoFillBackground(true);
    band->setBackgroundRole(QPalette::Base);
    auto* bandLayout = new QVBoxLayout(band);
    Label1 = new QLabel(QStringLiteral("Avvio processo di rimozione"), band);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    bandLayout->addWidget(Label1);
    // Set up and connected here, but not started.
    Timer = new QTimer(this);
    Timer->setInterval(4000);
    connect(Timer, &QTimer::timeout, this, &frmMain::Timer_Timer);
    Label2 = new QLabel(QStringLiteral("Controllo integrità, attendere prego . . ."), this);
    Image1 = new QLabel(this);
    Image1->setFixedSize(32, 32);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(band);
    layout->addWidget(Label2);
    layout->addWidget(Image1);
    // At 1440 twips to the inch this is about 3.5 by 0.9 inches.
    forms::setFixedSizeAtLeast(this, forms::twipsSize(5100, 1320));
    // Comes last, when all the widgets exist.
    Form_Load();
}

void frmMain::Timer_Timer() {
    // The timer is never enabled; kept as the window's way to start the work.
    Global::RemoveByEngine(QString(), QString());
}

void frmMain::ToggleLabel2() {
    // The label's own setting, not whether it shows: the window itself is
    // never shown, so the label never shows either.
    Label2->setVisible(Label2->isHidden());
}

void frmMain::stopTimer() {
    // The interval stays 0 afterwards, so a later start would need a new one to wait at all.
    Timer->setInterval(0);
    Timer->stop();
}
