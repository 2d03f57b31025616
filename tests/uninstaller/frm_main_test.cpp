#include "uninstaller/frm_main.h"

#include <QLabel>

#include <gtest/gtest.h>

// The window is loaded while the uninstaller works and never shown, so the
// toggle follows the label's own setting.
TEST(UninstallerWindow, ToggleLabel2TurnsTheLabelOnAndOffAgain) {
    frmMain window;
    const bool start = window.Label2->isHidden();
    window.ToggleLabel2();
    EXPECT_EQ(window.Label2->isHidden(), !start);
    window.ToggleLabel2();
    EXPECT_EQ(window.Label2->isHidden(), start);
    window.show();
    const bool shown = window.Label2->isVisible();
    window.ToggleLabel2();
    EXPECT_EQ(window.Label2->isVisible(), !shown);
}
