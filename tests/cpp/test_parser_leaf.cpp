/*
 * Checks how single leaves are read: numeric literals, pi, the per-node imaginary unit, variable
 * names, and the exact messages for bad names and numbers. Each test builds a Real or Complex from
 * text and inspects its kind, id, value and children. The helpers build expected messages and
 * exact complex values from decimal strings. The zero checks also look at the sign, not only at
 * equality with zero.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <boost/math/constants/constants.hpp>

#include "test_parser_support.hpp"

namespace {

// Constructs a Real only for its side effect; the text of an invalid_argument comes back, and any
// other exception type propagates out of the test.
std::string parse_error(const std::string& text) {
  try {
    Real node(text);
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
  return "no error";
}

// Must match the parser's wording exactly, since Errors compares whole strings with EXPECT_EQ.
std::string starts_with_message(const std::string& name, char first) {
  return "Variable name '" + name + "' starts with the forbidden character '" +
         std::string(1, first) + "', a variable name cannot begin with a number or a point";
}

// `list` holds the forbidden characters joined by ", " in order of appearance, repeats included:
// "a$$b" expects "$, $".
std::string forbidden_message(const std::string& name, const std::string& list) {
  return "Variable name '" + name + "' contains forbidden characters: " + list;
}

using R = mp_real<16>;
using C = mp_complex<16>;

// Sets both parts on the backend from decimal strings, so complex_of("0.0", "1.0") is exactly the
// unit 0 + 1i.
C complex_of(const char* real, const char* imaginary) {
  C value;
  value.backend().real_data() = real;
  value.backend().imag_data() = imaginary;
  return value;
}

// `value == 0` also holds for a negative zero, so isneg() is checked as well.
bool is_real_zero(const R& value) { return value == 0 && !value.backend().isneg(); }

// Besides equality with zero, each part's sign() must be zero.
bool is_complex_zero(const C& value) {
  return value == complex_of("0.0", "0.0") && !value.backend().real_data().sign() &&
         !value.backend().imag_data().sign();
}

}  // namespace

TEST(Leaves, Numbers) {
  struct Case {
    const char* text;
    const char* value;
  };
  // Covers both exponent marks, an explicit plus, a leading and a trailing point, and leading
  // zeros; the id keeps the written text, so "007" has id "007" and value 7.
  const std::vector<Case> cases = {{"1e5", "100000"}, {"1E5", "100000"}, {"1e+5", "100000"},
                                   {".5", "0.5"},     {"5.", "5"},       {"007", "7"},
                                   {"2.5E-3", "0.0025"}};
  for (const auto& c : cases) {
    const Real node(c.text);
    EXPECT_EQ(node.kind, kKindNumber) << c.text;
    EXPECT_EQ(node.id, c.text);
    EXPECT_EQ(node.value, R(c.value)) << c.text;
    // With unit 'i' the same literal becomes the real part, and the imaginary part is zero.
    const Complex complex_node(c.text, 'i');
    EXPECT_EQ(complex_node.kind, kKindNumber) << c.text;
    EXPECT_EQ(complex_node.id, c.text);
    EXPECT_EQ(complex_node.value, complex_of(c.value, "0")) << c.text;
  }
}

TEST(Leaves, PiAndItsLookAlikes) {
  const Real pi("pi");
  EXPECT_EQ(pi.kind, kKindNumber);
  EXPECT_EQ(pi.id, "pi");
  EXPECT_EQ(pi.value.str(16), "3.141592653589793");
  const Complex complex_pi("pi", 'i');
  EXPECT_EQ(complex_pi.kind, kKindNumber);
  EXPECT_EQ(complex_pi.value.real().str(16), "3.141592653589793");
  EXPECT_EQ(complex_pi.value.imag(), 0);
  // Read at the node's own precision: agrees far beyond 16 digits at 96.
  const cseval<mp_real<96>> precise("pi");
  EXPECT_EQ(precise.value.str(40), "3.141592653589793238462643383279502884197");
  // At the largest precision every one of the 8196 decimals counts.
  using Widest = mp_real<8192>;
  const cseval<Widest> widest("pi");
  // The reference is the library constant at the same type, so the whole 8192-digit value is
  // compared.
  EXPECT_LT(abs(widest.value - boost::math::constants::pi<Widest>()), Widest("1e-8196"));

  // pi is recognised only as the exact lower-case text; other spellings or extra characters make a
  // variable.
  for (const char* text : {"PI", "Pi", "pi2"}) {
    const Real node(text);
    EXPECT_EQ(node.kind, kKindVariable) << text;
    EXPECT_EQ(node.id, text);
  }
}

TEST(Leaves, ImaginaryUnit) {
  const C unit = complex_of("0.0", "1.0");
  // A Real has no unit, so "i" is an ordinary variable there.
  EXPECT_EQ(Real("i").kind, kKindVariable);

  const Complex i("i", 'i');
  EXPECT_EQ(i.kind, kKindNumber);
  EXPECT_EQ(i.id, "i");
  EXPECT_EQ(i.value, unit);
  // Only the character passed as the unit is a number; the match is case-sensitive, so "I" stays a
  // variable under 'i'.
  EXPECT_EQ(Complex("j", 'i').kind, kKindVariable);
  EXPECT_EQ(Complex("I", 'i').kind, kKindVariable);
  EXPECT_EQ(Complex("j", 'j').value, unit);

  // A digit as the unit is the unit, not the number.
  const Complex five("5", '5');
  EXPECT_EQ(five.kind, kKindNumber);
  EXPECT_EQ(five.value, unit);

  // The leaf after '*' is the unit only when it equals the node's unit; with 'i' the same "j" is a
  // variable.
  const Complex product("2*j", 'j');
  EXPECT_EQ(tree_text(product), "* (2, j)");
  EXPECT_EQ(product.right->kind, kKindNumber);
  EXPECT_EQ(product.right->value, unit);
  EXPECT_EQ(Complex("2*j", 'i').right->kind, kKindVariable);

  // In "i+j" with unit 'j', only the right leaf is the number; "i" is a variable.
  const Complex sum("i+j", 'j');
  EXPECT_EQ(sum.left->kind, kKindVariable);
  EXPECT_EQ(sum.right->kind, kKindNumber);
}

// The left operand of a leading sign is the number 0 itself, never a leaf
// read from "0": with the unit '0' the text "0" is the unit, but -x is 0 - x.
TEST(Leaves, LeadingSignZeroIsTheNumberZero) {
  const Complex negated("-x", '0');
  EXPECT_EQ(tree_text(negated), "- (0, x)");
  ASSERT_NE(negated.left, nullptr);
  EXPECT_EQ(negated.left->kind, kKindNumber);
  EXPECT_TRUE(is_complex_zero(negated.left->value));
  // The zero the parser adds still carries the tree's unit.
  EXPECT_EQ(negated.left->imaginary_unit, '0');

  // By contrast, a written "0" under unit '0' is read as the unit, 0 + 1i.
  const Complex written("0-x", '0');
  EXPECT_EQ(written.left->value, complex_of("0.0", "1.0"));

  const Real real_negated("-x");
  EXPECT_EQ(real_negated.left->kind, kKindNumber);
  // For Real, the added left operand has id "0".
  EXPECT_EQ(real_negated.left->id, "0");
  EXPECT_TRUE(is_real_zero(real_negated.left->value));
}

// Function and operator nodes hold a zero value; the walk checks that every node carries 'j' and
// that none is left empty.
TEST(Leaves, NonNumberNodesHoldZeroAndEveryNodeTheUnit) {
  const Real real("sin(x)+y");
  EXPECT_TRUE(is_real_zero(real.value));
  EXPECT_TRUE(is_real_zero(real.left->value));
  EXPECT_TRUE(is_real_zero(real.left->left->value));

  const Complex complex("sin(x)+-2*j", 'j');
  EXPECT_TRUE(is_complex_zero(complex.value));
  // complex.left->left is the x inside sin.
  EXPECT_TRUE(is_complex_zero(complex.left->left->value));
  std::vector<const Complex*> pending = {&complex};
  while (!pending.empty()) {
    const Complex* node = pending.back();
    pending.pop_back();
    EXPECT_EQ(node->imaginary_unit, 'j') << node->id;
    EXPECT_NE(node->kind, kKindEmpty);
    if (node->left != nullptr) pending.push_back(node->left);
    if (node->right != nullptr) pending.push_back(node->right);
  }
}

TEST(Leaves, Variables) {
  // Digits after the first character, underscore, point and colon are allowed; "e", "inf" and
  // "nan" are variables, not numbers.
  for (const char* text : {"x1", "_x", "x.y", "x:y", "e", "inf", "nan", "x_1.b:c"}) {
    const Real node(text);
    EXPECT_EQ(node.kind, kKindVariable) << text;
    EXPECT_EQ(node.id, text);
    EXPECT_TRUE(is_real_zero(node.value));
  }
}

// "exe-5" shows that a '-' right after an 'e' is kept inside the leaf and then reported as
// forbidden. An exponent too large to read gives "Unknown number value", whereas 1e100000000 below
// becomes infinity.
TEST(Leaves, Errors) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"2i", starts_with_message("2i", '2')},
      {"1.2.3", starts_with_message("1.2.3", '1')},
      {"5e", starts_with_message("5e", '5')},
      {".", starts_with_message(".", '.')},
      {".x", starts_with_message(".x", '.')},
      {"2x$", starts_with_message("2x$", '2')},
      {"x$y#", forbidden_message("x$y#", "$, #")},
      {"a'b", forbidden_message("a'b", "'")},
      {"a$$b", forbidden_message("a$$b", "$, $")},
      {"x[1]", forbidden_message("x[1]", "[, ]")},
      {"x%y", forbidden_message("x%y", "%")},
      {"x%s%y", forbidden_message("x%s%y", "%, %")},
      {"a\\b", forbidden_message("a\\b", "\\")},
      {"exe-5", forbidden_message("exe-5", "-")},
      {"a\"b~c!d@e?f;g`h{i}", forbidden_message("a\"b~c!d@e?f;g`h{i}", "\", ~, !, @, ?, ;, `, {, }")},
      {"1e3000000000", "Unknown number value: 1e3000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_error(c.text), c.message) << c.text;
}

TEST(Leaves, ExponentBeyondTheRangeIsInfinity) {
  const Real node("1e100000000");
  EXPECT_EQ(node.kind, kKindNumber);
  EXPECT_TRUE(boost::multiprecision::isinf(node.value));
}

// A long name full of forbidden characters is reported whole, in linear time.
TEST(Leaves, LongNameWithManyForbiddenCharacters) {
  // 20000 copies of "$b" produce 20000 '$' to be listed.
  std::string name = "a";
  for (int k = 0; k < 20000; ++k) name += "$b";
  const std::string message = parse_error(name);
  // One "$" followed by 19999 ", $" gives 20000 entries, matching the name.
  std::string list = "$";
  for (int k = 1; k < 20000; ++k) list += ", $";
  EXPECT_EQ(message, forbidden_message(name, list));
}
