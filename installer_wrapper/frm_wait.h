/*
 * Declares a wait window whose caller pushes text and progress in and reads two flags back, one
 * for a cancel request and one for completion.
 */
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The suite's always-on-top wait window: an activity text and a percentage.
class TFormWait : public QWidget {
    Q_OBJECT
public:
    explicit TFormWait(QWidget* parent = nullptr);

    void ShowWait(QWidget* owner, const QString& caption);
    void SetActivity(const QString& text);
    void SetProgress(qint64 value, qint64 total);
    void btnCancelClick() { cancelRequested_ = true; }
    void labFrmCaptionMouseDown();
    void imgFrmCaptionMouseDown() { labFrmCaptionMouseDown(); }

    bool cancelRequested() const { return cancelRequested_; }
    bool completed() const { return completed_; }
    QLabel* labActivity = nullptr;
    QLabel* labPerc = nullptr;
    QProgressBar* pbProgress = nullptr;

private:
    void FormCreate();

    // Nothing in this class stops work when this is set. It holds until the next ShowWait.
    bool cancelRequested_ = false;
    bool completed_ = false;
};
