#include "platform/system/single_instance.h"

#include <gtest/gtest.h>

using platform::system::SingleInstance;

TEST(SingleInstance, ASecondCopyOfTheSameNameIsRefusedUntilTheFirstEnds) {
    const QString name = "/opt/x/setup-" +
                         QString::number(::testing::UnitTest::GetInstance()->random_seed()) +
                         QString::number(quintptr(&name));
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.acquired());
        SingleInstance second(name);
        EXPECT_FALSE(second.acquired());
        SingleInstance other(name + "-other");
        EXPECT_TRUE(other.acquired());
        SingleInstance moved(std::move(first));
        EXPECT_TRUE(moved.acquired());
        EXPECT_FALSE(SingleInstance(name).acquired());
    }
    EXPECT_TRUE(SingleInstance(name).acquired());
}
