#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/config.hpp>

#include "cseval/cseval_lexical.hpp"

// Bracket groups and operator positions of an expression text, shared by
// both node classes (their members isThereSymbolsOutsideParentheses and
// operations_outside_parentheses forward here) and by the parser.
namespace cseval_scan {

constexpr std::size_t npos = std::string::npos;

[[noreturn]] BOOST_NOINLINE inline void throw_adjacent_groups() {
  throw std::invalid_argument(
      "Expression cannot be parsed: there may be no mathematical operation between brackets");
}

// False when the text is one bracket group opening at its first character
// and closing at its last (or never closing); true otherwise. A group that
// opens the text and is directly followed by '(' is an error.
inline bool symbols_outside_parentheses(const std::string& text) {
  if (text.empty() || text[0] != '(') return true;
  long depth = 1;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (depth == 0) {
      if (text[i] == '(') throw_adjacent_groups();
      return true;
    }
    if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')') {
      --depth;
    }
  }
  return false;
}

// Whether the sign at `sign` (preceded by 'e' or 'E') is the sign of a numeric
// literal's exponent: walking left from the character before the 'e', the
// text up to the nearest operator or bracket must be number symbols followed
// by anything.
inline bool is_exponent_sign(const std::string& text, std::size_t sign) {
  if (sign < 2 || (text[sign - 1] != 'e' && text[sign - 1] != 'E')) return false;
  bool number_seen = false;
  for (std::size_t j = sign - 2;; --j) {
    const char c = text[j];
    if (kOperationsWithParentheses.find(c) != npos) return number_seen;
    if (kNumberSymbols.find(c) != npos) {
      number_seen = true;
    } else if (number_seen) {
      return false;
    }
    if (j == 0) return number_seen;
  }
}

// Operator positions for every byte value: npos where a character has none
// (or is outside the operator set).
struct positions {
  unsigned long at[256];
  unsigned long operator[](char c) const { return at[static_cast<unsigned char>(c)]; }
};

// One backward pass. A character keeps the first (rightmost) position
// recorded for it; '+' and '-' skip exponent signs and move to the leftmost
// equal sign of the run of signs they end. The pass stops early once every
// character of the set has a position, since nothing can change afterwards.
inline void scan_operator_positions(const std::string& text, const std::string& operations,
                                    positions& out) {
  bool in_set[256] = {};
  for (auto& p : out.at) p = npos;
  std::size_t remaining = 0;
  for (const char c : operations) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!in_set[u]) ++remaining;
    in_set[u] = true;
  }

  long depth = 0;
  for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(text.size()) - 1; i >= 0 && remaining > 0; --i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '(') {
      --depth;
    } else if (c == ')') {
      ++depth;
    }
    if (depth != 0 || !in_set[c] || out.at[c] != npos) continue;
    if ((c != '+' && c != '-') || i == 0) {
      out.at[c] = static_cast<unsigned long>(i);
      --remaining;
      continue;
    }
    const char before = text[i - 1];
    if (before == 'e' || before == 'E') {
      if (!is_exponent_sign(text, static_cast<std::size_t>(i))) {
        out.at[c] = static_cast<unsigned long>(i);
        --remaining;
      }
      continue;
    }
    std::ptrdiff_t run_start = i;
    for (std::ptrdiff_t j = i - 1; j >= 0; --j) {
      const unsigned char s = static_cast<unsigned char>(text[j]);
      if ((s != '+' && s != '-') || out.at[s] != npos) break;
      if (s == c) run_start = j;
    }
    out.at[c] = static_cast<unsigned long>(run_start);
    --remaining;
    i = run_start;  // the signs of the run are not scanned again
  }
}

inline std::unordered_map<char, unsigned long> operator_positions(const std::string& text,
                                                                  const std::string& operations) {
  positions found;
  scan_operator_positions(text, operations, found);
  std::unordered_map<char, unsigned long> result;
  for (const char c : operations) result[c] = found[c];
  return result;
}

// Strips enclosing bracket groups in place, with the result of repeatedly
// asking symbols_outside_parentheses and removing the first and then (if any
// remains) the last character while it answers false; its error is raised at
// the same step. Linear: the match of each '(' of the leading run is found in
// one forward pass, and every step is then decided by comparing indices.
BOOST_NOINLINE inline void strip_enclosing_brackets(std::string& text) {
  std::size_t run = 0;
  while (run < text.size() && text[run] == '(') ++run;
  if (run == 0) return;

  // close[d]: index of the ')' matching the '(' at index d, or npos. The
  // depth after the leading run is `run`; it first falls to d exactly at the
  // match of the '(' at index d (later falls to d close other groups).
  std::vector<std::size_t> close(run, npos);
  std::size_t depth = run;
  for (std::size_t i = run; i < text.size() && depth > 0; ++i) {
    if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')') {
      --depth;
      if (depth < run && close[depth] == npos) close[depth] = i;
    }
  }
  std::size_t first = 0;
  std::size_t end = text.size();  // the working text is [first, end)
  while (first < end && text[first] == '(') {
    const std::size_t match = close[first];
    if (match != npos && match + 1 < end) {
      if (text[match + 1] == '(') throw_adjacent_groups();
      break;
    }
    ++first;
    if (first < end) --end;
  }
  text.erase(end);
  text.erase(0, first);
}

}  // namespace cseval_scan
