/*
 * Shows the progress of a long task that runs on the same thread as the window. A caller opens it
 * with ShowWait, then reports through SetActivity and SetProgress, which pump the event loop so
 * that the window repaints and clicks arrive. Cancelling only raises a flag, which the caller has
 * to poll between steps.
 */
#include "installer_wrapper/frm_wait.h"

#include "installer_wrapper/unt_global.h"
#include "installer_wrapper/unt_global_windows.h"
#include "platform/forms/twips.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <exception>

TFormWait::TFormWait(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FormWait"));
    labActivity = new QLabel(this);
    labActivity->setFixedWidth(300);
    labPerc = new QLabel(QStringLiteral("100%"), this);
    labPerc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labPerc->setVisible(false);
    pbProgress = new QProgressBar(this);
    pbProgress->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labActivity);
    auto* row = new QHBoxLayout;
    row->addWidget(pbProgress);
    row->addWidget(labPerc);
    layout->addLayout(row);
    FormCreate();
    forms::atFirstShow(this, [this] {
        forms::setFixedSizeAtLeast(this, QSize(321, 56));
        untGlobal::CenterWindow(this);
    });
}

// Serves both the constructor and ShowWait, so a reused window starts at 0% with the old cancel
// request gone. It leaves completed_ alone; ShowWait clears that itself.
void TFormWait::FormCreate() {
    cancelRequested_ = false;
    labActivity->clear();
    labPerc->setText(QStringLiteral("0%"));
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
}

void TFormWait::ShowWait(QWidget* owner, const QString& caption) {
    try {
        setWindowTitle(caption);
        FormCreate();
        completed_ = false;
        show();
        if (owner)
            owner->raise();
    } catch (const std::exception& e) {
        untGlobal::ShowError(
            QStringLiteral("durante la visualizzazione della finestra di attesa completamento processo"),
            QString::fromLocal8Bit(e.what()));
    }
}

void TFormWait::SetActivity(const QString& text) {
    try {
        labActivity->setText(text + QStringLiteral("..."));
        // Handlers may run inside this call, so the caller's state can change before SetActivity
        // returns.
        QCoreApplication::processEvents();
    } catch (const std::exception& e) {
        untGlobal::ShowError(
            QStringLiteral("durante la visualizzazione nella finestra di attesa del messaggio "),
            QString::fromLocal8Bit(e.what()));
    }
}

void TFormWait::SetProgress(qint64 value, qint64 total) {
    try {
        if (isVisible())
            setFocus();
        untGlobal::UpdateProgress(pbProgress, labPerc, value, total);
        QCoreApplication::processEvents();
        // Set after the events are handled, and also for 0 of 0. A later call with a lower value
        // does not clear it; only ShowWait does.
        if (value >= total)
            completed_ = true;
    } catch (const std::exception& e) {
        untGlobal::ShowError(QStringLiteral("durante l'aggiornamento della progress bar di attesa"),
                             QString::fromLocal8Bit(e.what()));
    }
}

// Dragging applies only to a window in its normal state, not a minimized or maximized one.
void TFormWait::labFrmCaptionMouseDown() {
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        untGlobal::DragWindow(this);
}
