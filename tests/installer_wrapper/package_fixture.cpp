#include "tests/installer_wrapper/package_fixture.h"

#include "installer_wrapper/frm_main.h"
#include "installer_wrapper/unt_global.h"
#include "platform/system/folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

QString programPath(const char* name) {
    return QStringLiteral(PROGRAM_DIR "/") + QLatin1String(name);
}

void PackageTest::SetUp() {
    QDir().mkpath(pkg());
    QDir().mkpath(tmp());
    qputenv("TMPDIR", tmp().toLocal8Bit());
    qputenv("STAND_IN_ENGINE_LOG", root.file("engine.log").toLocal8Bit());
    qunsetenv("FORMS_NONINTERACTIVE");
    // The settings are shared by the whole process, so the title is set anew for each test that
    // compares box titles.
    untGlobal::settings().applicationTitle = kApplicationTitle;
}

void PackageTest::TearDown() {
    qunsetenv("STAND_IN_ENGINE_LOG");
    // Qt's own removal of the test folder cannot delete names that are not UTF-8.
    platform::system::removeFolderTree(root.path());
}

QString PackageTest::pkg(const QString& name) const {
    return name.isEmpty() ? root.file("pkg") : root.file("pkg/" + name);
}

QString PackageTest::tmp(const QString& name) const {
    return name.isEmpty() ? root.file("tmp") : root.file("tmp/" + name);
}

QString PackageTest::build(const QStringList& extra, const QString& name, const QString& wrapper) {
    QStringList args = {"--wrapper",      wrapper.isEmpty() ? programPath("Ravok") : wrapper,
                        "--out",          pkg(name),
                        "--package-name", "Pelmar",
                        "--engine",       programPath("stand-in-engine")};
    // Further options follow the defaults, so a repeated one replaces its default:
    // {"--package-name", "Second"} wins over Pelmar.
    args += extra;
    QProcess builder;
    builder.start(programPath("package-builder"), args);
    EXPECT_TRUE(builder.waitForFinished(60000));
    EXPECT_EQ(builder.exitCode(), 0) << builder.readAllStandardError().toStdString();
    return pkg(name);
}

void PackageTest::writeFile(const QString& path, const QByteArray& bytes) const {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write(bytes);
}

QList<QJsonObject> PackageTest::engineRuns() const {
    QList<QJsonObject> runs;
    QFile f(root.file("engine.log"));
    // The log is missing when no engine has started, which counts as an empty list and not as an
    // error.
    if (!f.open(QIODevice::ReadOnly))
        return runs;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            runs.append(QJsonDocument::fromJson(line).object());
    return runs;
}

QStringList PackageTest::under(const QString& folder) const {
    QStringList paths;
    // The System flag also lists links whose target is missing, and Hidden lists dot files, so
    // nothing left behind escapes the checks.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order; sorting lets tests compare whole lists.
    paths.sort();
    return paths;
}

QStringList PackageTest::outsideTmp() const {
    QStringList paths;
    for (const QString& p : under(root.path()))
        if (p != "tmp" && !p.startsWith("tmp/") && p != "engine.log")
            paths.append(p);
    return paths;
}
