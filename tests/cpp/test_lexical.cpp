/*
 * Checks the lexical character sets, the stored digits of pi and the number-literal matcher
 * against one another. is_number_literal must agree with a whole-text match of kIsNumberRegex on
 * fixed lists, on every short text over a small alphabet, and on million-digit inputs. The
 * variable-name regex is checked by scanning single characters and by collecting its matches
 * across a text.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cseval/cseval_lexical.hpp"
#include "cseval/cseval_number_reading.hpp"

namespace {

using cseval_detail::is_number_literal;

// Literals with an optional sign, a leading or trailing point, and an exponent with an optional
// sign or leading zeros; both checks must accept each one.
const std::vector<std::string> kNumbers = {"0",     "007",   "+7",   "-2.",  "5.",   ".5",
                                           "+.5",   "1.5e-3", "2E+10", "1E05", "3.e4", "-.5e2"};
// Both checks must reject these: a lone sign or point, an exponent with no digits or no mantissa,
// a second point, separators, hex, suffixes, words and the empty text.
const std::vector<std::string> kNotNumbers = {".",   "+",   "e5",  ".e5", "1e",    "1e+",
                                              "1.2.3", "1e5.2", "1,5", "0x10", "2i",   "inf",
                                              "nan", "1 000", ""};

// regex_match requires the whole text to match, so any trailing character rejects it.
bool regex_number(const std::string& text) { return std::regex_match(text, kIsNumberRegex); }

}  // namespace

TEST(Lexical, CharacterSets) {
  EXPECT_EQ(kOperations, "|&=><+-*/^");
  EXPECT_EQ(kOperationsWithParentheses, "()" + kOperations);
  EXPECT_EQ(kNumberSymbols, "+-0123456789.eE");
  EXPECT_EQ(kForbiddenStartVariableSymbols, ".0123456789");
  for (const char* name : {"2x", ".x"}) {
    // A name whose first character is in this set is refused; digits and the point are in it,
    // while letters, underscore and colon are not.
    EXPECT_NE(kForbiddenStartVariableSymbols.find(name[0]), std::string::npos) << name;
  }
  for (const char* name : {"x2", "_x", ":x"}) {
    EXPECT_EQ(kForbiddenStartVariableSymbols.find(name[0]), std::string::npos) << name;
  }
  // Exponent letters count as number symbols but not as operations, so an exponent never splits a
  // literal.
  for (const char e : {'e', 'E'}) {
    EXPECT_NE(kNumberSymbols.find(e), std::string::npos);
    EXPECT_EQ(kOperationsWithParentheses.find(e), std::string::npos);
  }
}

TEST(Lexical, PiDigits) {
  const std::string pi = kPiDigits;
  EXPECT_EQ(pi.size(), 8198u);
  EXPECT_EQ(pi.substr(0, 22), "3.14159265358979323846");
  EXPECT_EQ(pi.substr(pi.size() - 10), "9939361031");
  // The text is "3." and then 8196 digits, so the search starts at index 2 to skip the point.
  EXPECT_EQ(pi.find_first_not_of("0123456789", 2), std::string::npos);
}

TEST(Lexical, NumberPatternAndMatcherAgreeOnTheLists) {
  for (const auto& text : kNumbers) {
    EXPECT_TRUE(regex_number(text)) << text;
    EXPECT_TRUE(is_number_literal(text)) << text;
  }
  for (const auto& text : kNotNumbers) {
    EXPECT_FALSE(regex_number(text)) << text;
    EXPECT_FALSE(is_number_literal(text)) << text;
  }
}

// Every text of up to six characters over an alphabet that exercises each
// part of the pattern (and a newline, which '$' must not accept before).
TEST(Lexical, MatcherAgreesWithThePatternExhaustively) {
  // Eight symbols over lengths 1 to 6 give 8+64+512+4096+32768+262144 = 299592 texts, the count
  // checked at the end.
  const std::string alphabet = "+-.eE1x\n";
  std::vector<std::string> texts = {""};
  std::size_t checked = 0;
  for (int length = 1; length <= 6; ++length) {
    std::vector<std::string> longer;
    longer.reserve(texts.size() * alphabet.size());
    for (const auto& text : texts) {
      for (const char c : alphabet) longer.push_back(text + c);
    }
    // texts now holds every string of the current length, each made from a shorter one plus one
    // symbol.
    texts.swap(longer);
    for (const auto& text : texts) {
      ASSERT_EQ(is_number_literal(text), regex_number(text)) << '"' << text << '"';
      ++checked;
    }
  }
  EXPECT_EQ(checked, 299592u);
}

// A million digits a part: a matcher that recursed per character would
// overflow the stack, and one that rescanned would run for hours (the test's
// timeout ends it).
TEST(Lexical, MatcherDecidesHugeLiteralsQuickly) {
  const std::string digits(1000000, '7');
  EXPECT_TRUE(is_number_literal(digits));
  EXPECT_TRUE(is_number_literal("-" + digits + "." + digits + "e-" + digits));
  // The 'x' comes after about two million acceptable characters, so rejecting this text takes a
  // full scan.
  EXPECT_FALSE(is_number_literal(digits + "." + digits + "x"));
}

TEST(Lexical, ForbiddenCharactersAreExactlyTheTwentyNine) {
  std::string matched;
  // Matches are appended in byte order, so the expected string is sorted.
  for (int c = 1; c < 256; ++c) {
    const std::string text(1, static_cast<char>(c));
    if (std::regex_search(text, kWrongVariableRegex)) matched += text;
  }
  EXPECT_EQ(matched, "!\"#$%&'()*+,-/;<=>?@[\\]^`{|}~");
}

TEST(Lexical, ForbiddenCharactersFoundLeftToRight) {
  // Concatenates the matches in order of position.
  const auto found = [](const std::string& text) {
    std::string all;
    for (std::sregex_iterator it(text.begin(), text.end(), kWrongVariableRegex), end; it != end;
         ++it) {
      all += it->str();
    }
    return all;
  };
  EXPECT_EQ(found("x$y#"), "$#");
  EXPECT_EQ(found("a.b:c_d"), "");
  EXPECT_EQ(found("a\\b"), "\\");
  EXPECT_EQ(found("a--b"), "--");
}
