#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include <boost/config.hpp>

#include "cseval/cseval_lexical.hpp"
#include "cseval/cseval_scan_source.hpp"

// The scanner's second part (cseval_scanner.hpp says what defines it):
// ranges of an indexed text and the bracket groups around them, that is what
// lies outside brackets in a range and how enclosing groups are stripped.
namespace cseval_detail {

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

// A range [begin, end) of an indexed text, as the parser and the scan see it.
class scan_range {
 public:
  scan_range(const scan_source& src, std::size_t begin, std::size_t end)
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
        contains_at_depth(src.sign_candidates(src.text[first]), key_, first);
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
    return rightmost_at_depth(src_.occurrences(c), key_, begin_, end_);
  }

  // The rightmost occurrence of the sign before `bound`, outside brackets,
  // that is not an exponent sign; with `binary`, one that also does not
  // follow an operator character and is not the first character. npos if none.
  std::size_t sign(char sign, std::size_t bound, bool binary) const {
    const std::size_t first = binary ? begin_ + 1 : begin_;
    const auto& list = binary ? src_.binary_candidates(sign) : src_.sign_candidates(sign);
    const std::size_t found = rightmost_at_depth(list, key_, first, bound);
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
  const scan_source& src_;
  std::size_t begin_;
  std::size_t end_;
  long key_;
  std::size_t exception_ = npos;
  bool exception_is_candidate_ = false;
};

// Strips enclosing bracket groups from the range [begin, end), with the
// result of repeatedly asking symbols_outside_parentheses of the range and
// removing its first and then (if any remains) its last character while it
// answers false; its error is raised at the same step. Each step compares the
// partner of the first '(' with the end of the range: constant time.
inline void strip_enclosing_brackets(const scan_source& src, std::size_t& begin,
                                     std::size_t& end) {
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

}  // namespace cseval_detail
