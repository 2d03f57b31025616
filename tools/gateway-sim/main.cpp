// gateway-sim: the stand-in for the outside SMS gateway (HTTP and HTTPS on
// 127.0.0.1), with a control surface under /sim/ for tests. See --help.

#include "auth_proxy.h"
#include "gateway_state.h"
#include "report_page.h"
#include "self_signed_cert.h"
#include "tools/tool_options.h"

#include <httplib.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* kScriptPath = "/cgi/raravaz_av_azur.php";
const char* kTestPagePath = "/update/neton.htm";
// The fixed frame around every reply body: 16 characters before, 20 after.
const char* kFrameHead = "<html><body>\r\n\r\n";
// 4 characters of line ends, 14 of closing tags and 2 of a last line end make the 20; the head is
// 12 characters of tags and 4 of line ends. The large page and the report page use the same two
// pieces, so a change here changes their smallest size too.
const char* kFrameTail = "\r\n\r\n</body></html>\r\n";
// Sent as it stands, without the frame that script replies get.
const char* kTestPage = "<html><head><title>neton</title></head><body>1</body></html>";

// One kind of misbehaviour, applied to the matching requests until reset or
// until its count runs out.
struct Fault {
    // Matched by takeFault against the handler's own word, with "all" fitting both handlers. The
    // /sim/fault route refuses any other value.
    std::string where = "script"; // script, page or all
    // The test page and a request without a leading CMD= count as command -1, so a fault set for a
    // particular command doesn't touch them.
    int command = -1;             // -1: every command
    // With 3, the next three matching requests are hit and then the fault is gone. A count of 0 is
    // never counted down and so acts like -1.
    int count = -1;               // -1: no limit
    // Optional, so that an empty code can be told from none. It's used only when no reply is
    // given.
    std::optional<std::string> code;
    std::string message;
    std::optional<std::string> reply; // the body inside the frame
    std::optional<std::string> page;  // the whole page, no frame
    int delayMs = 0;
    bool drop = false;
    bool dropAfter = false; // the request is carried out, then its reply lost
    // Counts bytes of the whole page, frame included: 20 sends the 16 of the head and 4 of the
    // body. It also applies to the ordinary answer when the fault itself builds no page.
    int truncate = -1;
    // 0 leaves the status alone.
    int status = 0;
    std::string location; // with a 3xx status: a redirect there, without a body
    long long size = -1;  // a reply page of this many bytes: "01", filler, the frame
    // With size: a delivery-report reply for the orders the request asks
    // about instead of filler, its numbers cycling through this many.
    int recipients = 0;
};

// One request to the script or the test page, as /sim/requests lists it. It's stored before any
// fault acts, so dropped and delayed requests appear as well.
struct Recorded {
    std::string method, path, body;
    int remotePort = 0;
    bool tls = false;
    qint64 atMs = 0; // when the request arrived, on a steady clock
};

// The clock starts at an arbitrary point, so only differences between two values mean anything. It
// doesn't jump when the system time is set.
qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the handlers of both servers share. The mutex guards faults, requests and stopping; state
// does its own locking. serverPorts has no lock: main fills it before the server threads start,
// and from then on it's only read.
struct Shared {
    std::unique_ptr<GatewayState> state;
    std::mutex mutex;
    std::vector<Fault> faults;
    std::vector<Recorded> requests;
    std::vector<int> serverPorts;
    std::condition_variable stopped;
    bool stopping = false;
};

Shared shared;

using Params = std::multimap<std::string, std::string>;

// Joins the parameters the library has parsed with those in the body. A body that came through a
// content reader isn't in req.params yet, so it's parsed here. A name can occur more than once in
// the result.
Params formOf(const httplib::Request& req) {
    Params params(req.params.begin(), req.params.end());
    if (!req.body.empty() && req.method == "POST")
        httplib::detail::parse_query_text(req.body, params);
    return params;
}

// The fallback is for a missing name only; a name given with an empty value returns the empty
// text.
std::string get(const Params& p, const char* name, const std::string& fallback = {}) {
    auto it = p.find(name);
    return it == p.end() ? fallback : it->second;
}

QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Accepts a number only when it makes up the text to its end: "12" gives 12, while "12a", an empty
// text and a value too large for int give the fallback.
int toInt(const std::string& s, int fallback) {
    try {
        size_t used = 0;
        const int v = std::stoi(s, &used);
        return used == s.size() ? v : fallback;
    } catch (...) {
        return fallback;
    }
}

