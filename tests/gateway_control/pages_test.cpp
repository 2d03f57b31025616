/*
 * Exercises the property pages, the about box, the help object and the property frame of the
 * Orvanta control by driving their widgets and reading the outcome back through the control's
 * automation members. Tests that need settings run in the Pages fixture, which points the registry
 * and the settings file into a temporary folder before the body starts. Where an action would open
 * a browser, a box or a help window, a scripted object created beforehand usually records the
 * request; some help tests let real pages open. Showing the help loads a hidden about box that
 * outlives the test body, so the fixture deletes it afterwards.
 */
#include "gateway_control/c_html_help.h"
#include "gateway_control/dlg_info.h"
#include "gateway_control/orvanta_activex.h"
#include "gateway_control/orvanta_guida.h"
#include "gateway_control/orvanta_pages.h"
#include "gateway_control/orvanta_property.h"
#include "gateway_control/read_setting.h"
#include "gateway_control/start.h"
#include "gateway_control/start_forms.h"
#include "gateway_control/tool_links.h"
#include "gateway_control/ui_hooks.h"
#include "platform/automation/automation_error.h"
#include "platform/automation/type_info.h"
#include "platform/forms/help_viewer.h"
#include "platform/forms/property_frame.h"
#include "platform/forms/scripted_boxes.h"
#include "platform/forms/shell_open.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>

#include <functional>

#include <gtest/gtest.h>

using automation::InvokeKind;
using automation::Variant;
using namespace orvanta;

