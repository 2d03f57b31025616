/*
 * Checks how the account file is written and read: login on the first line, password on the second
 * in protected form. The protection is passed in as a pair of functions, so the tests use a simple
 * reversible one and compare the raw bytes with what readAccount() returns. The last test also
 * goes through the shared module1() state, which loadStartAccount() fills from the file.
 */
#include "common/account_file.h"
#include "common/module1.h"

#include "tests/support/temp_dir.h"

#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

using namespace common;

namespace {

// A stand-in protection: a marked, reversed text. Enough to tell the
// protected line from a plain one and to check that it is used both ways.
PasswordProtection testProtection() {
    PasswordProtection p;
    // "pw" is reversed to "wp", encoded as "d3A=" and marked, giving "PROT:d3A=".
    p.protect = [](const QString& password) {
        QString r = password;
        std::reverse(r.begin(), r.end());
        return QStringLiteral("PROT:") + QString::fromLatin1(r.toUtf8().toBase64());
    };
    // No value means that the line lacks the mark; readAccount() then takes it as a plain
    // password.
    p.unprotect = [](const QString& line) -> std::optional<QString> {
        if (!line.startsWith(QLatin1String("PROT:")))
            return std::nullopt;
        // Skips the five characters of the mark, then undoes the steps of protect in reverse
        // order.
        QString r = QString::fromUtf8(QByteArray::fromBase64(line.mid(5).toLatin1()));
        std::reverse(r.begin(), r.end());
        return r;
    };
    return p;
}

void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readRaw(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

class AccountFile : public ::testing::Test {
protected:
    // Must stay above path, whose initialiser uses it: members are initialised in the order of
    // declaration.
    test_support::TempDir dir;
    QString path = dir.file("ACCOUNT.DAT");
};

TEST_F(AccountFile, WritesTheProtectedFormAndReadsItBack) {
    // The accented letter checks that text outside ASCII survives the round trip.
    ASSERT_TRUE(writeAccount(path, {"mario.rossi", "s3gret\u00e8"}, testProtection()));
    const QByteArray raw = readRaw(path);
    EXPECT_TRUE(raw.startsWith("mario.rossi\r\nPROT:"));
    EXPECT_TRUE(raw.endsWith("\r\n"));
    EXPECT_FALSE(raw.contains("s3gret"));
    const Account a = readAccount(path, testProtection());
    EXPECT_EQ(a.login, "mario.rossi");
    EXPECT_EQ(a.password, "s3gret\u00e8");
}

TEST_F(AccountFile, APlainPasswordOfAnEarlierVersionIsStillRead) {
    writeRaw(path, "utente\r\nchiaro\r\n");
    Account a = readAccount(path, testProtection());
    EXPECT_EQ(a.password, "chiaro");
    ASSERT_TRUE(writeAccount(path, a, testProtection())); // the next confirmation protects it
    EXPECT_FALSE(readRaw(path).contains("chiaro"));
    EXPECT_EQ(readAccount(path, testProtection()).password, "chiaro");
}

TEST_F(AccountFile, LinesBeyondTheSecondAndMissingLines) {
    struct Case {
        QByteArray raw;
        const char* login;
        const char* password;
    };
    // A missing line reads as empty, lines after the second are ignored, and a bare \n ends a line
    // as well as \r\n.
    const Case cases[] = {
        {"", "", ""},         {"solo\r\n", "solo", ""},
        {"solo", "solo", ""}, {"u\r\np\r\nextra\r\nmore\r\n", "u", "p"},
        {"u\np\n", "u", "p"}, {"caff\xe8\r\nx\r\n", "caff\u00e8", "x"}, // the 8-bit code page
    };
    for (const Case& c : cases) {
        writeRaw(path, c.raw);
        const Account a = readAccount(path, testProtection());
        EXPECT_EQ(a.login.toStdString(), c.login) << c.raw.toStdString();
        EXPECT_EQ(a.password.toStdString(), c.password) << c.raw.toStdString();
    }
}

TEST_F(AccountFile, AMissingFileIsNoAccountAndAnUnwritableOneIsReported) {
    // module1() is shared by the whole program, so values left by another test are cleared before
    // the paths are set.
    resetModule1();
    initSharedState(dir.path());
    // With no file yet, loading leaves both fields empty and raises nothing.
    loadStartAccount(testProtection());
    EXPECT_TRUE(module1().ACC_LOGIN.isEmpty());
    EXPECT_TRUE(module1().ACC_PASSWORD.isEmpty());
    ASSERT_TRUE(writeAccount(module1().PATH_ACCOUNT, {"io", "pw"}, testProtection()));
    loadStartAccount(testProtection());
    EXPECT_EQ(module1().ACC_LOGIN, "io");
    EXPECT_EQ(module1().ACC_PASSWORD, "pw");

    QString error;
    // The missing folder is not created; the call returns false and fills in the error text.
    EXPECT_FALSE(writeAccount(dir.file("no-such-folder/ACCOUNT.DAT"), {"a", "b"}, testProtection(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(writeAccount(path, {"a", "b"}, PasswordProtection{}, &error)); // never in the clear
}
