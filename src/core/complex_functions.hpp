#pragma once

// The elementary functions of the complex number type, computed by GNU MPC:
// every part correctly rounded to the part type's bits, exact conversions
// both ways, and the principal values, branch cuts and signed zeros of the
// C99 standard's annex G (log(2-0i) = log 2 - 0i, sqrt(-4-0i) = -2i).
//
//   complex_function        one function of one operand (log, sqrt, asin, ...)
//   complex_trigonometric   sin, cos, tan: NaN once the real part, which is
//                           reduced by pi/2, passes kMaxTrigonometricExponent
//   is_within_a_bit_of_odd_series   whether sin, tan, asin, atan of z are z
//   complex_inverse         atan: NaN beyond kMaxInverseExponent
//   complex_inverse_sine    asin, acos, clear of a fault of MPC 1.3.1
//   complex_tan             tan, by MPFR away from the real axis
//   complex_exp             exp, by MPFR's exp and sine and cosine
//   complex_pow             z^w, exact where the power is
//   complex_abs             the modulus as a real part

#include <limits>

#include <boost/multiprecision/number.hpp>
#include <mpc.h>
#include <mpfr.h>

#include "core/binary_conversion.hpp"
#include "core/library_values.hpp"
#include "core/limits.hpp"

namespace quarnel_numbers {

using mpc_unary = int (*)(mpc_ptr, mpc_srcptr, mpc_rnd_t);

template <class T>
using complex_part_t = typename boost::multiprecision::component_type<T>::type;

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
bool either_part_beyond(const T& z, long limit) {
  return beyond_exponent(z.real(), limit) || beyond_exponent(z.imag(), limit);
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

// True when a finite part is too large to reduce by pi/2 within the bound.
template <class Part>
bool beyond_reduction(const Part& part) {
  return beyond_exponent(part, kMaxTrigonometricExponent);
}

// sin, tan, asin and atan of z are z + O(z^3): for |z| below
// 2^-(bits/2 + 32) the cube lies more than 2^-(bits + 64) below each part
// (zero parts, of either sign, stay as they are), so z itself is each part
// to within its last bit. MPC would round the z^3 term into the result at a
// working precision that grows with the exponent: atan(x + xi) takes 3 s at
// x = 1e-4000 and does not finish at 1e-10000.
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

// asin, acos and atan of parts beyond kMaxInverseExponent give NaN.
template <class T>
T complex_inverse(mpc_unary function, const T& z) {
  if (either_part_beyond(z, kMaxInverseExponent)) return complex_nan<T>();
  return complex_function(function, z);
}

template <class T>
T complex_trigonometric(mpc_unary function, const T& z) {
  if (beyond_reduction(z.real())) return complex_nan<T>();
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

// MPC's tan rounds the real part, about e^(-2|y|), correctly, at a cost
// that grows with |y|^2 (a second at |y| = 1e5, minutes beyond). Off the
// axis by 2^10 or more the sum below has no cancellation, so at 64 guard
// bits each part is within an ulp:
//   tan(x + iy) = (sin 2x + i sinh 2y) / (cos 2x + cosh 2y).
// Where cosh 2y leaves even MPFR's range the real part has underflowed long
// before (to a zero of sin 2x's sign) and the imaginary part is sign(y).
template <class T>
T complex_tan(const T& z) {
  using Part = complex_part_t<T>;
  if (beyond_reduction(z.real())) return complex_nan<T>();
  const bool far = boost::multiprecision::isfinite(z.real()) && beyond_exponent(z.imag(), 10);
  if (!far) return complex_function(mpc_tan, z);
  constexpr mpfr_prec_t bits = binary_bits<Part>();
  constexpr mpfr_prec_t work = bits + 64;
  mpfr_value x(bits), y(bits), sine(work), cosine(work), sinh(work), cosh(work);
  binary_to_mpfr(x.get(), z.real());
  binary_to_mpfr(y.get(), z.imag());
  mpfr_mul_2ui(x.get(), x.get(), 1, MPFR_RNDN);
  mpfr_mul_2ui(y.get(), y.get(), 1, MPFR_RNDN);
  mpfr_sin_cos(sine.get(), cosine.get(), x.get(), MPFR_RNDN);
  mpfr_sinh_cosh(sinh.get(), cosh.get(), y.get(), MPFR_RNDN);
  mpfr_value re(bits), im(bits);
  if (mpfr_inf_p(cosh.get())) {
    mpfr_set_zero(re.get(), mpfr_signbit(sine.get()) ? -1 : 1);
    mpfr_set_si(im.get(), mpfr_signbit(y.get()) ? -1 : 1, MPFR_RNDN);
  } else {
    mpfr_add(cosh.get(), cosh.get(), cosine.get(), MPFR_RNDN);
    mpfr_div(re.get(), sine.get(), cosh.get(), MPFR_RNDN);
    mpfr_div(im.get(), sinh.get(), cosh.get(), MPFR_RNDN);
  }
  return T(binary_from_mpfr<Part>(re.get()), binary_from_mpfr<Part>(im.get()));
}

// exp(x + iy) = e^x (cos y + i sin y). MPC's own exp spends about twice as
// long as one real exp and one sine-and-cosine at the top of the ladder, so
// for finite parts of moderate size the products are formed here at 64
// guard bits, which keeps each part within an ulp; zero parts come out as
// annex G has them (exp(x - 0i) = e^x - 0i). Infinities, NaN and parts so
// large that e^x leaves even MPFR's range go to MPC.
template <class T>
T complex_exp(const T& z) {
  using Part = complex_part_t<T>;
  if (beyond_reduction(z.imag())) return complex_nan<T>();
  constexpr mpfr_prec_t bits = binary_bits<Part>();
  const bool moderate = boost::multiprecision::isfinite(z.real()) && boost::multiprecision::isfinite(z.imag()) &&
                        !beyond_exponent(z.real(), 40);
  if (!moderate) return complex_function(mpc_exp, z);
  constexpr mpfr_prec_t work = bits + 64;
  mpfr_value x(bits), y(bits), scale(work), cosine(work), sine(work);
  binary_to_mpfr(x.get(), z.real());
  binary_to_mpfr(y.get(), z.imag());
  mpfr_exp(scale.get(), x.get(), MPFR_RNDN);
  mpfr_sin_cos(sine.get(), cosine.get(), y.get(), MPFR_RNDN);
  mpfr_value re(bits), im(bits);
  mpfr_mul(re.get(), scale.get(), cosine.get(), MPFR_RNDN);
  mpfr_mul(im.get(), scale.get(), sine.get(), MPFR_RNDN);
  return T(binary_from_mpfr<Part>(re.get()), binary_from_mpfr<Part>(im.get()));
}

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

// The modulus, as a complex value with a +0 imaginary part. A modulus that
// is infinite, from an infinite part or beyond the part type's range, is
// left to the number library's abs, which raises std::overflow_error there.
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
