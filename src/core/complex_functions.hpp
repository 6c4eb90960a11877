#pragma once

// The elementary functions of the complex number type: every part correctly
// rounded to the part type's bits, exact conversions both ways, and the
// principal values, branch cuts and signed zeros of the C99 standard's
// annex G (log(2-0i) = log 2 - 0i, sqrt(-4-0i) = -2i).
//
//   complex_function        one function of one operand, by MPC
//   is_within_a_bit_of_odd_series   whether sin, tan, asin, atan of z are z
//   complex_exp             exp, by MPFR's exp and sine and cosine
//   complex_abs             the modulus, with a +0 imaginary part
//
// sin, cos and tan are in complex_trigonometric_functions.hpp, asin, acos
// and atan in complex_inverse_functions.hpp, log in complex_logarithm.hpp,
// z^w in complex_power.hpp.
//
// MPC serves sqrt, abs, exp of infinite or NaN parts, and its own log, asin,
// ... where they are quick. Its exp takes twice as long as MPFR's pieces at
// the top of the ladder (1/3 s where e^x leaves the range beside a tiny y);
// its sin, tan, asin and atan of a tiny z work at a precision growing with
// the exponent (atan(x + xi): 3 s at x = 1e-4000, no end at 1e-10000).

#include <limits>

#include <boost/multiprecision/number.hpp>
#include <mpc.h>
#include <mpfr.h>

#include "core/binary_conversion.hpp"
#include "core/complex_rounding.hpp"
#include "core/library_values.hpp"
#include "core/limits.hpp"

namespace quarnel_numbers {

using mpc_unary = int (*)(mpc_ptr, mpc_srcptr, mpc_rnd_t);

template <class T>
T complex_nan() {
  const complex_part_t<T> nan = std::numeric_limits<complex_part_t<T>>::quiet_NaN();
  return T(nan, nan);
}

// True when a finite nonzero part is 2^limit or more in magnitude (its
// exponent field is floor(log2 |part|)).
template <class Part>
bool beyond_exponent(const Part& part, long limit) {
  return boost::multiprecision::isfinite(part) &&
         part.backend().exponent() != Part::backend_type::exponent_zero &&
         part.backend().exponent() >= limit;
}

template <class T>
T complex_function(mpc_unary function, const T& z) {
  constexpr mpfr_prec_t bits = binary_bits<complex_part_t<T>>();
  mpc_value argument(bits);
  complex_to_mpc(argument.get(), z);
  mpc_value result(bits);
  function(result.get(), argument.get(), MPC_RNDNN);
  return complex_from_mpc<T>(result.get());
}

// sin, tan, asin and atan of z are z + O(z^3): for |z| below
// 2^-(bits/2 + 32) the cube lies more than 2^-(bits + 64) below each part
// (zero parts, of either sign, stay as they are), so z itself is each part
// to within its last bit.
template <class T>
bool is_within_a_bit_of_odd_series(const T& z) {
  using Backend = typename complex_part_t<T>::backend_type;
  constexpr long limit = -(static_cast<long>(Backend::bit_count) / 2 + 32);
  bool nonzero = false;
  for (const auto& part : {z.real(), z.imag()}) {
    if (part.backend().exponent() == Backend::exponent_zero) continue;
    if (!boost::multiprecision::isfinite(part) || part.backend().exponent() >= limit) return false;
    nonzero = true;
  }
  return nonzero;
}

// exp(x + iy) = e^x (cos y + i sin y) for finite parts. Where e^x leaves
// even MPFR's range it is +inf or +0, and the products give the infinities
// and zeros the range forces, with the signs of cos y and sin y; a zero y
// gives e^x +- 0i as annex G has it (exp(x - 0i) = e^x - 0i), where inf * 0
// would be NaN.
template <class T>
T complex_exp(const T& z) {
  using Part = complex_part_t<T>;
  if (beyond_exponent(z.imag(), kMaxTrigonometricExponent)) return complex_nan<T>();
  constexpr mpfr_prec_t bits = binary_bits<Part>();
  if (!boost::multiprecision::isfinite(z.real()) || !boost::multiprecision::isfinite(z.imag())) {
    return complex_function(mpc_exp, z);
  }
  const complex_parts_in_mpfr<T> parts(z);
  mpfr_srcptr x = parts.x.get();
  mpfr_srcptr y = parts.y.get();
  if (mpfr_zero_p(y)) {
    mpfr_value re(bits);
    mpfr_exp(re.get(), x, MPFR_RNDN);
    return T(binary_from_mpfr<Part>(re.get()), z.imag());
  }
  // Each product of two values within u/2 is within 1.5 u + u^2/4, and its
  // own rounding brings that below 2 u: one bit lost.
  return complex_from_parts<T>([&](mpfr_ptr re, mpfr_ptr im) {
    const mpfr_prec_t work = mpfr_get_prec(re);
    mpfr_value scale(work), cosine(work), sine(work);
    mpfr_exp(scale.get(), x, MPFR_RNDN);
    mpfr_sin_cos(sine.get(), cosine.get(), y, MPFR_RNDN);
    mpfr_mul(re, scale.get(), cosine.get(), MPFR_RNDN);
    mpfr_mul(im, scale.get(), sine.get(), MPFR_RNDN);
    return mpfr_prec_t(1);
  });
}

// A modulus that is infinite, from an infinite part or beyond the part
// type's range, is left to the number library's abs, which raises
// std::overflow_error there.
template <class T>
T complex_abs(const T& z) {
  using Part = complex_part_t<T>;
  constexpr mpfr_prec_t bits = binary_bits<Part>();
  mpc_value argument(bits);
  complex_to_mpc(argument.get(), z);
  mpfr_value modulus(bits);
  mpc_abs(modulus.get(), argument.get(), MPFR_RNDN);
  const Part result = binary_from_mpfr<Part>(modulus.get());
  if (boost::multiprecision::isinf(result)) return T(abs(z));
  return T(result, Part(0));
}

}  // namespace quarnel_numbers
