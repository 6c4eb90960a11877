#pragma once

#include <cstddef>
#include <string>

// Decides numeric literals: accepts exactly the texts that std::regex_match
// accepts with kIsNumberRegex, that is
//   [+-]? ( digits+ '.'? | digits* '.' digits+ ) ( [Ee] [+-]? digits+ )?
// and nothing more. One forward pass with no recursion, so literals of any
// length are decided in linear time and constant stack.
inline bool is_number_literal(const std::string& text) {
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const std::size_t n = text.size();
  std::size_t i = 0;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;

  std::size_t integer_digits = 0;
  while (i < n && is_digit(text[i])) ++i, ++integer_digits;
  std::size_t fraction_digits = 0;
  bool point = false;
  if (i < n && text[i] == '.') {
    point = true;
    ++i;
    while (i < n && is_digit(text[i])) ++i, ++fraction_digits;
  }
  // "12", "12.", "12.5" and ".5" are mantissas; ".", "" and a sign alone are not.
  if (integer_digits == 0 && !(point && fraction_digits > 0)) return false;

  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < n && is_digit(text[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == n;
}
