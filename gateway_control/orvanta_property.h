#pragma once

#include "platform/automation/property_page.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace orvanta {

// The connection settings page: the ten persisted settings of the first
// selected control, read and written by name through its dispatch interface
// like any other client would.
class OrvantaProperty : public QWidget, public automation::DispatchObject, public automation::PropertyPage {
public:
    static std::shared_ptr<OrvantaProperty> create();

    const automation::TypeInfo& typeInfo() const override;

    QWidget* pageWidget() override { return this; }
    QString pageCaption() const override { return QStringLiteral("Orvanta"); }
    void setObjects(const QList<std::shared_ptr<automation::DispatchObject>>& objects) override;
    void apply() override { PropertyPage_ApplyChanges(); }
    void editProperty(const QString& name) override { PropertyPage_EditProperty(name); }
    bool isDirty() const override { return Changed; }
    void setDirty(bool dirty) override;

    QLabel* lblUserName;
    QLineEdit* txtUserName;
    QLabel* lblPassword;
    QLineEdit* txtPassword;
    QLabel* lblZMRCode;
    QLineEdit* txtZMRCode;
    QCheckBox* chkProxy;
    QLabel* lblProxy;
    QLineEdit* txtProxy;
    QLabel* lblProxyPort;
    QLineEdit* txtProxyPort;
    QLabel* lblProxyUsername;
    QLineEdit* txtProxyUsername;
    QLabel* lblProxyPassword;
    QLineEdit* txtProxyPassword;
    QLabel* lb_copyright;
    QLabel* lb_nome;
    QGroupBox* frmProxy;
    QCheckBox* chkEncryptSSL;
    QCheckBox* chkTestMode;
    QLabel* imgZorvLogo;

    void PropertyPage_Initialize();
    void PropertyPage_SelectionChanged();
    void PropertyPage_ApplyChanges();
    void PropertyPage_EditProperty(const QString& PropertyName);
    void EnableProxyFields();

private:
    OrvantaProperty();
    void markChanged();

    // The page's changed flag, read by the host to enable its Apply button.
    bool Changed = false;
    QList<std::shared_ptr<automation::DispatchObject>> SelectedControls;
};

} // namespace orvanta