namespace {

// A control that records every property written to it, by name, and
// refuses the writes it is told to refuse.
class RecordingControl : public automation::DispatchObject {
public:
    // Uses new directly because make_shared could not reach the private constructor. Callers need
    // a shared pointer, since setObjects receives its controls as shared pointers.
    static std::shared_ptr<RecordingControl> create() {
        return std::shared_ptr<RecordingControl>(new RecordingControl());
    }
    // Builds the member table once and shares it among all instances. That works because the
    // handlers capture only the property name and receive the object they act on as an argument.
    const automation::TypeInfo& typeInfo() const override {
        static const automation::TypeInfo ti = [] {
            automation::TypeInfo t = automation::TypeInfoBuilder<RecordingControl>(
                                         "RecordingControl", "{11111111-2222-3333-4444-555555555555}",
                                         "_RecordingControl", "{11111111-2222-3333-4444-555555555556}")
                                         .build();
            // The get and the put of a property must carry the same id, so the number advances
            // only after the put is added: Password gets 1 twice, UserName 2 twice, and so on.
            int id = 1;
            for (const QString& name : names()) {
                t.members.append({name,
                                  id,
                                  InvokeKind::PropertyGet,
                                  {},
                                  0,
                                  [name](automation::DispatchObject& o, const automation::Args&) {
                                      // A name never given a value reads as a default Variant, and
                                      // reading does not insert it in the map. A test can
                                      // therefore set just the properties it cares about.
                                      return static_cast<RecordingControl&>(o).values.value(name);
                                  }});
                t.members.append({name,
                                  id++,
                                  InvokeKind::PropertyPut,
                                  {},
                                  0,
                                  [name](automation::DispatchObject& o, const automation::Args& a) {
                                      // The cast is unchecked. It holds because this table is
                                      // reached only through the typeInfo of a RecordingControl.
                                      auto& self = static_cast<RecordingControl&>(o);
                                      // The attempt is recorded before the refusal is considered,
                                      // so a refused write still shows up in written while the
                                      // stored value stays as it was.
                                      self.written.append(name);
                                      if (self.refuse.contains(name))
                                          throw automation::AutomationError(28374, "Test", "refused");
                                      // In a property put the new value is the last argument. The
                                      // put helper below passes exactly one, so last() has
                                      // something to return.
                                      self.values[name] = a.last();
                                      return Variant();
                                  }});
            }
            return t;
        }();
        return ti;
    }
    // The order matters: it is also the order in which the page is expected to write the
    // properties, and a test compares written with this list directly.
    static QStringList names() {
        return {"Password",       "UserName", "ZMRcode",   "TestMode",      "EncryptSSL",
                "AutomaticProxy", "Proxy",    "ProxyPort", "ProxyUsername", "ProxyPassword"};
    }
    // Tests fill this map directly to set a starting state. Doing so bypasses the put handler, so
    // written holds only what went through automation.
    QMap<QString, Variant> values;
    QStringList written;
    QStringList refuse;

private:
    RecordingControl() = default;
};

// Makes new pages on each call, in tab order: a frame built from them has the property page at
// index 0 and the tools page at index 1. Tests rely on index 0 when they cast the page widget.
QList<std::shared_ptr<automation::DispatchObject>> pagesOfTheControl() {
    return {Ui::createPage("OrvantaProperty"), Ui::createPage("OrvantaGuida")};
}

// The test framework builds a new fixture object for each test, so dir_ and the files in it are
// never shared between tests.
class Pages : public ::testing::Test {
protected:
    // Runs before each body. A failed ASSERT here makes the framework skip the body, so no test
    // runs against a half-made settings file.
    void SetUp() override {
        installPages();
        // Both variables have to be set before a test touches the registry or the configured
        // links. Otherwise the result would depend on the machine's own settings.
        qputenv("REGISTRY_FILE", dir_.file("registry.ini").toLocal8Bit());
        qputenv("ORVANTA_CONFIG", dir_.file("Orvanta.ini").toLocal8Bit());
        QFile ini(dir_.file("Orvanta.ini"));
        // The file is closed and flushed when ini goes out of scope at the end of SetUp, so the
        // body finds it complete.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Service]\nWebHost=www.orvanta.test\nSupportMail=supporto@orvanta.test\n");
    }
    void TearDown() override {
        // Releases the hidden about box a help call may have left loaded. With none loaded the
        // pointer is null and delete does nothing. Tests that create a dlgInfo on the stack have
        // already destroyed it by now, which matters because such a box also counts as loaded.
        delete Start::loadedDlgInfo();
        qunsetenv("REGISTRY_FILE");
        qunsetenv("ORVANTA_CONFIG");
    }
    // Writes the install folder under the machine-wide key. Tests that do not call it run without
    // an install path, and one of them depends on that.
    void setInstallPath(const QString& folder) {
        registry::Registry().setValue(Start::HKEY_LOCAL_MACHINE + u'\\' + Start::kOrvantaKey,
                                      Start::kInstallPath, folder);
    }
    test_support::TempDir dir_;
};

// Goes through invoke, as an automation host would, rather than calling the C++ setter, so the
// name lookup and the Variant conversion are tested too.
void put(automation::DispatchObject& o, const char* name, const Variant& v) {
    o.invoke(QString::fromLatin1(name), InvokeKind::PropertyPut, {v});
}
Variant get(automation::DispatchObject& o, const char* name) {
    return o.invoke(QString::fromLatin1(name), InvokeKind::PropertyGet);
}

// Sends the event straight to the widget and returns once it is handled, so neither a visible
// window nor an event loop is needed. Qt drops a move with no button held unless the widget tracks
// the mouse, so a label without tracking would fail the hover test.
void moveMouseOver(QWidget* w) {
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Labels have no click method of their own, so a press and a release are sent one after the other.
void click(QWidget* w) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The two button arguments differ in meaning: the first is the button that caused the
        // event, left both times, and the second is the set still held, which is empty once the
        // button is released.
        QMouseEvent e(type, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

} // namespace

// Runs the same checks for both starting values. With automatic true the box is checked and the
// proxy fields are disabled and read-only; with false all of this is reversed.
TEST_F(Pages, TheProxyFrameFollowsAutomaticProxyAsTheControlHasIt) {
    for (bool automatic : {false, true}) {
        auto control = OrvantaActiveX::create();
        put(*control, "AutomaticProxy", Variant::boolean(automatic));
        put(*control, "Proxy", Variant::string("proxy.lan"));
        auto page = OrvantaProperty::create();
        page->setObjects({control});
        EXPECT_EQ(page->chkProxy->isChecked(), automatic);
        // Qt reports a child of a disabled group as disabled too. The read-only flag is separate
        // state the page must set itself, which is why the loop over the boxes checks both.
        EXPECT_EQ(page->frmProxy->isEnabled(), !automatic);
        for (QLabel* l : {page->lblProxy, page->lblProxyPort, page->lblProxyUsername, page->lblProxyPassword})
            EXPECT_EQ(l->isEnabled(), !automatic) << l->text().toStdString();
        for (QLineEdit* box :
             {page->txtProxy, page->txtProxyPort, page->txtProxyUsername, page->txtProxyPassword}) {
            EXPECT_EQ(box->isEnabled(), !automatic);
            EXPECT_EQ(box->isReadOnly(), automatic);
        }
        // Holds in both rounds: the stored proxy stays visible even while the automatic setting
        // makes it uneditable.
        EXPECT_EQ(page->txtProxy->text(), "proxy.lan");
        // The fields outside the frame are never disabled.
        for (QWidget* w :
             std::initializer_list<QWidget*>{page->txtUserName, page->txtPassword, page->txtZMRCode,
                                             page->chkProxy, page->chkEncryptSSL, page->chkTestMode})
            EXPECT_TRUE(w->isEnabled());
        EXPECT_FALSE(page->isDirty()) << "loading fires the change events but leaves the page unchanged";
        // Clicking the box moves the frame at once.
        page->chkProxy->click();
        // The expectations are now swapped, since the click inverted the box. Starting from true,
        // the box is now unchecked, so the frame is enabled, which equals automatic.
        EXPECT_EQ(page->frmProxy->isEnabled(), automatic);
        EXPECT_EQ(page->txtProxy->isReadOnly(), !automatic);
        EXPECT_TRUE(page->isDirty());
    }
}

// Follows the Apply button through a whole cycle: disabled on opening, enabled by an edit,
// disabled again once the values are in the control. The final toggle is left unapplied so that OK
// has something to write.
TEST_F(Pages, TheFrameEnablesApplyOnAChangeAndApplyingWritesTheControl) {
    auto control = OrvantaActiveX::create();
    put(*control, "AutomaticProxy", Variant::boolean(true));
    put(*control, "UserName", Variant::string("mario"));
    forms::PropertyFrame frame("Proprietà", {control}, pagesOfTheControl());
    ASSERT_EQ(frame.pageCount(), 2);
    EXPECT_EQ(frame.tabs()->tabText(0), "Orvanta");
    EXPECT_EQ(frame.tabs()->tabText(1), "Strumenti");
    EXPECT_FALSE(frame.applyButton()->isEnabled()) << "an opened page is unchanged";
    // The cast is unchecked and relies on pagesOfTheControl putting the property page first.
    auto* page = static_cast<OrvantaProperty*>(frame.page(0)->pageWidget());
    EXPECT_EQ(page->txtUserName->text(), "mario");

    page->chkProxy->click(); // manual proxy
    page->txtProxy->setText("proxy.lan");
    EXPECT_TRUE(frame.applyButton()->isEnabled());
    frame.applyButton()->click();
    EXPECT_FALSE(frame.applyButton()->isEnabled()) << "after an apply the page counts as unchanged";
    EXPECT_FALSE(get(*control, "AutomaticProxy").toBool());
    EXPECT_EQ(get(*control, "Proxy").toString(), "proxy.lan");

    // Turns the automatic setting back on without pressing Apply. The value read after OK shows
    // that OK applies pending changes before it closes.
    page->chkProxy->click();
    frame.okButton()->click();
    EXPECT_TRUE(get(*control, "AutomaticProxy").toBool());
    EXPECT_EQ(frame.result(), QDialog::Accepted);
}

TEST_F(Pages, CancelWritesNothing) {
    auto control = OrvantaActiveX::create();
    forms::PropertyFrame frame("Proprietà", {control}, pagesOfTheControl());
    auto* page = static_cast<OrvantaProperty*>(frame.page(0)->pageWidget());
    page->txtUserName->setText("nuovo");
    frame.cancelButton()->click();
    // A new control starts with an empty user name, so an empty result means the edit never
    // reached it.
    EXPECT_EQ(get(*control, "UserName").toString(), "");
}

// Password is written, UserName is attempted and refused, and the remaining eight must still
// follow. The list of attempts therefore equals the full list of names even though one of them
// failed.
TEST_F(Pages, ApplyWritesAllTenInOrderAndSkipsARefusedOne) {
    auto control = RecordingControl::create();
    control->values = {{"UserName", Variant::string("u")},
                       {"Password", Variant::string("p")},
                       {"ZMRcode", Variant::string("ABCDE12345")},
                       {"TestMode", Variant::boolean(true)},
                       {"EncryptSSL", Variant::boolean(false)},
                       {"AutomaticProxy", Variant::boolean(false)},
                       {"Proxy", Variant::string("h")},
                       {"ProxyPort", Variant::string("8080")},
                       {"ProxyUsername", Variant::string("pu")},
                       {"ProxyPassword", Variant::string("pp")}};
    // Kept for comparing kinds as well as text. The page holds everything in text boxes and check
    // boxes, yet TestMode has to come back as a boolean and ProxyPort as the string 8080, not a
    // number.
    const auto before = control->values;
    control->refuse = {"UserName"};
    auto page = OrvantaProperty::create();
    page->setObjects({control});
    // Calls the page directly, so no frame stands between the test and the write.
    page->PropertyPage_ApplyChanges(); // unchanged: still all ten
    EXPECT_EQ(control->written, RecordingControl::names());
    for (const QString& name : RecordingControl::names()) {
        EXPECT_EQ(control->values.value(name).kind(), before.value(name).kind()) << name.toStdString();
        EXPECT_EQ(control->values.value(name).toString(), before.value(name).toString())
            << name.toStdString();
    }
}

TEST_F(Pages, WithSeveralControlsOnlyTheFirstIsShownAndWritten) {
    auto first = RecordingControl::create();
    auto second = RecordingControl::create();
    first->values["UserName"] = Variant::string("primo");
    second->values["UserName"] = Variant::string("secondo");
    auto page = OrvantaProperty::create();
    page->setObjects({first, second});
    EXPECT_EQ(page->txtUserName->text(), "primo");
    page->txtUserName->setText("cambiato");
    page->PropertyPage_ApplyChanges();
    EXPECT_EQ(first->values["UserName"].toString(), "cambiato");
    // An empty list means not even an attempt was made. Comparing values alone would miss a write
    // that happened to store the same text.
    EXPECT_TRUE(second->written.isEmpty());
}

// Starting from a non-empty name makes the clearing a real change. An empty box must be written
// like any other text, not skipped as missing.
TEST_F(Pages, AnEmptyUserNameIsWrittenAndItsDigestIsThatOfTheEmptyText) {
    auto control = OrvantaActiveX::create();
    put(*control, "UserName", Variant::string("mario"));
    auto page = OrvantaProperty::create();
    page->setObjects({control});
    page->txtUserName->clear();
    page->PropertyPage_ApplyChanges();
    EXPECT_EQ(get(*control, "UserName").toString(), "");
    // toHex produces lower-case digits, so the stored digest has to be lower case as well for the
    // strings to match.
    EXPECT_EQ(Start::state().userNameDigest,
              QString::fromLatin1(QCryptographicHash::hash("", QCryptographicHash::Md5).toHex()));
}

// Names are matched with their case: ZMRcode finds its field while ZMRCode, which differs in one
// letter, does not. Proxy is spelled correctly, but its box is disabled and Qt gives no focus to a
// disabled widget, so the focus stays put.
TEST_F(Pages, EditPropertyFocusesTheFieldOfTheExactNameOnly) {
    auto control = OrvantaActiveX::create(); // AutomaticProxy true: the proxy fields are disabled
    auto page = OrvantaProperty::create();
    page->setObjects({control});
    page->show();
    QApplication::setActiveWindow(page.get());
    struct Case {
        const char* name;
        QWidget* focused; // nullptr: the focus stays where it was
    };
    const Case cases[] = {
        {"EncryptSSL", page->chkEncryptSSL},
        {"AutomaticProxy", page->chkProxy},
        {"encryptssl", nullptr},
        {"ENCRYPTSSL", nullptr},
        {"Nothing", nullptr},
        {"Proxy", nullptr},
        {"UserName", page->txtUserName},
        {"ZMRcode", page->txtZMRCode},
        {"ZMRCode", nullptr},
    };
    for (const Case& c : cases) {
        // Puts the focus back on a known field before each case. Without it, a name that moves
        // nothing would be compared with wherever the previous case had left the focus.
        page->txtPassword->setFocus();
        page->PropertyPage_EditProperty(c.name);
        EXPECT_EQ(page->focusWidget(), c.focused ? c.focused : page->txtPassword) << c.name;
    }
}

// Walks Qt's focus chain instead of sending Tab keys, so the order is checked without a shown
// window.
TEST_F(Pages, TabMovesThroughTheFieldsInTheirOrder) {
    auto control = OrvantaActiveX::create();
    put(*control, "AutomaticProxy", Variant::boolean(false));
    auto page = OrvantaProperty::create();
    page->setObjects({control});
    const QList<QWidget*> expected{page->txtUserName,      page->txtPassword,      page->txtZMRCode,
                                   page->chkProxy,         page->txtProxy,         page->txtProxyPort,
                                   page->txtProxyUsername, page->txtProxyPassword, page->chkEncryptSSL,
                                   page->chkTestMode};
    QList<QWidget*> order;
    QWidget* w = page->txtUserName;
    do {
        // The chain also links labels, group boxes and the page itself; those that do not accept
        // Tab are left out of the comparison.
        if (w->focusPolicy() & Qt::TabFocus)
            order.append(w);
        // The chain is circular, so the walk normally ends on returning to the first field. The
        // size limit stops it at eleven entries, one more than expected, so a wrong chain ends in
        // a failed comparison and not in an endless loop.
        w = w->nextInFocusChain();
    } while (w != page->txtUserName && order.size() <= expected.size());
    EXPECT_EQ(order, expected);
    EXPECT_EQ(page->txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(page->txtProxyPassword->echoMode(), QLineEdit::Password);
    // The access key in a label's text moves the focus to its buddy, so this link is what makes
    // the key work.
    EXPECT_EQ(page->lblUserName->buddy(), page->txtUserName);
}

TEST_F(Pages, TheFrameShowsTheTabOfTheEditedProperty) {
    auto control = OrvantaActiveX::create();
    // The proxy fields have to be enabled here, since a disabled ProxyPort could not take the
    // focus.
    put(*control, "AutomaticProxy", Variant::boolean(false));
    forms::PropertyFrame frame("Proprietà", {control}, pagesOfTheControl());
    frame.show();
    QApplication::setActiveWindow(&frame);
    // Starts from the other tab so that the switch back to 0 has to come from editProperty.
    frame.tabs()->setCurrentIndex(1);
    frame.editProperty("ProxyPort");
    EXPECT_EQ(frame.tabs()->currentIndex(), 0);
    EXPECT_EQ(frame.focusWidget(), static_cast<OrvantaProperty*>(frame.page(0)->pageWidget())->txtProxyPort);
    EXPECT_FALSE(frame.applyButton()->isEnabled()) << "showing a property changes nothing";
}

TEST_F(Pages, TheLinksAskTheShellForTheConfiguredPagesAndMail) {
    auto guida = OrvantaGuida::create();
    dlgInfo about;
    // Must exist before the first click. From here on, requests are kept in the order they were
    // made, and the indexes below follow the order of the calls.
    forms::ScriptedShell shell;
    guida->lblSupporto_Click();
    guida->lblinfo_Click();
    guida->lblContatto_Click();
    click(guida->imgMail); // the picture does what its label does
    click(about.imgSupporto);
    ASSERT_EQ(shell.requests().size(), 5);
    EXPECT_EQ(shell.requests()[0].target, "http://www.orvanta.test/quor/sdk.php");
    EXPECT_EQ(shell.requests()[1].target, "http://www.orvanta.test");
    // The body begins with a raw line break, while the two at its end are percent-encoded. The
    // comparison is exact, so both forms have to be kept as they are.
    const QString mail = "mailto:supporto@orvanta.test?Subject=Supporto Orvanta&Body=\r\nGentile supporto "
                         "Orvanta,%0D%0A%0D%0A";
    EXPECT_EQ(shell.requests()[2].target, mail);
    EXPECT_EQ(shell.requests()[2].owner, guida.get());
    EXPECT_EQ(shell.requests()[3].target, mail);
    EXPECT_EQ(shell.requests()[4].target, "http://www.orvanta.test/quor/sdk.php");
    EXPECT_EQ(shell.requests()[4].owner, &about);
}

TEST_F(Pages, WithoutAWebHostThePageLinksOpenNothing) {
    // Removes the file SetUp wrote before the page exists, so no host can have been read from it.
    QFile::remove(dir_.file("Orvanta.ini"));
    auto guida = OrvantaGuida::create();
    forms::ScriptedShell shell;
    guida->lblSupporto_Click();
    guida->lblinfo_Click();
    EXPECT_TRUE(shell.requests().isEmpty());
}

// Link colour, underline and pointer change together, and each is checked on entering and on
// leaving. The picture only passes the highlight on to its label and keeps its own look.
TEST_F(Pages, HoverHighlightsTheLabelAndTheBackgroundRestoresIt) {
    auto guida = OrvantaGuida::create();
    EXPECT_EQ(ToolLinks::colorOf(guida->lblContatto), ToolLinks::kLinkColor);
    EXPECT_FALSE(guida->lblContatto->font().underline());
    EXPECT_TRUE(guida->lblContatto->font().bold());

    moveMouseOver(guida->imgMail); // the envelope highlights "Contattaci"
    EXPECT_EQ(ToolLinks::colorOf(guida->lblContatto), ToolLinks::kHoverColor);
    EXPECT_TRUE(guida->lblContatto->font().underline());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    EXPECT_NE(ToolLinks::colorOf(guida->imgMail), ToolLinks::kHoverColor) << "not the picture";
    EXPECT_FALSE(guida->imgMail->font().underline());

    // Changes the pointer behind the page's back. The next move over the label that is already
    // highlighted must bring the hand back even though colour and underline need no change.
    QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
    guida->lblContatto_MouseMove(); // again: nothing changes but the pointer
    EXPECT_EQ(ToolLinks::colorOf(guida->lblContatto), ToolLinks::kHoverColor);
    EXPECT_TRUE(guida->lblContatto->font().underline());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    // Highlights a second label without crossing the background, so the restore that follows has
    // to cover more than the last label entered.
    guida->lblGuida_MouseMove();

    moveMouseOver(guida.get()); // the background
    for (QLabel* l : {guida->lblContatto, guida->lblGuida, guida->lblinfo, guida->lblSupporto}) {
        EXPECT_EQ(ToolLinks::colorOf(l), ToolLinks::kLinkColor);
        EXPECT_FALSE(l->font().underline());
    }
    // Qt keeps override pointers on a stack. A null result shows it is empty, so the repeated
    // moves above left no extra entry behind.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the default pointer is back";

    // The about box behaves the same, over its own background.
    dlgInfo about;
    moveMouseOver(about.lblinfo);
    EXPECT_EQ(ToolLinks::colorOf(about.lblinfo), ToolLinks::kHoverColor);
    moveMouseOver(about.lb_copyright);
    EXPECT_EQ(ToolLinks::colorOf(about.lblinfo), ToolLinks::kLinkColor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Pages, TheAboutBoxShowsTheVersionAndTheYearItWasLoaded) {
    dlgInfo about;
    EXPECT_EQ(about.lb_nome->text(), "Orvanta ActiveX");
    EXPECT_EQ(about.lb_version->text(), "Versione 1.2.0");
    // Checks only the ending, so the wording before the year is free to change.
    EXPECT_TRUE(about.lb_copyright->text().endsWith(QString::number(QDate::currentDate().year())));
    EXPECT_EQ(about.lblinfo->text(), "Informazioni & Updates");
    EXPECT_FALSE(about.imgMail->pixmap().isNull());
    auto guida = OrvantaGuida::create();
    EXPECT_EQ(guida->lb_nome->text(), "Orvanta ActiveX versione 1.2.0");
}

TEST_F(Pages, ShowAboutBoxShowsTheBoxModallyThenReleasesIt) {
    auto control = OrvantaActiveX::create();
    // Stands in for the modal display, so the call returns without a person closing the box.
    forms::ScriptedBoxes boxes;
    control->invoke("ShowAboutBox", InvokeKind::Method);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, "Orvanta ActiveX");
    EXPECT_TRUE(boxes.last().text.contains("Versione 1.2.0"));
    EXPECT_FALSE(Start::IsFormLoaded("dlgInfo"));
    EXPECT_EQ(get(*control, "ErrCode").toString().toInt(), 0);

    // Loaded hidden by the help, it is the one shown, and released after.
    forms::ScriptedHelp help;
    Start::ShowHelp();
    ASSERT_TRUE(Start::IsFormLoaded("dlgInfo"));
    control->invoke("ShowAboutBox", InvokeKind::Method);
    // The count runs on from the first half of the test, so two means exactly one more box was
    // shown.
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_FALSE(Start::IsFormLoaded("dlgInfo"));
}

TEST_F(Pages, ShowAboutBoxWithoutTheWindowLibraryRaisesToTheHost) {
    // An empty presenter leaves the control with no way to show the box.
    Ui::setAboutBoxPresenter({});
    auto control = OrvantaActiveX::create();
    try {
        control->invoke("ShowAboutBox", InvokeKind::Method);
        // FAIL returns from the test at once, so the ErrCode check after the block is reached only
        // when the error was raised and caught. The same number must then be found in both places.
        FAIL() << "no error raised";
    } catch (const automation::AutomationError& e) {
        EXPECT_EQ(e.number(), 28374);
        EXPECT_EQ(e.source(), "Orvanta");
    }
    EXPECT_EQ(get(*control, "ErrCode").toString().toInt(), 28374);
}

// Activates the help twice, once through the label and once through the picture. The first call
// loads the about box hidden to own the help window, and the second has to reuse it.
TEST_F(Pages, TheHelpLinkOpensTheContentsOwnedByTheAboutBoxLoadedOnce) {
    setInstallPath("/opt/orvanta/help");
    forms::ScriptedHelp help;
    EXPECT_FALSE(Start::IsFormLoaded("dlgInfo"));
    auto guida = OrvantaGuida::create();
    guida->lblGuida_Click();
    dlgInfo* owner = Start::loadedDlgInfo();
    ASSERT_NE(owner, nullptr);
    EXPECT_FALSE(owner->isVisible()) << "loaded without being shown";
    click(guida->imgGuida);
    EXPECT_EQ(Start::loadedDlgInfo(), owner) << "the second call finds it loaded";
    ASSERT_EQ(help.requests().size(), 2);
    for (const forms::HelpRequest& r : help.requests()) {
        EXPECT_EQ(r.command, forms::HH_DISPLAY_TOC);
        // The file is the install folder followed by a slash and the page name, here
        // /opt/orvanta/help plus /Orvanta.html.
        EXPECT_EQ(r.file, "/opt/orvanta/help/Orvanta.html");
        EXPECT_EQ(r.owner, owner);
    }
}

TEST_F(Pages, WithoutInstallPathTheHelpLooksInFolderZeroAndShowsNothing) {
    // The argument is the handle each request gets back; zero plays a help that could not be
    // opened.
    forms::ScriptedHelp help(0);
    Start::ShowHelp();
    ASSERT_EQ(help.requests().size(), 1);
    // With no install path the folder part comes out as 0, and the page name is added to it as
    // usual.
    EXPECT_EQ(help.requests()[0].file, "0/Orvanta.html");
}

TEST_F(Pages, TheInstalledHelpOpensAtItsContentsInAHelpWindow) {
    // The run has to provide PROJECT_BINARY_DIR, and the help pages must already be in place under
    // it. The ASSERT stops the test early if they are not.
    const QString folder = qEnvironmentVariable("PROJECT_BINARY_DIR") + "/bin/help";
    ASSERT_TRUE(QFile::exists(folder + "/Orvanta.html"));
    setInstallPath(folder);
    Start::ShowHelp();
    dlgInfo* owner = Start::loadedDlgInfo();
    ASSERT_NE(owner, nullptr);
    QWidget* window = forms::helpWindowOf(owner);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(forms::helpPageOf(owner).endsWith("/Orvanta.html"));

    cHtmlHelp h;
    // Using the same owner makes the calls below navigate the window ShowHelp opened, so its
    // current page can be read through that owner.
    h.hWnd = owner;
    h.HelpFile = folder + "/Orvanta.html";
    EXPECT_NE(h.DisplayTopic("QuorSendMessage.html"), 0);
    EXPECT_TRUE(forms::helpPageOf(owner).endsWith("/QuorSendMessage.html"));
    EXPECT_NE(h.DisplayContext(4000), 0);
    EXPECT_TRUE(forms::helpPageOf(owner).endsWith("/QuorSendMessages.html"));
    EXPECT_EQ(h.DisplayContext(424242), 0) << "an unknown context opens nothing";
    EXPECT_EQ(h.DisplayTopic("../../CMakeCache.txt"), 0) << "a topic outside the help is none";
    h.HelpFile = folder + "/Missing.html";
    EXPECT_EQ(h.DisplayTOC(), 0);
}

// Blanks are cut only when a topic separator is present. With "::" the part before it is taken and
// trimmed; without it the text comes back unchanged, leading and trailing blanks included.
TEST(cHtmlHelp, HelpFileNameIsThePathBeforeTheTopicWithoutBlanks) {
    cHtmlHelp h;
    h.HelpFile = "  /opt/help/Orvanta.html ::/QuorSendMessage.html";
    EXPECT_EQ(h.HelpFileName(), "/opt/help/Orvanta.html");
    h.HelpFile = "  /opt/help/Orvanta.html ";
    EXPECT_EQ(h.HelpFileName(), "  /opt/help/Orvanta.html ");
}

// Runs the calls in sequence against real pages in one window. The expected pages alternate
// between Topic.html and Orvanta.html, so a call that opened nothing would leave the wrong page
// showing and be noticed.
TEST(cHtmlHelp, EachMemberOpensItsPageInTheOwnersWindow) {
    test_support::TempDir dir;
    for (const char* name : {"Orvanta.html", "Topic.html"}) {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The context number sits in the page's own meta tag: 4300 leads to Topic.html and 1000 to
        // Orvanta.html, while 4242 is in neither. The name is wrapped in a QByteArray so that text
        // is compared, not pointers.
        f.write(QByteArray("<html><head><meta name=\"help-context\" content=\"") +
                (QByteArray(name) == "Topic.html" ? "4300" : "1000") + "\"></head><body></body></html>");
    }
    QWidget owner;
    cHtmlHelp h;
    h.hWnd = &owner;
    // The topic after "::/" is the host's; the contents commands drop it.
    h.HelpFile = dir.file("Orvanta.html") + "::/Topic.html";
    struct Case {
        const char* what;
        std::function<int32_t()> call;
        const char* page; // nullptr: nothing opens
    };
    const Case cases[] = {
        {"DisplayTopic", [&] { return h.DisplayTopic("Topic.html"); }, "/Topic.html"},
        {"DisplayTOC", [&] { return h.DisplayTOC(); }, "/Orvanta.html"},
        {"DisplayContext", [&] { return h.DisplayContext(4300); }, "/Topic.html"},
        {"DisplayIndex", [&] { return h.DisplayIndex("credito"); }, "/Orvanta.html"},
        {"HelpContext in a named window", [&] { return h.HelpContext(4300, "main"); }, "/Topic.html"},
        {"DisplaySearch", [&] { return h.DisplaySearch(); }, "/Orvanta.html"},
        {"HelpContext of an unknown number", [&] { return h.HelpContext(4242); }, nullptr},
        {"PopUp", [&] { return h.PopUp("Suggerimento"); }, nullptr},
    };
    // Zero means no window has been seen yet. The first successful case fills it in and the later
    // ones must return the same handle.
    int32_t window = 0;
    for (const Case& c : cases) {
        const QString before = forms::helpPageOf(&owner);
        const int32_t handle = c.call();
        if (!c.page) {
            EXPECT_EQ(handle, 0) << c.what;
            // A failed call must also leave the page already showing untouched, not just return
            // zero.
            EXPECT_EQ(forms::helpPageOf(&owner), before) << c.what;
            continue;
        }
        EXPECT_NE(handle, 0) << c.what;
        if (window) {
            EXPECT_EQ(handle, window) << c.what << ": one help window per owner";
        }
        window = handle;
        EXPECT_TRUE(forms::helpPageOf(&owner).endsWith(c.page))
            << c.what << ": " << qPrintable(forms::helpPageOf(&owner));
    }
}

TEST(cHtmlHelp, TheControlsPopUpCarriesItsOwnContextAndOwnsIt) {
    QWidget control;
    // These two dynamic properties supply the first pair of the table. The pair of zeros after it
    // marks the end.
    control.setProperty("DialogID", 12);
    control.setProperty("HelpContextID", 3200);
    cHtmlHelp h;
    h.HelpFile = "/h/Orvanta.html::/OrvantaActiveX.html";
    // The 7 is an arbitrary handle; getting it back shows that HelpContextPop returns the viewer's
    // answer unchanged.
    forms::ScriptedHelp help(7);
    EXPECT_EQ(h.HelpContextPop(&control), 7);
    ASSERT_EQ(help.requests().size(), 1);
    const forms::HelpRequest& r = help.requests()[0];
    EXPECT_EQ(r.owner, &control);
    EXPECT_EQ(r.file, h.HelpFile) << "the pop-up takes HelpFile as set";
    EXPECT_EQ(r.pairs, (QList<QPair<int, int>>{{12, 3200}, {0, 0}}));
    // The call without an argument is checked only when no widget has the focus, so that a focused
    // one cannot influence the result. The request count staying at one shows that nothing was
    // asked of the help.
    if (!QApplication::focusWidget()) {
        EXPECT_EQ(h.HelpContextPop(), 0) << "without a control there is no pair table";
        EXPECT_EQ(help.requests().size(), 1);
    }
}

// The inner block limits the box's life: the name counts as loaded from construction until
// destruction, even though the box is never shown.
TEST(StartForms, IsFormLoadedComparesTheNameExactly) {
    EXPECT_TRUE(Start::IsFormLoaded("frmWebBrowser"));
    EXPECT_FALSE(Start::IsFormLoaded("dlgInfo"));
    {
        dlgInfo about;
        EXPECT_TRUE(Start::IsFormLoaded("dlgInfo"));
        EXPECT_FALSE(Start::IsFormLoaded("DLGINFO"));
        EXPECT_FALSE(Start::IsFormLoaded(""));
    }
    EXPECT_FALSE(Start::IsFormLoaded("dlgInfo"));
}

TEST_F(Pages, TheControlNamesItsTwoPagesAndTheLibraryMakesThem) {
    auto control = OrvantaActiveX::create();
    // The identifiers come in the same order as the tabs: the property page first, the tools page
    // second.
    const auto pages = control->propertyPages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].toString(), "{D3DFAB4E-3942-4762-B2B4-E955053FBF28}");
    EXPECT_EQ(pages[1].toString(), "{F75260E6-AFDE-4639-B37D-3402CBC6C8F8}");
    auto page = Ui::createPage("OrvantaProperty");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->className(), "OrvantaProperty");
    EXPECT_EQ(page->typeInfo().helpContext, 1000);
    EXPECT_EQ(Ui::createPage("Nothing"), nullptr);
}

