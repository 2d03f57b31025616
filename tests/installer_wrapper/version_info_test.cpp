/*
 * Reads version values from built programs and from files that have none. Lookups return text in
 * every case tested, so callers tell a missing block by valid() or by "N/A". Only a wrong index
 * brings up a box.
 */
#include "installer_wrapper/unt_app_version.h"
#include "installer_wrapper/unt_global.h"

#include "platform/forms/scripted_boxes.h"
#include "tests/installer_wrapper/package_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(VersionInfo, ReadsTheWrappersOwnVersionBlock) {
    const TVersionInfo info(programPath("Ravok"));
    ASSERT_TRUE(info.valid());
    EXPECT_EQ(info.GetValue("FileVersion"), "1.2.0.0");
    EXPECT_EQ(info.GetValueByIndex(7), "Ravok");
    EXPECT_EQ(info.GetValueByIndex(2), "1.2.0.0");
    // An empty value within a present block gives "", not "N/A".
    EXPECT_EQ(info.GetValue("LegalTrademarks"), "");
    EXPECT_EQ(info.GetMajor(), "1");
    EXPECT_EQ(info.GetMinor(), "2");
    EXPECT_EQ(info.GetRelease(), "0");
    EXPECT_EQ(info.GetBuild(), "0");
}

TEST(VersionInfo, AFileWithoutVersionHasEmptyValuesAndNotAvailable) {
    test_support::TempDir dir;
    QFile f(dir.file("garbage"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The ELF mark is right, but the header's offsets and counts are all ones, far beyond the
    // file's 206 bytes. The literal is split because "E" would otherwise be read as part of the
    // hex escape.
    f.write(QByteArray("\x7f"
                       "ELF\x02\x01",
                       6) +
            QByteArray(200, '\xff'));
    // Flushes the bytes before they are read back.
    f.close();
    for (const QString& path : {dir.file("garbage"), dir.file("missing"), programPath("stand-in-engine")}) {
        const TVersionInfo info(path);
        EXPECT_FALSE(info.valid());
        EXPECT_EQ(info.GetValue("FileVersion"), "N/A");
        for (int i = 0; i < TVersionInfo::kKeyCount; ++i)
            EXPECT_EQ(info.GetValueByIndex(i), "");
        EXPECT_EQ(info.GetBuild(), "");
        EXPECT_EQ(info.GetMajor(), "");
    }
}

TEST(VersionInfo, AnIndexOutOfRangeIsReported) {
    forms::ScriptedBoxes boxes;
    const TVersionInfo info(programPath("Ravok"));
    EXPECT_EQ(info.GetValueByIndex(10), "N/A");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(
        boxes.last().text.contains("durante la ricerca delle informazioni sulla versione dell'applicazione"));
}
