/*
 * Finds texts and controls in a window that do not fit the room they have. cutTexts() makes one
 * Walk, and visit() checks a widget's place in its parent before passing it to the measure for its
 * kind. A measure works out what the style leaves for the text and compares that, mostly through
 * fits(), with what the font needs. Findings collect as lines in cuts, so an empty list means that
 * nothing was found. Sizes are read as they stand, so the window must be laid out before the call.
 */
#include "tests/windows/caption_check.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>

namespace {

struct Walk {
    QWidget* window;
    QStringList cuts;

    // Unnamed widgets of one class share a name here, so report() keeps only one entry for the
    // same text in several of them.
    QString where(const QWidget* w) const {
        QString name = w->objectName();
        if (name.isEmpty())
            name = QString::fromLatin1(w->metaObject()->className());
        return window->objectName() + u'/' + name;
    }

    // Once for each widget and text: a column's rows repeat themselves.
    void report(const QWidget* w, const QString& text, int needs, int has, const char* what = "") {
        // The prefix leaves out the measured numbers, so the first sizes found for a widget and
        // text are the ones kept.
        const QString prefix = QStringLiteral("%1: \"%2\" %3").arg(where(w), text, QString::fromLatin1(what));
        for (const QString& cut : cuts)
            if (cut.startsWith(prefix))
                return;
        cuts << QStringLiteral("%1: \"%2\" %3(needs %4, has %5)")
                    .arg(where(w), text, QString::fromLatin1(what))
                    .arg(needs)
                    .arg(has);
    }

    // A caption needs its text's width and one line's height.
    void fits(const QWidget* w, const QString& text, const QFont& font, int width, int height) {
        const QFontMetrics fm(font);
        const int needs = fm.horizontalAdvance(text);
        // Text that fills the room exactly passes: 80 pixels in 80 is fine, 81 is reported. Width
        // and height are judged separately, so one text can give two entries.
        if (needs > width)
            report(w, text, needs, width);
        const int lineHeight = fm.ascent() + fm.descent();
        if (lineHeight > height)
            report(w, text, lineHeight, height, "in height ");
    }

    // The part of w the window shows: a widget reaching past its parent or
    // past the window is cut there.
    int shownWidth(const QWidget* w) const {
        QRect shown = w->rect();
        for (const QWidget* p = w; p != window && p->parentWidget(); p = p->parentWidget()) {
            shown.translate(p->pos());
            shown &= p->parentWidget()->rect();
            shown.translate(-p->pos());
        }
        return shown.width();
    }

    // A maximum above zero means there is content beyond the view, and the policy test makes sure
    // a bar may appear to reach it. Null or a widget that is no item view gives false.
    static bool scrollsSideways(const QWidget* w) {
        auto* view = qobject_cast<const QAbstractItemView*>(w);
        return view && view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
               view->horizontalScrollBar()->maximum() > 0;
    }

    static QString plain(QString text) {
        // Access-key markers are not drawn.
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        // Doubled markers are parked as \x01 first, or this line would remove them too. "Save &&
        // &Exit" becomes "Save \x01 Exit" and then "Save & Exit".
        text.remove(u'&');
        text.replace(u'\x01', u'&');
        return text;
    }

    void label(QLabel* l) {
        // Wrapped and rich text is left out, because the width of its source lines says nothing
        // about how it is laid out.
        if (l->text().isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText)
            return;
        const int m = l->margin();
        const QRect room = l->contentsRect().adjusted(m, m, -m, -m);
        // A negative indent leaves the choice to Qt and is counted as none.
        const int indent = l->indent() > 0 ? l->indent() : 0;
        // Only a label with a buddy takes "&" for an access key.
        const QString text = l->buddy() ? plain(l->text()) : l->text();
        const QFontMetrics fm = l->fontMetrics();
        const QStringList lines = text.split(u'\n');
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, fm.horizontalAdvance(line));
        const int width = std::min(room.width(), shownWidth(l)) - indent;
        if (widest > width)
            report(l, text, widest, width);
        // Only the steps between lines use the full spacing. With ascent 12, descent 3 and spacing
        // 17, three lines need 2 x 17 + 15 = 49 pixels.
        const int height = int(lines.size() - 1) * fm.lineSpacing() + fm.ascent() + fm.descent();
        if (height > room.height())
            report(l, text, height, room.height(), "in height ");
    }

