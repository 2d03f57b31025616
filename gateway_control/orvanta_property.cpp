/*
 * Shows ten settings of a control in text and check boxes and writes them back by property name
 * through invoke, so it depends on those names and not on the control's class. setObjects fills
 * the fields from the first selected object, and PropertyPage_ApplyChanges puts them back into it.
 * Typing and filling from code both raise the Changed flag through markChanged, which is why a
 * load and an apply each end by clearing it. The automatic proxy box decides whether the four
 * proxy fields can be edited.
 */
#include "gateway_control/orvanta_property.h"

#include "gateway_control/page_icons.h"
#include "gateway_control/tool_links.h"
#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"
#include "platform/forms/twips.h"
#include "platform/vbrt/errors.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace orvanta {

using automation::InvokeKind;
using automation::Variant;

namespace {

using forms::twipsRect;

// Makes a child that the parent owns and deletes. The rectangle counts from the parent's corner,
// so fields placed in frmProxy are laid out relative to the frame. The design font is set here, so
// a different font has to be set after this call, as for lb_nome.
template <class W> W* place(QWidget* parent, const QRect& where) {
    auto* w = new W(parent);
    w->setGeometry(where);
    w->setFont(forms::designFont());
    return w;
}

// The letter after the ampersand becomes a shortcut that moves focus to the buddy, so the field
// must exist before its label is made.
QLabel* label(QWidget* parent, const QRect& where, const QString& caption, QWidget* buddy) {
    auto* l = place<QLabel>(parent, where);
    l->setText(caption);
    l->setBuddy(buddy);
    forms::placeCaption(l, where);
    return l;
}

QCheckBox* check(QWidget* parent, const QRect& where, const QString& caption) {
    auto* c = place<QCheckBox>(parent, where);
    c->setText(caption);
    forms::placeCaption(c, where);
    return c;
}

using vbrt::ignoringErrors;

} // namespace

std::shared_ptr<OrvantaProperty> OrvantaProperty::create() {
    return std::shared_ptr<OrvantaProperty>(new OrvantaProperty());
}

OrvantaProperty::OrvantaProperty() {
    setObjectName(QStringLiteral("OrvantaProperty"));
    setFixedSize(forms::twipsSize(5895, 4695));

    // Created in tab order, so that focus moves from field to field down the page.
    txtUserName = place<QLineEdit>(this, twipsRect(210, 1425, 2580, 330));
    lblUserName = label(this, twipsRect(210, 1125, 2100, 240), QStringLiteral("&UserName:"), txtUserName);
    txtPassword = place<QLineEdit>(this, twipsRect(2970, 1425, 2580, 330));
    // Masks the display only: text() still returns what was typed, and that is what an apply
    // sends.
    txtPassword->setEchoMode(QLineEdit::Password);
    lblPassword = label(this, twipsRect(2970, 1125, 2700, 240), QStringLiteral("P&assword:"), txtPassword);
    txtZMRCode = place<QLineEdit>(this, twipsRect(210, 2160, 2580, 330));
    lblZMRCode = label(this, twipsRect(240, 1875, 2700, 240), QStringLiteral("&ZMRCode:"), txtZMRCode);
    frmProxy = place<QGroupBox>(this, twipsRect(240, 2640, 5415, 1815));
    // A child of the page and not of the frame: EnableProxyFields disables the frame, which would
    // otherwise disable the very box that turns it back on.
    chkProxy = check(this, twipsRect(240, 2565, 1545, 345), QStringLiteral("Aut&omatic Proxy"));
    txtProxy = place<QLineEdit>(frmProxy, twipsRect(120, 615, 2505, 330));
    lblProxy = label(frmProxy, twipsRect(120, 360, 2820, 240), QStringLiteral("&Proxy:"), txtProxy);
    txtProxyPort = place<QLineEdit>(frmProxy, twipsRect(2880, 615, 2385, 330));
    lblProxyPort =
        label(frmProxy, twipsRect(2880, 360, 2100, 240), QStringLiteral("&Proxy Port:"), txtProxyPort);
    txtProxyUsername = place<QLineEdit>(frmProxy, twipsRect(150, 1245, 2460, 330));
    lblProxyUsername = label(frmProxy, twipsRect(165, 1005, 2700, 240), QStringLiteral("&Proxy Username:"),
                             txtProxyUsername);
    txtProxyPassword = place<QLineEdit>(frmProxy, twipsRect(2880, 1260, 2385, 330));
    txtProxyPassword->setEchoMode(QLineEdit::Password);
    lblProxyPassword = label(frmProxy, twipsRect(2880, 1020, 2340, 240), QStringLiteral("&Proxy Password:"),
                             txtProxyPassword);
    lb_copyright = place<QLabel>(this, twipsRect(720, 600, 2535, 255));
    lb_copyright->setText(QStringLiteral("Copyright © Orvanta"));
    forms::placeCaption(lb_copyright, lb_copyright->geometry());
    // Has no text yet; PropertyPage_Initialize fills it in.
    lb_nome = place<QLabel>(this, twipsRect(720, 180, 5115, 435));
    lb_nome->setFont(forms::designFont(13.5, true));
    chkEncryptSSL = check(this, twipsRect(4335, 2265, 1305, 225), QStringLiteral("SS&L Protocol"));
    chkTestMode = check(this, twipsRect(3000, 2205, 1020, 285), QStringLiteral("&TestMode"));
    imgZorvLogo = place<QLabel>(this, twipsRect(105, 255, 480, 480));
    // The check box is the frame's heading: it sits on the frame's top edge.
    chkProxy->raise();

    const QList<QWidget*> order{txtUserName,  txtPassword,      txtZMRCode,       chkProxy,      txtProxy,
                                txtProxyPort, txtProxyUsername, txtProxyPassword, chkEncryptSSL, chkTestMode};
    // Each call puts one widget right after the one before it, so ten widgets need nine links: i =
    // 1 ties txtPassword to txtUserName, and i = 9 ties chkTestMode to chkEncryptSSL.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // textChanged, unlike textEdited, also fires when code calls setText, so loading values marks
    // the page as changed too.
    for (QLineEdit* box :
         {txtUserName, txtPassword, txtZMRCode, txtProxy, txtProxyPort, txtProxyUsername, txtProxyPassword})
        connect(box, &QLineEdit::textChanged, this, [this] { markChanged(); });
    for (QCheckBox* box : {chkTestMode, chkEncryptSSL})
        connect(box, &QCheckBox::toggled, this, [this] { markChanged(); });
    connect(chkProxy, &QCheckBox::toggled, this, [this] {
        markChanged();
        EnableProxyFields();
    });

    PropertyPage_Initialize();
    // The box starts unchecked and toggled fires only when the state changes, so the proxy fields
    // get their first state from this call. Later clicks are handled by the connection above.
    EnableProxyFields();
    setDirty(false);
}

