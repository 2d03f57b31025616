#include "platform/forms/unseen_boxes.h"

#include <cstdio>

namespace forms {

namespace {

bool g_unseen = false;

QString plainLines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

BoxAnswer reportUnseenBox(const BoxRequest& request) {
    g_unseen = true;
    QString text = request.title + QLatin1Char('\n') + plainLines(request.text) + QLatin1Char('\n');
    for (const QString& choice : request.choices)
        text += QStringLiteral("  ") + choice + QLatin1Char('\n');
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    BoxAnswer answer = defaultAnswerOf(request);
    if (request.kind != BoxKind::Message) {
        answer.cancelled = true;
        answer.code = -1;
        answer.text.clear();
    }
    return answer;
}

bool anyBoxUnseen() {
    return g_unseen;
}

} // namespace forms
