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
//   pages NAME             -> ok            (the property frame of a held control)
// EXPR is NAME.MEMBER or NAME.MEMBER(ARG, ...), chained; a member may be
// "#0x68030012"; "(ARG, ...)" right after a name or a call is the default
// member (NAME(1), NAME.MEMBER(1)). An ARG may be a list [ARG, ...], which
// passes as the run time's collection. A string is "...", with "" for a
// quote, or pieces joined by & where Chr(N) is an ASCII character and
// ChrW(N) a UTF-16 code unit ("a" & Chr(0) & "b"); answers write control
// characters and lone surrogates that way, so every answer is one line that
// reads back as the same text. Lists and for-blocks nest at most 64 deep.
// An automation error answers "! NUMBER SOURCE: DESCRIPTION", an unreadable
// line "? REASON"; empty lines and lines starting with ' are comments.
// Every event raised on a held object, or on the object a command calls,
// prints "event NAME ARG..." as it is raised.
class ScriptHost {
public:
    using Output = std::function<void(const QString&)>;
    explicit ScriptHost(Output out);
    ~ScriptHost();

    // What "pages NAME" does with the named object; a host without windows
    // leaves it unset and answers the command "? ...".
    using PagesHandler = std::function<void(const std::shared_ptr<automation::DispatchObject>&)>;
    void setPagesHandler(PagesHandler handler) { pages_ = std::move(handler); }

    void feed(const QString& line);
    // Ends the input: an open for-block is reported.
    void finish();

    // The answer text of a value, as the protocol writes it.
    static QString format(const automation::Variant& value);
    // A text as a string of the protocol, on one line.
    static QString quoted(const QString& text);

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
    PagesHandler pages_;
    QMap<QString, automation::Variant> names_;
    std::map<automation::DispatchObject*, std::unique_ptr<Advised>> advised_;
    // An open for-block being read: its header and lines, and the nesting depth.
    QString loopHeader_;
    QStringList loopBody_;
    int loopDepth_ = 0;
    bool loopTooDeep_ = false;
};
