#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <boost/config.hpp>

#include "cseval/cseval_lexical.hpp"

// The scanner's first part (cseval_scanner.hpp says what defines it):
// source indexing. One pass over an expression text records, per bracket
// depth, where each operator character stands, so that later questions about
// a range of the text are binary searches, not walks over the range.
namespace cseval_detail {

constexpr std::size_t npos = std::string::npos;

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
inline std::size_t rightmost_at_depth(const keyed_positions& list, long key, std::size_t begin,
                                      std::size_t bound) {
  auto it = std::lower_bound(list.begin(), list.end(), std::make_pair(key, bound));
  if (it == list.begin()) return npos;
  --it;
  return it->first == key && it->second >= begin ? it->second : npos;
}

inline bool contains_at_depth(const keyed_positions& list, long key, std::size_t position) {
  return std::binary_search(list.begin(), list.end(), std::make_pair(key, position));
}

// One text, indexed for the operator characters of one set.
class scan_source {
 public:
  scan_source(const std::string& text, const std::string& operations)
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

}  // namespace cseval_detail
