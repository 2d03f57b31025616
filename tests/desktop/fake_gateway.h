/*
 * Wires FakeObjects into the object tree the gateway window walks: the control hands out a send
 * queue and a notification list, the queue hands out a message with its order ids, and the list
 * leads through an order to a report. Handlers read the shared State at the moment of the call, so
 * a test may change a field between two calls and the next one sees it. Sending flips State::sent,
 * which switches the message status and the forwarded count to their after-send values. Each call
 * also lands in one common log.
 */
#pragma once

#include "gateway_control/dispatch_ids.h"
#include "tests/desktop/fake_control.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

// The gateway control as the gateway window sees it, built from FakeObject
// with the control's dispatch numbers, and the knobs a test turns.
struct FakeGateway {
    // The defaults describe a send that succeeds: credit 10, one message queued and forwarded,
    // order ORD1 returned and known to the notification list. A test changes only the fields its
    // case needs.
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
        // Set by SendMessage and cleared by no handler, the queue's Clear included; a test that
        // wants before-send values again has to reset it.
        bool sent = false;
        int statusAfterSend = 3;
        int countForward = 1;
        QStringList orderIds{QStringLiteral("ORD1")};
        // Compared on its own in ItemOrderID and not derived from orderIds, so an order can be
        // returned by a send and still be unknown to the notification list.
        QString knownOrder = QStringLiteral("ORD1");
        QMap<QString, int> reports; // phone -> state
        automation::Args added;     // the arguments of the last AddMessage
        int notifyError = 0;        // raised by GetStatusNotify
        bool sendError = false;     // SendMessage raises, after the request left
        bool clearError = false;    // the send queue's Clear raises
    };

    // Declared before the constructor body uses it: every FakeObject gets this same list, which
    // keeps calls on different objects in one overall order.
    std::shared_ptr<QList<FakeObject::Call>> log = std::make_shared<QList<FakeObject::Call>>();
    std::shared_ptr<State> s = std::make_shared<State>();
    std::shared_ptr<FakeObject> control;

    FakeGateway() {
        using namespace orvanta::dispid;
        using automation::AutomationError;
        using automation::Variant;
        // Handlers capture this shared pointer instead of the FakeGateway, so they stay valid even
        // if the struct is copied or moved.
        auto st = s;
        auto nothing = [](const automation::Args&) { return Variant(); };
        auto orderIds = FakeObject::make(QStringLiteral("QuorSendOrderID"), log);
        orderIds->get(QuorSendOrderID::Count,
                      [st](const automation::Args&) { return Variant::fromLong(st->orderIds.size()); });
        // Item counts from 1, as the subtraction shows: Item(1) reads orderIds[0]. The index must
        // lie between 1 and Count.
        orderIds->get(QuorSendOrderID::Item, [st](const automation::Args& a) {
            return Variant::string(st->orderIds.at(a[0].toLong() - 1));
        });
        auto message = FakeObject::make(QStringLiteral("QuorSendMessage"), log);
        message->get(QuorSendMessage::Status, [st](const automation::Args&) {
            return Variant::fromLong(st->sent ? st->statusAfterSend : st->statusAfterAdd);
        });
        // With no order ids the property yields a null object, not an empty collection, so the
        // window meets the "no order" case as a missing object.
        message->get(QuorSendMessage::OrderID, [st, orderIds](const automation::Args&) {
            return st->orderIds.isEmpty() ? Variant::object(nullptr) : Variant::object(orderIds);
        });
        auto queue = FakeObject::make(QStringLiteral("QuorSendMessages"), log);
        queue->put(QuorSendMessages::AutoSend, nothing)
            .put(QuorSendMessages::MaxListToSend, nothing)
            .method(QuorSendMessages::Clear, [st](const automation::Args&) {
                if (st->clearError)
                    throw AutomationError::runtime(5);
                return Variant();
            });
        // The arguments are kept even when addOk is false, so a test can inspect a refused message
        // too.
        queue->method(QuorSendMessages::AddMessage, [st](const automation::Args& a) {
            st->added = a;
            return Variant::boolean(st->addOk);
        });
        // The index is ignored; whichever item is asked for, the same single message comes back.
        queue->get(QuorSendMessages::Item,
                   [message](const automation::Args&) { return Variant::object(message); });
        queue->get(QuorSendMessages::CountMessageToSend,
                   [st](const automation::Args&) { return Variant::fromLong(st->countToSend); });
        queue->get(QuorSendMessages::CountMessageForward, [st](const automation::Args&) {
            return Variant::fromLong(st->sent ? st->countForward : 0);
        });
        queue->method(QuorSendMessages::SendMessage, [st](const automation::Args&) {
            // Set before the possible throw: after a raised SendMessage, Status and
            // CountMessageForward already answer with their after-send values, like a request that
            // left before the error.
            st->sent = true;
            if (st->sendError)
                throw AutomationError(28379, QStringLiteral("Orvanta"), QStringLiteral("rete"));
            return Variant::boolean(st->sendOk);
        });
        auto report = FakeObject::make(QStringLiteral("QuorNotifiedMessage"), log);
        // There is one report object for all phones, and this holds the phone it currently stands
        // for. With reports {A: 3, B: 5}, looking up A and then B makes both returned references
        // read 5, so Status must be read before the next lookup.
        auto lastPhone = std::make_shared<QString>();
        report->get(QuorNotifiedMessage::Status, [st, lastPhone](const automation::Args&) {
            return Variant::fromLong(st->reports.value(*lastPhone));
        });
        auto order = FakeObject::make(QStringLiteral("QuorNotifiedOrderID"), log);
        order->get(QuorNotifiedOrderID::ItemPhone, [st, report, lastPhone](const automation::Args& a) {
            // The check comes before lastPhone changes, so a failed lookup leaves the report on
            // the previous phone.
            if (!st->reports.contains(a[0].toString()))
                throw AutomationError::runtime(9);
            *lastPhone = a[0].toString();
            return Variant::object(report);
        });
        auto notify = FakeObject::make(QStringLiteral("QuorNotifiedMessages"), log);
        notify->method(QuorNotifiedMessages::AddMessage,
                       [](const automation::Args&) { return Variant::boolean(true); });
        notify->method(QuorNotifiedMessages::GetStatusNotify, [st](const automation::Args&) {
            if (st->notifyError)
                throw AutomationError(st->notifyError, QStringLiteral("Orvanta"), QStringLiteral("fallito"));
            return Variant::boolean(true);
        });
        notify->method(QuorNotifiedMessages::Clear, nothing);
        notify->get(QuorNotifiedMessages::ItemOrderID, [st, order](const automation::Args& a) {
            if (a[0].toString() != st->knownOrder)
                throw AutomationError::runtime(9);
            return Variant::object(order);
        });
        control = FakeObject::make(QStringLiteral("OrvantaActiveX"), log);
        // These setters accept any value without effect; what was assigned can be read back from
        // the log.
        for (int id : {OrvantaActiveX::UserName, OrvantaActiveX::Password, OrvantaActiveX::ZMRcode,
                       OrvantaActiveX::AutomaticProxy, OrvantaActiveX::EncryptSSL})
            control->put(id, nothing);
        control->method(OrvantaActiveX::GetCredit, [st](const automation::Args&) {
            ++st->creditCalls;
            // The call is counted before this test, so creditErrorFrom = 2 lets the first query
            // succeed and fails the second and later ones. A creditError of 0 means no failure at
            // all.
            if (st->creditError && st->creditCalls >= st->creditErrorFrom)
                throw AutomationError(st->creditError, QStringLiteral("Orvanta"), QStringLiteral("errore"));
            return Variant::fromDouble(st->credit);
        });
        control->get(OrvantaActiveX::NotifyUser,
                     [st](const automation::Args&) { return Variant::integer(st->notifyUser); });
        // The variant is captured once, so repeated reads hand out the same queue and its state
        // carries on between them.
        control->value(OrvantaActiveX::MessagesToSend, Variant::object(queue));
        control->value(OrvantaActiveX::MessagesToNotify, Variant::object(notify));
    }

    // How many calls of a member were made.
    int calls(int dispid, automation::InvokeKind kind) const {
        // Matches on dispatch number and kind, not on the object's name: members of two objects
        // that share both are counted together.
        int n = 0;
        for (const auto& c : *log)
            n += c.dispid == dispid && c.kind == kind;
        return n;
    }
};
