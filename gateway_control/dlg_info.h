#pragma once

#include "gateway_control/tool_links.h"

#include <QDialog>

class QPushButton;

namespace orvanta {

// The about box: the product's name, version and notice, and the four links.
// Loading it (the constructor) runs Form_Load; it counts among the control's
// loaded forms until it is destroyed.
class dlgInfo : public QDialog, public LinkPanel {
public:
    explicit dlgInfo(QWidget* parent = nullptr);
    ~dlgInfo() override;

    EventLabel* lb_nome;
    EventLabel* lb_version;
    EventLabel* lb_copyright;
    EventLabel* imgLogo;
    QPushButton* cmdOK;

    void Form_Load();
    void Form_MouseMove();
    void cmdOK_Click();

    // The maker's notice, ending with the year the box was loaded.
    static QString copyrightText();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

// ShowAboutBox: shows the about box modally (the loaded one, when the help
// has loaded it), then releases it. Under a box hook or the scripted mode it
// is answered as an information box without being shown.
void showAboutBox();

} // namespace orvanta
