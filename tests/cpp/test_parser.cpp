#include <gtest/gtest.h>

#include "test_parser_support.hpp"

TEST(Parser, Smoke) {
  EXPECT_EQ(tree_text(Real("2+3*4")), "+ (2, * (3, 4))");
  EXPECT_EQ(tree_text(Real("1-2*-3")), "- (1, * (2, - (0, 3)))");
  EXPECT_EQ(tree_text(Complex("-x", '0')), "- (0, x)");
}
