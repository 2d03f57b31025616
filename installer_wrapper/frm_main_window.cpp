#include "installer_wrapper/frm_main_window.h"

#include "installer_wrapper/frm_main.h"
#include "installer_wrapper/unt_global_windows.h"
#include "platform/forms/twips.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

TFormMainWindow::TFormMainWindow(TFormMain& form, QStringList arguments)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), form_(form),
      arguments_(std::move(arguments)) {
    setObjectName(QStringLiteral("FormMain"));
    labMsg = new QLabel(QStringLiteral("Starting Setup . . . "), this);
    labMsg->setAlignment(Qt::AlignCenter);
    labTitle = new QLabel(this);
    auto* panel = new QWidget(this);
    panel->setVisible(false);
    auto* panelLayout = new QVBoxLayout(panel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labMsg, 1);
    layout->addWidget(labTitle);
    layout->addWidget(panel);

    form_.FormCreate();
    setWindowTitle(form_.caption);
    labMsg->setText(form_.labMsg);
    labTitle->setText(form_.labTitle);
    // The flow runs with this window hidden; only a shown window needs the
    // font's metrics, which a status bar takes as soon as it is made.
    forms::atFirstShow(this, [this, panel, panelLayout] {
        panelLayout->addWidget(new QStatusBar(panel));
        forms::setFixedSizeAtLeast(this, QSize(320, 84));
        untGlobal::CenterWindow(this);
    });
}

void TFormMainWindow::start() {
    // The flow always ends the program, whatever way it takes.
    QTimer::singleShot(0, this, [this] {
        form_.FormShow(arguments_);
        close();
        QCoreApplication::quit();
    });
}
