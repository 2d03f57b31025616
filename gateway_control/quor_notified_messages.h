#pragma once

#include "gateway_control/keyed_list.h"
#include "gateway_control/quor_notified_order_id.h"
#include "gateway_control/type_library.h"
#include "platform/automation/connection_point.h"

namespace orvanta {

// The delivery-report list: orders whose delivery states the host wants, and
// the one query (command 15) that asks for all orders not yet verified.
class QuorNotifiedMessages : public automation::DispatchObject {
public:
    static std::shared_ptr<QuorNotifiedMessages> create();
    const automation::TypeInfo& typeInfo() const override;
    automation::ConnectionPoint* connectionPoint() override { return &events_; }
    // Raises ProgresNotify with iProgres by reference; returns the value the sinks left in it.
    int32_t raiseProgresNotify(Orvanta_CodeProgress progress);

    static constexpr int kMaxListToNotify = 3000;

    // The members as the host calls them; the error-raising ones raise
    // through RaiseLastError.
    bool AddMessage(const QString& orderId, const QString& phoneGsm = {});
    bool RemoveMessage(const QString& orderId, const QString& phoneGsm = {});
    void Clear();
    bool GetStatusNotify();
    void SetMaxListToNotify(int value);
    int maxListToNotify() const { return maxListToNotify_; }
    bool autoNotify() const { return autoNotify_; }
    void SetAutoNotify(bool value) { autoNotify_ = value; }

    std::shared_ptr<QuorNotifiedOrderID> order(const QString& orderId) const { return orders_.find(orderId); }
    const KeyedList<QuorNotifiedOrderID>& orders() const { return orders_; }

    // The pieces of the query, apart so that each can be checked without a
    // gateway. The query data of every order still to verify, its final ";"
    // kept (empty when there is none).
    QString QueryData() const;
    // The command-15 request for query data without its final ";".
    static QString StatusRequest(const QString& queryData);
    // Steps after the exchange: checks the reply, applies each line, then
    // FinishStatuses. Raises as GetStatusNotify does.
    void ReadStatusReply(const QString& reply);
    // One report item of the reply applied to its order; a field that is
    // missing or does not convert skips that step only.
    static void ApplyReportItem(QuorNotifiedOrderID& order, QStringView item);
    // Orders the query left unanswered become NOTCORRECTED and reports it left
    // without a state ERRGATEWAY.
    void FinishStatuses();

    // Empties the list without reaching the gateway (the control's Terminate).
    void emptyList() { releaseOrders(); }

private:
    QuorNotifiedMessages() = default;
    void releaseOrders();
    void letHostRun();

    automation::Variant itemOrderID(const automation::Args& args);
    automation::Variant item(const automation::Args& args);
    automation::Variant count();
    automation::Variant newEnum();
    automation::Variant clear(const automation::Args& args);
    automation::Variant getAutoNotify();
    void putAutoNotify(const automation::Variant& v);
    automation::Variant getMaxListToNotify();
    void putMaxListToNotify(const automation::Variant& v);
    automation::Variant addMessage(const automation::Args& args);
    automation::Variant getStatusNotify(const automation::Args& args);
    automation::Variant removeMessage(const automation::Args& args);

    KeyedList<QuorNotifiedOrderID> orders_;
    bool autoNotify_ = false;
    int16_t maxListToNotify_ = kMaxListToNotify;
    automation::ConnectionPoint events_;
};

} // namespace orvanta