const automation::TypeInfo& OrvantaProperty::typeInfo() const {
    // Built once, on the first call, and shared by all pages; the reference stays valid after the
    // call returns.
    static const automation::TypeInfo ti =
        automation::TypeInfoBuilder<OrvantaProperty>(
            ids::OrvantaProperty.className, ids::OrvantaProperty.clsid, ids::OrvantaProperty.interfaceName,
            ids::OrvantaProperty.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Attraverso la seguente finestra è possibile impostare le proprietà di "
                                 "autenticazione e di connessione del componente"),
                  1000)
            .build();
    return ti;
}

void OrvantaProperty::markChanged() {
    setDirty(true);
}

// Notifies only when the flag really flips: of ten letters typed into an unchanged page, the first
// calls statusChanged and the other nine do not. The new value is stored first, so a listener that
// asks for it during the call sees the current state.
void OrvantaProperty::setDirty(bool dirty) {
    const bool was = Changed;
    Changed = dirty;
    if (was != dirty)
        statusChanged();
}

// Keeps shared ownership of the objects, so they outlive the call, and reloads at once, replacing
// edits not yet applied. With an empty list or a null first entry the fields and the flag stay as
// they were.
void OrvantaProperty::setObjects(const QList<std::shared_ptr<automation::DispatchObject>>& objects) {
    SelectedControls = objects;
    PropertyPage_SelectionChanged();
}

// Two separate guards, so an ignored error in the version text does not keep the logo from
// loading.
void OrvantaProperty::PropertyPage_Initialize() {
    ignoringErrors(
        [&] { lb_nome->setText(QStringLiteral("Orvanta ActiveX versione ") + ToolLinks::versionText()); });
    ignoringErrors([&] { imgZorvLogo->setPixmap(LoadResPicture(105)); });
}

