// Trees as deep as the parser allows evaluate and differentiate at the
// highest precision without touching the machine stack per level.

#include <gtest/gtest.h>

#include <string>

#include "test_evaluator_support.hpp"

using namespace walk_test;

namespace {

template <class Node>
void check_chains() {
  using T = number_t<Node>;
  const Texts values = {{"x", "1.5"}};
  EXPECT_EQ(calc<Node>(left_chain(), values), T(make<T>(std::to_string(kMaxDepth)) * make<T>("1.5")));
  EXPECT_EQ(calc<Node>(right_chain(), values), make<T>(kMaxDepth % 2 == 1 ? "1.5" : "-1.5"));
  EXPECT_EQ(diff<Node>(left_chain(), "x", values), make<T>(std::to_string(kMaxDepth)));
  EXPECT_EQ(diff<Node>(left_chain(), "y", values), make<T>("0"));
  EXPECT_EQ(diff<Node>(right_chain(), "x", values), make<T>(kMaxDepth % 2 == 1 ? "1" : "-1"));
  // (y+x+...+x)=x: the value error at the bottom wins over the missing
  // rule at the top
  std::string compared = "y";
  for (unsigned long level = 2; level < kMaxDepth; ++level) compared += "+x";
  compared += "=x";
  expect_error<std::invalid_argument>([&] { diff<Node>(compared, "x", Texts{{"x", "1"}}); }, missing_value("y"));
  expect_error<std::invalid_argument>([&] { diff<Node>(compared, "x", Texts{{"x", "1"}, {"y", "1"}}); },
                                      missing_derivative("="));
}

}  // namespace

TEST(DeepTrees, RealChainsAt8192Digits) { check_chains<cseval<mp_real<8192>>>(); }

TEST(DeepTrees, ComplexChainsAt8192Digits) { check_chains<cseval_complex<mp_complex<8192>>>(); }

TEST(DeepTrees, ArithmeticKeepsAll8192Digits) {
  using N = cseval<mp_real<8192>>;
  const auto third = calc<N>("(x/3)*3-x", Texts{{"x", "1"}});
  EXPECT_LT(abs(third), mp_real<8192>("1e-8190"));
  const auto sevenths = calc<N>("x/7", Texts{{"x", "1"}}).str(8192);
  std::string period;
  for (int i = 0; i < 1364; ++i) period += "142857";
  EXPECT_EQ(sevenths.substr(0, 2 + period.size()), "0." + period);
}
