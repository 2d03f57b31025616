/*
 * Checks that a masked day/month/year text becomes a QDate only when complete and real, and that a
 * date is written back in the same form.
 */
#include "common/masked_date.h"

#include <gtest/gtest.h>

using namespace common;

TEST(MaskedDate, ReadsDayMonthYearAndRefusesWhatIsNoDate) {
    EXPECT_EQ(readMaskedDate("31/05/1990"), QDate(1990, 5, 31));
    EXPECT_EQ(readMaskedDate("01/02/2000"), QDate(2000, 2, 1));
    EXPECT_EQ(readMaskedDate("29/02/2024"), QDate(2024, 2, 29));
    // Includes the untouched mask, which also yields no value.
    for (const char* bad : {"  /  /    ", "31/02/2000", "12/05/    ", "12/05/20  ", "1x/05/2000",
                            "00/05/2000", "12/13/2000", "", "12/05"})
        EXPECT_FALSE(readMaskedDate(bad).has_value()) << bad;
    EXPECT_EQ(maskedDateText(QDate(1990, 5, 1)), "01/05/1990");
}