// Reads from the first selected object only. Each property has its own guard: one that cannot be
// read leaves its box as it was, and the others still load.
void OrvantaProperty::PropertyPage_SelectionChanged() {
    if (SelectedControls.isEmpty() || !SelectedControls.first())
        return;
    automation::DispatchObject& control = *SelectedControls.first();
    auto text = [&](QLineEdit* box, const char* name) {
        ignoringErrors([&] {
            box->setText(control.invoke(QString::fromLatin1(name), InvokeKind::PropertyGet).toString());
        });
    };
    auto flag = [&](QCheckBox* box, const char* name) {
        ignoringErrors([&] {
            box->setChecked(control.invoke(QString::fromLatin1(name), InvokeKind::PropertyGet).toBool());
        });
    };
    text(txtPassword, "Password");
    text(txtUserName, "UserName");
    text(txtZMRCode, "ZMRcode");
    flag(chkTestMode, "TestMode");
    flag(chkEncryptSSL, "EncryptSSL");
    flag(chkProxy, "AutomaticProxy");
    // setText works on disabled and read-only boxes, so the proxy values load even when the line
    // above has just switched automatic proxy on.
    text(txtProxy, "Proxy");
    text(txtProxyPort, "ProxyPort");
    text(txtProxyUsername, "ProxyUsername");
    text(txtProxyPassword, "ProxyPassword");
    EnableProxyFields();
    // Filling the fields has set the flag; a freshly loaded page is unchanged.
    setDirty(false);
}

// Writes to the first selected object only. With nothing selected it returns before any write and
// leaves the Changed flag alone.
void OrvantaProperty::PropertyPage_ApplyChanges() {
    if (SelectedControls.isEmpty() || !SelectedControls.first())
        return;
    automation::DispatchObject& control = *SelectedControls.first();
    // All ten on every apply, changed or not; a refused write is skipped.
    auto put = [&](const char* name, const Variant& value) {
        ignoringErrors([&] { control.invoke(QString::fromLatin1(name), InvokeKind::PropertyPut, {value}); });
    };
    put("Password", Variant::string(txtPassword->text()));
    put("UserName", Variant::string(txtUserName->text()));
    put("ZMRcode", Variant::string(txtZMRCode->text()));
    put("TestMode", Variant::boolean(chkTestMode->isChecked()));
    put("EncryptSSL", Variant::boolean(chkEncryptSSL->isChecked()));
    put("AutomaticProxy", Variant::boolean(chkProxy->isChecked()));
    // Disabled boxes keep their text, so the four proxy values are sent even while automatic proxy
    // is on.
    put("Proxy", Variant::string(txtProxy->text()));
    // Sent as typed, with no check for digits here; the control's own put has to deal with it.
    put("ProxyPort", Variant::string(txtProxyPort->text()));
    put("ProxyUsername", Variant::string(txtProxyUsername->text()));
    put("ProxyPassword", Variant::string(txtProxyPassword->text()));
    setDirty(false);
}

// Moves the focus to the field of the named property: "ProxyPort" leads to txtProxyPort, while
// "proxyport" matches nothing and leaves the focus where it is. A property added to the page needs
// an entry here as well as in the load and the apply.
void OrvantaProperty::PropertyPage_EditProperty(const QString& PropertyName) {
    const QList<std::pair<QString, QWidget*>> fields{
        {QStringLiteral("Password"), txtPassword},
        {QStringLiteral("UserName"), txtUserName},
        {QStringLiteral("ZMRcode"), txtZMRCode},
        {QStringLiteral("TestMode"), chkTestMode},
        {QStringLiteral("EncryptSSL"), chkEncryptSSL},
        {QStringLiteral("AutomaticProxy"), chkProxy},
        {QStringLiteral("Proxy"), txtProxy},
        {QStringLiteral("ProxyPort"), txtProxyPort},
        {QStringLiteral("ProxyUsername"), txtProxyUsername},
        {QStringLiteral("ProxyPassword"), txtProxyPassword},
    };
    for (const auto& [name, field] : fields) {
        if (name != PropertyName) // exactly, letter case included
            continue;
        // isEnabled is also false when a parent is disabled, so with automatic proxy on a request
        // for "ProxyPort" does not move the focus.
        if (field->isEnabled() && field->isEnabledTo(this))
            field->setFocus(Qt::OtherFocusReason);
        return;
    }
}

// A checked box gives manual = false: the frame, its captions and its fields turn grey and the
// fields become read-only, but their text stays for when the box is cleared.
void OrvantaProperty::EnableProxyFields() {
    const bool manual = !chkProxy->isChecked();
    frmProxy->setEnabled(manual);
    // Qt does not re-enable a child that was disabled by its own setEnabled call when its parent
    // is enabled, so labels and boxes must be switched in both directions along with the frame.
    for (QLabel* l : {lblProxy, lblProxyPort, lblProxyUsername, lblProxyPassword})
        l->setEnabled(manual);
    for (QLineEdit* box : {txtProxy, txtProxyPort, txtProxyUsername, txtProxyPassword}) {
        box->setEnabled(manual);
        box->setReadOnly(!manual);
    }
}

} // namespace orvanta
