#include <gtest/gtest.h>

#include "system/strings.h"

namespace corvane {
TEST(Literal, KnowsItsLength) { EXPECT_EQ(literal("doom ").constant_length, 5); }
}  // namespace corvane
