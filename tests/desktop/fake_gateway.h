#pragma once

#include "gateway_control/dispatch_ids.h"
#include "tests/desktop/fake_control.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

// The gateway control as the gateway window sees it, built from FakeObject
// with the control's dispatch numbers, and the knobs a test turns.
struct FakeGateway {
    struct State {
        double credit = 10;
        int creditError = 0; // raised by GetCredit from call number creditErrorFrom on
        int creditErrorFrom = 1;
        int creditCalls = 0;
        int notifyUser = 1;
        bool addOk = true;
        int statusAfterAdd = 1;
        int countToSend = 1;
        bool sendOk = true;
        bool sent = false;
        int statusAfterSend = 3;
        int countForward = 1;
        QStringList orderIds{QStringLiteral("ORD1")};
        QString knownOrder = QStringLiteral("ORD1");
        QMap<QString, int> reports; // phone -> state
        automation::Args added;     // the arguments of the last AddMessage
        int notifyError = 0;        // raised by GetStatusNotify
    };

    std::shared_ptr<QList<FakeObject::Call>> log = std::make_shared<QList<FakeObject::Call>>();
    std::shared_ptr<State> s = std::make_shared<State>();
    std::shared_ptr<FakeObject> control;

    FakeGateway() {
        namespace ctl = orvanta::dispid::OrvantaActiveX;
        namespace sendQueue = orvanta::dispid::QuorSendMessages;
        namespace sendMessage = orvanta::dispid::QuorSendMessage;
        namespace orderIdList = orvanta::dispid::QuorSendOrderID;
        namespace notifyList = orvanta::dispid::QuorNotifiedMessages;
        namespace notifiedOrder = orvanta::dispid::QuorNotifiedOrderID;
        namespace notifiedMessage = orvanta::dispid::QuorNotifiedMessage;
        using automation::AutomationError;
        using automation::Variant;
        auto st = s;
        auto nothing = [](const automation::Args&) { return Variant(); };
        auto orderIds = FakeObject::make(QStringLiteral("QuorSendOrderID"), log);
        orderIds->get(orderIdList::Count,
                      [st](const automation::Args&) { return Variant::fromLong(st->orderIds.size()); });
        orderIds->get(orderIdList::Item, [st](const automation::Args& a) {
            return Variant::string(st->orderIds.at(a[0].toLong() - 1));
        });
        auto message = FakeObject::make(QStringLiteral("QuorSendMessage"), log);
        message->get(sendMessage::Status, [st](const automation::Args&) {
            return Variant::fromLong(st->sent ? st->statusAfterSend : st->statusAfterAdd);
        });
        message->get(sendMessage::OrderID, [st, orderIds](const automation::Args&) {
            return st->orderIds.isEmpty() ? Variant::object(nullptr) : Variant::object(orderIds);
        });
        auto queue = FakeObject::make(QStringLiteral("QuorSendMessages"), log);
        queue->put(sendQueue::AutoSend, nothing).put(sendQueue::MaxListToSend, nothing).method(sendQueue::Clear, nothing);
        queue->method(sendQueue::AddMessage, [st](const automation::Args& a) {
            st->added = a;
            return Variant::boolean(st->addOk);
        });
        queue->get(sendQueue::Item, [message](const automation::Args&) { return Variant::object(message); });
        queue->get(sendQueue::CountMessageToSend, [st](const automation::Args&) { return Variant::fromLong(st->countToSend); });
        queue->get(sendQueue::CountMessageForward, [st](const automation::Args&) {
            return Variant::fromLong(st->sent ? st->countForward : 0);
        });
        queue->method(sendQueue::SendMessage, [st](const automation::Args&) {
            st->sent = true;
            return Variant::boolean(st->sendOk);
        });
        auto report = FakeObject::make(QStringLiteral("QuorNotifiedMessage"), log);
        auto lastPhone = std::make_shared<QString>();
        report->get(notifiedMessage::Status, [st, lastPhone](const automation::Args&) {
            return Variant::fromLong(st->reports.value(*lastPhone));
        });
        auto order = FakeObject::make(QStringLiteral("QuorNotifiedOrderID"), log);
        order->get(notifiedOrder::ItemPhone, [st, report, lastPhone](const automation::Args& a) {
            if (!st->reports.contains(a[0].toString()))
                throw AutomationError::runtime(9);
            *lastPhone = a[0].toString();
            return Variant::object(report);
        });
        auto notify = FakeObject::make(QStringLiteral("QuorNotifiedMessages"), log);
        notify->method(notifyList::AddMessage, [](const automation::Args&) { return Variant::boolean(true); });
        notify->method(notifyList::GetStatusNotify, [st](const automation::Args&) {
            if (st->notifyError)
                throw AutomationError(st->notifyError, QStringLiteral("Orvanta"), QStringLiteral("fallito"));
            return Variant::boolean(true);
        });
        notify->method(notifyList::Clear, nothing);
        notify->get(notifyList::ItemOrderID, [st, order](const automation::Args& a) {
            if (a[0].toString() != st->knownOrder)
                throw AutomationError::runtime(9);
            return Variant::object(order);
        });
        control = FakeObject::make(QStringLiteral("OrvantaActiveX"), log);
        for (int id : {ctl::UserName, ctl::Password, ctl::ZMRcode, ctl::AutomaticProxy, ctl::EncryptSSL})
            control->put(id, nothing);
        control->method(ctl::GetCredit, [st](const automation::Args&) {
            ++st->creditCalls;
            if (st->creditError && st->creditCalls >= st->creditErrorFrom)
                throw AutomationError(st->creditError, QStringLiteral("Orvanta"), QStringLiteral("errore"));
            return Variant::fromDouble(st->credit);
        });
        control->get(ctl::NotifyUser, [st](const automation::Args&) { return Variant::integer(st->notifyUser); });
        control->value(ctl::MessagesToSend, Variant::object(queue));
        control->value(ctl::MessagesToNotify, Variant::object(notify));
    }

    // How many calls of a member were made.
    int calls(int dispid, automation::InvokeKind kind) const {
        int n = 0;
        for (const auto& c : *log)
            n += c.dispid == dispid && c.kind == kind;
        return n;
    }
};
