#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "cseval/cseval.hpp"
#include "cseval/cseval_complex.hpp"
#include "test_deep_trees.hpp"
#include "test_stack_support.hpp"

// Trees of exactly kMaxDepth levels must parse, copy, list their variables
// and be destroyed on a 4 MiB stack (half of the usual 8 MiB main-thread
// stack), at the smallest and the largest precision; one level more is
// refused; and input far beyond the bound neither crashes nor hangs.

using stack_test::run_on_stack;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Instrumented code has larger frames; the stack bound is checked on the
// plain build.
constexpr std::size_t kStackBytes = std::size_t{64} << 20;
#else
constexpr std::size_t kStackBytes = std::size_t{4} << 20;
#endif

const std::string kTooDeep = "The expression is nested too deeply: its depth exceeds the allowed maximum " +
                             std::to_string(kMaxDepth);

// Texts whose trees are exactly `levels` nodes deep (levels >= 3), all with
// the single variable x.
struct Shape {
  const char* name;
  std::string (*text)(std::size_t levels);
};

const std::vector<Shape> kShapes = {
    {"chain x+x+...+x", [](std::size_t n) { return "x" + repeat("+x", n - 1); }},
    {"signs ---...-x", [](std::size_t n) { return std::string(n - 1, '-') + "x"; }},
    {"calls sin(sin(...x...))",
     [](std::size_t n) { return repeat("sin(", n - 1) + "x" + std::string(n - 1, ')'); }},
    {"brackets ((x+x)+x)+...",
     [](std::size_t n) { return std::string(n - 2, '(') + "x" + repeat("+x)", n - 2) + "+x"; }},
    {"brackets x+(x+(...))",
     [](std::size_t n) { return repeat("x+(", n - 2) + "x+x" + std::string(n - 2, ')'); }},
};

template <class Node>
Node* parse(const std::string& text) {
  if constexpr (std::is_constructible_v<Node, std::string, char>) {
    return new Node(text, 'i');
  } else {
    return new Node(text);
  }
}

template <class Node>
std::string depth_error(const std::string& text) {
  try {
    delete parse<Node>(text);
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
  return "no error";
}

// Parse, copy, collect and destroy one tree of `levels` levels; returns the
// stack it took.
template <class Node>
std::size_t full_cycle(const std::string& text, std::size_t levels) {
  return run_on_stack(kStackBytes, [&] {
    Node* tree = parse<Node>(text);
    EXPECT_EQ(height(*tree), levels);
    Node* copy = new Node(*tree);
    delete tree;
    std::unordered_set<std::string> variables;
    copy->collect_variables(&variables);
    EXPECT_EQ(variables, std::unordered_set<std::string>{"x"});
    EXPECT_EQ(height(*copy), levels);
    delete copy;
  });
}

template <class Node>
void check_bound(const char* label) {
  for (const auto& shape : kShapes) {
    SCOPED_TRACE(std::string(label) + ", " + shape.name);
    const std::size_t used = full_cycle<Node>(shape.text(kMaxDepth), kMaxDepth);
    const std::size_t shallow = full_cycle<Node>(shape.text(kMaxDepth / 5), kMaxDepth / 5);
    const double per_level =
        static_cast<double>(used - shallow) / static_cast<double>(kMaxDepth - kMaxDepth / 5);
    std::printf("  %-14s %-26s stack at %lu levels: %7zu bytes, %6.1f bytes per level\n", label,
                shape.name, kMaxDepth, used, per_level);
    std::string error;
    run_on_stack(kStackBytes, [&] { error = depth_error<Node>(shape.text(kMaxDepth + 1)); });
    EXPECT_EQ(error, kTooDeep);
  }
}

}  // namespace

TEST(ParserDepth, BoundHoldsRealAt16) { check_bound<cseval<mp_real<16>>>("real 16"); }
TEST(ParserDepth, BoundHoldsRealAt8192) { check_bound<cseval<mp_real<8192>>>("real 8192"); }
TEST(ParserDepth, BoundHoldsComplexAt16) { check_bound<cseval_complex<mp_complex<16>>>("complex 16"); }
TEST(ParserDepth, BoundHoldsComplexAt8192) {
  check_bound<cseval_complex<mp_complex<8192>>>("complex 8192");
}

