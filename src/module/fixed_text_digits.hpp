#pragma once

#include <algorithm>
#include <cmath>
#include <ios>
#include <limits>
#include <type_traits>

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_dec_float.hpp>
#include <boost/multiprecision/number.hpp>

// How long a text in fixed notation would be, worked out from the value's
// exponent without writing it. Follows what the library's str does for each
// of the two number kinds.

// The decimal exponent of the leading digit of a finite non-zero value.
template <unsigned D, class E, class A, boost::multiprecision::expression_template_option ET>
long long decimal_order(
    const boost::multiprecision::number<boost::multiprecision::cpp_dec_float<D, E, A>, ET>& x) {
  return x.backend().order();
}

// A binary value knows only its power of two; the decimal exponent follows
// from the leading bits, read as a long double in [1, 2).
template <unsigned D, boost::multiprecision::backends::digit_base_type B, class A, class E, E MinE,
          E MaxE, boost::multiprecision::expression_template_option ET>
long long decimal_order(
    const boost::multiprecision::number<boost::multiprecision::cpp_bin_float<D, B, A, E, MinE, MaxE>,
                                        ET>& x) {
  const auto power_of_two = x.backend().exponent();
  const std::decay_t<decltype(x)> leading = ldexp(abs(x), -power_of_two);
  const auto mantissa = leading.template convert_to<long double>();
  const long double order = std::log10(mantissa) + power_of_two * 0.301029995663981195213738894724493L;
  auto whole = static_cast<long long>(std::floor(order));
  // Just below a power of ten the library's rounding can carry into one more
  // digit than the value has; counting it errs on the side of the bound.
  if (order - whole > 1 - 1e-9L) ++whole;
  return whole;
}

// The digits after the point that fixed notation writes for a value of the
// given decimal order (0 for a zero). A decimal value writes `digits` of
// them; for a `digits` of 0, what its digit elements hold (8 digits each)
// from the leading one on, the leading element holding 1 + order % 8 digits,
// or its full width below one.
template <unsigned D, class E, class A, boost::multiprecision::expression_template_option ET>
long long fraction_digits(
    const boost::multiprecision::number<boost::multiprecision::cpp_dec_float<D, E, A>, ET>& x,
    long long order, long digits, std::ios_base::fmtflags) {
  using Limits = std::numeric_limits<std::decay_t<decltype(x)>>;
  if (digits > 0) return digits;
  if (order < 0) return Limits::max_digits10;
  return std::max(Limits::max_digits10 - 7 + order % 8, 16LL);
}

// A binary part writes `digits` of them, its max_digits10 for a `digits` of
// 0. With the scientific bit set as well it rounds as scientific notation
// does, to one digit more than that, and still writes the point in place: a
// value below one gets its leading zeros on top.
template <unsigned D, boost::multiprecision::backends::digit_base_type B, class A, class E, E MinE,
          E MaxE, boost::multiprecision::expression_template_option ET>
long long fraction_digits(
    const boost::multiprecision::number<boost::multiprecision::cpp_bin_float<D, B, A, E, MinE, MaxE>,
                                        ET>& x,
    long long order, long digits, std::ios_base::fmtflags flags) {
  const long long after =
      digits > 0 ? digits : std::numeric_limits<std::decay_t<decltype(x)>>::max_digits10;
  return (flags & std::ios_base::scientific) && order < 0 ? after - order : after;
}

// How many digits `str(digits, flags)` writes for a real number or complex
// part when the flags ask for fixed notation: every digit before the point,
// then those after it. The lone zero before the point of a value below one
// is not counted; a rounding that carries into one more digit (9.99 written
// with one decimal is 10.0) is.
template <class Number>
long long fixed_text_digits(const Number& x, long digits, std::ios_base::fmtflags flags) {
  if (!(boost::multiprecision::isfinite)(x)) return 0;
  if (x.is_zero()) return fraction_digits(x, 0, digits, flags);
  const long long order = decimal_order(x);
  return std::max(order + 1, 0LL) + fraction_digits(x, order, digits, flags);
}