    void button(QAbstractButton* b) {
        const QString text = plain(b->text());
        if (text.isEmpty())
            return;
        QStyle* style = b->style();
        int room = std::min(b->width(), shownWidth(b));
        int height = b->height();
        if (qobject_cast<QCheckBox*>(b)) {
            room -= style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                    style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        } else if (qobject_cast<QRadioButton*>(b)) {
            room -= style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
                    style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
        } else if (qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)) {
            const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            // Half the button margin and the frame go on each side: a margin of 6 and a frame of 2
            // take 2 x (3 + 2) = 10 pixels.
            room -= 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) / 2 + frame);
            height -= 2 * frame;
            if (!b->icon().isNull())
                room -= b->iconSize().width() + 4;
            auto* tool = qobject_cast<QToolButton*>(b);
            // Only this popup mode gives the arrow a section of its own beside the text.
            if (tool && tool->popupMode() == QToolButton::MenuButtonPopup)
                room -= style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
        } else {
            return; // the tool box's own page buttons size themselves
        }
        fits(b, text, b->font(), room, height);
    }

    void groupBox(QGroupBox* g) {
        if (g->title().isEmpty())
            return;
        // initFrom() copies just the general widget state, so title, frame and check box are set
        // by hand. The style needs the check box flag to place the title beside the box.
        QStyleOptionGroupBox option;
        option.initFrom(g);
        option.text = g->title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        if (g->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label =
            g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
        const QString text = plain(g->title());
        // The title runs from where the style puts it to the box's right edge,
        // less the frame.
        const int room = std::min(g->width(), shownWidth(g)) - label.left() - 2;
        // The title is held against the height of the whole box, so only a very low box gives a
        // height entry.
        fits(g, text, g->font(), room, g->height());
    }

    void tabBar(QTabBar* bar) {
        for (int i = 0; i < bar->count(); ++i) {
            const QString text = plain(bar->tabText(i));
            const QRect tab = bar->tabRect(i);
            // Two thirds of the style's tab spacing count as padding. A tab from 100 to 179 with a
            // spacing of 24 leaves 179 - 100 - 16 = 63 pixels.
            const int room = std::min(tab.right(), shownWidth(bar)) - tab.left() -
                             2 * bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar) / 3;
            fits(bar, text, bar->font(), room, tab.height());
        }
    }

    void header(QHeaderView* h) {
        if (h->orientation() != Qt::Horizontal)
            return;
        QAbstractItemModel* model = h->model();
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        // Columns the grid scrolls to are not cut; columns it cannot reach are.
        const bool scrolls = h->length() > h->viewport()->width() && scrollsSideways(h->parentWidget());
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c))
                continue;
            const QString text = model->headerData(c, Qt::Horizontal).toString();
            if (text.isEmpty())
                continue;
            const int left = h->sectionViewportPosition(c);
            // Without scrolling a section ends at the viewport's edge at the latest: one at 250,
            // 100 wide, in a viewport of 300 has 50 pixels, less a margin on each side.
            const int right = scrolls ? left + h->sectionSize(c)
                                      : std::min(left + h->sectionSize(c), h->viewport()->width());
            fits(h, text, h->font(), right - left - 2 * margin, h->height());
        }
    }

    // The cells of the rows in view: the text beside any picture or check.
    void cells(QAbstractItemView* view) {
        QAbstractItemModel* model = view->model();
        if (!model)
            return;
        auto* tree = qobject_cast<QTreeView*>(view);
        // Qt's item drawing uses the same margin, the focus frame's plus one, on each side of the
        // text.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        // A std::function, because the lambda has to call itself for the children of expanded
        // rows.
        std::function<void(const QModelIndex&)> rows = [&](const QModelIndex& parent) {
            for (int r = 0; r < model->rowCount(parent); ++r) {
                for (int c = 0; c < model->columnCount(parent); ++c) {
                    const QModelIndex index = model->index(r, c, parent);
                    const QRect cell = view->visualRect(index);
                    // Hidden cells have an empty rectangle and scrolled-out ones miss the
                    // viewport; neither is measured.
                    if (cell.isEmpty() || !view->viewport()->rect().intersects(cell))
                        continue;
                    const QString text = index.data().toString();
                    if (text.isEmpty())
                        continue;
                    int left = cell.left() + margin;
                    // The picture takes its width and a margin on both sides: with a margin of 3
                    // and a 16 pixel icon the text starts 3 + 16 + 6 = 25 pixels into the cell. A
                    // check box adds its share in the same way.
                    if (!index.data(Qt::DecorationRole).isNull())
                        left += view->iconSize().isValid()
                                    ? view->iconSize().width() + 2 * margin
                                    : view->style()->pixelMetric(QStyle::PM_SmallIconSize) + 2 * margin;
                    if (index.data(Qt::CheckStateRole).isValid())
                        left += view->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 2 * margin;
                    // QRect::right() is the last pixel inside the cell, hence the + 1 to get the
                    // edge.
                    const int right =
                        (scrollsSideways(view) ? cell.right() + 1
                                               : std::min(cell.right() + 1, view->viewport()->width())) -
                        margin;
                    QFont font = view->font();
                    const QVariant f = index.data(Qt::FontRole);
                    if (f.isValid())
                        font = f.value<QFont>();
                    fits(view, text, font, right - left, cell.height());
                }
                // A tree keeps the expanded state on the first column's index, so column 0 is
                // asked and also serves as parent for the next level.
                if (tree && tree->isExpanded(model->index(r, 0, parent)))
                    rows(model->index(r, 0, parent));
            }
        };
        rows(QModelIndex());
    }

    // Only the current text is measured, not the other entries of the list.
    void combo(QComboBox* box) {
        const QString text = box->currentText();
        if (text.isEmpty())
            return;
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        // The field's right edge is in the box's own coordinates, so it can be capped by the shown
        // width: a field from 3 to 120 with 100 shown leaves 100 - 3 - 4 = 93 pixels.
        fits(box, text, box->font(), std::min(field.right(), shownWidth(box)) - field.left() - 4,
             field.height());
    }

    // A filled text box shows what it holds whole (password dots included).
    void lineEdit(QLineEdit* box) {
        if (qobject_cast<QComboBox*>(box->parentWidget()))
            return; // measured as the combo box
        const QString text = box->displayText();
        if (text.isEmpty())
            return;
        const QMargins m = box->textMargins();
        QStyleOptionFrame option;
        option.initFrom(box);
        option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const QRect field =
            box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).marginsRemoved(m);
        // Qt keeps two pixels each side of the text and one for the cursor.
        fits(box, text, box->font(), std::min(field.width(), shownWidth(box)) - 5, field.height());
    }

    // A control reaching past its parent's edge is cut there, text or not
    // (a search box and its button pushed out of their pane). Scrolled
    // content is not.
    void inside(QWidget* w) {
        QWidget* parent = w->parentWidget();
        // A scroll area's content is a child of its viewport, so the area is the grandparent. Only
        // that content widget is exempt; controls inside it are still held against its edges.
        if (!parent || w == window || qobject_cast<QAbstractScrollArea*>(parent->parentWidget()))
            return;
        auto* label = qobject_cast<QLabel*>(w);
        // Plain containers and empty labels are passed over, since nothing readable is lost with
        // them.
        const bool control = qobject_cast<QAbstractButton*>(w) || (label && !label->text().isEmpty()) ||
                             qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QAbstractItemView*>(w) || qobject_cast<QGroupBox*>(w);
        if (control && !parent->rect().contains(w->geometry()))
            cuts << QStringLiteral("%1: outside %2 (at %3,%4 %5 x %6 in %7 x %8)")
                        .arg(where(w), where(parent))
                        .arg(w->x())
                        .arg(w->y())
                        .arg(w->width())
                        .arg(w->height())
                        .arg(parent->width())
                        .arg(parent->height());
    }

    // One measure at most runs for a widget, so order matters: QHeaderView is itself an item view
    // and must be tested before the last branch, or its captions would go unmeasured.
    void visit(QWidget* w) {
        inside(w);
        if (auto* l = qobject_cast<QLabel*>(w))
            label(l);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            button(b);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            groupBox(g);
        else if (auto* t = qobject_cast<QTabBar*>(w))
            tabBar(t);
        else if (auto* h = qobject_cast<QHeaderView*>(w))
            header(h);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            combo(c);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            lineEdit(e);
        else if (auto* v = qobject_cast<QAbstractItemView*>(w))
            cells(v);
    }
};

} // namespace

// The window must be a top-level widget, because the children's window() is compared with it; for
// an embedded one no child would be visited. That same test leaves out dialogs and popups that are
// children but windows of their own. isVisibleTo() asks whether a child would show once the window
// does, so the window itself may still be hidden.
QStringList cutTexts(QWidget* window) {
    Walk walk{window, {}};
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    walk.visit(window);
    for (QWidget* w : all)
        if (w->isVisibleTo(window) && w->window() == window)
            walk.visit(w);
    return walk.cuts;
}
