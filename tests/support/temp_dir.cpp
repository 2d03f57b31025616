/*
 * Fails the running test, without stopping it, when no temporary folder can be made.
 */
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace test_support {

TempDir::TempDir() {
    EXPECT_TRUE(dir_.isValid()) << "cannot create a temporary folder";
}

} // namespace test_support
