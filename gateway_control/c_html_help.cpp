/*
 * Translates each kind of help request into one forms::HelpRequest and passes it to
 * forms::htmlHelp through call. The methods differ in the command, the request fields they fill
 * and the form of the file name: most use HelpFileName, while PopUp and HelpContextPop pass
 * HelpFile uncut. No state changes between calls; hWnd and HelpFile are read afresh each time.
 */
#include "gateway_control/c_html_help.h"

#include "platform/forms/help_viewer.h"
#include "platform/forms/twips.h"
#include "platform/vbrt/strings.h"

#include <QApplication>

namespace orvanta {

namespace {

// Works on its own copy of the request and sets owner, file and command last, so values a caller
// put in those three fields are replaced.
int32_t call(QWidget* owner, const QString& file, int command, forms::HelpRequest r = {}) {
    r.owner = owner;
    r.file = file;
    r.command = command;
    try {
        return forms::htmlHelp(r);
    } catch (...) {
        // The help never raises into its caller: nothing opened.
        return 0;
    }
}

} // namespace

QString cHtmlHelp::HelpFileName() const {
    // For example "guide.chm::/notes.txt" gives "guide.chm". Only a cut name is trimmed; without
    // the separator outer spaces stay.
    const qsizetype at = HelpFile.indexOf(QLatin1String("::/"));
    return at < 0 ? HelpFile : vbrt::Trim(HelpFile.left(at));
}

int32_t cHtmlHelp::DisplayContext(int32_t TopicNum) {
    forms::HelpRequest r;
    r.context = TopicNum;
    return call(hWnd, HelpFileName(), forms::HH_HELP_CONTEXT, r);
}

int32_t cHtmlHelp::DisplayTopic(const QString& TopicName) {
    forms::HelpRequest r;
    r.topic = TopicName;
    return call(hWnd, HelpFileName(), forms::HH_DISPLAY_TOPIC, r);
}

int32_t cHtmlHelp::PopUp(const QString& Text) {
    forms::HelpRequest r;
    r.text = Text;
    // Beside the active window's left edge, halfway down.
    if (QWidget* active = QApplication::activeWindow()) {
        // The frame includes the title bar and borders. At 96 dpi 360 twips are 24 pixels and 240
        // are 16, so a frame at (100, 200) with height 600 gives x 124 and y 516.
        const QRect g = active->frameGeometry();
        r.x = g.left() + forms::twipsToPixelsX(360);
        r.y = g.top() + g.height() / 2 + forms::twipsToPixelsY(240);
    } else {
        // Without an active window the two offsets are used alone as the position.
        r.x = forms::twipsToPixelsX(360);
        r.y = forms::twipsToPixelsY(240);
    }
    return call(hWnd, HelpFile, forms::HH_DISPLAY_TEXT_POPUP, r);
}

int32_t cHtmlHelp::DisplaySearch() {
    return call(hWnd, HelpFileName(), forms::HH_DISPLAY_SEARCH);
}

int32_t cHtmlHelp::DisplayTOC() {
    return call(hWnd, HelpFileName(), forms::HH_DISPLAY_TOC);
}

int32_t cHtmlHelp::DisplayIndex(const QString& sKeyWord) {
    forms::HelpRequest r;
    r.topic = sKeyWord;
    return call(hWnd, HelpFileName(), forms::HH_DISPLAY_INDEX, r);
}

int32_t cHtmlHelp::HelpContextPop(QWidget* elControl) {
    QWidget* control = elControl ? elControl : QApplication::focusWidget();
    // Without a control there is nothing to gather the pair table from.
    if (!control)
        return 0;
    forms::HelpRequest r;
    // A control without one of these properties gives 0 for it. The pair {0, 0} marks the end of
    // the table.
    r.pairs = {{control->property("DialogID").toInt(), control->property("HelpContextID").toInt()}, {0, 0}};
    // The control itself is the owner here, not hWnd, since the pair belongs to it.
    return call(control, HelpFile, forms::HH_TP_HELP_WM_HELP, r);
}

int32_t cHtmlHelp::HelpContext(int32_t TopicNum, const QString& laVentana) {
    QString file = HelpFileName();
    // The window name follows the file after " >": "guide.chm" and "main" give "guide.chm >main".
    if (!laVentana.isEmpty())
        file += QStringLiteral(" >") + laVentana;
    forms::HelpRequest r;
    r.context = TopicNum;
    return call(hWnd, file, forms::HH_HELP_CONTEXT, r);
}

} // namespace orvanta
