#pragma once

#include <QString>
#include <QStringList>

// The language dialog's state and handlers. The window itself is drawn by
// the program; the choice is asked through forms::Choose, so that tests and
// scripted runs answer it like any other box.
class TFormChooseLang {
public:
    void FormCreate();
    void FormShow() {}
    void FormClose() {}
    // Records the selected item as the installation language and closes.
    void xpbtnOKClick();

    QString caption;
    QString labChooseLang;
    QString xpbtnOK;
    QStringList items;
    int itemIndex = -1;
    QString languageFolder; // with a final "/"
    bool closedWithOK = false;
};
