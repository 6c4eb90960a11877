#pragma once

// The power z^w of the complex number type.

#include <boost/multiprecision/number.hpp>
#include <mpc.h>
#include <mpfr.h>

#include "core/binary_conversion.hpp"
#include "core/complex_functions.hpp"
#include "core/library_values.hpp"
#include "core/limits.hpp"

namespace quarnel_numbers {

// MPC finds the exact powers itself ((-2)^2 = 4 + 0i, i^2 = -1 + 0i). A
// power whose exponent is not a real integer goes through exp(w log z), whose
// angle Im(w log z) is reduced by pi/2 like a trigonometric argument: it is
// estimated at a few bits first, and past kMaxPowerAngleExponent the result
// is NaN. |log z| is below 2^31 for every part value, so an exponent w whose
// parts are below 2^(kMaxPowerAngleExponent - 33) cannot reach the bound and
// needs no estimate.
template <class T>
T complex_pow(const T& z, const T& w) {
  constexpr mpfr_prec_t bits = binary_bits<complex_part_t<T>>();
  mpc_value base(bits);
  mpc_value exponent(bits);
  complex_to_mpc(base.get(), z);
  complex_to_mpc(exponent.get(), w);
  const bool real_integer_exponent =
      mpfr_zero_p(exponent.imag()) && mpfr_integer_p(exponent.real());
  if (!real_integer_exponent && either_part_beyond(w, kMaxPowerAngleExponent - 33) &&
      mpc_cmp_si_si(base.get(), 0, 0) != 0) {
    mpc_value angle(64);
    mpc_log(angle.get(), base.get(), MPC_RNDNN);
    mpc_mul(angle.get(), angle.get(), exponent.get(), MPC_RNDNN);
    if (mpfr_regular_p(angle.imag()) && mpfr_get_exp(angle.imag()) > kMaxPowerAngleExponent) {
      return complex_nan<T>();
    }
  }
  mpc_value result(bits);
  mpc_pow(result.get(), base.get(), exponent.get(), MPC_RNDNN);
  return complex_from_mpc<T>(result.get());
}


}  // namespace quarnel_numbers
