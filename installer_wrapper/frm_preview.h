#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;

// The suite's picture preview: a tool window with an image in a scroll box.
class TFormPreview : public QWidget {
    Q_OBJECT
public:
    explicit TFormPreview(QWidget* parent = nullptr);

    enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };
    ModalResult modalResult() const { return modalResult_; }

    // The window whose opacity the preview restores when it closes; the
    // wrapper sets none.
    static QWidget*& ownerWindow();

    void imgBtnCloseClick();
    void imgBtnCloseMouseUp() {}
    void labFrmCaptionMouseDown();
    void imgFrmCaptionMouseDown() { labFrmCaptionMouseDown(); }

    QLabel* labImageInfo = nullptr;
    QLabel* imgPreview = nullptr;
    QScrollArea* pnlContPreview = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ModalResult modalResult_ = mrNone;
};
