#pragma once

#include <algorithm>
#include <ios>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <boost/format.hpp>
#include <boost/multiprecision/number.hpp>

#include "core/binary_text.hpp"
#include "core/limits.hpp"
#include "core/number_kind.hpp"
#include "module/fixed_text_digits.hpp"

// The library's str loops forever, overflows a heap buffer or overflows its
// own integer arithmetic on negative or huge digit counts, and its binary
// conversion grows quadratically with the count; every text request passes
// its count through here before anything else happens.
inline void check_digits(long digits) {
  if (digits < 0 || digits > kMaxDigits) {
    throw std::invalid_argument(
        (boost::format("The requested number of digits %s is outside the allowed range 0 to %s") %
         digits % kMaxDigits)
            .str());
  }
}

// Format flags cross the Python boundary as unsigned int. libstdc++ makes the
// stream flag type an enumeration whose values span int only, so the bits go
// through its underlying type instead of being cast to it directly.
template <class Flags, bool = std::is_enum<Flags>::value>
struct FlagBits {
  using type = std::underlying_type_t<Flags>;
};
template <class Flags>
struct FlagBits<Flags, false> {
  using type = Flags;
};

inline std::ios_base::fmtflags to_fmtflags(unsigned format) {
  using Bits = FlagBits<std::ios_base::fmtflags>::type;
  return static_cast<std::ios_base::fmtflags>(static_cast<Bits>(format));
}

// Fixed notation writes every digit before the point, however many the
// value's exponent asks for (1e60000000 would make a 60 MB text, and a
// binary part costs time quadratic in them), and with the scientific bit
// also set a binary part writes every leading zero of a tiny value, while the
// range check of check_digits bounds only `digits`. General and scientific notation
// write at most `digits` significant digits (the full precision for 0), which
// check_digits already bounds. Runs before any text is built; a complex
// number is refused when either part would be too long.
template <class Number>
void check_text_digits(const Number& x, long digits, unsigned format) {
  const auto flags = to_fmtflags(format);
  if (!(flags & std::ios_base::fixed)) return;
  long long needed;
  if constexpr (quarnel_numbers::is_complex_v<Number>) {
    needed = std::max(fixed_text_digits(x.real(), digits, flags),
                      fixed_text_digits(x.imag(), digits, flags));
  } else {
    needed = fixed_text_digits(x, digits, flags);
  }
  if (needed > kMaxDigits) {
    throw std::invalid_argument(
        (boost::format("The result text would need %s digits, more than the allowed maximum %s") %
         needed % kMaxDigits)
            .str());
  }
}

// A number, a complex part or a whole complex number in the library's own
// text form.
template <class Number>
std::string number_text(const Number& x, long digits, unsigned format) {
  check_text_digits(x, digits, format);
  if constexpr (quarnel_numbers::is_binary_part_v<Number>) {
    return quarnel_numbers::binary_part_text(x, digits, to_fmtflags(format));
  } else {
    return x.str(digits, to_fmtflags(format));
  }
}

// The text of a computed value: a real one as its own text, a complex one as
// "re+i*(im)" whatever the object's unit, both parts always written.
template <class Number>
std::string value_text(const Number& x, long digits, unsigned format) {
  if constexpr (quarnel_numbers::is_complex_v<Number>) {
    check_text_digits(x, digits, format);
    return number_text(x.real(), digits, format) + "+i*(" + number_text(x.imag(), digits, format) +
           ")";
  } else {
    return number_text(x, digits, format);
  }
}