// The error belongs to the first node past the bound in parse order: a bad
// leaf at level kMaxDepth is reported as such, one level deeper it is never
// reached.
TEST(ParserDepth, ErrorAtTheFirstNodeBeyondTheBound) {
  using Real = cseval<mp_real<16>>;
  const auto chain_on = [](const std::string& first, std::size_t levels) {
    return first + repeat("+x", levels - 1);
  };
  std::string at_bound;
  std::string beyond;
  std::string zero_beyond;
  run_on_stack(kStackBytes, [&] {
    at_bound = depth_error<Real>(chain_on("2x", kMaxDepth));
    beyond = depth_error<Real>(chain_on("2x", kMaxDepth + 1));
    // A sign at the last level: its operand "0" is the node too many, and
    // it is built before the bad right operand is looked at.
    zero_beyond = depth_error<Real>(chain_on("-2x", kMaxDepth));
  });
  EXPECT_EQ(at_bound,
            "Variable name '2x' starts with the forbidden character '2', a variable name cannot "
            "begin with a number or a point");
  EXPECT_EQ(beyond, kTooDeep);
  EXPECT_EQ(zero_beyond, kTooDeep);
}

// Every level of these texts would cost a walk over most of the text if
// operator positions were found by scanning; signs passed over after an
// operator, exponent signs and operators hidden in brackets included. At two
// million levels (up to six million characters) such a walk at each of the
// kMaxDepth levels parsed before the refusal would take minutes per text,
// past the test's timeout; each text is a test of its own for that.
namespace {

constexpr std::size_t kFarLevels = 2000000;

std::vector<Shape> far_beyond_shapes() {
  std::vector<Shape> shapes = kShapes;
  shapes.insert(shapes.end(), {
      {"x*-x*-...", [](std::size_t n) { return "x" + repeat("*-x", n); }},
      {"x^-1^-1...", [](std::size_t n) { return "x" + repeat("^-1", n); }},
      {"x-+x-+x...", [](std::size_t n) { return "x" + repeat("-+x", n); }},
      {"1e-5*1e-5*...", [](std::size_t n) { return "1e-5" + repeat("*1e-5", n); }},
      {"(x)+(x)+...", [](std::size_t n) { return "(x)" + repeat("+(x)", n); }},
      {"(a|b)+x+x...", [](std::size_t n) { return "(a|b)" + repeat("+x", n); }},
      {"f(x,f(x,...", [](std::size_t n) { return repeat("f(x,", n) + "x" + std::string(n, ')'); }},
      {"h(x,AAA...e-1-1...)",
       [](std::size_t n) { return "h(x," + std::string(n, 'A') + "e" + repeat("-1", n) + ")"; }},
  });
  return shapes;
}

class FarBeyondTheBound : public ::testing::TestWithParam<Shape> {};

}  // namespace

TEST_P(FarBeyondTheBound, IsRefused) {
  using Real = cseval<mp_real<16>>;
  using Complex = cseval_complex<mp_complex<16>>;
  const std::string text = GetParam().text(kFarLevels);
  std::string real_error;
  std::string complex_error;
  run_on_stack(kStackBytes, [&] {
    real_error = depth_error<Real>(text);
    complex_error = depth_error<Complex>(text);
  });
  EXPECT_EQ(real_error, kTooDeep);
  EXPECT_EQ(complex_error, kTooDeep);
}

INSTANTIATE_TEST_SUITE_P(ParserDepth, FarBeyondTheBound, ::testing::ValuesIn(far_beyond_shapes()),
                         [](const ::testing::TestParamInfo<Shape>& shape) {
                           std::string name;
                           for (const char c : std::string(shape.param.name)) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return std::to_string(shape.index) + "_" + name;
                         });

// Literals and bracket runs far longer than any expression: a scan per digit
// or per bracket pair would run for hours on the real literal and the
// brackets (the test's timeout ends it). The complex literal stays shorter:
// the library's binary reading of a decimal text itself takes time growing
// with the square of its length.
TEST(ParserDepth, HugeLiteralAndBracketRunsParse) {
  const std::string digits = "1" + std::string(1999999, '0');
  const std::string complex_digits = "1" + std::string(199999, '0');
  const std::string brackets = std::string(3000000, '(') + "x" + std::string(3000000, ')');
  run_on_stack(kStackBytes, [&] {
    const cseval<mp_real<16>> real(digits);
    EXPECT_EQ(real.kind, kKindNumber);
    EXPECT_EQ(real.value, mp_real<16>("1e1999999"));
    const cseval_complex<mp_complex<16>> complex(complex_digits, 'i');
    EXPECT_EQ(complex.kind, kKindNumber);
    EXPECT_EQ(complex.value.real().str(3, std::ios_base::scientific), "1.000e+199999");
    const cseval<mp_real<8192>> nested(brackets);
    EXPECT_EQ(nested.kind, kKindVariable);
    EXPECT_EQ(nested.id, "x");
  });
}