// Sleeps, but wakes when the simulator stops.
void pause(int ms) {
    // The wait releases the mutex while it sleeps, so a delayed request doesn't hold up the
    // others. A delay is capped at 300,000 ms, five minutes, and ends at once if stopping is
    // already set.
    std::unique_lock lock(shared.mutex);
    shared.stopped.wait_for(lock, std::chrono::milliseconds(std::min(ms, 300000)),
                            [] { return shared.stopping; });
}

// Closes the socket of the connection a request arrived on, so the client
// sees the connection dropped without any status.
void dropConnection(int remotePort) {
    // The handlers know the client's port but not the socket, so the search goes through the
    // process's own open descriptors, which this folder lists by number.
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        // The entries "." and ".." turn into 0 and are skipped together with the three standard
        // streams.
        const int fd = atoi(entry->d_name);
        if (fd <= 2)
            continue;
        sockaddr_in local{}, peer{};
        socklen_t localLength = sizeof local, peerLength = sizeof peer;
        // Files and listening sockets fail one of the two calls, as they have no connected peer,
        // and are passed over.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
            local.sin_family != AF_INET)
            continue;
        const int localPort = ntohs(local.sin_port);
        bool ours = false;
        for (int port : shared.serverPorts)
            ours = ours || port == localPort;
        // Both ends must fit: one of our server ports here and the client's port there. The
        // client's end of a connection can be in this process too, when the proxy forwards; its
        // ports are the other way round, so it isn't touched. The socket is shut down, not closed,
        // because the library still owns the descriptor and closes it later.
        if (ours && ntohs(peer.sin_port) == remotePort)
            shutdown(fd, SHUT_RDWR);
    }
    closedir(dir);
}

