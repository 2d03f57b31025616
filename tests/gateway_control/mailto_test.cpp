/*
 * Checks the mailto address built from recipients, greetings, attachments and body, and that the
 * same address reaches the shell. A table pairs filled structures with the exact string expected;
 * the other tests cover counts that disagree with the entries and the shell's answer, which is
 * scripted.
 */
#include "gateway_control/mod_email_using_shell.h"
#include "platform/forms/shell_open.h"

#include <gtest/gtest.h>

using orvanta::MailtoData;
using orvanta::MailtoList;
using orvanta::modEMailUsingShell::MailtoAddress;
using orvanta::modEMailUsingShell::SendMailByShell;

namespace {

// Sets the count to the number of items; tests about a differing count fill the pair by hand.
MailtoList list(const QStringList& items) {
    return {items, int(items.size())};
}

} // namespace

TEST(MailtoAddress, BuildsEachPartFromItsList) {
    struct Case {
        const char* what;
        MailtoData data;
        QString expected;
    };
    MailtoData onlyTo;
    onlyTo.ToList = list({"a@x.it", "b@x.it"});
    MailtoData padded;
    // The blank entry must vanish without leaving an empty place between two semicolons.
    padded.ToList = list({"a@x.it", "   ", "  b@x.it  "});
    MailtoData greetings;
    // Each greeting is trimmed and gets its own comma, and two line breaks close the group even
    // without a body.
    greetings.GreetingList = list({" Mario ", "", "Anna"});
    MailtoData attach;
    attach.ToList = list({"a@x.it"});
    attach.AttachList = list({"/tmp/uno.txt", " /tmp/due.txt"});
    MailtoData copies;
    copies.ToList = list({"a@x.it"});
    copies.CCList = list({" c@x.it", ""});
    copies.BCCList = list({"d@x.it", "e@x.it "});
    MailtoData body;
    body.Body = "Testo";
    body.BodyEnd = "Fine";
    MailtoData bodyEndOnly;
    // The two line breaks belong between Body and BodyEnd, so the end alone has none.
    bodyEndOnly.BodyEnd = "Fine";
    MailtoData amp;
    amp.Subject = "Tom & Jerry";
    // Each ampersand is doubled by itself, so a pair becomes four.
    amp.Body = "uno & due && tre";
    MailtoData counted; // entries past a list's count are never read
    counted.ToList = {{"a@x.it", "unused@x.it"}, 1};
    counted.Subject = "Oggetto";
    counted.CCList = {{"unused@x.it"}, 0};
    MailtoData raw; // no other character is encoded
    raw.Subject = "Perché sì";
    raw.Body = "riga\r\naltra";
    const Case cases[] = {
        {"only recipients", onlyTo, "mailto:a@x.it;b@x.it"},
        {"blank and padded recipients", padded, "mailto:a@x.it;b@x.it"},
        {"greetings", greetings, "mailto:?Body=Mario, Anna,%0D%0A%0D%0A"},
        {"attachments as they are", attach, "mailto:a@x.it?Attach=\"/tmp/uno.txt; /tmp/due.txt\""},
        {"copies", copies, "mailto:a@x.it?CC=c@x.it&BCC=d@x.it;e@x.it"},
        {"body and its end", body, "mailto:?Body=Testo%0D%0A%0D%0AFine"},
        {"body end alone", bodyEndOnly, "mailto:?Body=Fine"},
        {"ampersands doubled", amp, "mailto:?Subject=Tom && Jerry&Body=uno && due &&&& tre"},
        {"only the counted entries", counted, "mailto:a@x.it?Subject=Oggetto"},
        {"raw text", raw, "mailto:?Subject=Perché sì&Body=riga\r\naltra"},
        {"nothing at all", MailtoData{}, "mailto:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MailtoAddress(c.data), c.expected) << c.what;
}

TEST(MailtoAddress, AListCountPastItsEntriesReadsOnlyWhatIsThere) {
    MailtoData d;
    d.ToList = {{"a@x.it"}, 5};
    // A negative count reads as an empty list, so no Body part appears.
    d.GreetingList = {{}, -1};
    EXPECT_EQ(MailtoAddress(d), "mailto:a@x.it");
}

TEST(SendMailByShell, HandsTheAddressToTheShellAndReportsItsAnswer) {
    MailtoData d;
    d.ToList = list({"a@x.it"});
    forms::ScriptedShell shell(true);
    EXPECT_TRUE(SendMailByShell(nullptr, d));
    // The refusal is returned as false, yet the request is still recorded, hence two requests
    // below.
    shell.setAccept(false);
    EXPECT_FALSE(SendMailByShell(nullptr, d));
    ASSERT_EQ(shell.requests().size(), 2);
    EXPECT_EQ(shell.requests()[0].verb, "open");
    EXPECT_EQ(shell.requests()[0].target, "mailto:a@x.it");
}
