#pragma once

#include "platform/automation/dispatch.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace automation {

// Receives the events of the objects it is advised on. Arguments declared
// by reference arrive as Variant::byRef; the sink may write through them.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void onEvent(DispatchObject& source, const QString& name, DispId dispid, Args& args) = 0;
};

// A sink built from a function, for hosts and tests.
class FunctionSink : public EventSink {
public:
    using Function = std::function<void(DispatchObject&, const QString&, DispId, Args&)>;
    explicit FunctionSink(Function f) : f_(std::move(f)) {}
    void onEvent(DispatchObject& source, const QString& name, DispId dispid, Args& args) override {
        f_(source, name, dispid, args);
    }

private:
    Function f_;
};

// The connection point of an object that raises events.
class ConnectionPoint {
public:
    // Returns the cookie that unadvise takes.
    int advise(std::shared_ptr<EventSink> sink);
    void unadvise(int cookie);
    int sinkCount() const { return int(sinks_.size()); }
    // Calls every sink in the order advised; a sink that unadvises during the
    // call is not called again.
    void fire(DispatchObject& source, const QString& name, DispId dispid, Args& args);

private:
    std::map<int, std::shared_ptr<EventSink>> sinks_;
    int next_ = 1;
};

} // namespace automation
