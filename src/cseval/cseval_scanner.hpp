#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/config.hpp>

#include "cseval/cseval_lexical.hpp"

// Bracket groups and operator positions of an expression text, shared by
// both node classes (their members isThereSymbolsOutsideParentheses and
// operations_outside_parentheses forward here) and by the parser.
//
// A text is indexed once (`source`); the operator positions of any range of
// it are then answered by binary searches instead of a walk over the range.
// The parser asks for the positions of one range per tree level, and deep
// trees would otherwise cost a walk over most of the text per level.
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

inline bool is_sign(char c) { return c == '+' || c == '-'; }
inline bool is_exponent_letter(char c) { return c == 'e' || c == 'E'; }

// Whether the sign at `sign` in the range starting at `begin` belongs to the
// exponent of a numeric literal: it follows an 'e' or 'E' that is not the
// first character of the range, and walking left from the character before
// that letter to the nearest operator or bracket (or the start of the range)
// the characters are number symbols followed by anything.
inline bool is_exponent_sign(const std::string& text, std::size_t begin, std::size_t sign) {
  if (sign < begin + 2 || !is_exponent_letter(text[sign - 1])) return false;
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

// Positions keyed by bracket depth: (number of '(' minus number of ')'
// before the position, position), sorted. The characters of a range
// [begin, end) that are outside brackets are exactly those whose key equals
// the key of `end`.
using keyed_positions = std::vector<std::pair<long, std::size_t>>;

// The last position in `list` with depth key `key` in [begin, bound), or npos.
inline std::size_t rightmost(const keyed_positions& list, long key, std::size_t begin,
                             std::size_t bound) {
  auto it = std::lower_bound(list.begin(), list.end(), std::make_pair(key, bound));
  if (it == list.begin()) return npos;
  --it;
  return it->first == key && it->second >= begin ? it->second : npos;
}

inline bool contains(const keyed_positions& list, long key, std::size_t position) {
  return std::binary_search(list.begin(), list.end(), std::make_pair(key, position));
}

// One text, indexed for the operator characters of one set.
class source {
 public:
  BOOST_NOINLINE source(const std::string& text, const std::string& operations)
      : text(text),
        depth_key_(text.size() + 1, 0),
        partner_(text.size(), npos),
        run_start_(text.size(), npos) {
    for (const char c : operations) indexed_[static_cast<unsigned char>(c)] = true;
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      const long key = depth_key_[i];
      depth_key_[i + 1] = key + (c == '(') - (c == ')');
      if (c == '(') {
        open.push_back(i);
      } else if (c == ')' && !open.empty()) {
        partner_[i] = open.back();
        partner_[open.back()] = i;
        open.pop_back();
      }
      if (c == ',') commas_.push_back(i);
      if (kOperationsWithParentheses.find(c) != npos) operators_and_brackets_.push_back(i);
      if (is_sign(c)) {
        run_start_[i] = (i > 0 && is_sign(text[i - 1])) ? run_start_[i - 1] : i;
        signs_[c == '-'].push_back(i);
        if (!is_exponent_sign(text, 0, i)) {
          sign_candidates_[c == '-'].push_back({key, i});
          if (i > 0 && kOperations.find(text[i - 1]) == npos) {
            binary_candidates_[c == '-'].push_back({key, i});
          }
        }
      } else if (indexed_[static_cast<unsigned char>(c)]) {
        by_depth_[static_cast<unsigned char>(c)].push_back({key, i});
      }
    }
    for (auto& list : by_depth_) std::sort(list.begin(), list.end());
    for (auto& list : sign_candidates_) std::sort(list.begin(), list.end());
    for (auto& list : binary_candidates_) std::sort(list.begin(), list.end());
  }

  const std::string& text;

  long depth_key(std::size_t i) const { return depth_key_[i]; }
  // The matching bracket of the one at i, or npos.
  std::size_t partner(std::size_t i) const { return partner_[i]; }
  // The first index of the run of signs that contains the sign at i.
  std::size_t run_start(std::size_t i) const { return run_start_[i]; }

  // Positions of an indexed character other than a sign.
  const keyed_positions& occurrences(char c) const {
    return by_depth_[static_cast<unsigned char>(c)];
  }
  // Positions of a sign that are not exponent signs (read from the start of
  // the text), and those of them that do not follow an operator character.
  const keyed_positions& sign_candidates(char sign) const { return sign_candidates_[sign == '-']; }
  const keyed_positions& binary_candidates(char sign) const {
    return binary_candidates_[sign == '-'];
  }

  // Last occurrence of the sign before `before`, or npos.
  std::size_t sign_before(char sign, std::size_t before) const {
    const auto& list = signs_[sign == '-'];
    const auto it = std::lower_bound(list.begin(), list.end(), before);
    return it == list.begin() ? npos : *(it - 1);
  }
  // First occurrence of the sign at or after `from` (it must exist).
  std::size_t sign_from(char sign, std::size_t from) const {
    const auto& list = signs_[sign == '-'];
    return *std::lower_bound(list.begin(), list.end(), from);
  }
  std::size_t first_comma(std::size_t from) const { return first_of(commas_, from); }

  // is_exponent_sign for a range starting at `begin`. The nodes of a chain
  // inside one call argument share the range start and ask about the same
  // sign, whose walk may cross a long operand: the last answer is kept.
  bool exponent_sign_in_range(std::size_t begin, std::size_t sign) const {
    if (begin != last_begin_ || sign != last_sign_) {
      last_answer_ = is_exponent_sign(text, begin, sign);
      last_begin_ = begin;
      last_sign_ = sign;
    }
    return last_answer_;
  }
  std::size_t first_operator_or_bracket(std::size_t from) const {
    return first_of(operators_and_brackets_, from);
  }

 private:
  static std::size_t first_of(const std::vector<std::size_t>& list, std::size_t from) {
    const auto it = std::lower_bound(list.begin(), list.end(), from);
    return it == list.end() ? npos : *it;
  }

  std::vector<long> depth_key_;
  std::vector<std::size_t> partner_;
  std::vector<std::size_t> run_start_;
  std::vector<std::size_t> commas_;
  std::vector<std::size_t> operators_and_brackets_;
  std::vector<std::size_t> signs_[2];
  keyed_positions sign_candidates_[2];
  keyed_positions binary_candidates_[2];
  keyed_positions by_depth_[256];
  bool indexed_[256] = {};
  mutable std::size_t last_begin_ = npos;
  mutable std::size_t last_sign_ = npos;
  mutable bool last_answer_ = false;
};

