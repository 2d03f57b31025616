// The delivery-report reader reads the reply in place. Beside it here is the
// plain reader it replaced, which copied the reply and cut it into lists;
// on every reply of the table both must leave the same orders, reports and
// error, down to the order of the reports.

#include "gateway_control/orvanta_activex.h"
#include "gateway_control/quor_notified_messages.h"
#include "gateway_control/start.h"
#include "platform/vbrt/dates.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orvanta;
using automation::Variant;

namespace {

std::optional<int32_t> plainLong(const QString& text) {
    try {
        return Variant::string(text).toLong();
    } catch (const automation::AutomationError&) {
        return std::nullopt;
    }
}

void plainItem(QuorNotifiedOrderID& order, const QString& item) {
    QString text = item;
    const QString zeroDate = QStringLiteral("0000-00-00"), zeroTime = QStringLiteral("00:00:00");
    if (text.contains(zeroDate) || text.contains(zeroTime)) {
        const QDateTime now = QDateTime::currentDateTime();
        text.replace(zeroDate, now.toString(QStringLiteral("yyyy-MM-dd")));
        text.replace(zeroTime, now.toString(QStringLiteral("HH:mm:ss")));
    }
    const QStringList fields = text.split(u',');
    std::shared_ptr<QuorNotifiedMessage> report;
    if (order.HasPhoneList()) {
        if (fields.size() < 3)
            return;
        report = order.report(fields[2]);
        if (!report)
            return;
    } else {
        report = QuorNotifiedMessage::create();
    }
    if (fields.size() >= 2)
        if (const auto when = vbrt::ReadDate(fields[0] + u' ' + fields[1]))
            report->SetDateTime(*when);
    if (fields.size() >= 3)
        report->SetPhoneGsm(fields[2]);
    if (fields.size() == 5) {
        if (const auto reason = plainLong(fields[4]))
            report->SetReasonCode(*reason);
    } else {
        report->SetReasonCode(ORVANTA_CODEREASON_INDEFINITE);
    }
    int32_t status = ORVANTA_STATE_GETWAY;
    if (fields.size() >= 4)
        if (const auto reported = plainLong(fields[3]); reported && *reported != 0)
            status = *reported;
    report->SetStatus(status);
    if (!order.HasPhoneList())
        order.AddNotifiedMessage(report);
}

void plainRead(QuorNotifiedMessages& list, const QString& reply) {
    Start::CheckGatewayReply(reply);
    const QString body = reply.mid(3);
    if (body.isEmpty() || body.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        Start::raiseError(ORVANTA_ERROR_COMMAND, QStringLiteral("command"));
    for (const QString& line : body.split(QStringLiteral("\r\n"))) {
        if (line.isEmpty())
            throw automation::AutomationError::runtime(automation::ErrSubscript);
        const QStringList fields = line.split(u'\t');
        const auto order = list.order(fields[0]);
        if (!order)
            continue;
        if (fields.size() < 2)
            throw automation::AutomationError::runtime(automation::ErrSubscript);
        if (fields[1].isEmpty() || fields[1] == QLatin1String("NULL")) {
            order->SetStatus(ORVANTA_ORDERID_NOTCORRECTED);
            continue;
        }
        order->SetStatus(ORVANTA_ORDERID_CORRECTED);
        for (const QString& item : fields[1].split(u';'))
            plainItem(*order, item);
    }
    list.FinishStatuses();
}

// Everything the host can read of the list, in order. A time within a
// minute of now (a zero date filled in) shows as "now", so that the two
// readers' clocks need not agree to the second.
QString describe(const QuorNotifiedMessages& list, int error) {
    const QDateTime now = QDateTime::currentDateTime();
    QString out = QStringLiteral("error %1\n").arg(error);
    for (const auto& [id, order] : list.orders().entries()) {
        out += QStringLiteral("order %1 %2 %3\n").arg(id).arg(order->status()).arg(order->HasPhoneList());
        for (const auto& [key, r] : order->reports().entries()) {
            const QString when = std::abs(r->dateTime().secsTo(now)) < 60
                                     ? QStringLiteral("now")
                                     : r->dateTime().toString(Qt::ISODate);
            out += QStringLiteral("  [%1] %2 %3 %4 %5\n")
                       .arg(key, r->phoneGsm(), when)
                       .arg(r->reasonCode())
                       .arg(r->status());
        }
    }
    return out;
}

class StatusReplyReader : public ::testing::Test {
protected:
    void SetUp() override {
        QFile f(dir_.file(QStringLiteral("Orvanta.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Gateway]\nHost=127.0.0.1:1\n");
        f.close();
        qputenv("ORVANTA_CONFIG", f.fileName().toLocal8Bit());
        ctl_ = OrvantaActiveX::create();
    }
    void TearDown() override { qunsetenv("ORVANTA_CONFIG"); }

    // A list as a host fills it: an order of any number, one of two
    // numbers, one of one number, one already answered.
    static std::shared_ptr<QuorNotifiedMessages> filledList() {
        auto list = QuorNotifiedMessages::create();
        list->AddMessage(QStringLiteral("A"));
        list->AddMessage(QStringLiteral("B"), QStringLiteral("+393330000001"));
        list->AddMessage(QStringLiteral("B"), QStringLiteral("+393330000002"));
        list->AddMessage(QStringLiteral("C"), QStringLiteral("00393330000003"));
        list->AddMessage(QStringLiteral("D"));
        list->order(QStringLiteral("D"))->SetStatus(ORVANTA_ORDERID_CORRECTED);
        return list;
    }

    test_support::TempDir dir_;
    std::shared_ptr<OrvantaActiveX> ctl_;
};

} // namespace

TEST_F(StatusReplyReader, LeavesWhatThePlainReaderLeft) {
    const char* replies[] = {
        // Plain answers, one line an order.
        "01 A\t2026-01-02,03:04:05,+393330000001,3;2026-01-02,03:04:06,393330000002,-2,103",
        "01 A\t2026-01-02,03:04:05,+393330000001,3\r\nB\t2026-01-02,03:04:05,+393330000002,2;"
        "2026-01-02,03:04:05,+393330000009,3\r\nC\t2026-01-02,03:04:05,+393330000003,-1,4",
        // The same number twice, numbers in other forms, separators inside.
        "01 A\t2026-01-02,03:04:05,+393330000001,3;2026-01-02,03:04:09,+393330000001,-3,1;"
        "2026-01-02,03:04:05,0039 333 0000002,2;2026-01-02,03:04:05,393330000002,3",
        "01 B\t2026-01-02,03:04:05,00393330000001,3;2026-01-02,03:04:05,393330000002,3",
        // Items short, long, empty, unreadable; a final ';'.
        "01 A\t;2026-01-02;2026-01-02,03:04:05;,,,;2026-01-02,03:04:05,+39333,3,1,extra,more;"
        "x,y,+393330000004,z,w;2026-13-45,99:99:99,+393330000005,3;",
        "01 B\t2026-01-02,03:04:05,+393330000001;2026-01-02;;2026-01-02,03:04:05,+393330000002,0,x",
        "01 A\t2026-01-02,03:04:05,+393330000001,99999999999,99999999999;"
        "2026-01-02,03:04:05,+3933,-2147483648,0",
        // No reports, NULL, fields after the reports.
        "01 A\tNULL\r\nB\t\r\nC\tnull",
        "01 A\t2026-01-02,03:04:05,+393330000001,3\tmore\tfields\r\nB\tNULL\tx",
        // Lines of orders not asked for, with or without a tab.
        "01 Z\t2026-01-02,03:04:05,+393330000001,3\r\nunknown\r\nA\t2026-01-02,03:04:05,+393330000001,3",
        "01 D\t2026-01-02,03:04:05,+393330000001,-1,5",
        "01 a\t2026-01-02,03:04:05,+393330000001,3\r\n A\t2026-01-02,03:04:05,+393330000001,3",
        // A known order without a tab fails after the lines before it.
        "01 B\t2026-01-02,03:04:05,+393330000001,3\r\nA\r\nC\t2026-01-02,03:04:05,+393330000003,3",
        // An empty line, in the middle or last, fails the same way.
        "01 A\t2026-01-02,03:04:05,+393330000001,3\r\n\r\nB\t2026-01-02,03:04:05,+393330000001,3",
        "01 A\t2026-01-02,03:04:05,+393330000001,3\r\n",
        "01 \r\n",
        // Lone line ends are no line ends.
        "01 A\t2026-01-02,03:04:05,+393330000001,3\rB\t2026-01-02,03:04:05,+393330000001,3\n",
        // Zero date and time stand for now.
        "01 A\t0000-00-00,00:00:00,+393330000001,3;2026-01-02,00:00:00,+393330000002,3",
        // No data, NULL, refusals.
        "01 ",
        "01",
        "01 NULL",
        "01 nUlL",
        "01NULL",
        "01xA\t2026-01-02,03:04:05,+393330000001,3",
        "89",
        "",
        "03 <pre>refused</pre>",
    };
    for (const char* text : replies) {
        const QString reply = QString::fromUtf8(text);
        auto plain = filledList();
        const int plainError = test_support::errorNumberOf([&] { plainRead(*plain, reply); });
        auto inPlace = filledList();
        const int inPlaceError = test_support::errorNumberOf([&] { inPlace->ReadStatusReply(reply); });
        EXPECT_EQ(describe(*inPlace, inPlaceError), describe(*plain, plainError)) << text;
    }
}
