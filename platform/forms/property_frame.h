#pragma once

#include "platform/automation/property_page.h"

#include <QDialog>

#include <memory>

class QPushButton;
class QTabWidget;

namespace forms {

// The host's property frame: the pages of the selected objects, one tab
// each, with OK, Cancel and Apply. Apply is enabled while a page is changed;
// Apply and OK have each changed page write its fields to the objects.
class PropertyFrame : public QDialog {
public:
    // pages: objects implementing automation::PropertyPage (others are
    // skipped). Every page is handed all of objects; pages work on the first.
    PropertyFrame(const QString& caption, QList<std::shared_ptr<automation::DispatchObject>> objects,
                  QList<std::shared_ptr<automation::DispatchObject>> pages, QWidget* parent = nullptr);
    ~PropertyFrame() override;

    int pageCount() const { return int(pages_.size()); }
    automation::PropertyPage* page(int index) const;
    QTabWidget* tabs() const { return tabs_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* applyButton() const { return apply_; }

    // Applies every changed page and clears its flag.
    void applyChanges();
    // Asks each page to show the named property; the page that has it shows it.
    void editProperty(const QString& name);

    // Runs the frame modally; true when it was closed with OK. Under a box
    // hook or the scripted mode it is answered as a choice between "OK" and
    // "Cancel" (OK by default) without being shown.
    bool run();

private:
    void updateApply();

    QList<std::shared_ptr<automation::DispatchObject>> objects_;
    QList<std::shared_ptr<automation::DispatchObject>> pageObjects_;
    QList<automation::PropertyPage*> pages_;
    QTabWidget* tabs_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* apply_;
};

} // namespace forms