// A range [begin, end) of an indexed text, as the parser and the scan see it.
class range {
 public:
  range(const source& src, std::size_t begin, std::size_t end)
      : src_(src), begin_(begin), end_(end), key_(src.depth_key(end)) {
    // Exponent signs were decided from the start of the text. Where a range
    // starts after a character that is neither an operator nor a bracket (a
    // comma), the decision can differ for its first operator character only,
    // the one whose walk reaches the start of the range.
    if (begin == 0 || kOperationsWithParentheses.find(src.text[begin - 1]) != npos) return;
    const std::size_t first = src.first_operator_or_bracket(begin);
    if (first >= end || !is_sign(src.text[first]) || src.depth_key(first) != key_) return;
    const bool candidate_here = !src.exponent_sign_in_range(begin, first);
    const bool candidate_there =
        contains(src.sign_candidates(src.text[first]), key_, first);
    if (candidate_here != candidate_there) {
      exception_ = first;
      exception_is_candidate_ = candidate_here;
    }
  }

  std::size_t begin() const { return begin_; }
  std::size_t end() const { return end_; }

  // The rightmost occurrence of a character other than a sign outside
  // brackets, or npos.
  std::size_t rightmost(char c) const {
    return cseval_scan::rightmost(src_.occurrences(c), key_, begin_, end_);
  }

