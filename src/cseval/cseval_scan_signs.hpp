#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>

#include "cseval/cseval_scan_ranges.hpp"
#include "cseval/cseval_scan_source.hpp"

// The scanner's last part (cseval_scanner.hpp says what defines it): the
// operator position of each character of an operator set in a range, where
// '+' and '-' need more than the rightmost occurrence (exponent signs and
// runs of signs).
namespace cseval_detail {

// Operator positions, relative to the start of the range, for every byte
// value: npos where a character has none (or is outside the operator set).
struct operator_position_table {
  unsigned long at[256];
  unsigned long operator[](char c) const { return at[static_cast<unsigned char>(c)]; }
};

// The operator positions of a range for the characters of `operations`: a
// character takes its rightmost occurrence outside brackets; '+' and '-'
// skip exponent signs and take the leftmost equal sign of the run of signs
// they end, the run ending at a sign character that already has a position.
// A backward walk over the range meets the two signs' first usable
// occurrences in turn; the signs that a run passes over are not met.
inline void scan_operator_positions(const scan_source& src, const scan_range& r,
                                    const std::string& operations,
                                    operator_position_table& out) {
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

inline std::unordered_map<char, unsigned long> operator_positions(const std::string& text,
                                                                  const std::string& operations) {
  const scan_source src(text, operations);
  operator_position_table found;
  scan_operator_positions(src, scan_range(src, 0, text.size()), operations, found);
  std::unordered_map<char, unsigned long> result;
  for (const char c : operations) result[c] = found[c];
  return result;
}

}  // namespace cseval_detail
