#pragma once

#include "platform/automation/dispatch.h"

#include <QMap>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

// The scripting host's line protocol:
//   new NAME PROGID        -> ok            let NAME = EXPR   -> ok
//   get EXPR               -> = VALUE       put NAME.MEMBER = VALUE -> ok
//   call EXPR              -> = VALUE       release NAME      -> ok
//   for NAME in EXPR ... next (the inner commands answer as usual)
// EXPR is NAME.MEMBER or NAME.MEMBER(ARG, ...), chained; a member may be
// "#0x68030012"; "(ARG, ...)" right after a name or a call is the default
// member (NAME(1), NAME.MEMBER(1)). An ARG may be a list [ARG, ...], which
// passes as the run time's collection.
// An automation error answers "! NUMBER SOURCE: DESCRIPTION", an unreadable
// line "? REASON"; empty lines and lines starting with ' are comments.
// Every event raised on a held object, or on the object a command calls,
// prints "event NAME ARG..." as it is raised.
class ScriptHost {
public:
    using Output = std::function<void(const QString&)>;
    explicit ScriptHost(Output out);
    ~ScriptHost();

    void feed(const QString& line);
    // Ends the input: an open for-block is reported.
    void finish();

    // The answer text of a value, as the protocol writes it.
    static QString format(const automation::Variant& value);

private:
    struct Advised;
    // Advises an object for the length of one call unless it is advised already.
    class TemporaryAdvise {
    public:
        TemporaryAdvise(ScriptHost& host, const std::shared_ptr<automation::DispatchObject>& object);
        ~TemporaryAdvise();
        TemporaryAdvise(const TemporaryAdvise&) = delete;
        TemporaryAdvise& operator=(const TemporaryAdvise&) = delete;

    private:
        ScriptHost& host_;
        std::shared_ptr<automation::DispatchObject> object_;
        bool added_;
    };
    void execute(const QString& line);
    void runLoop(const QString& header, const QStringList& body);
    automation::Variant evaluate(const QString& expr, automation::InvokeKind kind,
                                 const automation::Variant* value = nullptr);
    void hold(const QString& name, const automation::Variant& value);
    void drop(const QString& name);
    void advise(const std::shared_ptr<automation::DispatchObject>& object);
    void unadviseIfUnheld(automation::DispatchObject* object);

    Output out_;
    QMap<QString, automation::Variant> names_;
    std::map<automation::DispatchObject*, std::unique_ptr<Advised>> advised_;
    // An open for-block being read: its header and lines, and the nesting depth.
    QString loopHeader_;
    QStringList loopBody_;
    int loopDepth_ = 0;
};