std::optional<Fault> takeFault(const std::string& where, int command) {
    // Held over the search and the countdown, so that two requests arriving together can't both
    // use up the last count of a fault.
    std::lock_guard lock(shared.mutex);
    for (auto it = shared.faults.begin(); it != shared.faults.end(); ++it) {
        if (it->where != "all" && it->where != where)
            continue;
        if (it->command >= 0 && it->command != command)
            continue;
        // Copied before the countdown, because erasing the entry would leave nothing to return.
        // With a count of 2 the first match leaves 1, and the second leaves 0 and removes the
        // fault. Of several matching faults the one added first wins.
        Fault fault = *it;
        if (it->count > 0 && --it->count == 0)
            shared.faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

int commandOf(const std::string& body) {
    // CMD has to be the first field; a body that starts with anything else, or is empty, has no
    // command.
    if (body.rfind("CMD=", 0) != 0)
        return -1;
    // In "CMD=14&A=1" the & is at 6, so two characters from position 4 are read: 14. Without an &
    // the rest of the body is the number, and an unreadable number gives -1.
    return toInt(body.substr(4, body.find('&') == std::string::npos ? std::string::npos : body.find('&') - 4),
                 -1);
}

void sendPage(httplib::Response& res, std::string page, int truncate) {
    res.set_header("Content-Type", "text/html; charset=windows-1252");
    // A limit at or beyond the end of the page cuts nothing, so the page goes out whole.
    if (truncate < 0 || static_cast<size_t>(truncate) >= page.size()) {
        res.body = std::move(page);
        return;
    }
    // The full length is announced and only part of it sent.
    auto shared_page = std::make_shared<std::string>(std::move(page));
    // The library calls the provider after the handler has returned, so the lambda shares
    // ownership of the page text.
    res.set_content_provider(shared_page->size(), "text/html; charset=windows-1252",
                             [shared_page, truncate](size_t offset, size_t, httplib::DataSink& sink) {
                                 // The first call starts at 0 and sends the part allowed. The next
                                 // one arrives with offset equal to truncate, and returning false
                                 // ends the connection short of the announced length. With a limit
                                 // of 0 that happens on the first call.
                                 if (offset < static_cast<size_t>(truncate)) {
                                     sink.write(shared_page->data() + offset, truncate - offset);
                                     return true;
                                 }
                                 return false;
                             });
}

// A valid reply page of size bytes (at least the frame and the code), made
// as the client reads it: a page of hundreds of megabytes is never held.
void sendLargePage(httplib::Response& res, size_t size) {
    const std::string head = kFrameHead + std::string("01 ");
    const std::string tail = kFrameTail;
    // The head here is 16 + 3 = 19 bytes and the tail 20, so a request for fewer than 39 bytes
    // gives 39. This also keeps size - tail.size() below from wrapping round and the two pieces
    // from overlapping.
    size = std::max(size, head.size() + tail.size());
    res.set_content_provider(size, "text/html; charset=windows-1252",
                             [head, tail, size](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // One block of 64 KiB serves all replies, and it's also the most
                                 // that a single call hands over.
                                 static const std::string filler(64 * 1024, 'x');
                                 std::string piece;
                                 const size_t end = std::min(size, offset + std::min(length, filler.size()));
                                 // A piece can start in any of the three parts and run across
                                 // their borders. With a size of 100, bytes 0 to 18 come from the
                                 // head, 19 to 79 are filler and 80 to 99 come from the tail.
                                 for (size_t at = offset; at < end;) {
                                     if (at < head.size()) {
                                         // substr stops at the end of the head even when end lies
                                         // far beyond it, and the next line moves at on by just
                                         // that much.
                                         piece += head.substr(at, end - at);
                                         at = std::min(end, head.size());
                                     } else if (at >= size - tail.size()) {
                                         piece += tail.substr(at - (size - tail.size()), end - at);
                                         at = end;
                                     } else {
                                         const size_t n = std::min(end, size - tail.size()) - at;
                                         piece.append(filler, 0, n);
                                         at += n;
                                     }
                                 }
                                 return sink.write(piece.data(), piece.size());
                             });
}

// A delivery-report reply of size bytes for the orders of the request's
// query, made as the client reads it (see ReportPage).
void sendReportPage(httplib::Response& res, const httplib::Request& req, size_t size, int recipients) {
    std::vector<std::string> ids;
    std::string query = get(formOf(req), "QUERYDATA");
    // Splits at semicolons and keeps what stands before the colon: "4100001:x;4100002" gives
    // 4100001 and 4100002. Because of the <=, an empty query still gives one entry, an empty one,
    // so ids always has at least one.
    for (size_t at = 0; at <= query.size();) {
        const size_t end = std::min(query.find(';', at), query.size());
        const std::string entry = query.substr(at, end - at);
        ids.push_back(entry.substr(0, entry.find(':')));
        at = end + 1;
    }
    auto page = std::make_shared<ReportPage>(kFrameHead + std::string("01 "), kFrameTail, std::move(ids),
                                             size, recipients);
    // The number of bytes made so far. It's held by shared pointer like the page, since both must
    // last until the final call of the provider.
    auto made = std::make_shared<size_t>(0);
    res.set_content_provider(page->size(), "text/html; charset=windows-1252",
                             [page, made](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // The page is made in order only.
                                 if (offset != *made)
                                     return false;
                                 // Each call makes the next part, 64 KiB at most, and adds its
                                 // length to made, which is the offset the following call must
                                 // bring.
                                 const std::string piece = page->next(std::min<size_t>(length, 64 * 1024));
                                 *made += piece.size();
                                 return sink.write(piece.data(), piece.size());
                             });
}

// Applies a fault; true when it already answered the request.
bool applyFault(const Fault& fault, const httplib::Request& req, httplib::Response& res, bool& answered) {
    // A delay alone doesn't answer: the checks below run afterwards, and if none applies the
    // ordinary reply goes out late. When a fault sets several fields, the first that fits in this
    // order wins: drop, redirect, status, page, size, reply, code.
    if (fault.delayMs > 0)
        pause(fault.delayMs);
    if (fault.drop) {
        dropConnection(req.remote_port);
        // The socket is already shut down, so the client doesn't see this status.
        res.status = 500;
        answered = true;
        return true;
    }
    // Must come before the plain status below, which would otherwise answer with a page and leave
    // the Location out.
    if (fault.status != 0 && !fault.location.empty()) {
        res.status = fault.status;
        res.set_header("Location", fault.location);
        answered = true;
        return true;
    }
    if (fault.status != 0) {
        res.status = fault.status;
        // A client needs the challenge header to know which kind of authentication to try; 401
        // asks for it on behalf of the server and 407 on behalf of a proxy.
        if (fault.status == 401)
            res.set_header("WWW-Authenticate", "Basic realm=\"gateway\"");
        if (fault.status == 407)
            res.set_header("Proxy-Authenticate", "Basic realm=\"gateway\"");
        // A page given with the status replaces the default one (an empty
        // page, as some servers send with an error status).
        sendPage(res,
                 fault.page ? *fault.page : "<html><body>" + std::to_string(fault.status) + "</body></html>",
                 fault.truncate);
        answered = true;
        return true;
    }
    // No status was given here, so the page goes out as an ordinary success, without the frame.
    if (fault.page) {
        sendPage(res, *fault.page, fault.truncate);
        answered = true;
        return true;
    }
    // Tested before the plain size below, which would also match this fault and send filler.
    if (fault.size >= 0 && fault.recipients > 0) {
        sendReportPage(res, req, static_cast<size_t>(fault.size), fault.recipients);
        answered = true;
        return true;
    }
    if (fault.size >= 0) {
        sendLargePage(res, static_cast<size_t>(fault.size));
        answered = true;
        return true;
    }
    // A given reply is used word for word. Otherwise code 05 with message Errore makes "05
    // <pre>Errore</pre>", and without a message just "05".
    std::optional<std::string> body = fault.reply;
    if (!body && fault.code)
        body = *fault.code + (fault.message.empty() ? "" : " <pre>" + fault.message + "</pre>");
    if (body) {
        sendPage(res, kFrameHead + *body + kFrameTail, fault.truncate);
        answered = true;
        return true;
    }
    // Reached when the fault only delays or truncates; the caller then builds its normal answer.
    return false;
}

void handleScript(const httplib::Request& req, httplib::Response& res, bool tls) {
    {
        // The block ends the lock before takeFault, which locks the same mutex; a std::mutex can't
        // be locked twice by one thread.
        std::lock_guard lock(shared.mutex);
        shared.requests.push_back({req.method, req.path, req.body, req.remote_port, tls, steadyMs()});
    }
    const int command = commandOf(req.body);
    const std::optional<Fault> fault = takeFault("script", command);
    bool answered = false;
    int truncate = -1;
    // The gateway's state changes as if all had gone well, while the client sees a lost
    // connection, so a repeated request meets the effects of the first. The fault's other fields
    // aren't applied here. A request with an empty body has nothing to carry out and goes on
    // below.
    if (fault && fault->dropAfter && !req.body.empty()) {
        shared.state->answer(QByteArray::fromStdString(req.body));
        dropConnection(req.remote_port);
        res.status = 500;
        return;
    }
    if (fault) {
        applyFault(*fault, req, res, answered);
        // Kept for the ordinary reply at the end, in case the fault has only cut the page and not
        // answered.
        truncate = fault->truncate;
    }
    if (answered)
        return;
    if (req.body.empty()) {
        // The connection test sends nothing and reads a number in the body.
        sendPage(res, kFrameHead + std::string("1") + kFrameTail, truncate);
        return;
    }
    // Called without shared.mutex, since the state locks for itself; other requests can be
    // recorded meanwhile.
    const QByteArray reply = shared.state->answer(QByteArray::fromStdString(req.body));
    sendPage(res, kFrameHead + reply.toStdString() + kFrameTail, truncate);
}

void handleTestPage(const httplib::Request& req, httplib::Response& res, bool tls) {
    {
        std::lock_guard lock(shared.mutex);
        shared.requests.push_back({req.method, req.path, req.body, req.remote_port, tls, steadyMs()});
    }
    // -1 stands for no command, so only faults set for every command can match, and ones meant for
    // a certain command aren't used up here.
    const std::optional<Fault> fault = takeFault("page", -1);
    bool answered = false;
    if (fault)
        applyFault(*fault, req, res, answered);
    if (!answered)
        sendPage(res, kTestPage, fault ? fault->truncate : -1);
}

// A false ok, which the state returns for an unknown account, order or key, becomes a 404, and the
// given text isn't sent.
void reply(httplib::Response& res, bool ok, const std::string& text = "OK") {
    res.status = ok ? 200 : 404;
    res.set_content(ok ? text : "unknown", "text/plain; charset=utf-8");
}

void replyJson(httplib::Response& res, const QJsonArray& array) {
    res.set_content(QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString(), "application/json");
}

// Registered on both servers over the same shared state, so a test can control everything through
// either port. These requests aren't recorded and no fault is applied to them.
void addControlRoutes(httplib::Server& server) {
    // Forgets faults and recorded requests only. Accounts, credit, orders and waiting messages
    // stay as they are.
    server.Post("/sim/reset", [](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(shared.mutex);
        shared.faults.clear();
        shared.requests.clear();
        reply(res, true);
    });
    server.Post("/sim/fault", [](const httplib::Request& req, httplib::Response& res) {
        const Params p = formOf(req);
        Fault f;
        f.where = get(p, "path", "script");
        f.command = toInt(get(p, "cmd", "-1"), -1);
        f.count = toInt(get(p, "count", "-1"), -1);
        // Presence is tested apart from the value: "code=" sets an empty code, while leaving it
        // out sets none. The same goes for reply and page.
        if (p.count("code"))
            f.code = get(p, "code");
        f.message = get(p, "message");
        if (p.count("reply"))
            f.reply = get(p, "reply");
        if (p.count("page"))
            f.page = get(p, "page");
        f.delayMs = toInt(get(p, "delay_ms", "0"), 0);
        // One parameter feeds two flags: "1" drops the request before it's carried out, "after"
        // drops it afterwards.
        f.drop = get(p, "drop") == "1";
        f.dropAfter = get(p, "drop") == "after";
        f.truncate = toInt(get(p, "truncate", "-1"), -1);
        f.status = toInt(get(p, "status", "0"), 0);
        f.location = get(p, "location");
        f.recipients = toInt(get(p, "recipients", "0"), 0);
        try {
            // Read as 64 bits, since toInt would fall back from 2,147,483,648 on. A missing size
            // means -1, no size; an empty one throws and is refused.
            f.size = std::stoll(get(p, "size", "-1"));
        } catch (...) {
            return reply(res, false); // not a number: the fault is refused
        }
        if (f.where != "script" && f.where != "page" && f.where != "all")
            return reply(res, false);
        std::lock_guard lock(shared.mutex);
        // Added at the end, so an older fault that also matches is used first.
        shared.faults.push_back(f);
        reply(res, true);
    });
    server.Get("/sim/requests", [](const httplib::Request&, httplib::Response& res) {
        QJsonArray out;
        std::lock_guard lock(shared.mutex);
        for (const Recorded& r : shared.requests)
            out.append(
                QJsonObject{{QStringLiteral("method"), qs(r.method)},
                            {QStringLiteral("path"), qs(r.path)},
                            {QStringLiteral("body"),
                             QString::fromLatin1(r.body.data(), static_cast<qsizetype>(r.body.size()))},
                            {QStringLiteral("remote_port"), r.remotePort},
                            {QStringLiteral("tls"), r.tls},
                            {QStringLiteral("at_ms"), r.atMs}});
        replyJson(res, out);
    });
    // Two decimals: a credit of 99.5 is answered as 99.50.
    server.Get("/sim/credit", [](const httplib::Request& req, httplib::Response& res) {
        double value = 0;
        const bool ok = shared.state->credit(qs(get(formOf(req), "user")), value);
        reply(res, ok, QString::number(value, 'f', 2).toStdString());
    });
    server.Post("/sim/credit", [](const httplib::Request& req, httplib::Response& res) {
        const Params p = formOf(req);
        reply(res, shared.state->setCredit(qs(get(p, "user")), qs(get(p, "credit")).toDouble()));
    });
    server.Post("/sim/refused", [](const httplib::Request& req, httplib::Response& res) {
        const QString numbers = qs(get(formOf(req), "numbers"));
        // Splitting an empty text would give a list with one empty number, so an empty parameter
        // is turned into an empty list, which refuses nobody.
        shared.state->setRefused(numbers.isEmpty() ? QStringList() : numbers.split(QLatin1Char(',')));
        reply(res, true);
    });
    server.Post("/sim/order-state", [](const httplib::Request& req, httplib::Response& res) {
        const Params p = formOf(req);
        reply(res,
              shared.state->setOrderState(qs(get(p, "order")), qs(get(p, "phone")),
                                          toInt(get(p, "state", "0"), 0), toInt(get(p, "reason", "0"), 0)));
    });
    server.Post("/sim/advance", [](const httplib::Request& req, httplib::Response& res) {
        shared.state->advanceOrders(toInt(get(formOf(req), "steps", "1"), 1));
        reply(res, true);
    });
    server.Post("/sim/message", [](const httplib::Request& req, httplib::Response& res) {
        const Params p = formOf(req);
        QDateTime when = QDateTime::fromString(qs(get(p, "when")), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A missing or unreadable time means now.
        if (!when.isValid())
            when = QDateTime::currentDateTime();
        reply(res,
              shared.state->postMessage(qs(get(p, "key")), qs(get(p, "phone")), qs(get(p, "text")), when));
    });
    server.Post("/sim/autoresponder", [](const httplib::Request& req, httplib::Response& res) {
        const Params p = formOf(req);
        reply(res, shared.state->setAutoresponder(qs(get(p, "key")), qs(get(p, "text"))));
    });
    server.Post("/sim/account-info", [](const httplib::Request& req, httplib::Response& res) {
        const Params p = formOf(req);
        reply(res, shared.state->setAccountInfo(qs(get(p, "user")), qs(get(p, "info"))));
    });
    server.Post("/sim/flags", [](const httplib::Request& req, httplib::Response& res) {
        const Params p = formOf(req);
        reply(res, shared.state->setFlags(qs(get(p, "user")), qs(get(p, "flags"))));
    });
    server.Get("/sim/orders", [](const httplib::Request&, httplib::Response& res) {
        replyJson(res, shared.state->ordersJson());
    });
    server.Get("/sim/keys", [](const httplib::Request&, httplib::Response& res) {
        replyJson(res, shared.state->keysJson());
    });
}

// The two servers differ here only in tls, which ends up in the recorded requests and changes
// nothing in the answers.
void addRoutes(httplib::Server& server, bool tls) {
    // Headers and body go out in separate writes; without this every reply
    // waits for the client's delayed acknowledgement.
    server.set_tcp_nodelay(true);
    // One connection may carry 100,000 requests and stay idle for 30 seconds before the server
    // closes it.
    server.set_keep_alive_max_count(100000);
    server.set_keep_alive_timeout(30);
    server.set_payload_max_length(64 * 1024 * 1024);
    auto script = [tls](const httplib::Request& req, httplib::Response& res) { handleScript(req, res, tls); };
    // The client posts a whole send queue (up to 3,000 messages) as one form
    // body. Read through a content reader, the body escapes the library's
    // 8 KiB cap on form bodies, which only the payload limit above replaces.
    server.Post(kScriptPath, [tls](const httplib::Request& req, httplib::Response& res,
                                   const httplib::ContentReader& reader) {
        // The request is const and its body hasn't been read yet, so a copy takes the body piece
        // by piece; returning true asks for the next piece. handleScript then sees it like any
        // other request.
        httplib::Request full = req;
        full.body.clear();
        reader([&](const char* data, size_t length) {
            full.body.append(data, length);
            return true;
        });
        handleScript(full, res, tls);
    });
    // A GET brings no body, so without a fault it gets the connection test's answer.
    server.Get(kScriptPath, script);
    server.Get(kTestPagePath,
               [tls](const httplib::Request& req, httplib::Response& res) { handleTestPage(req, res, tls); });
    addControlRoutes(server);
}

struct Options {
    std::string readyFile, config, certDir, proxyUser, proxyPassword;
    CertificateSubject certSubject;
    bool stdinEof = false;
    GatewayState::Config state;
    std::vector<SimAccount> accounts;
    // The first text is the key and the second the user who owns it; loadConfig and --key fill the
    // pair that way, and main unpacks it in the same order.
    std::vector<std::pair<std::string, std::string>> keys; // key, autoresponder (first account)
};

// Adds to what the options so far have set. It returns false only when the file can't be opened;
// content that isn't a JSON object reads as an empty one and changes nothing.
bool loadConfig(const std::string& path, Options& options) {
    QFile file(qs(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    // A serial or a step time missing from the file leaves the earlier value in place, so a
    // --serial given before --config survives.
    if (root.contains(QStringLiteral("serial")))
        options.state.serial = root.value(QStringLiteral("serial")).toString();
    options.state.stateStepMs = root.value(QStringLiteral("state_step_ms")).toInt(options.state.stateStepMs);
    for (const QJsonValue& v : root.value(QStringLiteral("accounts")).toArray()) {
        const QJsonObject a = v.toObject();
        SimAccount account;
        account.user = a.value(QStringLiteral("user")).toString();
        account.password = a.value(QStringLiteral("password")).toString();
        account.credit = a.value(QStringLiteral("credit")).toDouble(100);
        account.flags = a.value(QStringLiteral("flags")).toString(QStringLiteral("SSS"));
        account.vcode = a.value(QStringLiteral("vcode")).toString();
        // Appended like an account from --user, so a --password or --key after --config applies to
        // the last account of the file.
        options.accounts.push_back(account);
        for (const QJsonValue& k : a.value(QStringLiteral("keys")).toArray())
            options.keys.emplace_back(k.toString().toStdString(), account.user.toStdString());
    }
    return true;
}

// Options after --user apply to that account, so they are read in the
// order given, not option by option.
bool parseOptions(const QStringList& arguments, Options& o) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The stand-in for the SMS gateway: HTTP and HTTPS on 127.0.0.1."));
    const auto valued = [&](const char* name, const char* text, const char* value) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(text),
                                            QString::fromLatin1(value)));
    };
    valued("user", "an account (repeat the pair with --password for more accounts)", "U");
    valued("password", "the last account's password", "P");
    valued("credit", "the last account's credit", "N");
    valued("flags", "the last account's flags", "SSS");
    valued("vcode", "the last account's verification code", "V");
    valued("key", "a reception key of the last account (repeatable)", "K");
    valued("config",
           "JSON: {serial, state_step_ms, accounts:[{user, password, credit, flags, vcode, keys:[...]}]}",
           "FILE");
    valued("serial", "the client serial to expect (default: any)", "S");
    valued("state-step-ms", "delivery states move one step every N ms (default 0: on command)", "N");
    valued("ready-file", "writes http_port=, https_port=, proxy_port=, cert= there", "F");
    valued("cert-dir", "where cert.pem and key.pem go (default: a temporary folder)", "D");
    valued("cert-name", "the certificate names N only (default: 127.0.0.1 and localhost)", "N");
    valued("cert-days", "valid for N days from now (default 7); a negative N: expired N days ago", "N");
    valued("proxy-user", "also run a loopback proxy demanding this user and --proxy-password", "U");
    valued("proxy-password", "the proxy's password", "P");
    parser.addOption(QCommandLineOption(QStringLiteral("exit-on-stdin-eof"),
                                        QStringLiteral("stop when standard input closes")));
    parseToolOptions(parser, arguments);

    // Gives the account that the options being read belong to. If none exists yet it creates one
    // with an empty user, so a --password without a --user has somewhere to go. The reference is
    // good only until the next account is added.
    auto last = [&]() -> SimAccount& {
        if (o.accounts.empty())
            o.accounts.emplace_back();
        return o.accounts.back();
    };
    // How many values of each option have been used. optionNames repeats a name for each time it
    // was given, while values lists all values of one name.
    QHash<QString, int> seen;
    for (const QString& name : parser.optionNames()) {
        if (name == QLatin1String("exit-on-stdin-eof")) {
            o.stdinEof = true;
            continue;
        }
        // For --user a --password x --user b --password y, the second "password" finds seen at 1
        // and takes y, by which time b is the last account.
        const QString value = parser.values(name).value(seen[name]++);
        const std::string v = value.toStdString();
        if (name == QLatin1String("user")) {
            o.accounts.emplace_back();
            o.accounts.back().user = value;
        } else if (name == QLatin1String("password"))
            last().password = value;
        else if (name == QLatin1String("credit"))
            last().credit = value.toDouble();
        else if (name == QLatin1String("flags"))
            last().flags = value;
        else if (name == QLatin1String("vcode"))
            last().vcode = value;
        else if (name == QLatin1String("key"))
            o.keys.emplace_back(v, last().user.toStdString());
        else if (name == QLatin1String("config")) {
            if (!loadConfig(v, o)) {
                qCCritical(lcTools).noquote() << "gateway-sim: cannot read" << value;
                return false;
            }
        } else if (name == QLatin1String("serial"))
            o.state.serial = value;
        else if (name == QLatin1String("state-step-ms"))
            o.state.stateStepMs = toInt(v, 0);
        else if (name == QLatin1String("ready-file"))
            o.readyFile = v;
        else if (name == QLatin1String("cert-dir"))
            o.certDir = v;
        else if (name == QLatin1String("cert-name"))
            o.certSubject.name = v;
        else if (name == QLatin1String("cert-days"))
            o.certSubject.days = toInt(v, 7);
        else if (name == QLatin1String("proxy-user"))
            o.proxyUser = v;
        else if (name == QLatin1String("proxy-password"))
            o.proxyPassword = v;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The simulator never outlives whoever started it.
    const pid_t parent = getppid();
    // Asks the kernel for a SIGTERM when the parent ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have ended before the call above took effect, and then no signal would come.
    // A changed parent id shows this.
    if (getppid() != parent)
        return 0;

    QCoreApplication app(argc, argv);
    Options options;
    // Exit code 2 stands for options that can't be used; failures while setting up give 1.
    if (!parseOptions(app.arguments(), options))
        return 2;

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    // Blocked before any thread is started here, because new threads inherit the mask. The signals
    // then stay pending until sigwait below takes them, instead of ending the process at some
    // arbitrary point.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client may be gone, or its connection dropped on purpose, when a reply is written; the
    // write should then fail and not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    shared.state = std::make_unique<GatewayState>(options.state);
    // Accounts go in before the keys, which name their owners.
    for (const SimAccount& account : options.accounts)
        shared.state->addAccount(account);
    for (const auto& [key, owner] : options.keys)
        shared.state->addKey(qs(owner), qs(key));

    // Removes its folder on the early returns. The normal end skips destructors and removes the
    // folder by hand.
    QTemporaryDir tempDir;
    std::string certDir = options.certDir;
    if (certDir.empty()) {
        if (!tempDir.isValid()) {
            qCCritical(lcTools) << "gateway-sim: no temporary folder";
            return 1;
        }
        certDir = tempDir.path().toStdString();
    }
    CertificateFiles cert;
    try {
        cert = makeSelfSignedCertificate(certDir, options.certSubject);
    } catch (const std::exception& e) {
        qCCritical(lcTools) << "gateway-sim:" << e.what();
        return 1;
    }

    httplib::Server http;
    httplib::SSLServer https(cert.certificate.c_str(), cert.privateKey.c_str());
    if (!https.is_valid()) {
        qCCritical(lcTools) << "gateway-sim: TLS server set-up failed";
        return 1;
    }
    addRoutes(http, false);
    addRoutes(https, true);
    // Binding is separate from listening, so both port numbers are known before a request can be
    // handled.
    const int httpPort = http.bind_to_any_port("127.0.0.1");
    const int httpsPort = https.bind_to_any_port("127.0.0.1");
    if (httpPort <= 0 || httpsPort <= 0) {
        qCCritical(lcTools) << "gateway-sim: cannot listen";
        return 1;
    }
    // Has to be complete before the threads below start, since dropConnection reads it without a
    // lock.
    shared.serverPorts = {httpPort, httpsPort};

    std::unique_ptr<AuthProxy> proxy;
    // Stays 0 without --proxy-user and is reported as proxy_port=0.
    int proxyPort = 0;
    if (!options.proxyUser.empty()) {
        proxy = std::make_unique<AuthProxy>(options.proxyUser, options.proxyPassword);
        proxyPort = proxy->start();
        if (proxyPort <= 0) {
            qCCritical(lcTools) << "gateway-sim: cannot start the proxy";
            return 1;
        }
    }

    std::thread httpThread([&] { http.listen_after_bind(); });
    std::thread httpsThread([&] { https.listen_after_bind(); });

    const std::string ready = "http_port=" + std::to_string(httpPort) +
                              " https_port=" + std::to_string(httpsPort) +
                              " proxy_port=" + std::to_string(proxyPort) + " cert=" + cert.certificate;
    if (!options.readyFile.empty()) {
        // The text goes to a temporary file that commit renames into place, so a program waiting
        // for the ready file doesn't find it half written.
        QSaveFile file(qs(options.readyFile));
        QByteArray text = QByteArray::fromStdString(ready);
        // The same text as on standard output, but with one name=value pair on each line.
        text.replace(' ', '\n');
        text.append('\n');
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            qCCritical(lcTools) << "gateway-sim: cannot write" << options.readyFile.c_str();
    }
    // endl also flushes, so a starter reading through a pipe gets the line at once.
    std::cout << ready << std::endl;

    if (options.stdinEof) {
        // Reads and discards input until it ends or fails, then sends the process the signal main
        // waits for, so both ways of stopping share one path. Detached, as it may sit in read when
        // the process leaves.
        std::thread([] {
            char buffer[256];
            while (::read(0, buffer, sizeof buffer) > 0) {
            }
            kill(getpid(), SIGTERM);
        }).detach();
    }

    int received = 0;
    // The main thread sleeps here for the whole working life, while the server threads answer.
    sigwait(&stopSignals, &received);
    {
        // Set under the mutex pause waits with, so a handler can't check the flag, miss the
        // notification and sleep on.
        std::lock_guard lock(shared.mutex);
        shared.stopping = true;
    }
    shared.stopped.notify_all();
    // Worker threads may sit in keep-alive reads for seconds; nothing they
    // hold needs an orderly end, so the process leaves at once.
    if (options.certDir.empty())
        tempDir.remove();
    // _Exit writes out no buffers and runs no destructors. Returning from main instead would
    // destroy the two server threads while still joinable, which terminates the program.
    std::cout.flush();
    std::_Exit(0);
}
