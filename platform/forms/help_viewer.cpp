#include "platform/forms/help_viewer.h"

#include "platform/forms/scripted_log.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <map>
#include <optional>

namespace forms {

namespace {

// The innermost living ScriptedHelp, or null. Each instance remembers the one before it in outer_,
// so together they form a stack.
ScriptedHelp*& currentHelp() {
    static ScriptedHelp* current = nullptr;
    return current;
}

// Help pages are small; anything larger is not one of ours.
constexpr qint64 kMaxPageSize = 4 * 1024 * 1024;

class HelpWindow : public QWidget {
public:
    explicit HelpWindow(QWidget* owner, int handle) : QWidget(owner, Qt::Window), handle_(handle) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Guida"));
        browser_ = new QTextBrowser(this);
        browser_->setOpenLinks(true);
        browser_->setOpenExternalLinks(false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser_);
        resize(640, 480);
    }
    void showPage(const QUrl& page) {
        browser_->setSource(page);
        // Help is read beside whatever window is in front, as the system's
        // own help viewer is: a modal window shown meanwhile (a property
        // frame over a hidden owner) must not block it. Qt blocks every
        // window that is not the modal's own, so the help becomes one of
        // its windows for as long as it lives.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != this && !isAncestorOf(modal)) {
            winId();
            modal->winId();
            windowHandle()->setTransientParent(modal->windowHandle());
        }
        if (!isVisible()) {
            QWidget* anchor = askedFrom(modal);
            placeOver(anchor);
            show();
            // Once shown, the frame's size is known: place the whole of it.
            placeOver(anchor);
        }
        show();
        raise();
    }

private:
    // The window the help was asked from: its owner, or, when the owner is
    // loaded without being shown (the about box behind the tools page), the
    // window in front.
    QWidget* askedFrom(QWidget* modal) const {
        QWidget* anchor = parentWidget() ? parentWidget()->window() : nullptr;
        if (!anchor || !anchor->isVisible())
            anchor = modal ? modal : QApplication::activeWindow();
        return anchor == this ? nullptr : anchor;
    }

    // Centred over anchor (or the screen) and wholly on its screen.
    void placeOver(QWidget* anchor) {
        QScreen* screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QRect client = geometry(), outer = frameGeometry();
        const QSize borders = outer.size() - client.size();
        QRect frame(QPoint(), outer.size().boundedTo(area.size()));
        frame.moveCenter(anchor ? anchor->frameGeometry().center() : area.center());
        frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
        frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
        resize(frame.size() - borders);
        move(frame.topLeft()); // a window's position is its frame's
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

public:
    QString page() const { return browser_->source().toString(); }
    int handle() const { return handle_; }

private:
    QTextBrowser* browser_;
    int handle_;
};

// Entries are not removed when a window goes: the QPointer just turns null. The window is a child
// of its owner and dies with it, so a later owner at the same address finds a null entry, not a
// stale window. A null owner is a key like the others.
std::map<QWidget*, QPointer<HelpWindow>>& windows() {
    static std::map<QWidget*, QPointer<HelpWindow>> all;
    return all;
}

HelpWindow* windowFor(QWidget* owner) {
    auto it = windows().find(owner);
    if (it != windows().end() && it->second)
        return it->second;
    // Handles start at 1 because 0 means that nothing was opened.
    static int nextHandle = 1;
    auto* w = new HelpWindow(owner, nextHandle++);
    windows()[owner] = w;
    return w;
}

// "path >window" names a window type after the file; the stand-in has one
// kind of window, so only the path counts.
QString pathOf(const QString& file) {
    // Both suffixes are cut: "doc/guide.html::/a.html >main" gives "doc/guide.html", and so does
    // "doc/guide.html >main".
    QString path = file;
    const qsizetype topicAt = path.indexOf(QLatin1String("::/"));
    if (topicAt >= 0)
        path = path.left(topicAt);
    const qsizetype windowAt = path.indexOf(QLatin1String(" >"));
    if (windowAt >= 0)
        path = path.left(windowAt);
    return path.trimmed();
}

// The part after "::/" (three characters, hence the + 3) up to a window name:
// "guide.html::/a.html#b >main" gives "a.html#b". Without "::/" the topic is empty, which topicUrl
// takes as the help file itself.
QString topicOf(const QString& file) {
    const qsizetype topicAt = file.indexOf(QLatin1String("::/"));
    if (topicAt < 0)
        return QString();
    QString topic = file.mid(topicAt + 3);
    const qsizetype windowAt = topic.indexOf(QLatin1String(" >"));
    if (windowAt >= 0)
        topic = topic.left(windowAt);
    return topic.trimmed();
}

bool isPage(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isReadable() && info.size() <= kMaxPageSize;
}

// A topic is a page of the help's own folder: a name that climbs out of it
// is no topic.
std::optional<QUrl> topicUrl(const QString& helpFile, const QString& topic) {
    // The anchor is split off first, since it is no part of the file name, and goes back on as the
    // URL's fragment. A topic of just "#b" therefore means that anchor in the help file itself.
    QString page = topic;
    QString anchor;
    const qsizetype hash = page.indexOf(u'#');
    if (hash >= 0) {
        anchor = page.mid(hash + 1);
        page = page.left(hash);
    }
    const QDir folder = QFileInfo(helpFile).absoluteDir();
    const QString path = page.isEmpty() ? QFileInfo(helpFile).absoluteFilePath()
                                        : QDir::cleanPath(folder.absoluteFilePath(page));
    // cleanPath has resolved the dots by now: from the folder /h/doc, "../x.html" becomes
    // /h/x.html and fails the prefix test. The added slash matters, as without it /h/doc2/x.html
    // would pass for a page of /h/doc.
    if (!path.startsWith(folder.absolutePath() + u'/') || !isPage(path))
        return std::nullopt;
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

// Searches the folder's pages at each call, in name order, so the first name wins when two declare
// the same number. The pattern wants name before content in the tag, and only a page's first
// matching tag counts.
std::optional<QUrl> contextUrl(const QString& helpFile, int context) {
    static const QRegularExpression meta(
        QStringLiteral("<meta\\s+name=\"help-context\"\\s+content=\"([0-9, ]+)\""),
        QRegularExpression::CaseInsensitiveOption);
    const QDir folder = QFileInfo(helpFile).absoluteDir();
    const QStringList pages = folder.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString& name : pages) {
        QFile f(folder.filePath(name));
        if (f.size() > kMaxPageSize || !f.open(QIODevice::ReadOnly))
            continue;
        // Only the first 8192 bytes are searched, so the declaration must stand near the top of
        // the page.
        const auto m = meta.match(QString::fromUtf8(f.read(8192)));
        if (!m.hasMatch())
            continue;
        // "10, 20" is split into "10" and " 20"; trimming lets the numbers be written with spaces.
        for (const QString& n : m.captured(1).split(u',', Qt::SkipEmptyParts))
            if (n.trimmed().toInt() == context)
                return QUrl::fromLocalFile(f.fileName());
    }
    return std::nullopt;
}

// The file goes under "text", and the answer is the constant 0 that htmlHelp returns in this mode.
void logRequest(const HelpRequest& r) {
    QJsonObject line;
    line[QStringLiteral("kind")] = QStringLiteral("help");
    line[QStringLiteral("command")] = r.command;
    line[QStringLiteral("text")] = r.file;
    line[QStringLiteral("topic")] = r.topic;
    line[QStringLiteral("context")] = r.context;
    line[QStringLiteral("answer")] = 0;
    logScripted(line);
}

int show(const HelpRequest& r, const QUrl& page) {
    HelpWindow* w = windowFor(r.owner);
    w->showPage(page);
    return w->handle();
}

} // namespace

