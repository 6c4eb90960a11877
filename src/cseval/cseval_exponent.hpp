#pragma once

#include <cstddef>
#include <string>

#include "cseval/cseval_literal.hpp"

// The binary reader of complex parts sums a literal's decimal exponent in a
// 64-bit integer without an overflow check: an exponent of 19 or more
// significant digits wraps around and reads as an unrelated power of ten
// (1e followed by 21 nines would read as 0, 1e followed by 100 nines as 0.1).
// Every such exponent means infinity or zero at any precision, and so does
// the longest one that cannot wrap, so that one is read instead.
constexpr std::size_t kMaxReadExponentDigits = 18;

inline std::string with_readable_exponent(std::string text) {
  if (!is_number_literal(text)) return text;
  const std::size_t e = text.find_first_of("eE");
  if (e == std::string::npos) return text;
  std::size_t first = e + 1;
  if (text[first] == '+' || text[first] == '-') ++first;
  const std::size_t significant = text.find_first_not_of('0', first);
  if (significant == std::string::npos || text.size() - significant <= kMaxReadExponentDigits) {
    return text;
  }
  text.replace(first, std::string::npos, kMaxReadExponentDigits, '9');
  return text;
}
