#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace orvanta {

// cHtmlHelp: a thin wrapper over the HTML Help call (the help stand-in of
// platform/forms). Every member returns the handle of the window that shows
// the help, 0 when nothing was opened.
class cHtmlHelp {
public:
    // The window that owns the help window.
    QPointer<QWidget> hWnd;
    // The help file's path, possibly followed by "::/" and a topic.
    QString HelpFile;

    int32_t DisplayContext(int32_t TopicNum = 0);
    int32_t DisplayTopic(const QString& TopicName = QString());
    int32_t PopUp(const QString& Text);
    int32_t DisplaySearch();
    int32_t DisplayTOC();
    int32_t DisplayIndex(const QString& sKeyWord = QString());
    // Without elControl, the application's focused control.
    int32_t HelpContextPop(QWidget* elControl = nullptr);
    int32_t HelpContext(int32_t TopicNum = 0, const QString& laVentana = QString());

    // HelpFile cut before the first "::/" and trimmed, or unchanged without one.
    QString HelpFileName() const;
};

} // namespace orvanta
