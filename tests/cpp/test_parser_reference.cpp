/*
 * Compares the library's scanner and parser with the literal reference in
 * test_parser_reference.hpp. It tries every short text over small alphabets and many pseudo-random
 * token sequences. positions_text turns a scanner result into one string; parsed turns a parse
 * into tree text or an error message. Successful parses and failures must therefore agree
 * character for character. A fixed seed makes the random texts the same on every run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_parser_reference.hpp"
#include "test_parser_support.hpp"

namespace {

// Both outcomes become one string, so a text that one side accepts and the other rejects fails the
// comparison.
std::string parsed(const std::string& text) {
  try {
    return tree_text(Real(text));
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
}

// Emits "c<pos> " for each operator in `operations` order, or "c- " when absent. For example, '+'
// at 3 and no '-' give "+3 -- ". at() throws if an operator is missing from the map.
std::string positions_text(const std::unordered_map<char, unsigned long>& positions,
                           const std::string& operations) {
  std::string text;
  for (const char c : operations) {
    text += c;
    const auto p = positions.at(c);
    text += p == std::string::npos ? std::string("-") : std::to_string(p);
    text += ' ';
  }
  return text;
}

// Every text over `alphabet` of up to `longest` characters.
template <class Check>
void for_every_text(const std::string& alphabet, int longest, Check check) {
  // Each round checks every text of the current length, then extends each of them by every
  // character. Seven characters up to length 6 give 1 + 7 + ... + 7^6 = 137257 checked texts.
  std::vector<std::string> texts = {""};
  for (int length = 0; length <= longest; ++length) {
    for (const auto& text : texts) check(text);
    std::vector<std::string> longer;
    longer.reserve(texts.size() * alphabet.size());
    for (const auto& text : texts) {
      for (const char c : alphabet) longer.push_back(text + c);
    }
    texts.swap(longer);
  }
}

// Random texts built from tokens, so that longer texts still form
// expressions often enough.
template <class Check>
void for_random_texts(const std::vector<std::string>& tokens, int count, int most_tokens,
                      Check check) {
  // A fixed seed, so a failing text reappears on the next run.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> token(0, tokens.size() - 1);
  // Each text joins 1 to most_tokens tokens drawn with repetition; multi-character tokens such as
  // "--", "1e" and "(x)" make sign runs and exponents frequent.
  std::uniform_int_distribution<int> length(1, most_tokens);
  for (int k = 0; k < count; ++k) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += tokens[token(random)];
    check(text);
  }
}

}  // namespace

TEST(ScannerAgainstReference, EveryShortText) {
  // Used only to call the member scanner; its own tree plays no part.
  const Real node("x");
  for_every_text("()+-e1*", 6, [&](const std::string& text) {
    // ASSERT stops at the first disagreement and prints the quoted text.
    ASSERT_EQ(positions_text(node.operations_outside_parentheses(text, kOperations), kOperations),
              positions_text(reference::scan(text, kOperations), kOperations))
        << '"' << text << '"';
  });
}

TEST(ScannerAgainstReference, RandomTexts) {
  const Real node("x");
  const std::vector<std::string> tokens = {"(", ")", "+", "-", "*", "|", "^", "<", "e",
                                           "E", "1", ".", "x", "--", "+-", "1e", "(x)"};
  for_random_texts(tokens, 100000, 24, [&](const std::string& text) {
    ASSERT_EQ(positions_text(node.operations_outside_parentheses(text, kOperations), kOperations),
              positions_text(reference::scan(text, kOperations), kOperations))
        << '"' << text << '"';
  });
  // Another operator set, with a single sign.
  for_random_texts(tokens, 20000, 16, [&](const std::string& text) {
    // Here 'e' itself is an operator character, and '-' is the only sign.
    ASSERT_EQ(positions_text(node.operations_outside_parentheses(text, "*-e"), "*-e"),
              positions_text(reference::scan(text, "*-e"), "*-e"))
        << '"' << text << '"';
  });
}

TEST(ParserAgainstReference, EveryShortText) {
  int trees = 0;
  // Ten characters up to length 5 give 111111 texts.
  for_every_text("x1e(),+-*^", 5, [&](const std::string& text) {
    const std::string result = parsed(text);
    ASSERT_EQ(result, reference::outcome(text)) << '"' << text << '"';
    // The count only reports coverage; it never fails the test.
    trees += result.find(' ') != std::string::npos && result.find("Express") == std::string::npos;
  });
  std::printf("  %d of the short texts are trees with operators\n", trees);
}

TEST(ParserAgainstReference, RandomTexts) {
  // "(" and ")" appear twice, so brackets are drawn twice as often.
  const std::vector<std::string> tokens = {
      "x", "y", "1", "2.5", "1e", "e", "(", ")", "(", ")", "+", "-", "*", "/", "^", "|",
      "&", "=", ">", "<", ",", "sin(", "f(", "--", "-", "+", "pi", "(x)", ")-(", "1e-5"};
  int trees = 0;
  for_random_texts(tokens, 60000, 20, [&](const std::string& text) {
    const std::string result = parsed(text);
    ASSERT_EQ(result, reference::outcome(text)) << '"' << text << '"';
    trees += result.find(' ') != std::string::npos && result.find("Express") == std::string::npos &&
             result.find("Variable") == std::string::npos;
  });
  std::printf("  %d of the random texts are trees with operators\n", trees);
}

// Call arguments after a comma start a range whose first exponent sign is
// read from the start of the argument, not of the text.
TEST(ParserAgainstReference, ArgumentsWithExponents) {
  // Tokens such as "2.e", "1e" and "-1" put exponent marks and signs right after commas.
  const std::vector<std::string> tokens = {"f(", "x,", "1,", ",", "e", "1e", "E", "-", "+",
                                           "5", "x", "*", ")", "(", "2.e", "-1"};
  for_random_texts(tokens, 60000, 14, [](const std::string& text) {
    ASSERT_EQ(parsed(text), reference::outcome(text)) << '"' << text << '"';
  });
}
