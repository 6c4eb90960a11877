#pragma once

// asin, acos and atan of the complex number type from MPFR's correctly
// rounded pieces at a fixed working precision, under Ziv's test
// (complex_rounding.hpp): the forms below lose a bounded number of bits
// everywhere, and no MPFR call in them costs much more than at an ordinary
// argument (none allocates by exponent or exponent gap). MPC, whose loops
// raise their precision with the exponents of the parts (a part far below
// the other, next to a branch point, huge) and never finish on the hyperbola
// x^2 - y^2 = 1, serves only infinite and NaN parts and the poles of atan,
// at once and with annex G's values.
//
//   complex_asin, complex_acos   by Hull, Fairgrieve and Tang's regions
//   complex_atan                 by Kahan's real and imaginary parts
//   complex_asin_derivative      1/sqrt(1 - z^2), on a cut from its zero's side
//   complex_atan_derivative      1/(1 + z^2)
//
// Error bounds are relative, in units u = 2^-w of the working precision w:
// each rounding to nearest adds at most 1, a sum of terms of one sign keeps
// the largest bound of its terms, a product or quotient adds its factors'
// bounds, and a function f scales its argument's bound by its condition
// number |t f'(t) / f(t)|. A part within 2^k u relatively lies within
// 2^(EXP - w + k) of the truth: the `lost` = k of complex_from_parts, whose
// spare bit covers the u^2 terms.

#include <boost/multiprecision/number.hpp>
#include <mpc.h>
#include <mpfr.h>

#include "core/binary_conversion.hpp"
#include "core/complex_functions.hpp"
#include "core/complex_rounding.hpp"
#include "core/library_values.hpp"
#include "core/modulus_near_one.hpp"

