/*
 * Drives the installer's windows directly, calling click handlers and sending key events in place
 * of a user, then reads the public widgets and results they leave behind. Each test builds its own
 * window on the stack, so progress, cancel requests and answers do not pass from one test to the
 * next. The exception is the preview's owner pointer, which is reached through the class itself
 * and has to be set and cleared by the test that uses it.
 */
#include "installer_wrapper/frm_choose_lang_window.h"
#include "installer_wrapper/frm_preview.h"
#include "installer_wrapper/frm_wait.h"
#include "installer_wrapper/unt_global.h"
#include "installer_wrapper/unt_global_windows.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

TEST(FormWait, ProgressStopsAtAHundredAndAZeroTotalStaysAtZero) {
    TFormWait wait;
    EXPECT_EQ(wait.labPerc->text(), "0%");
    wait.SetProgress(50, 200);
    EXPECT_EQ(wait.pbProgress->value(), 25);
    EXPECT_EQ(wait.labPerc->text(), "25%");
    EXPECT_FALSE(wait.completed());
    // A zero total has no percentage, so 5 of 0 must show as 0 and must also take the bar back
    // from the earlier 25.
    wait.SetProgress(5, 0);
    EXPECT_EQ(wait.pbProgress->value(), 0);
    EXPECT_EQ(wait.labPerc->text(), "0%");
    // 300 of 200 would be 150 percent; the value is held at 100, which also counts as completed.
    wait.SetProgress(300, 200);
    EXPECT_EQ(wait.pbProgress->value(), 100);
    EXPECT_EQ(wait.labPerc->text(), "100%");
    EXPECT_TRUE(wait.completed());
}

TEST(FormWait, ShowingResetsItAndTheActivityGetsItsEllipsis) {
    TFormWait wait;
    // Leaves half-done progress and a cancel request behind, so that ShowWait has something to
    // clear.
    wait.SetProgress(1, 2);
    wait.btnCancelClick();
    wait.ShowWait(nullptr, "Estrazione");
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.windowTitle(), "Estrazione");
    EXPECT_FALSE(wait.cancelRequested());
    EXPECT_EQ(wait.pbProgress->value(), 0);
    wait.SetActivity("Copia dei file");
    EXPECT_EQ(wait.labActivity->text(), "Copia dei file...");
    EXPECT_TRUE(wait.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(FormPreview, EscapeClosesWithCancelAndOtherKeysDoNothing) {
    TFormPreview preview;
    EXPECT_EQ(preview.windowTitle(), "Anteprima immagine");
    EXPECT_EQ(preview.labImageInfo->text(), "nessuna immagine selezionata");
    preview.show();
    QTest::keyClick(&preview, Qt::Key_A);
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.modalResult(), TFormPreview::mrNone);
    QTest::keyClick(&preview, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.modalResult(), TFormPreview::mrCancel);
}

TEST(FormPreview, ClosingRestoresTheOwnersOpacityOnlyWhenThereIsOne) {
    QWidget owner;
    owner.setObjectName("Owner");
    owner.setWindowOpacity(0.5);
    owner.show();
    {
        TFormPreview preview;
        preview.show();
        preview.imgBtnCloseClick();
        // Qt keeps the opacity in steps of 1/255, so 0.5 reads back as about 0.498 and needs the
        // tolerance.
        EXPECT_NEAR(owner.windowOpacity(), 0.5, 0.01);
    }
    TFormPreview::ownerWindow() = &owner;
    TFormPreview preview;
    preview.show();
    preview.close();
    // Cleared before the owner goes out of scope, or a later preview would find a dangling
    // pointer.
    TFormPreview::ownerWindow() = nullptr;
    EXPECT_DOUBLE_EQ(owner.windowOpacity(), 1.0);
}

TEST(ChooseLangWindow, ListsTheChoicesWithThePreselectedOneAndHasNoCancel) {
    forms::BoxRequest request;
    request.kind = forms::BoxKind::Choice;
    request.title = "Pelmar";
    request.text = "Scegliere un linguaggio per l'installazione:";
    request.choices = {"ENGLISH", "ITALIANO"};
    request.preselected = 0;
    TFormChooseLangWindow dialog(request);
    EXPECT_EQ(dialog.cmbLanguages->count(), 2);
    EXPECT_EQ(dialog.chosen(), 0);
    EXPECT_FALSE(dialog.cmbLanguages->isEditable());
    EXPECT_FALSE(dialog.imgIcon->pixmap().isNull());
    dialog.show();
    // A plain QDialog is rejected and hidden by Escape; here the user has to choose, so it must
    // stay open.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.cmbLanguages->setCurrentIndex(1);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.chosen(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(WindowHelpers, CenteringUsesTheWorkArea) {
    QWidget w;
    w.resize(200, 100);
    untGlobal::CenterWindow(&w);
    const QRect area = w.screen()->availableGeometry();
    EXPECT_EQ(w.x(), area.left() + (area.width() - 200) / 2);
    EXPECT_EQ(w.y(), area.top() + (area.height() - 100) / 2);
    EXPECT_FALSE(untGlobal::IsFormOpen(nullptr));
}
