#pragma once

// Reading a text as a real number (cpp_dec_float). The library's reader
// decides what is readable and what each text means; in front of it only the
// exponent is kept where the reader's 32-bit sums cannot overflow.

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <boost/config.hpp>
#include <boost/lexical_cast.hpp>

#include "cseval/cseval_exponent.hpp"

namespace cseval_decimal_reading {

// The decimal reader's own refusal, for a text that it would refuse but that
// has to reach it with a changed exponent.
[[noreturn]] BOOST_NOINLINE inline void throw_unreadable(const std::string& text) {
  throw std::runtime_error("Unable to parse the string \"" + text + "\" as a floating point value.");
}

template <class T>
T read_decimal(const std::string& text) {
  using namespace cseval_exponent;
  const decimal_text d = split_decimal_text(text);
  if (d.whole(text)) {
    if (d.has_exponent) {
      // The reader refuses an exponent without digits or outside the 32-bit
      // range before it sums anything; it keeps that error.
      if (d.exponent_begin == d.exponent_end) return T(text.c_str());
      const std::int64_t written = written_exponent(text, d);
      if (written > INT_MAX || written < INT_MIN) return T(text.c_str());
    }
    const std::optional<std::string> readable = beyond_bound(text, d, kDecimalExponentBound);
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

}  // namespace cseval_decimal_reading
