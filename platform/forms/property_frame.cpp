/*
 * A dialog that shows property pages as tabs, with OK, Annulla and an apply button. The
 * constructor hands each usable page the edited objects and a callback; the pages keep their own
 * dirty flags, from which updateApply enables the apply button and applyChanges picks the pages to
 * write. run() shows the frame or lets a script answer for it.
 */
#include "platform/forms/property_frame.h"

#include "platform/forms/modal_dialog.h"
#include "platform/forms/named_button.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace forms {

PropertyFrame::PropertyFrame(const QString& caption,
                             QList<std::shared_ptr<automation::DispatchObject>> objects,
                             QList<std::shared_ptr<automation::DispatchObject>> pages, QWidget* parent)
    : QDialog(parent), objects_(std::move(objects)) {
    setWindowTitle(caption);
    tabs_ = new QTabWidget(this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    cancel_ = forms::cancelButton("cancel", QStringLiteral("Annulla"), this);
    // Its access key is one no page uses: "&Applica" would take the A of
    // the settings page's "P&assword:".
    apply_ = new QPushButton(QStringLiteral("Appl&ica"), this);
    ok_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(apply_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);

    for (const auto& object : pages) {
        // Objects that are no property page, or have no widget, get no tab, so indexes in pages_
        // match the tabs and not the list passed in.
        auto* page = dynamic_cast<automation::PropertyPage*>(object.get());
        if (!page || !page->pageWidget())
            continue;
        // pages_ holds raw pointers; the shared pointer is stored along with them so that the page
        // object stays alive.
        pageObjects_.append(object);
        pages_.append(page);
        tabs_->addTab(page->pageWidget(), page->pageCaption());
        // Set before the objects, so that a status change reported while they are loaded already
        // reaches updateApply; apply_ exists by then.
        page->setStatusCallback([this] { updateApply(); });
        page->setObjects(objects_);
    }
    connect(apply_, &QPushButton::clicked, this, [this] { applyChanges(); });
    connect(ok_, &QPushButton::clicked, this, [this] {
        applyChanges();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    updateApply();
}

PropertyFrame::~PropertyFrame() {
    // The pages own their windows: take them back before the tabs delete them.
    for (automation::PropertyPage* page : pages_) {
        // The callback captures this frame, and a page may outlive it through other shared
        // pointers.
        page->setStatusCallback({});
        if (QWidget* w = page->pageWidget())
            w->setParent(nullptr);
    }
}

// An index out of range gives null.
automation::PropertyPage* PropertyFrame::page(int index) const {
    return pages_.value(index);
}

void PropertyFrame::applyChanges() {
    for (automation::PropertyPage* page : pages_) {
        if (!page->isDirty())
            continue;
        page->apply();
        // Cleared only after apply(), and updateApply runs after the loop, when the flags have
        // their final state.
        page->setDirty(false);
    }
    updateApply();
}

// The page that has the property is told by the focus moving during its call; its tab comes to the
// front and later pages are not asked.
void PropertyFrame::editProperty(const QString& name) {
    for (int i = 0; i < pages_.size(); ++i) {
        QWidget* before = QApplication::focusWidget();
        pages_[i]->editProperty(name);
        if (QApplication::focusWidget() != before) {
            tabs_->setCurrentIndex(i);
            return;
        }
    }
}

void PropertyFrame::updateApply() {
    bool dirty = false;
    for (automation::PropertyPage* page : pages_)
        dirty = dirty || page->isDirty();
    apply_->setEnabled(dirty);
}

// The request describes the frame to a script by its title and tab captions; a shown dialog does
// not use it.
bool PropertyFrame::run() {
    BoxRequest request;
    request.kind = BoxKind::Choice;
    request.title = windowTitle();
    QStringList captions;
    for (automation::PropertyPage* page : pages_)
        captions.append(page->pageCaption());
    request.text = captions.join(QStringLiteral(", "));
    request.choices = {QStringLiteral("OK"), QStringLiteral("Cancel")};
    request.preselected = 0;
    const BoxAnswer answer = execDialog(*this, request);
    // The codes differ by route: a shown dialog returns QDialog::Accepted, which is 1, for OK,
    // while a scripted answer is an index into choices, where 0 is OK and 1 is Cancel.
    if (!boxesAreScripted())
        return answer.code == QDialog::Accepted;
    const bool ok = !answer.cancelled && answer.code == 0;
    // In a scripted run nobody clicks OK, so the changes that its click would apply are applied
    // here.
    if (ok)
        applyChanges();
    return ok;
}

} // namespace forms
