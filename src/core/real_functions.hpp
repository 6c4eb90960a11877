#pragma once

// The elementary functions of the decimal number type, computed by GNU MPFR.
// Each converts its operands with the bits that decimal_input_bits gives
// (so that the result is right for the decimal operands themselves), lets
// MPFR round the result correctly to a few bits beyond the type's digits,
// and rounds that once to the type. Correctly rounded functions make exact
// results exact: 4^0.5 is 2, not 1.999...
//
//   real_function   one function of one operand (exp, log, sqrt, asin, ...)
//   real_trigonometric   sin, cos, tan: NaN beyond kMaxTrigonometricExponent
//   real_pow        x^y with IEEE 754's special cases

#include <limits>

#include <boost/multiprecision/number.hpp>
#include <mpfr.h>

#include "core/decimal_conversion.hpp"
#include "core/library_values.hpp"
#include "core/limits.hpp"

namespace quarnel_numbers {

using mpfr_unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

namespace detail {

template <class T>
T apply_mpfr(mpfr_unary function, const decimal_fields<typename T::backend_type>& fields,
             long integer_bit_limit) {
  constexpr mpfr_prec_t result_bits = decimal_result_bits<T>();
  mpfr_value argument(decimal_input_bits(fields, result_bits, integer_bit_limit));
  decimal_to_mpfr(argument.get(), fields);
  mpfr_value result(result_bits);
  function(result.get(), argument.get(), MPFR_RNDN);
  return decimal_from_mpfr<T>(result.get());
}

}  // namespace detail

// A NaN comes back as it is, with its sign flag.
template <class T>
T real_function(mpfr_unary function, const T& x) {
  const auto fields = decimal_fields_of(x);
  if (fields.kind == decimal_class::nan) return x;
  return detail::apply_mpfr<T>(function, fields, 64);
}

// The reduction by pi/2 needs every bit of an integer argument, up to the
// bound past which it would cost more than about a second.
template <class T>
T real_trigonometric(mpfr_unary function, const T& x) {
  const auto fields = decimal_fields_of(x);
  if (fields.kind == decimal_class::nan) return x;
  if (fields.kind == decimal_class::finite && fields.limbs[0] != 0 &&
      magnitude_bits(fields) >= kMaxTrigonometricExponent) {
    return std::numeric_limits<T>::quiet_NaN();
  }
  return detail::apply_mpfr<T>(function, fields, kMaxTrigonometricExponent + 2);
}

// mpfr_pow follows IEEE 754: x^0 and 1^y are 1 even for a NaN, a negative
// base has an integer power, and any other NaN operand gives NaN, here the
// NaN operand itself. The base's error is multiplied by |y| in the result,
// so it gets the bits of y's magnitude on top of its own.
template <class T>
T real_pow(const T& x, const T& y) {
  constexpr mpfr_prec_t result_bits = decimal_result_bits<T>();
  const auto y_fields = decimal_fields_of(y);
  mpfr_value exponent(decimal_input_bits(y_fields, result_bits, 64));
  decimal_to_mpfr(exponent.get(), y_fields);
  mpfr_prec_t y_bits = 0;
  if (mpfr_regular_p(exponent.get()) && mpfr_get_exp(exponent.get()) > 0) {
    y_bits = mpfr_get_exp(exponent.get());
    if (y_bits > result_bits + 64) y_bits = result_bits + 64;
  }
  const auto x_fields = decimal_fields_of(x);
  mpfr_value base(decimal_input_bits(x_fields, result_bits + y_bits, 64));
  decimal_to_mpfr(base.get(), x_fields);
  mpfr_value result(result_bits);
  mpfr_pow(result.get(), base.get(), exponent.get(), MPFR_RNDN);
  if (mpfr_nan_p(result.get())) {
    if (boost::multiprecision::isnan(y)) return y;
    if (boost::multiprecision::isnan(x)) return x;
  }
  return decimal_from_mpfr<T>(result.get());
}

}  // namespace quarnel_numbers