namespace quarnel_numbers {

namespace inverse_detail {

// Hull, Fairgrieve and Tang's arcsine and arccosine, for x, y >= 0 (signs
// restored by symmetry). With R = |z + 1|, S = |z - 1|,
// A = (R + S)/2 >= 1 and B = x/A <= 1:
//   asin z = asin B + i log(A + sqrt(A^2 - 1)),
//   acos z = acos B - i log(A + sqrt(A^2 - 1)).
// The forms below take the differences A - 1, 1 - B^2 where they cancel from
// sums of positive terms. Sets `re` to Re asin z (or Re acos z) and `im` to
// Im asin z = -Im acos z, each within 12 u (bounds in brackets). MPFR's
// exponent range (2^(+-2^62)) holds the square of every part (within
// 2^(+-2^31)), so the scalings of the paper are not needed.
inline void inverse_sine_parts(mpfr_ptr re, mpfr_ptr im, mpfr_srcptr x, mpfr_srcptr y, bool cosine) {
  const mpfr_prec_t w = mpfr_get_prec(re);
  mpfr_value x_plus_one(w), x_minus_one(w), r(w), s(w), a(w), b(w), y_squared(w), r_sum(w), first(w), t(w), u(w), v(w);
  mpfr_add_ui(x_plus_one.get(), x, 1, MPFR_RNDN);    // [1]
  mpfr_sub_ui(x_minus_one.get(), x, 1, MPFR_RNDN);   // [1] (exact for x in [0.5, 2], Sterbenz)
  mpfr_hypot(r.get(), x_plus_one.get(), y, MPFR_RNDN);   // R [2]
  mpfr_hypot(s.get(), x_minus_one.get(), y, MPFR_RNDN);  // S [2]
  mpfr_add(a.get(), r.get(), s.get(), MPFR_RNDN);
  mpfr_div_2ui(a.get(), a.get(), 1, MPFR_RNDN);        // A [3]
  mpfr_div(b.get(), x, a.get(), MPFR_RNDN);            // B [4]
  mpfr_sqr(y_squared.get(), y, MPFR_RNDN);             // y^2 [1]
  mpfr_add(r_sum.get(), r.get(), x_plus_one.get(), MPFR_RNDN);  // R + (x + 1) [3]
  mpfr_div(first.get(), y_squared.get(), r_sum.get(), MPFR_RNDN);  // y^2/(R + (x + 1)) [5]
  const bool below_one = mpfr_cmp_ui(x, 1) < 0;
  // S + |x - 1| [3], a sum of positive terms, zero only at z = 1.
  mpfr_value s_sum(w);
  if (below_one) {
    mpfr_sub(s_sum.get(), s.get(), x_minus_one.get(), MPFR_RNDN);
  } else {
    mpfr_add(s_sum.get(), s.get(), x_minus_one.get(), MPFR_RNDN);
  }

  // The real part. B <= 0.6417 (the paper's B_cross): asin B, whose
  // condition number there is at most 1.2 [4 * 1.2 + 1 = 6]; acos B, at most
  // 0.96 [5]. Beyond it, 1 - B^2 would cancel, and
  //   x <= 1: Re asin z = atan(x / sqrt(((A + x)/2) (y^2/(R + (x + 1)) + (S + (1 - x))))),
  //   x > 1:  Re asin z = atan(x / (y sqrt(((A + x)/2) (1/(R + (x + 1)) + 1/(S + (x - 1)))))),
  // and Re acos z the atan of the reciprocal quotient. The sums are of
  // positive terms: the quotient is within [8] (x <= 1: the sum [6], A + x
  // [4], product [11], root [6.5], quotient [7.5]; x > 1: the two
  // quotients [8], their sum [9], root [5.5], times y [6.5], quotient
  // [7.5]), and atan's condition number is at most 1 [9]. A zero quotient
  // (x = 0, or y = 0 with x >= 1 for acos) or an infinite one (y = 0,
  // x >= 1 for asin) gives the exact 0 or atan(inf) = pi/2.
  if (mpfr_cmp_d(b.get(), 0.6417) <= 0) {
    (cosine ? mpfr_acos : mpfr_asin)(re, b.get(), MPFR_RNDN);
  } else {
    mpfr_add(u.get(), a.get(), x, MPFR_RNDN);  // A + x [4]
    if (mpfr_cmp_ui(x, 1) <= 0) {
      mpfr_add(t.get(), first.get(), s_sum.get(), MPFR_RNDN);
      mpfr_mul(t.get(), t.get(), u.get(), MPFR_RNDN);
      mpfr_div_2ui(t.get(), t.get(), 1, MPFR_RNDN);
      mpfr_sqrt(t.get(), t.get(), MPFR_RNDN);
    } else {
      mpfr_div(t.get(), u.get(), r_sum.get(), MPFR_RNDN);
      mpfr_div(v.get(), u.get(), s_sum.get(), MPFR_RNDN);
      mpfr_add(t.get(), t.get(), v.get(), MPFR_RNDN);
      mpfr_div_2ui(t.get(), t.get(), 1, MPFR_RNDN);
      mpfr_sqrt(t.get(), t.get(), MPFR_RNDN);
      mpfr_mul(t.get(), t.get(), y, MPFR_RNDN);
    }
    if (cosine) {
      mpfr_div(t.get(), t.get(), x, MPFR_RNDN);
    } else {
      mpfr_div(t.get(), x, t.get(), MPFR_RNDN);
    }
    mpfr_atan(re, t.get(), MPFR_RNDN);
  }

  // The imaginary part. A <= 1.5: log1p(Am1 + sqrt(Am1 (A + 1))) with
  //   Am1 = A - 1 = (y^2/(R + (x + 1)) + y^2/(S + (1 - x)))/2   (x < 1),
  //               = (y^2/(R + (x + 1)) + (S + (x - 1)))/2       (x >= 1),
  // [6]; A + 1 [4], product [11], root [6.5], sum [7.5], and log1p's
  // condition number is at most 1 [8.5]; Am1 is 0 exactly where the part
  // is (y = 0, x <= 1). A > 1.5: log(A + sqrt(A^2 - 1)), A^2 [7], the
  // difference at most 1.8 times that [13.6], root [7.8], sum [8.8], and
  // log's condition number is at most 1/log(2.618) = 1.04 [10.2].
  if (mpfr_cmp_d(a.get(), 1.5) <= 0) {
    if (below_one) {
      mpfr_div(t.get(), y_squared.get(), s_sum.get(), MPFR_RNDN);
    } else {
      mpfr_set(t.get(), s_sum.get(), MPFR_RNDN);
    }
    mpfr_add(t.get(), t.get(), first.get(), MPFR_RNDN);
    mpfr_div_2ui(t.get(), t.get(), 1, MPFR_RNDN);  // Am1
    mpfr_add_ui(u.get(), a.get(), 1, MPFR_RNDN);
    mpfr_mul(u.get(), u.get(), t.get(), MPFR_RNDN);
    mpfr_sqrt(u.get(), u.get(), MPFR_RNDN);
    mpfr_add(t.get(), t.get(), u.get(), MPFR_RNDN);
    mpfr_log1p(im, t.get(), MPFR_RNDN);
  } else {
    mpfr_sqr(t.get(), a.get(), MPFR_RNDN);
    mpfr_sub_ui(t.get(), t.get(), 1, MPFR_RNDN);
    mpfr_sqrt(t.get(), t.get(), MPFR_RNDN);
    mpfr_add(t.get(), t.get(), a.get(), MPFR_RNDN);
    mpfr_log(im, t.get(), MPFR_RNDN);
  }
}

// Each part of inverse_sine_parts within 12 u: 2^4 ulps, and a spare bit.
constexpr mpfr_prec_t kInverseSineLost = 5;

}  // namespace inverse_detail

// asin z = -asin(-z) and asin conj z = conj asin z: the parts take the
// signs of x and y, zeros included, which gives annex G's signed zeros and
// the sides of the cuts (y = +0 above, -0 below).
template <class T>
T complex_asin(const T& z) {
  complex_parts_in_mpfr<T> parts(z);
  if (!parts.finite()) return complex_function(mpc_asin, z);
  const bool x_negative = mpfr_signbit(parts.x.get()) != 0;
  const bool y_negative = mpfr_signbit(parts.y.get()) != 0;
  mpfr_abs(parts.x.get(), parts.x.get(), MPFR_RNDN);
  mpfr_abs(parts.y.get(), parts.y.get(), MPFR_RNDN);
  return complex_from_parts<T>([&](mpfr_ptr re, mpfr_ptr im) {
    inverse_detail::inverse_sine_parts(re, im, parts.x.get(), parts.y.get(), false);
    mpfr_setsign(re, re, x_negative, MPFR_RNDN);
    mpfr_setsign(im, im, y_negative, MPFR_RNDN);
    return inverse_detail::kInverseSineLost;
  });
}

// acos conj z = conj acos z and acos(-z) = pi - acos z: the imaginary part
// takes the sign opposite to y's (acos(x + 0i) = acos x - 0i for |x| <= 1),
// and for x < 0 the real part is pi - t with t = Re acos(|x| + iy) in
// [0, pi/2]: t within 12 u of t, pi within u of pi, so the difference, at
// least pi/2 >= t, is within 12 + 2 + 1 = 15 u. Re acos(-0 + iy) is pi/2, as
// for +0.
template <class T>
T complex_acos(const T& z) {
  complex_parts_in_mpfr<T> parts(z);
  if (!parts.finite()) return complex_function(mpc_acos, z);
  const bool x_negative = mpfr_sgn(parts.x.get()) < 0;
  const bool y_negative = mpfr_signbit(parts.y.get()) != 0;
  mpfr_abs(parts.x.get(), parts.x.get(), MPFR_RNDN);
  mpfr_abs(parts.y.get(), parts.y.get(), MPFR_RNDN);
  return complex_from_parts<T>([&](mpfr_ptr re, mpfr_ptr im) {
    inverse_detail::inverse_sine_parts(re, im, parts.x.get(), parts.y.get(), true);
    if (x_negative) {
      mpfr_value pi(mpfr_get_prec(re));
      mpfr_const_pi(pi.get(), MPFR_RNDN);
      mpfr_sub(re, pi.get(), re, MPFR_RNDN);
    }
    mpfr_setsign(im, im, !y_negative, MPFR_RNDN);
    return inverse_detail::kInverseSineLost;
  });
}

// atan z for x, y >= 0 (atan is odd and atan conj z = conj atan z, so the
// parts take the signs of x and y, zeros included: the cut x = +-0, |y| > 1
// is approached from x's side, Re = +-pi/2):
//   Re atan z = atan2(2x, (1 - y^2) - x^2) / 2,
//   Im atan z = log1p(4y / ((1 - y)^2 + x^2)) / 4.
// The denominator of the real part, 1 - |z|^2, cancels next to the unit
// circle; one_plus_signed_squares rounds its exact value once [1]. A
// quotient bound d of atan2's arguments moves the angle theta by at most
// |sin theta cos theta| d <= theta d, and atan2 rounds [2]. The imaginary
// part: 1 - y [1] (exact for y in [0.5, 2]), its square [3], the sum with
// x^2 [4], the quotient [5], log1p's condition number at most 1 [6].
template <class T>
T complex_atan(const T& z) {
  complex_parts_in_mpfr<T> parts(z);
  if (!parts.finite()) return complex_function(mpc_atan, z);
  mpfr_ptr x = parts.x.get();
  mpfr_ptr y = parts.y.get();
  // The poles +-i.
  if (mpfr_zero_p(x) && mpfr_cmpabs_ui(y, 1) == 0) return complex_function(mpc_atan, z);
  const bool x_negative = mpfr_signbit(x) != 0;
  const bool y_negative = mpfr_signbit(y) != 0;
  mpfr_abs(x, x, MPFR_RNDN);
  mpfr_abs(y, y, MPFR_RNDN);
  return complex_from_parts<T>([&](mpfr_ptr re, mpfr_ptr im) {
    const mpfr_prec_t w = mpfr_get_prec(re);
    mpfr_value denominator(w), twice_x(w);
    one_plus_signed_squares(denominator.get(), x, -1, y, -1);
    mpfr_mul_2ui(twice_x.get(), x, 1, MPFR_RNDN);
    mpfr_atan2(re, twice_x.get(), denominator.get(), MPFR_RNDN);
    mpfr_div_2ui(re, re, 1, MPFR_RNDN);

    mpfr_value t(w), x_squared(w);
    mpfr_ui_sub(t.get(), 1, y, MPFR_RNDN);
    mpfr_sqr(t.get(), t.get(), MPFR_RNDN);
    mpfr_sqr(x_squared.get(), x, MPFR_RNDN);
    mpfr_add(t.get(), t.get(), x_squared.get(), MPFR_RNDN);
    mpfr_mul_2ui(x_squared.get(), y, 2, MPFR_RNDN);
    mpfr_div(t.get(), x_squared.get(), t.get(), MPFR_RNDN);
    mpfr_log1p(im, t.get(), MPFR_RNDN);
    mpfr_div_2ui(im, im, 2, MPFR_RNDN);

    mpfr_setsign(re, re, x_negative, MPFR_RNDN);
    mpfr_setsign(im, im, y_negative, MPFR_RNDN);
    return mpfr_prec_t{4};  // each part within 6 u: 2^3 ulps, and a spare bit
  });
}

// d/dz asin z = 1/sqrt(1 - z^2) (and d/dz acos z its negation) of a finite
// z other than +-1: W = 1 - z^2 with Re W rounded once [1] and Im W = -2xy [1]
// (its zero has the sign that picks the side of the cut as the functions
// do: -(2x(+-0))); Re W = 1 - x^2 + y^2 cancels next to the branch points
// and to the hyperbola x^2 - y^2 = 1, where the part type's own product
// would lose it; s = sqrt W from the stable forms (m = |W| [2]; for
// Re W >= 0, Re s = sqrt((m + Re W)/2) [3] and Im s = Im W/(2 Re s) [5],
// else Im s = sqrt((m - Re W)/2) with Im W's sign [3] and
// Re s = |Im W|/(2 |Im s|) [5]); and 1/s = conj(s)/m, since |s|^2 = m [8].
// Each part within 8 u: 2^3 ulps, and a spare bit. MPFR's exponent range
// holds z^2 where the part type's does not.
template <class T>
T complex_asin_derivative(const T& z) {
  complex_parts_in_mpfr<T> parts(z);
  return complex_from_parts<T>([&](mpfr_ptr re, mpfr_ptr im) {
    const mpfr_prec_t w = mpfr_get_prec(re);
    mpfr_value w_re(w), w_im(w), modulus(w), t(w);
    one_plus_signed_squares(w_re.get(), parts.x.get(), -1, parts.y.get(), 1);
    mpfr_mul(w_im.get(), parts.x.get(), parts.y.get(), MPFR_RNDN);
    mpfr_mul_2ui(w_im.get(), w_im.get(), 1, MPFR_RNDN);
    mpfr_neg(w_im.get(), w_im.get(), MPFR_RNDN);
    mpfr_hypot(modulus.get(), w_re.get(), w_im.get(), MPFR_RNDN);
    if (mpfr_sgn(w_re.get()) >= 0) {
      mpfr_add(t.get(), modulus.get(), w_re.get(), MPFR_RNDN);
      mpfr_div_2ui(t.get(), t.get(), 1, MPFR_RNDN);
      mpfr_sqrt(re, t.get(), MPFR_RNDN);
      mpfr_div(im, w_im.get(), re, MPFR_RNDN);
      mpfr_div_2ui(im, im, 1, MPFR_RNDN);
    } else {
      mpfr_sub(t.get(), modulus.get(), w_re.get(), MPFR_RNDN);
      mpfr_div_2ui(t.get(), t.get(), 1, MPFR_RNDN);
      mpfr_sqrt(im, t.get(), MPFR_RNDN);
      mpfr_abs(t.get(), w_im.get(), MPFR_RNDN);
      mpfr_div(re, t.get(), im, MPFR_RNDN);
      mpfr_div_2ui(re, re, 1, MPFR_RNDN);
      mpfr_setsign(im, im, mpfr_signbit(w_im.get()), MPFR_RNDN);
    }
    mpfr_div(re, re, modulus.get(), MPFR_RNDN);
    mpfr_div(im, im, modulus.get(), MPFR_RNDN);
    mpfr_neg(im, im, MPFR_RNDN);
    return mpfr_prec_t{4};
  });
}

// d/dz atan z = 1/(1 + z^2) of a finite z other than +-i: D = 1 + z^2 with
// Re D = 1 + x^2 - y^2 rounded once [1] (it cancels next to +-i) and
// Im D = 2xy [1], and 1/D = conj(D)/|D|^2, the sum of squares [4], each
// part's quotient [6]: 2^3 ulps, and a spare bit.
template <class T>
T complex_atan_derivative(const T& z) {
  complex_parts_in_mpfr<T> parts(z);
  return complex_from_parts<T>([&](mpfr_ptr re, mpfr_ptr im) {
    const mpfr_prec_t w = mpfr_get_prec(re);
    mpfr_value d_re(w), d_im(w), norm(w), t(w);
    one_plus_signed_squares(d_re.get(), parts.x.get(), 1, parts.y.get(), -1);
    mpfr_mul(d_im.get(), parts.x.get(), parts.y.get(), MPFR_RNDN);
    mpfr_mul_2ui(d_im.get(), d_im.get(), 1, MPFR_RNDN);
    mpfr_sqr(norm.get(), d_re.get(), MPFR_RNDN);
    mpfr_sqr(t.get(), d_im.get(), MPFR_RNDN);
    mpfr_add(norm.get(), norm.get(), t.get(), MPFR_RNDN);
    mpfr_div(re, d_re.get(), norm.get(), MPFR_RNDN);
    mpfr_div(im, d_im.get(), norm.get(), MPFR_RNDN);
    mpfr_neg(im, im, MPFR_RNDN);
    return mpfr_prec_t{4};
  });
}

}  // namespace quarnel_numbers
