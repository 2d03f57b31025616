#pragma once

#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// Property pages: a control names the classes of its pages
// (SpecifyPropertyPages); a host's property frame creates them, hands them
// the selected objects and shows their windows side by side with OK, Cancel
// and Apply. The interfaces carry no widget code, so a control's logic can
// name its pages without linking a toolkit.
namespace automation {

class SpecifyPropertyPages {
public:
    virtual ~SpecifyPropertyPages() = default;
    // The class identifiers of the pages, in the order the frame shows them.
    virtual QList<Guid> propertyPages() const = 0;
};

class PropertyPage {
public:
    virtual ~PropertyPage() = default;

    // The page's window, owned by the page; a frame may parent it while it
    // shows it and must hand it back (setParent(nullptr)) before it goes.
    virtual QWidget* pageWidget() = 0;
    virtual QString pageCaption() const = 0;
    // SelectionChanged: the objects the host has selected, first one first.
    virtual void setObjects(const QList<std::shared_ptr<DispatchObject>>& objects) = 0;
    // ApplyChanges: write the page's fields to the objects.
    virtual void apply() = 0;
    // EditProperty: show the one named property.
    virtual void editProperty(const QString& name) = 0;
    // The changed flag; the frame enables Apply while a page has it.
    virtual bool isDirty() const = 0;
    virtual void setDirty(bool dirty) = 0;

    // The frame learns of every change of the flag through this.
    void setStatusCallback(std::function<void()> callback) { status_ = std::move(callback); }

protected:
    void statusChanged() {
        if (status_)
            status_();
    }

private:
    std::function<void()> status_;
};

} // namespace automation
