/*
 * Checks that protected text opens again only when it is undamaged and the key is the one it was
 * sealed with, and that password digests accept only the matching password. The key lives in a
 * file below the configuration folder, which the fixture redirects for each test, and protect
 * creates it on first use. Values without the marker pass through unprotect as they are, while
 * marked values that cannot be opened give no result.
 */
#include "platform/crypt/password_digest.h"
#include "platform/crypt/protected_text.h"
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>
#include <vector>

using namespace secrets;

namespace {

// Each test has its own key folder.
class Crypt : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so dir_ is a new folder, and the variable
    // must point to it before the first call that looks for the key.
    void SetUp() override { qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit()); }
    test_support::TempDir dir_;
};

} // namespace

TEST_F(Crypt, ProtectedTextRoundTripsAndIsMarked) {
    // Lone UTF-16 surrogates (a bag written by another program may hold
    // them) have no UTF-8 form; they come back unchanged all the same.
    const QString lone[] = {QString(QChar(0xD800)), QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b"),
                            QString(QChar(0xDBFF)) + QChar(0xD800) + QStringLiteral("\U0001F600") + QChar(0)};
    for (const QString& plain :
         {QString(), QStringLiteral("segreto"), QStringLiteral("è€😀\n\t\"'"), lone[0], lone[1], lone[2]}) {
        const QString stored = protect(plain);
        EXPECT_TRUE(isProtected(stored));
        // Each string contains the empty string, so the empty case is left out of this check.
        EXPECT_FALSE(stored.contains(plain) && !plain.isEmpty());
        EXPECT_EQ(unprotect(stored), plain);
    }
    EXPECT_NE(protect(QStringLiteral("x")), protect(QStringLiteral("x"))); // fresh nonce each time
}

TEST_F(Crypt, KeyFileIsPrivateToTheUser) {
    // Called for its side effect: it creates the key file that is examined next.
    protect(QStringLiteral("x"));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(keyFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
}

TEST_F(Crypt, PlainLegacyValuesReadBackAsTheyAre) {
    EXPECT_EQ(unprotect(QStringLiteral("vecchia password")), QStringLiteral("vecchia password"));
    EXPECT_EQ(unprotect(QString()), QString());
}

TEST_F(Crypt, DamagedOrForeignProtectedValuesDoNotOpen) {
    const QString stored = protect(QStringLiteral("segreto"));
    QString flipped = stored;
    // Picks a letter that differs from the one already there, so the text is changed whatever
    // protect produced.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == u'A' ? u'B' : u'A';
    EXPECT_FALSE(unprotect(flipped));
    EXPECT_FALSE(unprotect(QLatin1String(kMarker) + QStringLiteral("!!!")));
    EXPECT_FALSE(unprotect(QLatin1String(kMarker)));
    QFile::remove(keyFile()); // another user's key
    EXPECT_FALSE(unprotect(stored));
}

TEST_F(Crypt, ConcurrentFirstUseAgreesOnOneKey) {
    // The slots exist before the threads start and each thread writes only its own, so the test
    // needs no lock. If two threads kept different keys, some of the texts would not open below.
    std::vector<QString> sealed(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { sealed[size_t(i)] = protect(QStringLiteral("p%1").arg(i)); });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(unprotect(sealed[size_t(i)]), QStringLiteral("p%1").arg(i));
}

TEST_F(Crypt, DamagedKeyFileIsAClearError) {
    // Nothing has called protect in this folder yet, so the path is made by hand. The file gets 5
    // bytes in place of 32; quietly replacing it with a new key would make values sealed earlier
    // unreadable.
    QDir().mkpath(QFileInfo(keyFile()).absolutePath());
    QFile f(keyFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("short");
    f.close();
    EXPECT_THROW(protect(QStringLiteral("x")), CryptError);
}

TEST(PasswordDigest, VerifiesOnlyTheRightPassword) {
    const QString d = passwordDigest(QStringLiteral("Avvio€1"));
    EXPECT_TRUE(verifyPassword(d, QStringLiteral("Avvio€1")));
    EXPECT_FALSE(verifyPassword(d, QStringLiteral("avvio€1")));
    // Stored text that is not a digest matches nothing, not even a password equal to it.
    EXPECT_FALSE(verifyPassword(QStringLiteral("plain"), QStringLiteral("plain")));
    EXPECT_FALSE(verifyPassword(QString(), QString()));
}
