#pragma once

#include "gateway_control/tool_links.h"

#include <QDialog>

class QPushButton;

namespace orvanta {

// The about box: the product's name, version and notice, and the four links.
// Loading it (the constructor) runs Form_Load; it counts among the control's
// loaded forms until it is destroyed.
class dlgInfo : public QDialog {
public:
    explicit dlgInfo(QWidget* parent = nullptr);
    ~dlgInfo() override;

    EventLabel* lb_nome;
    EventLabel* lb_version;
    EventLabel* lb_copyright;
    EventLabel* imgLogo;
    EventLabel* imgGuida;
    EventLabel* lblGuida;
    EventLabel* imgSupporto;
    EventLabel* lblSupporto;
    EventLabel* imgInfo;
    EventLabel* lblinfo;
    EventLabel* imgMail;
    EventLabel* lblContatto;
    QPushButton* cmdOK;

    void Form_Load();
    void Form_MouseMove();
    void cmdOK_Click();
    void lblGuida_Click();
    void lblGuida_MouseMove();
    void lblSupporto_Click();
    void lblSupporto_MouseMove();
    void lblinfo_Click();
    void lblinfo_MouseMove();
    void lblContatto_Click();
    void lblContatto_MouseMove();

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
