/*
 * Builds a mailto address from recipients, subject, body and attachments and hands it to the
 * shell. MailtoAddress reduces each list to its used entries, leaves out the fields that come out
 * empty and joins the rest with "&"; SendMailByShell opens the result.
 */
#include "gateway_control/mod_email_using_shell.h"

#include "platform/forms/shell_open.h"
#include "platform/vbrt/strings.h"

#include <algorithm>

namespace orvanta::modEMailUsingShell {

namespace {

// The line break that the address itself adds; a caller's own text keeps its
// raw line breaks.
const QString kLineBreak = QStringLiteral("%0D%0A");

QStringList usedEntries(const MailtoList& list) {
    // Count comes from the caller and may not fit the list: with 2 items a Count of 5 gives 2, and
    // -1 gives 0.
    const int count = std::clamp(list.Count, 0, int(list.Items.size()));
    return list.Items.mid(0, count);
}

// Entries trimmed of blanks, empty ones left out, joined by ";".
QString addressPart(const MailtoList& list) {
    QStringList parts;
    for (const QString& entry : usedEntries(list)) {
        const QString t = vbrt::Trim(entry);
        if (!t.isEmpty())
            parts.append(t);
    }
    return parts.join(u';');
}

QString greetingPart(const MailtoList& list) {
    QString greeting;
    for (const QString& entry : usedEntries(list)) {
        const QString t = vbrt::Trim(entry);
        if (!t.isEmpty())
            greeting += t + QStringLiteral(", ");
    }
    // Drops the blank after the last comma: "A" and "B" give "A, B,".
    greeting = vbrt::Trim(greeting);
    return greeting.isEmpty() ? greeting : greeting + kLineBreak + kLineBreak;
}

QString bodyText(const MailtoData& d) {
    // The blank line separates the two texts, so it is added only when both exist.
    if (!d.Body.isEmpty() && !d.BodyEnd.isEmpty())
        return d.Body + kLineBreak + kLineBreak + d.BodyEnd;
    return d.Body.isEmpty() ? d.BodyEnd : d.Body;
}

QString EscapeAmpersands(const QString& text) {
    QString out = text;
    out.replace(u'&', QStringLiteral("&&"));
    return out;
}

} // namespace

QString MailtoAddress(const MailtoData& d) {
    const QString to = addressPart(d.ToList);
    const QString cc = addressPart(d.CCList);
    const QString bcc = addressPart(d.BCCList);
    // Paths are joined as given, without the trimming and the skipping of empty entries that
    // addressPart does.
    const QString attach = usedEntries(d.AttachList).join(u';');
    const QString greeting = greetingPart(d.GreetingList);
    const QString body = bodyText(d);

    QString address = QStringLiteral("mailto:") + to;
    QStringList fields;
    if (!cc.isEmpty())
        fields.append(QStringLiteral("CC=") + cc);
    if (!bcc.isEmpty())
        fields.append(QStringLiteral("BCC=") + bcc);
    if (!d.Subject.isEmpty())
        fields.append(QStringLiteral("Subject=") + EscapeAmpersands(d.Subject));
    if (!greeting.isEmpty() || !body.isEmpty())
        fields.append(QStringLiteral("Body=") + EscapeAmpersands(greeting + body));
    if (!attach.isEmpty())
        fields.append(QStringLiteral("Attach=\"") + attach + u'"');
    // Recipient "x" and subject "Hi" alone give "mailto:x?Subject=Hi"; with no field at all the
    // "?" is left out too.
    if (!fields.isEmpty())
        address += u'?' + fields.join(u'&');
    return address;
}

bool SendMailByShell(QWidget* owner, const MailtoData& data) {
    return forms::shellOpen(MailtoAddress(data), owner, QStringLiteral("open"));
}

} // namespace orvanta::modEMailUsingShell
