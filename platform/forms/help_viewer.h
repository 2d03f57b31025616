#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QWidget;

// The HTML Help stand-in. The help document is a folder of HTML pages: the
// help "file" is its contents page, and a topic is a page (optionally with a
// "#anchor") named relative to that file's folder. Pages open in one
// QTextBrowser window per owner, kept and reused as HTML Help does.
namespace forms {

// The HTML Help command numbers that the stand-in understands.
enum HelpCommand : int {
    HH_DISPLAY_TOPIC = 0,
    HH_DISPLAY_TOC = 1,
    HH_DISPLAY_INDEX = 2,
    HH_DISPLAY_SEARCH = 3,
    HH_DISPLAY_TEXT_POPUP = 14,
    HH_HELP_CONTEXT = 15,
    HH_TP_HELP_CONTEXTMENU = 16,
    HH_TP_HELP_WM_HELP = 17,
};

struct HelpRequest {
    QWidget* owner = nullptr;
    QString file; // as the caller passed it ("path", "path >window", "path::/topic")
    int command = 0;
    QString topic;                // HH_DISPLAY_TOPIC: the page; HH_DISPLAY_INDEX: the keyword
    int context = 0;              // HH_HELP_CONTEXT: the context number
    QString text;                 // HH_DISPLAY_TEXT_POPUP: the text shown
    int x = 0, y = 0;             // HH_DISPLAY_TEXT_POPUP: where, in pixels
    QList<QPair<int, int>> pairs; // HH_TP_HELP_WM_HELP: control id and its context
};

// Runs one help command. Returns a non-zero handle of the window that shows
// the help, or 0 when nothing was opened (missing file, unknown context).
// A page declares its context numbers in <meta name="help-context"
// content="N[,N...]">; HH_HELP_CONTEXT opens the first page that declares N.
// While a ScriptedHelp lives the request is recorded and answered by it; in
// the scripted mode (FORMS_NONINTERACTIVE) it is logged as a "help" line and
// nothing is shown.
int htmlHelp(const HelpRequest& request);

// The window showing help for owner, or nullptr.
QWidget* helpWindowOf(QWidget* owner);
// The page the help window of owner shows (a local file URL), or "".
QString helpPageOf(QWidget* owner);

// Test hook: records every request instead of opening help. Instances nest.
class ScriptedHelp {
public:
    explicit ScriptedHelp(int answer = 1);
    ~ScriptedHelp();
    ScriptedHelp(const ScriptedHelp&) = delete;
    ScriptedHelp& operator=(const ScriptedHelp&) = delete;

    void setAnswer(int handle) { answer_ = handle; }
    const QList<HelpRequest>& requests() const { return requests_; }
    int handle(const HelpRequest& request);

private:
    int answer_;
    QList<HelpRequest> requests_;
    ScriptedHelp* outer_;
};

} // namespace forms
