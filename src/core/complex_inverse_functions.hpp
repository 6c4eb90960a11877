#pragma once

// The inverse trigonometric functions of the complex number type: asin,
// acos and atan.

#include <boost/multiprecision/number.hpp>
#include <mpc.h>
#include <mpfr.h>

#include "core/binary_conversion.hpp"
#include "core/complex_functions.hpp"
#include "core/library_values.hpp"
#include "core/limits.hpp"

namespace quarnel_numbers {

// asin, acos and atan of parts beyond kMaxInverseExponent give NaN.
template <class T>
T complex_inverse(mpc_unary function, const T& z) {
  if (either_part_beyond(z, kMaxInverseExponent)) return complex_nan<T>();
  return complex_function(function, z);
}

// MPC 1.3.1's asin and acos never finish (they double their precision until
// memory runs out) where Re(1 - z^2) is exactly 0 off the real axis, on the
// hyperbola x^2 - y^2 = 1 through 1.25 + 0.75i. The functions are analytic
// there, so such an argument is moved outwards by |x| 2^-(2 bits + 8),
// held at more bits than the result, which changes the result by far less
// than its last bit and keeps the argument on its side of every cut.
template <class T>
T complex_inverse_sine(mpc_unary function, const T& z) {
  if (either_part_beyond(z, kMaxInverseExponent)) return complex_nan<T>();
  constexpr mpfr_prec_t bits = binary_bits<complex_part_t<T>>();
  constexpr mpfr_prec_t wide = 3 * bits + 16;
  mpc_value argument(wide);
  complex_to_mpc(argument.get(), z);
  if (mpfr_regular_p(argument.real()) && mpfr_regular_p(argument.imag())) {
    mpfr_value x_squared(2 * bits), y_squared(2 * bits), difference(2 * bits + 2);
    mpfr_sqr(x_squared.get(), argument.real(), MPFR_RNDN);
    mpfr_sqr(y_squared.get(), argument.imag(), MPFR_RNDN);
    const int inexact = mpfr_sub(difference.get(), x_squared.get(), y_squared.get(), MPFR_RNDN);
    if (inexact == 0 && mpfr_cmp_ui(difference.get(), 1) == 0) {
      mpfr_value factor(wide);
      mpfr_set_ui_2exp(factor.get(), 1, -(2 * bits + 8), MPFR_RNDN);
      mpfr_add_ui(factor.get(), factor.get(), 1, MPFR_RNDN);
      mpfr_mul(argument.real(), argument.real(), factor.get(), MPFR_RNDN);
    }
  }
  mpc_value result(bits);
  function(result.get(), argument.get(), MPC_RNDNN);
  return complex_from_mpc<T>(result.get());
}


}  // namespace quarnel_numbers
