#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/config.hpp>

#include "cseval/cseval_lexical.hpp"

// Bracket groups and operator positions of an expression text, shared by
// both node classes (their members isThereSymbolsOutsideParentheses and
// operations_outside_parentheses forward here) and by the parser.
//
// The parser works on ranges of one indexed text (`source`): the partner of
// every bracket, the sign runs and the positions of every operator character
// and comma are found once per parse, so that a node decides its own range
// without walking over bracket groups or re-reading what it cannot use.
// Deep trees would otherwise rescan the text once per level.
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

// Characters whose occurrences the index keeps: the operators, then ','.
constexpr std::size_t kIndexedCount = 11;
inline int indexed_slot(char c) {
  if (c == ',') return 10;
  const std::size_t at = kOperations.find(c);
  return at == npos ? -1 : static_cast<int>(at);
}

inline bool is_sign(char c) { return c == '+' || c == '-'; }

// One text with its bracket partners, sign runs and character occurrences.
class source {
 public:
  BOOST_NOINLINE explicit source(const std::string& text)
      : text(text), partner_(text.size(), npos), run_start_(text.size(), npos) {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '(') {
        open.push_back(i);
      } else if (c == ')' && !open.empty()) {
        partner_[i] = open.back();
        partner_[open.back()] = i;
        open.pop_back();
      } else if (is_sign(c)) {
        run_start_[i] = (i > 0 && is_sign(text[i - 1])) ? run_start_[i - 1] : i;
      }
      const int slot = indexed_slot(c);
      if (slot >= 0) occurrences_[slot].push_back(i);
    }
  }

  const std::string& text;

  // The matching bracket of the one at i, or npos.
  std::size_t partner(std::size_t i) const { return partner_[i]; }
  // The first index of the run of signs that contains the sign at i.
  std::size_t run_start(std::size_t i) const { return run_start_[i]; }

  // Whether c occurs in [begin, end); true for a character not indexed.
  bool occurs(char c, std::size_t begin, std::size_t end) const {
    const int slot = indexed_slot(c);
    if (slot < 0) return true;
    return first_at_or_after(c, begin) < end;
  }
  // First occurrence of an indexed c at or after `from`, or npos.
  std::size_t first_at_or_after(char c, std::size_t from) const {
    const auto& list = occurrences_[indexed_slot(c)];
    const auto it = std::lower_bound(list.begin(), list.end(), from);
    return it == list.end() ? npos : *it;
  }
  // Last occurrence of an indexed c before `before`, or npos.
  std::size_t last_before(char c, std::size_t before) const {
    const auto& list = occurrences_[indexed_slot(c)];
    const auto it = std::lower_bound(list.begin(), list.end(), before);
    return it == list.begin() ? npos : *(it - 1);
  }

 private:
  std::vector<std::size_t> partner_;
  std::vector<std::size_t> run_start_;
  std::vector<std::size_t> occurrences_[kIndexedCount];
};

// Whether the sign at `sign` (in [begin, end), preceded by 'e' or 'E') is the
// sign of a numeric literal's exponent: walking left from the character
// before the 'e' to the nearest operator or bracket (or the start of the
// range), the characters must be number symbols followed by anything.
inline bool is_exponent_sign(const std::string& text, std::size_t begin, std::size_t sign) {
  if (sign < begin + 2 || (text[sign - 1] != 'e' && text[sign - 1] != 'E')) return false;
  bool number_seen = false;
  for (std::size_t j = sign - 2;; --j) {
    const char c = text[j];
    if (kOperationsWithParentheses.find(c) != npos) return number_seen;
    if (kNumberSymbols.find(c) != npos) {
      number_seen = true;
    } else if (number_seen) {
      return false;
    }
    if (j == begin) return number_seen;
  }
}

// Operator positions for every byte value: npos where a character has none
// (or is outside the operator set).
struct positions {
  unsigned long at[256];
  unsigned long operator[](char c) const { return at[static_cast<unsigned char>(c)]; }
};

// The operator positions of the range [begin, end) of the indexed text, as
// one backward pass over it would find them: a character keeps its first
// (rightmost) position outside brackets; '+' and '-' skip exponent signs and
// move to the leftmost equal sign of the run of signs they end.
//
// `known_absent` names characters that the caller knows have no position in
// the range. The pass skips whole bracket groups (their insides are never at
// depth 0), stops at an unmatched ')' (nothing left of it is at depth 0) and
// ends as soon as every character that occurs in the range has a position.
inline void scan_operator_positions(const source& src, std::size_t begin, std::size_t end,
                                    const std::string& operations,
                                    const bool (&known_absent)[256], positions& out) {
  const std::string& text = src.text;
  bool wanted[256] = {};
  for (auto& p : out.at) p = npos;
  std::size_t remaining = 0;
  for (const char c : operations) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (wanted[u] || known_absent[u] || !src.occurs(c, begin, end)) continue;
    wanted[u] = true;
    ++remaining;
  }

  long depth = 0;
  std::size_t i = end;
  while (i > begin && remaining > 0) {
    --i;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ')') {
      const std::size_t open = src.partner(i);
      const bool closes_in_range = open != npos && open >= begin && open < i;
      if (depth >= 0 && closes_in_range) {
        i = open;  // the group is balanced: depth is the same left of it
        continue;
      }
      if (depth >= 0) break;  // every '(' further left closes before i
      ++depth;
      continue;
    }
    if (c == '(') {
      --depth;
      continue;
    }
    if (depth != 0 || !wanted[c] || out.at[c] != npos) continue;
    if (!is_sign(static_cast<char>(c)) || i == begin) {
      out.at[c] = i - begin;
      --remaining;
      continue;
    }
    const char before = text[i - 1];
    if (before == 'e' || before == 'E') {
      if (!is_exponent_sign(text, begin, i)) {
        out.at[c] = i - begin;
        --remaining;
      }
      continue;
    }
    // The run of signs ending at i, walked left until a sign character that
    // already has a position: c takes its leftmost occurrence there.
    const char other = c == '+' ? '-' : '+';
    const std::size_t run_first = std::max(src.run_start(i), begin);
    std::size_t stop = run_first;  // the walk covers [stop, i]
    if (out[other] != npos) {
      const std::size_t blocker = src.last_before(other, i);
      if (blocker != npos && blocker >= run_first) stop = blocker + 1;
    }
    const std::size_t leftmost = src.first_at_or_after(static_cast<char>(c), stop);
    out.at[c] = leftmost - begin;
    --remaining;
    i = leftmost;  // the signs of the run are not scanned again
  }
}

// Strips enclosing bracket groups from the range [begin, end), with the
// result of repeatedly asking symbols_outside_parentheses of the range and
// removing its first and then (if any remains) its last character while it
// answers false; its error is raised at the same step. Each step compares the
// partner of the first '(' with the end of the range: constant time.
inline void strip_enclosing_brackets(const source& src, std::size_t& begin, std::size_t& end) {
  const std::string& text = src.text;
  while (begin < end && text[begin] == '(') {
    const std::size_t close = src.partner(begin);
    if (close != npos && close + 1 < end) {
      if (text[close + 1] == '(') throw_adjacent_groups();
      return;
    }
    ++begin;
    if (begin < end) --end;
  }
}

inline std::unordered_map<char, unsigned long> operator_positions(const std::string& text,
                                                                  const std::string& operations) {
  const source src(text);
  const bool none[256] = {};
  positions found;
  scan_operator_positions(src, 0, text.size(), operations, none, found);
  std::unordered_map<char, unsigned long> result;
  for (const char c : operations) result[c] = found[c];
  return result;
}

}  // namespace cseval_scan
