#pragma once

// The shape of a decimal number text and the guard that keeps exponents out
// of the range where the library's readers overflow.
//
// Both readers add the position of the point to the written exponent in
// fixed-width integers without an overflow check: the decimal reader in the
// 32-bit exponent of the number (.7e-2147483648 wraps round to a huge
// positive exponent and reads as infinity), the binary reader in 64 bits,
// with an error counter of its power computation that overflows already for
// exponents of about fifteen digits. A number whose leading digit lies far
// beyond the range of every ladder type means infinity or zero whatever its
// other digits are, so such a text is handed over as a one with an exponent
// just far enough out to mean the same, and close enough in that the
// reader's own sums stay small.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace cseval_exponent {

// Beyond every ladder type's range (decimal: 10^±67108864; binary: about
// 10^±646456993) and far from where either reader's arithmetic overflows.
constexpr std::int64_t kDecimalExponentBound = std::int64_t{1} << 30;
constexpr std::int64_t kBinaryExponentBound = 700000000;

// Exponents are summed saturated at this magnitude: anything larger is far
// beyond both bounds, and sums of it with any text length stay exact.
constexpr std::int64_t kSaturatedExponent = std::int64_t{1} << 50;

// Positions of the pieces of [+-]? digits* ('.' digits*)? ([eE] [+-]? digits*)?,
// the texts the binary reader accepts besides its words for infinity and NaN,
// as far as the text follows that form: `end` is where it stops following it.
struct decimal_text {
  bool negative = false;
  std::size_t integer_begin = 0, integer_end = 0;
  std::size_t fraction_begin = 0, fraction_end = 0;
  bool has_exponent = false;
  bool exponent_negative = false;
  std::size_t exponent_begin = 0, exponent_end = 0;
  std::size_t end = 0;

  bool whole(const std::string& text) const { return end == text.size(); }
  bool has_digits() const { return integer_begin < integer_end || fraction_begin < fraction_end; }
};

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

inline decimal_text split_decimal_text(const std::string& text) {
  decimal_text d;
  const std::size_t n = text.size();
  std::size_t i = 0;
  if (i < n && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  d.integer_begin = i;
  while (i < n && is_digit(text[i])) ++i;
  d.integer_end = i;
  if (i < n && text[i] == '.') ++i;
  d.fraction_begin = i;
  while (i < n && is_digit(text[i])) ++i;
  d.fraction_end = i;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    d.has_exponent = true;
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) d.exponent_negative = text[i++] == '-';
    d.exponent_begin = i;
    while (i < n && is_digit(text[i])) ++i;
    d.exponent_end = i;
  }
  d.end = i;
  return d;
}

// The written exponent, saturated at ±kSaturatedExponent.
inline std::int64_t written_exponent(const std::string& text, const decimal_text& d) {
  if (!d.has_exponent) return 0;
  std::int64_t value = 0;
  for (std::size_t i = d.exponent_begin; i < d.exponent_end; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value >= kSaturatedExponent) {
      value = kSaturatedExponent;
      break;
    }
  }
  return d.exponent_negative ? -value : value;
}

// The power of ten of the leading nonzero digit (1 for 12.5, -2 for .07e0,
// 2147483647 for .7e2147483648), or nothing when every digit is zero.
inline std::optional<std::int64_t> leading_exponent(const std::string& text, const decimal_text& d) {
  const std::int64_t exponent = written_exponent(text, d);
  for (std::size_t i = d.integer_begin; i < d.integer_end; ++i) {
    if (text[i] != '0') return exponent + static_cast<std::int64_t>(d.integer_end - i - 1);
  }
  for (std::size_t i = d.fraction_begin; i < d.fraction_end; ++i) {
    if (text[i] != '0') return exponent - static_cast<std::int64_t>(i - d.fraction_begin + 1);
  }
  return std::nullopt;
}

// "1" with the text's sign and an exponent of the given magnitude and sign.
inline std::string one_with_exponent(bool negative, bool exponent_negative, std::int64_t magnitude) {
  return std::string(negative ? "-" : "") + "1e" + (exponent_negative ? "-" : "") +
         std::to_string(magnitude);
}

// The text itself when its leading digit lies within ±bound, otherwise the
// one with the same sign just beyond the bound on the same side; nothing for
// a text without a nonzero digit.
inline std::optional<std::string> beyond_bound(const std::string& text, const decimal_text& d,
                                               std::int64_t bound) {
  const std::optional<std::int64_t> lead = leading_exponent(text, d);
  if (!lead) return std::nullopt;
  if (*lead > bound) return one_with_exponent(d.negative, false, bound + 1);
  if (*lead < -bound) return one_with_exponent(d.negative, true, bound + 1);
  return text;
}

}  // namespace cseval_exponent
