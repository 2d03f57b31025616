// Stand-in for the installation engine that the installer programs start.
// It appends one JSON line to the file named by STAND_IN_ENGINE_LOG: its
// arguments, its current folder, the files of its own folder with their
// sizes and the content of LangSetting.ini there, when present. With
// STAND_IN_ENGINE_SLEEP_MS it stays that long, then lists its folder once
// more ("filesAtEnd"), and the line also gives when it began and ended
// (milliseconds since the epoch). It ends with the status
// STAND_IN_ENGINE_EXIT (default 0).
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

namespace {

QJsonArray filesOf(const QDir& folder) {
    QJsonArray files;
    for (const QFileInfo& f : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QJsonObject entry;
        entry[QStringLiteral("name")] = f.fileName();
        entry[QStringLiteral("size")] = double(f.size());
        files.append(entry);
    }
    return files;
}

} // namespace

int main(int argc, char** argv) {
    QJsonArray args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));

    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QDir own = QFileInfo(self).dir();
    QJsonObject line;
    line[QStringLiteral("began")] = double(QDateTime::currentMSecsSinceEpoch());
    line[QStringLiteral("program")] = self;
    line[QStringLiteral("args")] = args;
    line[QStringLiteral("cwd")] = QDir::currentPath();
    line[QStringLiteral("files")] = filesOf(own);
    QFile lang(own.filePath(QStringLiteral("LangSetting.ini")));
    if (lang.open(QIODevice::ReadOnly))
        line[QStringLiteral("langSetting")] = QString::fromUtf8(lang.readAll());

    const int sleepMs = qEnvironmentVariableIntValue("STAND_IN_ENGINE_SLEEP_MS");
    if (sleepMs > 0) {
        ::usleep(useconds_t(sleepMs) * 1000);
        line[QStringLiteral("filesAtEnd")] = filesOf(own);
    }
    line[QStringLiteral("ended")] = double(QDateTime::currentMSecsSinceEpoch());

    const QString logPath = qEnvironmentVariable("STAND_IN_ENGINE_LOG");
    if (!logPath.isEmpty()) {
        QFile log(logPath);
        if (log.open(QIODevice::WriteOnly | QIODevice::Append))
            log.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }
    return qEnvironmentVariableIntValue("STAND_IN_ENGINE_EXIT");
}
