/*
 * Tests the parser's scanning of expression text. operations_outside_parentheses maps each
 * requested operator character to one position or npos, and isThereSymbolsOutsideParentheses
 * reports whether the text is more than one bracketed group, or raises when two groups meet with
 * no operator between them. The linear strip_enclosing_brackets over a scan_source is checked
 * against a loop of that group check on every short text over a small alphabet. It is then run on
 * millions of nested pairs.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_parser_support.hpp"

namespace {

// Raised when two bracketed groups touch with no operator between them, as in "(a)(b)" or "(a)(".
const std::string kNoOperation =
    "Expression cannot be parsed: there may be no mathematical operation between brackets";

// The positions that are not npos, as "c@p" in the order of kOperations.
std::string positions_text(const std::string& text) {
  // Only the node's scanning method is used here, so its own text "x" plays no part in the result.
  const Real node("x");
  const auto positions = node.operations_outside_parentheses(text, kOperations);
  // The map holds an entry for every requested character, npos included, so its size always equals
  // the request.
  EXPECT_EQ(positions.size(), kOperations.size());
  std::string result;
  // Entries follow the order of kOperations, not their place in the text: "2*-3" gives "-@2 *@1".
  for (const char c : kOperations) {
    const auto p = positions.at(c);
    if (p == std::string::npos) continue;
    if (!result.empty()) result += ' ';
    result += std::string(1, c) + "@" + std::to_string(p);
  }
  return result;
}

// "true", "false" or the error message.
std::string group_check(const std::string& text) {
  // Any exception other than std::invalid_argument propagates and fails the test.
  const Complex node("x", 'i');
  try {
    // "((a))" gives false because one group spans the whole text. "(a)+b" gives true.
    return node.isThereSymbolsOutsideParentheses(text) ? "true" : "false";
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
}

// Stripping as the plain loop over the group check does it, for comparison.
std::string strip_by_group_check(std::string text) {
  const Real node("x");
  // Each pass drops one outer character from each end while the whole text is still a single
  // group. Errors from the check propagate to the caller.
  while (!text.empty() && !node.isThereSymbolsOutsideParentheses(text)) {
    text.erase(0, 1);
    // A one-character text such as "(" is empty after the erase, so there is nothing left to pop.
    if (!text.empty()) text.pop_back();
  }
  return text;
}

template <class F>
std::string outcome(F f) {
  try {
    // The "text " prefix keeps a stripped result from ever equalling an error message, so the two
    // outcomes cannot be confused.
    return "text " + f();
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
}

}  // namespace

TEST(Scanner, OperatorPositions) {
  const std::map<std::string, std::string> cases = {
      {"1e-5+x", "+@4"},        {"2*e-3", "-@3 *@1"},     {"a--b", "-@1"},
      {"2*-3", "-@2 *@1"},      {"x>0&x<1", "&@3 >@1 <@5"}, {"(a+b)*c", "*@5"},
      {"f(a,b)+1", "+@6"},      {"-x", "-@0"},            {"1E+5", ""},
      {"e-1", "-@1"},           {"a-b-c", "-@3"},         {"a+-b", "+@1 -@2"},
      {"a-+b", "+@2 -@1"},      {"a-+-b", "-@1"},         {"a---b", "-@1"},
      {"--x", "-@0"},           {"a-+-b+c", "+@5 -@3"},   {"2+1e-3", "+@1"},
      {"a-1e-5", "-@1"},        {"x1e-5", "-@3"},         {"1xe-5", ""},
      {"(a+b", "+@2"},          {"a)+(b", ""},            {"", ""},
      {"exe-5", ""},            {"ee-1", ""},             {"xe-1", "-@2"},
      {"a|b&c=d>e<f+g-h*i/j^k", "|@1 &@3 =@5 >@7 <@9 +@11 -@13 *@15 /@17 ^@19"},
      {"a^b^c", "^@3"},         {"((a)*b)-c", "-@7"},
  };
  // The map key is streamed on failure, so the failing text shows in the report.
  for (const auto& [text, expected] : cases) EXPECT_EQ(positions_text(text), expected) << text;
}

TEST(Scanner, OperatorPositionsForOtherSets) {
  const Real node("x");
  // The set here has two characters, so the map has exactly two keys. Each of them is at depth
  // zero.
  const auto positions = node.operations_outside_parentheses("a*b+c,d", ",*");
  EXPECT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions.at(','), 5u);
  EXPECT_EQ(positions.at('*'), 1u);
}

TEST(Scanner, GroupCheck) {
  const std::map<std::string, std::string> cases = {
      {"", "true"},         {"a", "true"},       {"(", "false"},    {"()", "false"},
      {"(a)", "false"},     {"((a))", "false"},  {"(a)+b", "true"}, {"(a))", "true"},
      {"(a", "false"},      {"((a)", "false"},   {"(a)(b)", kNoOperation},
      {"(a)(", kNoOperation}, {"((a))(b)", kNoOperation}, {"(a)b(c)", "true"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(group_check(text), expected) << text;
}

// The linear stripping gives the same text, or the same error at the same
// step, as the loop over the group check, for every text of up to nine
// characters over brackets, a letter and an operator.
TEST(Scanner, LinearStrippingAgreesWithTheGroupCheckLoop) {
  // Four symbols: both brackets, a letter and an operator. Between them they cover balanced,
  // unbalanced and adjacent groups.
  const std::string alphabet = "()a+";
  std::vector<std::string> texts = {""};
  std::size_t checked = 0;
  for (int length = 0; length <= 9; ++length) {
    for (const auto& text : texts) {
      const std::string expected = outcome([&] { return strip_by_group_check(text); });
      const std::string actual = outcome([&] {
        // Works on the half-open range [begin, end), which strip_enclosing_brackets narrows in
        // place, instead of copying the text for each pair.
        const cseval_detail::scan_source src(text, kOperations);
        std::size_t begin = 0;
        std::size_t end = text.size();
        cseval_detail::strip_enclosing_brackets(src, begin, end);
        return text.substr(begin, end - begin);
      });
      // ASSERT stops at the first disagreement rather than reporting thousands of them.
      ASSERT_EQ(actual, expected) << '"' << text << '"';
      ++checked;
    }
    // Every text of this length is extended by each symbol, which gives all texts one longer.
    std::vector<std::string> longer;
    for (const auto& text : texts) {
      for (const char c : alphabet) longer.push_back(text + c);
    }
    texts.swap(longer);
  }
  // The count is 4^0 + 4^1 + ... + 4^9 = (4^10 - 1) / 3 = 349525.
  EXPECT_EQ(checked, 349525u);
}

// Three million pairs: stripping that rescanned the text for each pair
// would run for hours (the test's timeout ends it).
TEST(Scanner, ManyBracketPairsStripInLinearTime) {
  const std::size_t pairs = 3000000;
  const Real node(std::string(pairs, '(') + "x+1" + std::string(pairs, ')'));
  // All three million pairs are stripped, leaving the sum at the root.
  EXPECT_EQ(tree_text(node), "+ (x, 1)");
  EXPECT_EQ(outcome([&] {
              // The pairs strip down to "x)(", whose groups touch, so the adjacency error is
              // raised rather than a parse.
              return Real(std::string(pairs, '(') + "x)(" + std::string(pairs, ')')).id;
            }),
            kNoOperation);
  EXPECT_EQ(outcome([&] { return Real(std::string(pairs, '(') + std::string(pairs, ')')).id; }),
            "Expression string is empty or some substring within brackets is empty");
}
