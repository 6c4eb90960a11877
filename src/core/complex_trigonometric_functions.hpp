#pragma once

// sin, cos and tan of the complex number type.

#include <boost/multiprecision/number.hpp>
#include <mpc.h>
#include <mpfr.h>

#include "core/binary_conversion.hpp"
#include "core/complex_functions.hpp"
#include "core/library_values.hpp"
#include "core/limits.hpp"

namespace quarnel_numbers {

// True when a finite part is too large to reduce by pi/2 within the bound.
template <class Part>
bool beyond_reduction(const Part& part) {
  return beyond_exponent(part, kMaxTrigonometricExponent);
}

template <class T>
T complex_trigonometric(mpc_unary function, const T& z) {
  if (beyond_reduction(z.real())) return complex_nan<T>();
  return complex_function(function, z);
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


}  // namespace quarnel_numbers
