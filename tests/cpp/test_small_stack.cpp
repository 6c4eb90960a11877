// Trees as deep as the parser allows are parsed, copied, evaluated,
// differentiated, listed and freed on a thread with a 256 KiB stack, at the
// smallest and the largest precision. A walk that took stack per tree level
// would need megabytes here and end the process with a stack overflow.

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "test_evaluator_support.hpp"
#include "test_deep_trees.hpp"
#include "test_stack_support.hpp"

using namespace walk_test;
using stack_test::run_on_stack;

namespace {

constexpr std::size_t kSmallStack = std::size_t{256} << 10;

// Texts whose trees are exactly `n` levels deep (n >= 3), with the variable
// x only, and what they give for one value of x.
struct Shape {
  const char* name;
  std::string (*text)(std::size_t n);
  const char* x;
  const char* value;       // at kMaxDepth levels
  const char* derivative;  // by x, at kMaxDepth levels
  // The chain rule multiplies by -1 at every level: at thousands of digits
  // that takes many minutes in an unoptimised sanitizer build, so these are
  // differentiated at the small precision only. Their walk is the same
  // post-order walk as that of the other shapes, which are differentiated
  // at both.
  bool multiplies_per_level;
};

static_assert(kMaxDepth == 20000, "the expected values below are for 20000 levels");

const std::vector<Shape> kShapes = {
    {"chain x+x+...+x", [](std::size_t n) { return "x" + repeat("+x", n - 1); }, "1.5", "30000",
     "20000", false},
    {"chain x-x-...-x", [](std::size_t n) { return "x" + repeat("-x", n - 1); }, "1.5", "-29997",
     "-19998", true},
    {"signs ---...-x", [](std::size_t n) { return std::string(n - 1, '-') + "x"; }, "1.5", "-1.5",
     "-1", true},
    {"signs -+-+...x", [](std::size_t n) { return repeat("-+", (n - 1) / 2) + "-x"; }, "1.5",
     "1.5", "1", true},
    {"calls sin(sin(...x...))",
     [](std::size_t n) { return repeat("sin(", n - 1) + "x" + std::string(n - 1, ')'); }, "0",
     "0", "1", false},
    {"brackets ((x+x)+x)+...",
     [](std::size_t n) { return std::string(n - 2, '(') + "x" + repeat("+x)", n - 2) + "+x"; },
     "1.5", "30000", "20000", false},
    {"brackets x+(x+(...))",
     [](std::size_t n) { return repeat("x+(", n - 2) + "x+x" + std::string(n - 2, ')'); }, "1.5",
     "30000", "20000", false},
    {"brackets -(-(...-(x)))",
     [](std::size_t n) { return repeat("-(", n - 1) + "x" + std::string(n - 1, ')'); }, "1.5",
     "-1.5", "-1", true},
};

template <class Node>
std::string parse_error(const std::string& text) {
  try {
    parse<Node>(text);
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
  return "no error";
}

const std::string kTooDeep =
    "The expression is nested too deeply: its depth exceeds the allowed maximum " +
    std::to_string(kMaxDepth);

template <class Node>
class SmallStack : public ::testing::Test {};

using Nodes = ::testing::Types<cseval<mp_real<16>>, cseval<mp_real<8192>>,
                               cseval_complex<mp_complex<16>>, cseval_complex<mp_complex<8192>>>;
TYPED_TEST_SUITE(SmallStack, Nodes);

}  // namespace

// The whole life of a tree at the bound, each step on the small stack. The
// copy is used after its source is gone, so it must be a full deep copy.
TYPED_TEST(SmallStack, TreesAtTheBoundLiveAndDie) {
  using Node = TypeParam;
  using T = number_t<Node>;
  constexpr int kDigits = std::numeric_limits<real_t<T>>::digits10;
  for (const auto& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    const std::string text = shape.text(kMaxDepth);
    const Texts values = {{"x", shape.x}};
    run_on_stack(kSmallStack, [&] {
      auto tree = parse<Node>(text);
      EXPECT_EQ(height(*tree), kMaxDepth);
      auto copy = std::make_unique<Node>(*tree);
      tree.reset();
      EXPECT_EQ(height(*copy), kMaxDepth);
      std::unordered_set<std::string> variables;
      copy->collect_variables(&variables);
      EXPECT_EQ(variables, std::unordered_set<std::string>{"x"});
      EXPECT_EQ(copy->calculate(values, Node::functionsTwoArgs, Node::functionsOneArg),
                make<T>(shape.value));
      if (shape.multiplies_per_level && kDigits > 100) return;
      EXPECT_EQ(copy->calculate_derivative("x", values, Node::functionsTwoArgs,
                                           Node::functionsOneArg, Node::functionsTwoArgsDLeft,
                                           Node::functionsTwoArgsDRight),
                make<T>(shape.derivative));
    });
  }
}

// Failed parses release everything they built, on the small stack too: a
// bad leaf at the deepest level is found after kMaxDepth - 1 nodes exist,
// and one level too many after kMaxDepth.
TYPED_TEST(SmallStack, FailuresAtTheBoundReleaseEveryNode) {
  using Node = TypeParam;
  const std::string bad_start =
      "Variable name '2x' starts with the forbidden character '2', a variable name cannot begin "
      "with a number or a point";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"2x" + repeat("+x", kMaxDepth - 1), bad_start},
      {repeat("x+(", kMaxDepth - 2) + "x+2x" + std::string(kMaxDepth - 2, ')'), bad_start},
      {repeat("sin(", kMaxDepth - 1) + "2x" + std::string(kMaxDepth - 1, ')'), bad_start},
      {repeat("sin(", kMaxDepth - 1) + "()" + std::string(kMaxDepth - 1, ')'),
       "Expression string is empty or some substring within brackets is empty"},
      {"x" + repeat("+x", kMaxDepth), kTooDeep},
      {std::string(kMaxDepth, '-') + "x", kTooDeep},
      {repeat("sin(", kMaxDepth) + "x" + std::string(kMaxDepth, ')'), kTooDeep},
      {repeat("x+(", kMaxDepth - 1) + "x+x" + std::string(kMaxDepth - 1, ')'), kTooDeep},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text.substr(0, 12) + "...");
    std::string error;
    run_on_stack(kSmallStack, [&] { error = parse_error<Node>(text); });
    EXPECT_EQ(error, message);
  }
}
