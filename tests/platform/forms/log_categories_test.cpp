/*
 * Checks the default state of ten logging categories and how filter rules change it. A table pairs
 * each expected name with the function that returns the category, and one loop checks the
 * defaults. The steps after it set filter rules for the whole process and then replace them, so
 * the defaults have to be read first.
 */
#include "address_book/address_book_log.h"
#include "desktop/desktop_log.h"
#include "gateway_control/gateway_log.h"
#include "installer_wrapper/installer_log.h"
#include "platform/forms/forms_log.h"
#include "platform/jet/jet_log.h"
#include "platform/net/net_log.h"
#include "platform/system/system_log.h"
#include "tools/tools_log.h"
#include "uninstaller/uninstaller_log.h"

#include <gtest/gtest.h>

#include <functional>

// What the README promises of the diagnostics: each subsystem writes under
// its own category, warnings on and debug messages off until
// QT_LOGGING_RULES (or a rule set the same way) turns them on.
TEST(LogCategories, WarningsOnDebugOffUntilARuleTurnsItOn) {
    // Rules given from outside would change the defaults checked below, so the test stops here
    // instead of reporting misleading failures.
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"));
    struct Case {
        const char* name;
        std::function<const QLoggingCategory&()> category;
    };
    const Case cases[] = {
        {"pelmar.desktop", lcDesktop},
        {"pelmar.addressbook", lcAddressBook},
        {"pelmar.gateway", lcGateway},
        {"pelmar.net", lcNet},
        {"pelmar.jet", lcJet},
        {"pelmar.forms", lcForms},
        {"pelmar.system", lcSystem},
        {"pelmar.installer", lcInstaller},
        {"pelmar.uninstaller", lcUninstaller},
        {"pelmar.tools", lcTools},
    };
    for (const Case& c : cases) {
        const QLoggingCategory& category = c.category();
        EXPECT_STREQ(category.categoryName(), c.name);
        EXPECT_TRUE(category.isWarningEnabled()) << c.name;
        EXPECT_FALSE(category.isDebugEnabled()) << c.name;
    }
    // Rules are separated by line breaks and each changes one message type of one category: forms
    // gains debug, jet loses warnings, and desktop, which is not named, keeps its default.
    QLoggingCategory::setFilterRules(QStringLiteral("pelmar.forms.debug=true\npelmar.jet.warning=false"));
    EXPECT_TRUE(lcForms().isDebugEnabled());
    EXPECT_FALSE(lcJet().isWarningEnabled());
    EXPECT_FALSE(lcDesktop().isDebugEnabled());
    // Filter rules outlive the test; without this call, later tests in the same process would run
    // with jet warnings off.
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(lcForms().isDebugEnabled());
    EXPECT_TRUE(lcJet().isWarningEnabled());
}
