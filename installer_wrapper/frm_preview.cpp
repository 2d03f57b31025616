/*
 * Shows an image in a scrollable tool window and records how the window was dismissed. The
 * constructor builds the widgets but puts the image label into the scroll area only at the first
 * show. The close button and Escape both set the modal result and then call close(), which leads
 * to closeEvent, where the owner window gets its opacity back.
 */
#include "installer_wrapper/frm_preview.h"

#include "installer_wrapper/unt_global_windows.h"
#include "platform/forms/twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

TFormPreview::TFormPreview(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("FormPreview"));
    resize(250, 104);
    auto* pnlMain = new QWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pnlMain);
    auto* inner = new QVBoxLayout(pnlMain);
    labImageInfo = new QLabel(pnlMain);
    labImageInfo->setEnabled(false);
    auto* icon = new QLabel(pnlMain);
    icon->setFixedSize(32, 32);
    pnlContPreview = new QScrollArea(pnlMain);
    imgPreview = new QLabel(pnlContPreview->viewport());
    imgPreview->setAttribute(Qt::WA_TranslucentBackground);
    // Taking the image into the scroll box asks for its size, which loads
    // the fonts: it waits until the window is shown.
    forms::atFirstShow(this, [this] { pnlContPreview->setWidget(imgPreview); });
    inner->addWidget(labImageInfo);
    inner->addWidget(icon);
    inner->addWidget(pnlContPreview);
    // FormCreate
    setWindowTitle(QStringLiteral("Anteprima immagine"));
    labImageInfo->setText(QStringLiteral("nessuna immagine selezionata"));
    untGlobal::CenterWindow(this);
}

// Hands out a reference to one static pointer, so the owner is set by assignment and shared by all
// previews. It starts as null, and closeEvent then leaves opacity alone.
QWidget*& TFormPreview::ownerWindow() {
    static QWidget* owner = nullptr;
    return owner;
}

void TFormPreview::imgBtnCloseClick() {
    modalResult_ = mrCancel;
    close();
}

void TFormPreview::labFrmCaptionMouseDown() {
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        untGlobal::DragWindow(this);
}

// Escape is consumed here; other keys go on to QWidget.
void TFormPreview::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        modalResult_ = mrCancel;
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The owner is restored here and not in the button handler, so a close from the window frame is
// covered too. 255 is full opacity.
void TFormPreview::closeEvent(QCloseEvent* event) {
    QWidget* owner = ownerWindow();
    if (owner && untGlobal::IsFormOpen(owner))
        untGlobal::SetWindowAlpha(owner, 255);
    QWidget::closeEvent(event);
}
