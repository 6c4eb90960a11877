#pragma once

// Turning text into numbers, for both number kinds. One function a job:
//   is_number_literal   which leaf texts are numeric literals
//   shorten_exponent    keeps exponents where the library's readers cannot
//                       overflow
//   read_real           a real value text (cpp_dec_float)
//   read_complex        a complex value from the texts of its two parts (the
//                       only way one is built from text: pi, the imaginary
//                       unit, ZERO and ONE and value texts all come here)
//   read_value          a caller's value, a literal, or mp_real_24's text
//   read_values         a whole value map, in key order, before a walk
// The library's readers decide what is readable and what each text means,
// and their errors pass through unchanged; in front of them only exponents
// are shortened, and complex parts are read by MPFR, correctly rounded at any
// length.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include <boost/config.hpp>
#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/multiprecision/number.hpp>

#include "core/binary_conversion.hpp"
#include "core/number_kind.hpp"
#include "core/shown_text.hpp"

namespace cseval_detail {

// Positions of the pieces of [+-]? digits* ('.' digits*)? ([eE] [+-]? digits*)?,
// the texts the binary reader accepts besides its words for infinity and NaN,
// as far as the text follows that form: `end` is where it stops following it.
// One forward pass with no recursion, so texts of any length are split in
// linear time and constant stack.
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

// Decides numeric literals: accepts exactly the texts that std::regex_match
// accepts with kIsNumberRegex, that is
//   [+-]? ( digits+ '.'? | digits* '.' digits+ ) ( [Ee] [+-]? digits+ )?
// and nothing more: "12", "12.", "12.5" and ".5" are mantissas, ".", "" and
// a sign alone are not, and a written exponent needs a digit.
inline bool is_number_literal(const std::string& text) {
  const decimal_text d = split_decimal_text(text);
  return d.whole(text) && d.has_digits() && (!d.has_exponent || d.exponent_begin < d.exponent_end);
}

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

// Beyond every ladder type's range (decimal: 10^±67108864; binary: about
// 10^±646456993) and far from where either reader's arithmetic overflows.
constexpr std::int64_t kDecimalExponentBound = std::int64_t{1} << 30;
constexpr std::int64_t kBinaryExponentBound = 700000000;

// Exponents are summed saturated at this magnitude: anything larger is far
// beyond both bounds, and sums of it with any text length stay exact.
constexpr std::int64_t kSaturatedExponent = std::int64_t{1} << 50;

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
inline std::optional<std::string> shorten_exponent(const std::string& text, const decimal_text& d,
                                                   std::int64_t bound) {
  const std::optional<std::int64_t> lead = leading_exponent(text, d);
  if (!lead) return std::nullopt;
  if (*lead > bound) return one_with_exponent(d.negative, false, bound + 1);
  if (*lead < -bound) return one_with_exponent(d.negative, true, bound + 1);
  return text;
}

// The decimal reader's own refusal, for a text that it would refuse but that
// has to reach it with a changed exponent.
[[noreturn]] BOOST_NOINLINE inline void throw_unreadable(const std::string& text) {
  throw std::runtime_error("Unable to parse the string \"" + text + "\" as a floating point value.");
}

// A text as a real number (cpp_dec_float).
template <class T>
T read_real(const std::string& text) {
  const decimal_text d = split_decimal_text(text);
  if (d.whole(text)) {
    if (d.has_exponent) {
      // The reader refuses an exponent without digits or outside the 32-bit
      // range before it sums anything; it keeps that error.
      if (d.exponent_begin == d.exponent_end) return T(text.c_str());
      const std::int64_t written = written_exponent(text, d);
      if (written > INT_MAX || written < INT_MIN) return T(text.c_str());
    }
    const std::optional<std::string> readable = shorten_exponent(text, d, kDecimalExponentBound);
    return T(readable ? readable->c_str() : text.c_str());
  }
  // Any other text is either refused or one of the reader's own forms
  // ("inf", "nan..."). It splits off the exponent at the first 'e', else the
  // first 'E', and refuses it unless it is a 32-bit integer; only an
  // exponent far out can overflow its sums with the mantissa's length.
  std::size_t e = text.find('e');
  if (e == std::string::npos) e = text.find('E');
  if (e == std::string::npos) return T(text.c_str());
  int written = 0;
  if (!boost::conversion::try_lexical_convert(text.c_str() + e + 1, written) ||
      (written <= kDecimalExponentBound && written >= -kDecimalExponentBound)) {
    return T(text.c_str());
  }
  // Far out either way, the mantissa's value does not matter, only whether
  // the reader takes it, and it takes it or not whatever the exponent.
  const std::string moved = text.substr(0, e + 1) + (written < 0 ? "-" : "") +
                            std::to_string(kDecimalExponentBound + 1);
  try {
    return T(moved.c_str());
  } catch (const std::runtime_error&) {
    throw_unreadable(text);
  }
}

// The binary reader's words for infinity and NaN, after an optional sign.
inline bool is_special_word(const std::string& text) {
  const std::size_t start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  const std::string word = text.substr(start);
  for (const char* special :
       {"nan", "NaN", "NAN", "inf", "Inf", "INF", "infinity", "Infinity", "INFINITY"}) {
    if (word == special) return true;
  }
  return false;
}

// A text as one part of a complex number (cpp_bin_float with a precision in
// decimal digits).
template <class Part>
Part read_complex_part(const std::string& text) {
  if (is_special_word(text)) return Part(text.c_str());
  const decimal_text d = split_decimal_text(text);
  if (!d.whole(text)) {
    // Refused by the reader in any case; with a single exponent digit it
    // still stops at the same character, and cannot overflow summing them.
    if (!d.has_exponent || d.exponent_begin == d.exponent_end) return Part(text.c_str());
    return Part((text.substr(0, d.exponent_begin) + "0" + text.substr(d.exponent_end)).c_str());
  }
  const std::optional<std::string> readable = shorten_exponent(text, d, kBinaryExponentBound);
  // No nonzero digit: zero, whatever the exponent says.
  if (!readable) return Part("0");
  // The library's own reader keeps only a prefix of a long text; MPFR rounds
  // the whole of a plain literal once, ties to even.
  if (!is_number_literal(*readable)) return Part(readable->c_str());
  return quarnel_numbers::binary_from_text<Part>(readable->c_str());
}

// The real part is read before the imaginary one, each as a part of the
// complex type's own precision.
template <class T>
T read_complex(const std::string& real, const std::string& imaginary) {
  using Part = typename boost::multiprecision::component_type<T>::type;
  const Part re = read_complex_part<Part>(real);
  const Part im = read_complex_part<Part>(imaginary);
  return T(re, im);
}

// The library reads a text only up to its first NUL, so "5\0junk" would be
// taken for 5. Such a text is refused like any unreadable one, with the NUL
// shown as \0 so that the message survives C string handling.
[[noreturn]] BOOST_NOINLINE inline void throw_embedded_nul(const std::string& text) {
  throw std::runtime_error(
      (boost::format("Unable to parse the string \"%s\" as a floating point value: it contains a NUL character.") %
       shown_text(text))
          .str());
}

// A text or a double as a value of T; a complex value gets the input as its
// real part and a positive zero as its imaginary part.
template <class T>
T read_value(const std::string& text) {
  if (text.find('\0') != std::string::npos) throw_embedded_nul(text);
  if constexpr (quarnel_numbers::is_complex_v<T>) {
    return read_complex<T>(text, "0.0");
  } else {
    return read_real<T>(text);
  }
}

template <class T>
T read_value(double number) {
  if constexpr (quarnel_numbers::is_complex_v<T>) {
    using Part = typename boost::multiprecision::component_type<T>::type;
    return T(Part(number), Part("0.0"));
  } else {
    return T(number);
  }
}

// Every entry is read, in key order, before a tree is walked, so an
// unreadable value is refused before any work.
template <class T, class V>
std::map<std::string, T> read_values(const std::map<std::string, V>& variables_to_values) {
  std::map<std::string, T> numbers;
  for (const auto& entry : variables_to_values) {
    numbers.emplace_hint(numbers.end(), entry.first, read_value<T>(entry.second));
  }
  return numbers;
}

}  // namespace cseval_detail