ScriptedHelp::ScriptedHelp(int answer) : answer_(answer), outer_(currentHelp()) {
    currentHelp() = this;
}

ScriptedHelp::~ScriptedHelp() {
    // Puts back the instance that was current at construction, so instances must end in the
    // reverse order of their creation.
    currentHelp() = outer_;
}

int ScriptedHelp::handle(const HelpRequest& request) {
    requests_.append(request);
    return answer_;
}

// The order of the checks matters: a script or the log gets a request even when the file is
// missing or no QApplication exists, because both come before those tests.
int htmlHelp(const HelpRequest& r) {
    if (ScriptedHelp* script = currentHelp())
        return script->handle(r);
    if (!qEnvironmentVariable("FORMS_NONINTERACTIVE").isEmpty()) {
        logRequest(r);
        return 0;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    const QString file = pathOf(r.file);
    if (!isPage(file))
        return 0;
    switch (r.command) {
    case HH_DISPLAY_TOPIC: {
        // A topic in its own field wins over one written into the file string.
        const QString topic = r.topic.isEmpty() ? topicOf(r.file) : r.topic;
        const auto url = topicUrl(file, topic);
        return url ? show(r, *url) : 0;
    }
    case HH_DISPLAY_TOC:
    case HH_DISPLAY_INDEX:
    case HH_DISPLAY_SEARCH: {
        // One contents page serves as table of contents, index and search.
        const auto url = topicUrl(file, topicOf(r.file));
        return url ? show(r, *url) : 0;
    }
    case HH_HELP_CONTEXT: {
        const auto url = contextUrl(file, r.context);
        return url ? show(r, *url) : 0;
    }
    case HH_DISPLAY_TEXT_POPUP:
        // A tooltip is no help window and has no handle, so 0 is returned here even though the
        // text is shown.
        QToolTip::showText(QPoint(r.x, r.y), r.text.toHtmlEscaped(), r.owner);
        return 0;
    default:
        return 0;
    }
}

QWidget* helpWindowOf(QWidget* owner) {
    // An owner whose help was closed still has its entry, with a null pointer, so this returns
    // null for it as for an unknown owner.
    auto it = windows().find(owner);
    return it != windows().end() ? it->second.data() : nullptr;
}

QString helpPageOf(QWidget* owner) {
    auto it = windows().find(owner);
    return it != windows().end() && it->second ? it->second->page() : QString();
}

} // namespace forms
