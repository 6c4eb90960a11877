/*
 * Tests the parser of the real and complex node classes. Shape tests build a Real from each text
 * and compare the printed tree with an expected string. Error tests build each node inside
 * parse_error and compare the caught std::invalid_argument text, character for character, with the
 * constants and message builders below. Every error case runs against both Real and Complex, so
 * both classes must report the same texts.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "test_parser_support.hpp"

namespace {

// These texts must equal what() exactly, since the tests compare whole strings.
const std::string kEmpty = "Expression string is empty or some substring within brackets is empty";
const std::string kBrackets =
    "The given expression contains the wrong location and / or number of brackets";
const std::string kNoOperation =
    "Expression cannot be parsed: there may be no mathematical operation between brackets";

// For example, name "2x" and first '2' give the message the parser raises for "((2x))".
std::string starts_with_message(const std::string& name, char first) {
  return "Variable name '" + name + "' starts with the forbidden character '" +
         std::string(1, first) + "', a variable name cannot begin with a number or a point";
}

// The list is the forbidden characters as the parser reports them: "+, )" for the name "x+)", or
// "," alone for "b,c".
std::string forbidden_message(const std::string& name, const std::string& list) {
  return "Variable name '" + name + "' contains forbidden characters: " + list;
}

// The message of the std::invalid_argument that parsing `text` raises, or
// "no error".
template <class Node, class... Unit>
std::string parse_error(const std::string& text, Unit... unit) {
  // The node is built only for its constructor's checks and is destroyed at the end of the try
  // block. Any exception other than std::invalid_argument escapes and fails the test.
  try {
    Node node(text, unit...);
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
  return "no error";
}

using Shape = std::pair<std::string, std::string>;

}  // namespace

// The shapes show that + is split before -, and * before /, so "a+b-c" has + at the root. They
// also show that - and ^ group to the left, so "2^3^2" is (2^3)^2.
TEST(ParserShapes, PriorityAndGrouping) {
  const std::vector<Shape> cases = {
      {"2+3*4", "+ (2, * (3, 4))"},
      {"a-b-c", "- (- (a, b), c)"},
      {"2^3^2", "^ (^ (2, 3), 2)"},
      {"a+b-c", "+ (a, - (b, c))"},
      {"a-b+c", "+ (- (a, b), c)"},
      {"a*b/c", "* (a, / (b, c))"},
      {"a/b*c", "* (/ (a, b), c)"},
      {"x>0&x<1", "& (> (x, 0), < (x, 1))"},
      {"a<b=c", "= (< (a, b), c)"},
      {"1|0&0", "| (1, & (0, 0))"},
      {"a|b|c", "| (| (a, b), c)"},
  };
  for (const auto& [text, shape] : cases) EXPECT_EQ(tree_text(Real(text)), shape) << text;
}

// A leading sign becomes a binary node with left operand 0. It takes everything of higher
// priority, so "-2*3" negates the product, while "-2+3" negates only the 2. The minus in "1e-5"
// stays inside the literal, but in "2*e-3" it is binary.
TEST(ParserShapes, Signs) {
  const std::vector<Shape> cases = {
      {"-x", "- (0, x)"},
      {"+x", "+ (0, x)"},
      {"-a^b", "- (0, ^ (a, b))"},
      {"-2+3", "+ (- (0, 2), 3)"},
      {"-2-3", "- (- (0, 2), 3)"},
      {"-2*3", "- (0, * (2, 3))"},
      {"--x", "- (0, - (0, x))"},
      {"2*-3", "* (2, - (0, 3))"},
      {"2^-3", "^ (2, - (0, 3))"},
      {"a--b", "- (a, - (0, b))"},
      {"a+-b", "+ (a, - (0, b))"},
      {"a-+b", "- (a, + (0, b))"},
      {"a-+-b", "- (a, + (0, - (0, b)))"},
      {"1e-5+x", "+ (1e-5, x)"},
      {"2*e-3", "- (* (2, e), 3)"},
      {"-(x)", "- (0, x)"},
      {"(x)-y", "- (x, y)"},
      {"+5", "+ (0, 5)"},
  };
  for (const auto& [text, shape] : cases) EXPECT_EQ(tree_text(Real(text)), shape) << text;
}

// A sign passed over after an operator character still lets the same
// character split the text at an earlier binary occurrence.
TEST(ParserShapes, SplitBeforePassedOverSign) {
  const std::vector<Shape> cases = {
      {"1-2*-3", "- (1, * (2, - (0, 3)))"},
      {"1+2*+3", "+ (1, * (2, + (0, 3)))"},
      {"2-3^-1", "- (2, ^ (3, - (0, 1)))"},
      {"1-2*+3", "- (1, * (2, + (0, 3)))"},
      {"a-b/-c-d", "- (- (a, / (b, - (0, c))), d)"},
      // Occurrences that are not binary are skipped on the way left: a sign
      // after an operator, one inside brackets, an exponent sign, position 0.
      {"a*-b^-c", "* (a, ^ (- (0, b), - (0, c)))"},
      {"(a-b)*-c", "* (- (a, b), - (0, c))"},
      {"1e-5*-c", "* (1e-5, - (0, c))"},
      {"-a*-c", "* (- (0, a), - (0, c))"},
      {"x1e-5*-c", "- (x1e, * (5, - (0, c)))"},
  };
  for (const auto& [text, shape] : cases) EXPECT_EQ(tree_text(Real(text)), shape) << text;
}

// Brackets around a whole text are stripped, however deep. A name followed by a group becomes a
// call with one or two arguments.
TEST(ParserShapes, BracketsAndCalls) {
  const std::vector<Shape> cases = {
      {"((x))", "x"},
      {"(x+1)*(y+1)", "* (+ (x, 1), + (y, 1))"},
      {"sin(x)", "sin (x)"},
      {"f(a,b)", "f (a, b)"},
      {"sin(x)^2", "^ (sin (x), 2)"},
      {"max(1,2)", "max (1, 2)"},
      {"2(3)", "2 (3)"},
      {"(f(a,b))", "f (a, b)"},
      {"f(xy", "f (x)"},  // the argument text drops its last character, whatever it is
      {"(ab", "a"},       // an unclosed group is stripped like a closed one
  };
  for (const auto& [text, shape] : cases) EXPECT_EQ(tree_text(Real(text)), shape) << text;
  // A call node holds its argument in left and leaves right null.
  const Real call("sin(x)");
  ASSERT_NE(call.left, nullptr);
  EXPECT_EQ(call.right, nullptr);
  EXPECT_EQ(call.kind, kKindFunction);
  EXPECT_EQ(call.left->kind, kKindVariable);
}

TEST(ParserErrors, MessagesOfTheConstructor) {
  const std::vector<Shape> cases = {
      {"", kEmpty},
      {"()", kEmpty},
      {"x+()", kEmpty},
      {"f()", kEmpty},
      {"f(,x)", kEmpty},
      {"f(x,)", kEmpty},
      {"-", kEmpty},
      {"x-", kEmpty},
      {"*x", kEmpty},
      {"((()))", kEmpty},
      {"f(g(a,b),c)", kEmpty},
      {"f(a,b,c)", forbidden_message("b,c", ",")},
      {"f(a(,b))", kBrackets},
      {"x(", kBrackets},
      {"1e+-2", starts_with_message("1e+-2", '1')},
      {"(a)(b)", kNoOperation},
      {"((a))(b)", kNoOperation},
      {"f(x)y", forbidden_message("x)", ")")},
      {"(f(x+)b)", forbidden_message("x+)", "+, )")},
      {"a+f()", kEmpty},
      {"((2x))", starts_with_message("2x", '2')},
      {"a,b", forbidden_message("a,b", ",")},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(parse_error<Real>(text), message) << text;
  // The complex class takes an extra 'i' argument and must raise the same messages as the real
  // class.
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(parse_error<Complex>(text, 'i'), message) << text;
  }
}

// When both operands are bad, the message names the left one, so the left operand is checked
// before the right is looked at.
TEST(ParserErrors, LeftOperandFailsFirst) {
  EXPECT_EQ(parse_error<Real>("2x+y$"), starts_with_message("2x", '2'));
  EXPECT_EQ(parse_error<Real>("y$+2x"), forbidden_message("y$", "$"));
  EXPECT_EQ(parse_error<Real>("f(2x,)"), starts_with_message("2x", '2'));
}
