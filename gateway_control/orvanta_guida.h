/*
 * Combines a Qt widget, an automation object, a property page and a link panel in one class, so
 * pageWidget can hand out the object itself. isDirty stays false whatever setDirty is given.
 */
#pragma once

#include "gateway_control/tool_links.h"
#include "platform/automation/property_page.h"

#include <QWidget>

namespace orvanta {

// The tools page: the four links, with nothing to edit (applying it changes
// nothing).
class OrvantaGuida : public QWidget,
                     public automation::DispatchObject,
                     public automation::PropertyPage,
                     public LinkPanel {
public:
    static std::shared_ptr<OrvantaGuida> create();

    const automation::TypeInfo& typeInfo() const override;

    // Borrowed pointer: the shared_ptr from create() owns the page.
    QWidget* pageWidget() override { return this; }
    QString pageCaption() const override { return QStringLiteral("Strumenti"); }
    void setObjects(const QList<std::shared_ptr<automation::DispatchObject>>& objects) override;
    void apply() override {}
    void editProperty(const QString&) override {}
    bool isDirty() const override { return false; }
    void setDirty(bool) override {}

    EventLabel* lb_nome;
    EventLabel* lb_copyright;
    EventLabel* imgZorvLogo;

    void PropertyPage_Initialize();
    void PropertyPage_MouseMove();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Private, so instances come only from create().
    OrvantaGuida();
    // Keeps the selected objects alive until the next setObjects or the page's end.
    QList<std::shared_ptr<automation::DispatchObject>> objects_;
};

} // namespace orvanta
