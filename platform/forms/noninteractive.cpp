/*
 * Answers boxes without showing them and writes each to a log file. fromEnvironment makes the one
 * shared instance if a log path is set; handle starts from the request's default answer, lets the
 * next scripted answer replace it, logs the result and returns it.
 */
#include "platform/forms/noninteractive.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace forms {

// The environment is read at the first call only; changing the variables later has no effect.
NonInteractive* NonInteractive::fromEnvironment() {
    static const std::unique_ptr<NonInteractive> instance = []() -> std::unique_ptr<NonInteractive> {
        const QString path = qEnvironmentVariable("FORMS_NONINTERACTIVE");
        if (path.isEmpty())
            return nullptr;
        const QString answers = qEnvironmentVariable("FORMS_ANSWERS");
        return std::make_unique<NonInteractive>(path, answers.isEmpty() ? QStringList()
                                                                        : answers.split(QLatin1Char(',')));
    }();
    return instance.get();
}

NonInteractive::NonInteractive(QString logPath, QStringList answers)
    : logPath_(std::move(logPath)), answers_(std::move(answers)) {}

// Each box uses up one answer, whether it fits or not. With "2,,Roma" the first message box gets
// code 2, the second keeps its default because the empty entry is no number, and an input box that
// comes third gets "Roma". Once the list is empty the defaults apply.
BoxAnswer NonInteractive::handle(const BoxRequest& request) {
    BoxAnswer answer = defaultAnswerOf(request);
    if (!answers_.isEmpty()) {
        const QString next = answers_.takeFirst().trimmed();
        if (request.kind == BoxKind::Input) {
            answer.text = next;
        } else {
            bool ok = false;
            const int code = next.toInt(&ok);
            if (ok)
                answer.code = code;
        }
    }
    log(request, answer);
    return answer;
}

void NonInteractive::log(const BoxRequest& request, const BoxAnswer& answer) const {
    QJsonObject line;
    switch (request.kind) {
    case BoxKind::Message:
        line[QStringLiteral("kind")] = QStringLiteral("msgbox");
        line[QStringLiteral("answer")] = answer.code;
        break;
    case BoxKind::Input:
        line[QStringLiteral("kind")] = QStringLiteral("inputbox");
        line[QStringLiteral("answer")] = answer.text;
        break;
    case BoxKind::Choice:
        line[QStringLiteral("kind")] = QStringLiteral("choice");
        // value() gives an empty string for a code outside the choices, so such an answer is
        // logged as empty.
        line[QStringLiteral("answer")] = request.choices.value(answer.code);
        break;
    }
    line[QStringLiteral("title")] = request.title;
    line[QStringLiteral("text")] = request.text;
    line[QStringLiteral("flags")] = request.flags;
    // The file is opened anew for each box; if that fails the line is dropped and the answer still
    // stands.
    QFile file(logPath_);
    // Appends stay appends: a run may hold several programs writing here.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace forms
