// The Ravok program itself, started as a package the builder made, in the
// forms layer's non-interactive mode.
#include "platform/system/single_instance.h"
#include "tests/installer_wrapper/package_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {

class RavokProgramTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        QDir().mkpath(root.file("run"));
        QFile::setPermissions(root.file("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    int start(const QString& path, const QStringList& arguments = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp());
        env.insert("XDG_RUNTIME_DIR", root.file("run"));
        env.insert("STAND_IN_ENGINE_LOG", root.file("engine.log"));
        env.insert("FORMS_NONINTERACTIVE", root.file("boxes.log"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess ravok;
        ravok.setProcessEnvironment(env);
        ravok.start(path, arguments);
        EXPECT_TRUE(ravok.waitForFinished(60000));
        return ravok.exitCode();
    }

    QList<QJsonObject> boxes() const {
        QList<QJsonObject> lines;
        QFile f(root.file("boxes.log"));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    lines.append(QJsonDocument::fromJson(line).object());
        return lines;
    }
};

} // namespace

TEST_F(RavokProgramTest, AScriptedRunTakesThePreselectedLanguageAndCleansUp) {
    writeFile(pkg("deutsch.lng"));
    writeFile(pkg("english.lng"));
    const QString path = build();
    EXPECT_EQ(start(path), 0);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first()["kind"].toString(), "choice");
    EXPECT_EQ(boxes().first()["title"].toString(), "Pelmar");
    EXPECT_EQ(boxes().first()["answer"].toString(), "DEUTSCH");
    ASSERT_EQ(engineRuns().size(), 1);
    EXPECT_EQ(engineRuns().first()["langSetting"].toString(), "[Language]\r\nCurrentLanguage=deutsch\r\n");
    const QJsonArray args = engineRuns().first()["args"].toArray();
    EXPECT_EQ(args.at(0).toString(), "/rootpath=" + QFileInfo(pkg()).canonicalFilePath());
    EXPECT_EQ(args.at(1).toString(), "/setuppath=" + QFileInfo(path).canonicalFilePath());
    EXPECT_EQ(under(tmp()).filter("RAVOK"), QStringList());
}

TEST_F(RavokProgramTest, ASecondCopyOfTheSameFileEndsWithItsMessage) {
    const QString path = build();
    qputenv("XDG_RUNTIME_DIR", root.file("run").toLocal8Bit());
    platform::system::SingleInstance first(QFileInfo(path).canonicalFilePath());
    ASSERT_TRUE(first.acquired());
    start(path);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first()["text"].toString(),
              "setup già avviato. Impossibile avviarne una seconda istanza.");
    EXPECT_EQ(boxes().first()["title"].toString(), "setup");
    EXPECT_EQ(boxes().first()["flags"].toInt(), 48);
    EXPECT_TRUE(engineRuns().isEmpty());
}

TEST_F(RavokProgramTest, ACopyFromAnotherPathRunsBesideIt) {
    const QString path = build();
    const QString other = build({}, "setup2");
    qputenv("XDG_RUNTIME_DIR", root.file("run").toLocal8Bit());
    platform::system::SingleInstance first(QFileInfo(path).canonicalFilePath());
    start(other);
    EXPECT_EQ(engineRuns().size(), 1);
}

TEST_F(RavokProgramTest, APlainWrapperWithoutPackageEndsWithTheDamagedMessage) {
    const QString plain = pkg("Ravok");
    ASSERT_TRUE(QFile::copy(programPath("Ravok"), plain));
    start(plain);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first()["text"].toString().startsWith(
        "Il file autoestraente Ravok non contiene pacchetti o è corrotto.\r\n\r\n"));
    EXPECT_EQ(boxes().first()["title"].toString(), "BraskInstaller VURedidor");
    EXPECT_EQ(under(tmp()).filter("RAVOK"), QStringList());
}
