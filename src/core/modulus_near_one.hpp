#pragma once

// Sums of 1 and the squares of the parts of z = x + iy, exact before their
// one rounding, and log |z| from them. Next to the unit circle (and, for
// 1 - x^2 + y^2, next to the hyperbola x^2 - y^2 = 1) the sum cancels, and a
// rounded square would lose it whole.
//
//   one_plus_signed_squares    1 +- x^2 +- y^2, one rounding
//   modulus_squared_minus_one  |z|^2 - 1, one rounding
//   next_to_unit_circle        whether ||z|^2 - 1| is below 2^-k
//   log_modulus                log |z|, within 2^(2-p) of itself relatively

#include <algorithm>
#include <cmath>

#include <mpfr.h>

#include "core/library_values.hpp"

namespace quarnel_numbers {

// 1 + x_sign x^2 + y_sign y^2 (signs +-1), rounded once to PREC(out): the
// squares are exact at twice the parts' bits, and mpfr_sum rounds the exact
// sum at a cost that does not depend on the terms' exponents.
inline void one_plus_signed_squares(mpfr_ptr out, mpfr_srcptr x, int x_sign, mpfr_srcptr y, int y_sign) {
  const mpfr_prec_t twice = 2 * std::max(mpfr_get_prec(x), mpfr_get_prec(y));
  mpfr_value one(2), x_squared(twice), y_squared(twice);
  mpfr_set_ui(one.get(), 1, MPFR_RNDN);
  mpfr_sqr(x_squared.get(), x, MPFR_RNDN);
  mpfr_sqr(y_squared.get(), y, MPFR_RNDN);
  if (x_sign < 0) mpfr_neg(x_squared.get(), x_squared.get(), MPFR_RNDN);
  if (y_sign < 0) mpfr_neg(y_squared.get(), y_squared.get(), MPFR_RNDN);
  mpfr_ptr terms[3] = {one.get(), x_squared.get(), y_squared.get()};
  mpfr_sum(out, terms, 3, MPFR_RNDN);
}

// |z|^2 - 1 = -(1 - x^2 - y^2): rounding to nearest is symmetric, so the
// negation keeps the one rounding. +0 exactly when |z| = 1.
inline void modulus_squared_minus_one(mpfr_ptr out, mpfr_srcptr x, mpfr_srcptr y) {
  one_plus_signed_squares(out, x, -1, y, -1);
  mpfr_neg(out, out, MPFR_RNDN);
  if (mpfr_zero_p(out)) mpfr_set_zero(out, 1);
}

// Whether |z|^2 - 1 is nonzero and below 2^-k in magnitude (z finite,
// k >= 2): only max(|x|, |y|) in [1/2, 2) can hold it. There the parts as
// doubles give |z|^2 - 1 within 2^-48, which settles every z but those within
// 2^-40 of the circle or of the bound; one rounding to 32 bits tells for them.
inline bool next_to_unit_circle(mpfr_srcptr x, mpfr_srcptr y, int k) {
  mpfr_srcptr u = mpfr_cmpabs(y, x) > 0 ? y : x;
  if (!mpfr_regular_p(u) || (mpfr_get_exp(u) != 0 && mpfr_get_exp(u) != 1)) return false;
  const double xd = mpfr_get_d(x, MPFR_RNDN), yd = mpfr_get_d(y, MPFR_RNDN);
  const double estimate = std::fabs(xd * xd + yd * yd - 1), bound = std::ldexp(1.0, -k);
  if (estimate > bound + 0x1p-40) return false;
  if (estimate > 0x1p-40 && estimate < bound - 0x1p-40) return true;
  mpfr_value offset(32);
  modulus_squared_minus_one(offset.get(), x, y);
  return !mpfr_zero_p(offset.get()) && mpfr_get_exp(offset.get()) <= -k;
}

// log |z| for z = x + iy != 0 with finite parts, at p = PREC(out), within
// 2^(2-p) |log |z|| of itself whatever the gap between the parts:
//   max(|x|, |y|) in [1/2, 2): log |z| = log1p(d)/2, d = |z|^2 - 1 rounded
//     once (d in [-3/4, 7)), where log1p's condition number
//     |d / ((1 + d) log1p(d))| is at most 2.2: 2^-p (2.2 + 1) < 2^(2-p);
//   otherwise: log |z| = log(x^2 + y^2)/2, |log(x^2 + y^2)| >= log 2 > 0.69,
//     so the rounding of the sum adds at most 1.5 2^-p to log's own.
// MPFR's exponent range (2^(+-2^62)) holds the squares of every part.
// Exactly +0 when |z| = 1.
inline void log_modulus(mpfr_ptr out, mpfr_srcptr x, mpfr_srcptr y) {
  const mpfr_prec_t p = mpfr_get_prec(out);
  mpfr_srcptr u = mpfr_cmpabs(y, x) > 0 ? y : x;
  mpfr_value sum(p);
  if (mpfr_get_exp(u) == 0 || mpfr_get_exp(u) == 1) {
    modulus_squared_minus_one(sum.get(), x, y);
    mpfr_log1p(out, sum.get(), MPFR_RNDN);
  } else {
    mpfr_fmma(sum.get(), x, x, y, y, MPFR_RNDN);
    mpfr_log(out, sum.get(), MPFR_RNDN);
  }
  mpfr_div_2ui(out, out, 1, MPFR_RNDN);
}

}  // namespace quarnel_numbers
