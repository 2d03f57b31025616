#pragma once

#include "tests/support/gateway_sim_process.h"
#include "tests/support/temp_dir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

// The real Pelmar program of this build, copied with its empty databases
// into a test's own folder (its program folder), run with its own runtime
// folder and registry and with every box logged, never shown.
struct PelmarProgram {
    test_support::TempDir dir;

    static QString bin(const QString& name) {
        return qEnvironmentVariable("PROJECT_BINARY_DIR") + QStringLiteral("/bin/") + name;
    }
    QString folder() const { return dir.path(); }
    QString program() const { return dir.file(QStringLiteral("Pelmar")); }

    // withDatabases false: the program folder holds the program alone.
    explicit PelmarProgram(bool withDatabases = true) {
        QFile::copy(bin(QStringLiteral("Pelmar")), program());
        if (withDatabases)
            for (const char* f : {"DBSMS.MDB", "RUBRICA.MDB"})
                QFile::copy(bin(QLatin1String(f)), dir.file(QLatin1String(f)));
        QDir().mkpath(dir.file(QStringLiteral("run")));
        QFile::setPermissions(dir.file(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.file(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.file(QStringLiteral("config")));
        env.insert(QStringLiteral("REGISTRY_FILE"), dir.file(QStringLiteral("registry.ini")));
        env.insert(QStringLiteral("FORMS_NONINTERACTIVE"), dir.file(QStringLiteral("boxes.jsonl")));
        env.remove(QStringLiteral("PELMAR_CONFIG"));
        // Under the sanitizers: the desktop session bus library that the X
        // platform plugin loads keeps a buffer to the end; it is not ours.
        QFile supp(dir.file(QStringLiteral("lsan.supp")));
        if (supp.open(QIODevice::WriteOnly))
            supp.write("leak:libdbus-1.so\n");
        QString lsan = env.value(QStringLiteral("LSAN_OPTIONS"));
        if (!lsan.isEmpty())
            lsan += u':';
        env.insert(QStringLiteral("LSAN_OPTIONS"), lsan + QStringLiteral("suppressions=") + supp.fileName());
        return env;
    }

    // The program's settings for the gateway simulator (its host, the
    // control's serial, the account mario/segreto as a plain line, as
    // earlier versions wrote it), no proxy, and the control registered in
    // env's registry. False when the registration failed.
    bool connectTo(const test_support::GatewaySimProcess& sim, const QString& serial,
                   QProcessEnvironment& env) {
        env.insert(QStringLiteral("ORVANTA_CONFIG"), dir.file(QStringLiteral("Orvanta.ini")));
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            env.remove(QLatin1String(name));
        const std::pair<const char*, QByteArray> files[] = {
            {"Orvanta.ini", "[Gateway]\nHost=" + sim.host(true).toUtf8() + "\nSerial=" + serial.toUtf8() +
                                "\nCAFile=" + sim.certPath().toUtf8() + "\n"},
            {"Pelmar.ini", "[Gateway]\nApplicationCode=ABCDE12345\n"},
            {"ACCOUNT.DAT", "mario\r\nsegreto\r\n"},
        };
        for (const auto& [name, body] : files) {
            QFile f(dir.file(QLatin1String(name)));
            if (!f.open(QIODevice::WriteOnly) || f.write(body) != body.size())
                return false;
        }
        QProcess regsvr;
        regsvr.setProcessEnvironment(env);
        regsvr.start(bin(QStringLiteral("regsvr")), {bin(QStringLiteral("libOrvanta.so"))});
        return regsvr.waitForFinished(10000) && regsvr.exitCode() == 0;
    }

    // Runs the program (or the given launcher before it) to its end; the
    // exit code, or -1 when it did not end in time.
    int run(const QProcessEnvironment& env, const QStringList& launcher = {}, int timeoutMs = 30000) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder());
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args = launcher;
        args << program();
        const QString first = args.takeFirst();
        p.start(first, args);
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }

    QList<QJsonObject> boxes() const {
        QList<QJsonObject> out;
        QFile f(dir.file(QStringLiteral("boxes.jsonl")));
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                out << QJsonDocument::fromJson(line).object();
        return out;
    }
};
