/*
 * Gives the reference behaviour in plain steps. exponent_sign and exponent_walk decide whether a
 * sign belongs to a literal's exponent. scan finds each operator's rightmost qualifying position
 * outside brackets. parse strips enclosing brackets and splits at the first operator in
 * kOperations order that scan found, recursing on copied substrings. It hands bracket-free leaves
 * to the library's classify_leaf and splits calls at their first comma; outcome turns an error
 * into its message.
 */
#pragma once

// A literal, unoptimised rendering of the scanner and the parser on copied
// texts: every node copies its text, strips brackets one character at a
// time and scans its whole text. The optimised code must agree with it on
// every input.

#include <stdexcept>
#include <string>
#include <unordered_map>

#include "test_parser_support.hpp"

namespace reference {

inline bool in(const std::string& set, char c) { return set.find(c) != std::string::npos; }

// Walks left from just before the 'e'. An operator or bracket, or the text start, ends the walk
// and returns the flag. The flag turns true at the first number symbol met, after which any other
// character returns false. e_index must be at least 1, because j is unsigned.
inline bool exponent_walk(const std::string& text, std::size_t e_index) {
  bool flag = false;
  for (std::size_t j = e_index - 1;; --j) {
    if (in(kOperationsWithParentheses, text[j])) return flag;
    if (in(kNumberSymbols, text[j])) {
      flag = true;
    } else if (flag) {
      return false;
    }
    if (j == 0) return flag;
  }
}

// True when the sign at i belongs to a literal's exponent.
inline bool exponent_sign(const std::string& text, std::size_t i) {
  // The i < 1 test comes first, so text[i - 1] is never read at position 0.
  if (i < 1 || (text[i - 1] != 'e' && text[i - 1] != 'E')) return false;
  // An 'e' at the start has nothing before it to form a literal, and this also keeps exponent_walk
  // from starting below zero.
  if (i - 1 == 0) return false;
  return exponent_walk(text, i - 1);
}

// Scans right to left: ')' raises depth and '(' lowers it, and only depth zero counts. Each
// operator keeps the first position accepted, which is its rightmost, because has(c) skips every
// later find.
inline std::unordered_map<char, unsigned long> scan(const std::string& text,
                                                    const std::string& operations) {
  std::unordered_map<char, unsigned long> positions;
  for (const char c : operations) positions[c] = std::string::npos;
  if (text.empty()) return positions;
  const auto has = [&](char c) {
    return positions.count(c) != 0 && positions[c] != std::string::npos;
  };
  long depth = 0;
  long i = static_cast<long>(text.size()) - 1;
  while (i >= 0) {
    const char c = text[i];
    if (c == '(') --depth;
    if (c == ')') ++depth;
    if (depth != 0 || !in(operations, c) || has(c)) {
      --i;
      continue;
    }
    // A non-sign operator is taken where it stands.
    if (c != '+' && c != '-') {
      positions[c] = i;
      --i;
      continue;
    }
    // A sign at the start is recorded at 0, which parse reads as unary.
    if (i == 0) {
      positions[c] = 0;
      --i;
      continue;
    }
    // After e or E the sign is recorded only when it is not an exponent sign; either way the scan
    // moves one step left.
    if (text[i - 1] == 'e' || text[i - 1] == 'E') {
      if (!exponent_sign(text, i)) positions[c] = i;
      --i;
      continue;
    }
    // Walks left through a run of signs not yet placed and keeps the leftmost copy of c. For '-'
    // in "a--b", r moves from 2 to 1 and the scan resumes at 0. In "a+-b", '+' stops nothing, so
    // '-' stays at 2 and '+' is found next at 1.
    long r = i;
    for (long j = i - 1; j >= 0; --j) {
      const char s = text[j];
      if ((s != '+' && s != '-') || has(s)) break;
      if (s == c) r = j;
    }
    positions[c] = r;
    i = r - 1;
  }
  return positions;
}

// The nearest earlier occurrence of c before p that is a binary operator.
inline std::size_t earlier_binary(const std::string& text, char c, std::size_t p) {
  // Tries q from p - 1 down to 1, never 0; for each q it recounts depth over text[q..end], which
  // is quadratic. p is at least 1 here, because parse returns earlier for p == 0.
  for (std::size_t q = p - 1; q > 0; --q) {
    long depth = 0;
    for (std::size_t k = q; k < text.size(); ++k) {
      if (text[k] == ')') ++depth;
      if (text[k] == '(') --depth;
    }
    if (depth == 0 && text[q] == c && !in(kOperations, text[q - 1]) && !exponent_sign(text, q)) {
      return q;
    }
  }
  return std::string::npos;
}

inline std::string parse(std::string text) {
  // Used only to call isThereSymbolsOutsideParentheses.
  const Real scratch("x");
  const char* const empty = "Expression string is empty or some substring within brackets is empty";
  if (text.empty()) throw std::invalid_argument(empty);
  // Strips one character from each end per round while the predicate is false; "()" ends empty and
  // raises the empty error below.
  while (!text.empty() && !scratch.isThereSymbolsOutsideParentheses(text)) {
    text.erase(0, 1);
    if (!text.empty()) text.pop_back();
  }
  if (text.empty()) throw std::invalid_argument(empty);
  auto positions = scan(text, kOperations);
  // Operators are tried in kOperations order, and the first one present becomes the root.
  for (const char c : kOperations) {
    std::size_t p = positions[c];
    if (p == std::string::npos) continue;
    if (c == '+' || c == '-') {
      // The unary form puts the text "0" on the left.
      if (p == 0) return std::string(1, c) + " (0, " + parse(text.substr(1)) + ")";
      // A sign right after another operator moves to the nearest earlier binary occurrence; if
      // there is none, this operator is skipped and the next one in kOperations is tried.
      if (in(kOperations, text[p - 1])) {
        p = earlier_binary(text, c, p);
        if (p == std::string::npos) continue;
      }
    }
    // An empty side raises the empty-expression error through the recursion.
    const std::string left = parse(text.substr(0, p));
    const std::string right = parse(text.substr(p + 1));
    return std::string(1, c) + " (" + left + ", " + right + ")";
  }
  if (text.back() == '(') {
    throw std::invalid_argument(
        "The given expression contains the wrong location and / or number of brackets");
  }
  // Without '(' the text is a leaf; classify_leaf either sets its id or throws the leaf errors.
  const std::size_t open = text.find('(');
  if (open == std::string::npos) {
    Real leaf("x");
    cseval_detail::classify_leaf(leaf, text, false);
    return leaf.id;
  }
  const std::string name = text.substr(0, open);
  // The arguments are everything between the first '(' and the final character, whichever that
  // character is.
  const std::string arguments = text.substr(open + 1, text.size() - open - 2);
  const std::size_t comma = arguments.find(',');
  // Only the first comma splits, giving at most two children.
  if (comma == std::string::npos) return name + " (" + parse(arguments) + ")";
  const std::string left = parse(arguments.substr(0, comma));
  const std::string right = parse(arguments.substr(comma + 1));
  return name + " (" + left + ", " + right + ")";
}

// The tree text or the error message.
inline std::string outcome(const std::string& text) {
  try {
    return parse(text);
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
}

}  // namespace reference