// The frame asks through a scripted choice instead of waiting for a person. Cancelling leaves the
// typed text in the page, so the second run can still write it when it ends with OK.
TEST_F(Pages, TheFrameRunsWithoutAPersonUnderTheBoxHook) {
    auto control = OrvantaActiveX::create();
    forms::PropertyFrame frame("Proprietà", {control}, pagesOfTheControl());
    static_cast<OrvantaProperty*>(frame.page(0)->pageWidget())->txtUserName->setText("scritto");
    {
        forms::ScriptedBoxes boxes;
        boxes.answer(1); // Cancel
        EXPECT_FALSE(frame.run());
        EXPECT_EQ(get(*control, "UserName").toString(), "");
        EXPECT_TRUE(frame.run()); // the default: OK
        ASSERT_EQ(boxes.count(), 2);
        EXPECT_EQ(boxes.last().kind, forms::BoxKind::Choice);
        EXPECT_EQ(boxes.last().text, "Orvanta, Strumenti");
    }
    EXPECT_EQ(get(*control, "UserName").toString(), "scritto");
}

// The frame's own access keys and those of its pages must not meet: one key
// would then serve two commands. (The four proxy labels share P on purpose:
// each press moves to the next.)
TEST_F(Pages, TheFramesAccessKeysAreNoneOfThePages) {
    auto control = OrvantaActiveX::create();
    forms::PropertyFrame frame("Proprietà", {control}, pagesOfTheControl());
    // Returns the character after the first single ampersand, in lower case because access keys
    // ignore case. "P&assword:" gives a. A doubled ampersand is a literal one and is skipped
    // whole; a trailing one is never examined, and text without a key gives a null character.
    auto keyOf = [](const QString& text) -> QChar {
        for (qsizetype i = 0; i + 1 < text.size(); ++i)
            if (text[i] == u'&') {
                if (text[i + 1] != u'&')
                    return text[i + 1].toLower();
                ++i;
            }
        return {};
    };
    QSet<QChar> frameKeys, pageKeys;
    for (QPushButton* b : {frame.okButton(), frame.applyButton()})
        frameKeys.insert(keyOf(b->text()));
    for (int i = 0; i < frame.pageCount(); ++i) {
        QWidget* page = frame.page(i)->pageWidget();
        // The search goes through all levels, so labels inside the proxy frame are included as
        // well.
        for (QLabel* l : page->findChildren<QLabel*>())
            pageKeys.insert(keyOf(l->text()));
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
            pageKeys.insert(keyOf(b->text()));
    }
    // Texts without a key put a null character in the sets. Left in both, it would be reported as
    // a clash.
    frameKeys.remove(QChar());
    pageKeys.remove(QChar());
    // Confirms that a known key was really found. With the check for an empty frame set, it keeps
    // the final loop from passing for want of keys to compare.
    ASSERT_TRUE(pageKeys.contains(u'a')); // "P&assword:"
    EXPECT_FALSE(frameKeys.isEmpty());
    for (QChar k : frameKeys)
        EXPECT_FALSE(pageKeys.contains(k)) << QString(k).toStdString();
}