  // The rightmost occurrence of the sign before `bound`, outside brackets,
  // that is not an exponent sign; with `binary`, one that also does not
  // follow an operator character and is not the first character. npos if none.
  std::size_t sign(char sign, std::size_t bound, bool binary) const {
    const std::size_t first = binary ? begin_ + 1 : begin_;
    const auto& list = binary ? src_.binary_candidates(sign) : src_.sign_candidates(sign);
    const std::size_t found = cseval_scan::rightmost(list, key_, first, bound);
    if (exception_ == npos || src_.text[exception_] != sign || exception_ >= bound ||
        (found != npos && found != exception_)) {
      return found;  // any other candidate lies right of the exception
    }
    const bool usable = exception_is_candidate_ &&
                        (!binary || (exception_ >= first &&
                                     kOperations.find(src_.text[exception_ - 1]) == npos));
    return usable ? exception_ : npos;
  }

 private:
  const source& src_;
  std::size_t begin_;
  std::size_t end_;
  long key_;
  std::size_t exception_ = npos;
  bool exception_is_candidate_ = false;
};

// Operator positions, relative to the start of the range, for every byte
// value: npos where a character has none (or is outside the operator set).
struct positions {
  unsigned long at[256];
  unsigned long operator[](char c) const { return at[static_cast<unsigned char>(c)]; }
};

// The operator positions of a range for the characters of `operations`: a
// character takes its rightmost occurrence outside brackets; '+' and '-'
// skip exponent signs and take the leftmost equal sign of the run of signs
// they end, the run ending at a sign character that already has a position.
// A backward walk over the range meets the two signs' first usable
// occurrences in turn; the signs that a run passes over are not met.
inline void scan_operator_positions(const source& src, const range& r,
                                    const std::string& operations, positions& out) {
  const std::string& text = src.text;
  for (auto& p : out.at) p = npos;
  bool has_sign[2] = {false, false};
  for (const char c : operations) {
    if (is_sign(c)) {
      has_sign[c == '-'] = true;
    } else {
      const std::size_t p = r.rightmost(c);
      if (p != npos) out.at[static_cast<unsigned char>(c)] = p - r.begin();
    }
  }

  std::size_t next[2] = {has_sign[0] ? r.sign('+', r.end(), false) : npos,
                         has_sign[1] ? r.sign('-', r.end(), false) : npos};
  for (int round = 0; round < 2; ++round) {
    int s;  // the sign met first: its occurrence lies further right
    if (next[0] != npos && (next[1] == npos || next[0] > next[1])) {
      s = 0;
    } else if (next[1] != npos) {
      s = 1;
    } else {
      return;
    }
    const char c = s == 0 ? '+' : '-';
    const char other = s == 0 ? '-' : '+';
    const std::size_t i = next[s];
    next[s] = npos;
    std::size_t recorded = i;
    if (i != r.begin() && !is_exponent_letter(text[i - 1])) {
      const std::size_t run_first = std::max(src.run_start(i), r.begin());
      std::size_t stop = run_first;
      if (out[other] != npos) {
        const std::size_t blocker = src.sign_before(other, i);
        if (blocker != npos && blocker >= run_first) stop = blocker + 1;
      }
      recorded = src.sign_from(c, stop);
      // The other sign's occurrence, if the run passed over it, is not met.
      if (next[1 - s] != npos && next[1 - s] > recorded) {
        next[1 - s] = r.sign(other, recorded, false);
      }
    }
    out.at[static_cast<unsigned char>(c)] = recorded - r.begin();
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
  const source src(text, operations);
  positions found;
  scan_operator_positions(src, range(src, 0, text.size()), operations, found);
  std::unordered_map<char, unsigned long> result;
  for (const char c : operations) result[c] = found[c];
  return result;
}

}  // namespace cseval_scan
