#pragma once

// The text of a binary part in the number library's own form, with its
// digits from MPFR. The library makes the digits by exact integer
// arithmetic whose decimal printing is quadratic in their count (several
// milliseconds at 8192 digits); MPFR gives the same correctly rounded digits
// (ties to even) in a fraction of that, and the library's own formatter
// lays them out, so the texts are the same.

#include <cstddef>
#include <ios>
#include <limits>
#include <string>

#include <boost/multiprecision/detail/number_base.hpp>
#include <mpfr.h>

#include "core/binary_conversion.hpp"
#include "core/library_values.hpp"

namespace quarnel_numbers {

// Part is number<cpp_bin_float<...>>. Fixed notation, zeros, infinities and
// NaN keep the library's str: its digit count there depends on its own
// estimate of the exponent, and those texts are short or cheap.
template <class Part>
std::string binary_part_text(const Part& part, std::streamsize digits, std::ios_base::fmtflags flags) {
  using Backend = typename Part::backend_type;
  const bool scientific = (flags & std::ios_base::scientific) == std::ios_base::scientific;
  const bool fixed = !scientific && (flags & std::ios_base::fixed);
  if (fixed || part.backend().exponent() > Backend::max_exponent) return part.str(digits, flags);
  if (digits == 0) digits = std::numeric_limits<Part>::max_digits10;
  const std::size_t wanted = static_cast<std::size_t>(digits) + (scientific ? 1 : 0);
  mpfr_value value(binary_bits<Part>());
  binary_to_mpfr(value.get(), part);
  std::string text(wanted + 2, '\0');
  mpfr_exp_t exponent = 0;
  mpfr_get_str(&text[0], &exponent, 10, wanted, value.get(), MPFR_RNDN);
  text.resize(text.find('\0'));
  boost::multiprecision::detail::format_float_string(text, static_cast<boost::intmax_t>(exponent) - 1,
                                                     static_cast<boost::intmax_t>(digits), flags, false);
  return text;
}

}  // namespace quarnel_numbers
