#pragma once

// sin, cos and tan of the complex number type from MPFR's correctly rounded
// real pieces. The formulas have no cancellation, so a fixed working
// precision serves every pair of finite parts, under Ziv's test
// (complex_rounding.hpp).
//
//   beyond_reduction   whether a real part is too large to reduce by pi/2
//   complex_sin        sin x cosh y + i cos x sinh y
//   complex_cos        cos x cosh y - i sin x sinh y
//   complex_tan        Kahan's form, from tan x and sinh y
//
// Error bounds: k roundings to nearest at the working precision w
// (u = 2^-w), from exact inputs through products, quotients and sums of
// positive terms only, leave a value within (1+u)^k - 1 < 1.02 k u of the
// truth relatively, so within 2^(EXP + ceil(log2(1.02 k)) - w), EXP the
// exponent of the computed value: the bits each formula reports as lost. A
// piece beyond even MPFR's exponent range (2^(2^62)) makes the part an
// infinity or a zero, which the part type's far narrower range forces.
//
// A finite real part beyond the reduction bound gives NaN first, whatever the
// imaginary part (MPC would reduce it by pi at full size, beside an infinite
// imaginary part too). MPC serves other infinite and NaN parts (quick, annex
// G's values), and sin and cos with both parts in [1/16, 16) (both_moderate),
// where its loops never raise the precision far: it rounds correctly there
// too and is as quick, a tenth quicker at the lowest precisions. Elsewhere it
// raises its precision with the exponent gap between the parts: seconds for a
// part of 1e-300000 beside one of 0.5, far longer for the tan. Zero parts
// come out with the signs MPC gives them.

#include <initializer_list>

#include <boost/multiprecision/number.hpp>
#include <mpc.h>
#include <mpfr.h>

#include "core/binary_conversion.hpp"
#include "core/complex_functions.hpp"
#include "core/complex_rounding.hpp"
#include "core/library_values.hpp"
#include "core/limits.hpp"

namespace quarnel_numbers {

template <class Part>
bool beyond_reduction(const Part& part) {
  return beyond_exponent(part, kMaxTrigonometricExponent);
}

namespace trigonometric_detail {

template <class T>
bool both_finite(const T& z) {
  return boost::multiprecision::isfinite(z.real()) && boost::multiprecision::isfinite(z.imag());
}

// True when a part is zero or below 2^limit in magnitude.
template <class Part>
bool below_exponent(const Part& part, long limit) {
  using Backend = typename Part::backend_type;
  return part.backend().exponent() == Backend::exponent_zero || part.backend().exponent() < limit;
}

// Both parts nonzero and in [1/16, 16), where MPC's sin and cos are quick.
template <class T>
bool both_moderate(const T& z) {
  for (const auto& part : {z.real(), z.imag()}) {
    if (!boost::multiprecision::isfinite(part) || part == 0) return false;
    const auto exponent = part.backend().exponent();
    if (exponent < -4 || exponent > 3) return false;
  }
  return true;
}

template <class T>
T with_imag(T z, const complex_part_t<T>& imag) {
  return T(z.real(), imag);
}

template <class T>
T with_real(T z, const complex_part_t<T>& real) {
  return T(real, z.imag());
}

// sinh y, correctly rounded (1 rounding), and cosh y = sqrt(1 + sinh^2 y),
// within 3 roundings (the square 3, the sum of positives 4, the root half of
// that and its own). MPFR's sinh_cosh raises its precision with the exponent
// of a tiny y (seconds at 1e-300000), where sinh and this root take their
// short series, and is no quicker elsewhere.
inline void sinh_and_cosh(mpfr_srcptr y, mpfr_ptr sinh_y, mpfr_ptr cosh_y) {
  mpfr_sinh(sinh_y, y, MPFR_RNDN);
  mpfr_sqr(cosh_y, sinh_y, MPFR_RNDN);
  mpfr_add_ui(cosh_y, cosh_y, 1, MPFR_RNDN);
  mpfr_sqrt(cosh_y, cosh_y, MPFR_RNDN);
}

// sin z (sine) or cos z, a product of pieces per part: sin x cosh y and
// cos x cosh y take 5 roundings, so 3 bits lost, cos x sinh y and
// sin x sinh y 3. A zero x has a zero sine, and cosh y may be infinite beside
// it: there the part is the zero itself, with the sign that the product with
// a finite cosh y would give.
inline mpfr_prec_t sine_or_cosine(bool sine, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr re, mpfr_ptr im) {
  const mpfr_prec_t work = mpfr_get_prec(re);
  if (mpfr_zero_p(x)) {
    // sin(+-0 + iy) = +-0 + i sinh y; cos(+-0 + iy) = cosh y - i (+-0 sinh y).
    if (sine) {
      mpfr_set(re, x, MPFR_RNDN);
      mpfr_sinh(im, y, MPFR_RNDN);
    } else {
      mpfr_cosh(re, y, MPFR_RNDN);
      mpfr_mul(im, x, y, MPFR_RNDN);
      mpfr_neg(im, im, MPFR_RNDN);
    }
    return 1;
  }
  mpfr_value sin_x(work), cos_x(work), sinh_y(work), cosh_y(work);
  mpfr_sin_cos(sin_x.get(), cos_x.get(), x, MPFR_RNDN);
  sinh_and_cosh(y, sinh_y.get(), cosh_y.get());
  if (sine) {
    mpfr_mul(re, sin_x.get(), cosh_y.get(), MPFR_RNDN);
    mpfr_mul(im, cos_x.get(), sinh_y.get(), MPFR_RNDN);
  } else {
    mpfr_mul(re, cos_x.get(), cosh_y.get(), MPFR_RNDN);
    mpfr_mul(im, sin_x.get(), sinh_y.get(), MPFR_RNDN);
    mpfr_neg(im, im, MPFR_RNDN);
  }
  return 3;
}

// -sin x sinh y for |x|, |y| below 2^-(bits/2 + 2), where it is
//   -xy F, F = (sin x / x)(sinh y / y) = 1 + q + R,
//   q = (y^2 - x^2)/6 + (x^4 + y^4)/120 - x^2 y^2/36,
// |R| < max(|x|,|y|)^6/200 (the series of sin x / x alternate and those of
// sinh y / y are positive; every term of R has degree 6 or more), so
// |F - 1| < 2^-(bits+4)/3: -xy F lies within a quarter of an ulp of xy, on
// the side of xy that the sign of q picks.
//
// The sign: where |x| != |y| the quadratic term is at least 2^-(bits+1)
// max(|x|,|y|)^2 / 6 (at least max^2/8 where one part is below half the
// other), the rest below max^4/20 < 2^-(bits+8) max^2 / 20, so q has the
// sign of |y| - |x|; where |x| = |y|, q = -x^4/90 and |R| < 90 x^2/200 |q|.
namespace small_parts {

// Where xy (exact at 2 bits + 2) is a number of `bits` bits or a midpoint of
// two, -xy F rounds as xy moved by one unit of 2 bits + 2 towards the sign
// of q does: xy has at most 2 bits significant bits, so that neighbour is an
// odd multiple of the unit, neither a number of `bits` bits nor a midpoint,
// and both it and -xy F lie strictly between xy and the next such boundary.
// A zero xy is the signed zero -x*y. Returns false, setting nothing, where
// xy is no boundary.
inline bool minus_sine_sinh_at_boundary(mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr out) {
  const mpfr_prec_t bits = mpfr_get_prec(out);
  mpfr_value product(2 * bits + 2);
  mpfr_mul(product.get(), x, y, MPFR_RNDN);  // exact
  mpfr_neg(product.get(), product.get(), MPFR_RNDN);
  if (mpfr_regular_p(product.get())) {
    if (mpfr_min_prec(product.get()) > bits + 1) return false;
    const bool grows = mpfr_cmpabs(y, x) > 0;
    if (grows == (mpfr_sgn(product.get()) > 0)) {
      mpfr_nextabove(product.get());
    } else {
      mpfr_nextbelow(product.get());
    }
  }
  mpfr_set(out, product.get(), MPFR_RNDN);
  return true;
}

// -xy (1 + q) at the working precision w of `out`, with u = 2^-w. The
// quadratic term as (y - x)(y + x)/6, 4 roundings; the quartic one as
// (3(x^4 + y^4) - 10 x^2 y^2)/360, whose difference cancels at most to 2/5
// of its larger term where |x| = |y|, and elsewhere lies below 1/16 of the
// quadratic one: q within 25u |q|, and within 2^-(bits+4) |q| of F - 1.
// Then xy (u), xy q (28u + 2^-(bits+4) of |xy q| < 2^-(bits+4)/3 |xy|) and
// the sum (u): within (2.1 u + 2^-(2 bits + 9)) of -xy F relatively, so
// 2 bits lost up to w = 2 bits + 9 and w - 2 bits - 7 beyond.
inline mpfr_prec_t minus_sine_sinh_series(mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr out) {
  const mpfr_prec_t work = mpfr_get_prec(out);
  const mpfr_prec_t bits = mpfr_get_prec(x);
  mpfr_value q(work), sum(work), x2(work), y2(work), quartic(work), mixed(work);
  mpfr_sub(q.get(), y, x, MPFR_RNDN);
  mpfr_add(sum.get(), y, x, MPFR_RNDN);
  mpfr_mul(q.get(), q.get(), sum.get(), MPFR_RNDN);
  mpfr_div_ui(q.get(), q.get(), 6, MPFR_RNDN);
  mpfr_sqr(x2.get(), x, MPFR_RNDN);
  mpfr_sqr(y2.get(), y, MPFR_RNDN);
  mpfr_mul(mixed.get(), x2.get(), y2.get(), MPFR_RNDN);
  mpfr_mul_ui(mixed.get(), mixed.get(), 10, MPFR_RNDN);
  mpfr_sqr(x2.get(), x2.get(), MPFR_RNDN);
  mpfr_sqr(y2.get(), y2.get(), MPFR_RNDN);
  mpfr_add(quartic.get(), x2.get(), y2.get(), MPFR_RNDN);
  mpfr_mul_ui(quartic.get(), quartic.get(), 3, MPFR_RNDN);
  mpfr_sub(quartic.get(), quartic.get(), mixed.get(), MPFR_RNDN);
  mpfr_div_ui(quartic.get(), quartic.get(), 360, MPFR_RNDN);
  mpfr_add(q.get(), q.get(), quartic.get(), MPFR_RNDN);
  mpfr_mul(out, x, y, MPFR_RNDN);
  mpfr_mul(q.get(), q.get(), out, MPFR_RNDN);
  mpfr_add(out, out, q.get(), MPFR_RNDN);
  mpfr_neg(out, out, MPFR_RNDN);
  return work <= 2 * bits + 9 ? 2 : work - 2 * bits - 7;
}

}  // namespace small_parts

}  // namespace trigonometric_detail

template <class T>
T complex_sin(const T& z) {
  using namespace trigonometric_detail;
  if (is_within_a_bit_of_odd_series(z)) return z;
  if (beyond_reduction(z.real())) return complex_nan<T>();
  if (!both_finite(z) || both_moderate(z)) return complex_function(mpc_sin, z);
  const complex_parts_in_mpfr<T> parts(z);
  return complex_from_parts<T>([&](mpfr_ptr re, mpfr_ptr im) {
    return sine_or_cosine(true, parts.x.get(), parts.y.get(), re, im);
  });
}

// Below 2^-(bits/2 + 2) in both parts, the real part 1 - (x^2 - y^2)/2 + ...
// is within 2^-(bits+3) of 1, so rounds to 1, and the imaginary part comes
// from its series (small_parts), whose cost, unlike that of sin x and sinh y
// at 4 bits, does not grow as the parts shrink.
template <class T>
T complex_cos(const T& z) {
  using namespace trigonometric_detail;
  using Part = complex_part_t<T>;
  if (beyond_reduction(z.real())) return complex_nan<T>();
  if (!both_finite(z) || both_moderate(z)) return complex_function(mpc_cos, z);
  constexpr mpfr_prec_t bits = binary_bits<Part>();
  const complex_parts_in_mpfr<T> parts(z);
  const long near_one = -(static_cast<long>(bits) / 2 + 2);
  if (below_exponent(z.real(), near_one) && below_exponent(z.imag(), near_one)) {
    mpfr_value im(bits);
    if (small_parts::minus_sine_sinh_at_boundary(parts.x.get(), parts.y.get(), im.get())) {
      return T(Part(1), binary_from_mpfr<Part>(im.get()));
    }
    const T imaginary = complex_from_parts<T>([&](mpfr_ptr re, mpfr_ptr im) {
      mpfr_set_zero(re, 1);  // set below
      return small_parts::minus_sine_sinh_series(parts.x.get(), parts.y.get(), im);
    });
    return with_real(imaginary, Part(1));
  }
  return complex_from_parts<T>([&](mpfr_ptr re, mpfr_ptr im) {
    return sine_or_cosine(false, parts.x.get(), parts.y.get(), re, im);
  });
}

// Kahan's form of tan z, z = x + iy (from his tanh, tan z = -i tanh(iz)):
//   t = tan x, beta = 1 + t^2, s = sinh y, rho = cosh y = sqrt(1 + s^2),
//   tan z = (t + i beta rho s) / (1 + beta s^2).
// Only products, quotients and sums of positive terms: the real part takes
// 11 roundings (t 1, t^2 3, beta 4, s^2 3, beta s^2 8, the denominator 9,
// the quotient 11), so 4 bits lost; the imaginary part 20 (rho 3 as in
// sinh_and_cosh, beta rho 8, times s 10, over the denominator 20), so 5 bits
// lost.
//
// Where |y| >= bits/2 + 2, s^2 > 2^(bits+2) and the imaginary part is within
// max(1, beta/2)/(1 + beta s^2) <= 1/s^2 < 2^-(bits+2) of sign(y), so rounds
// to it; setting it spares cosh y and the quotient inf/inf where s^2 leaves
// even MPFR's range. There the real part t/inf is the zero of t's sign, which
// it has long underflowed to.
template <class T>
T complex_tan(const T& z) {
  using namespace trigonometric_detail;
  using Part = complex_part_t<T>;
  if (is_within_a_bit_of_odd_series(z)) return z;
  if (beyond_reduction(z.real())) return complex_nan<T>();
  if (!both_finite(z)) return complex_function(mpc_tan, z);
  constexpr mpfr_prec_t bits = binary_bits<Part>();
  const complex_parts_in_mpfr<T> parts(z);
  const bool far = mpfr_cmpabs_ui(parts.y.get(), static_cast<unsigned long>(bits / 2 + 2)) >= 0;
  const T result = complex_from_parts<T>([&](mpfr_ptr re, mpfr_ptr im) {
    const mpfr_prec_t work = mpfr_get_prec(re);
    mpfr_value t(work), beta(work), s(work), rho(work), denominator(work);
    mpfr_tan(t.get(), parts.x.get(), MPFR_RNDN);
    mpfr_sqr(beta.get(), t.get(), MPFR_RNDN);
    mpfr_add_ui(beta.get(), beta.get(), 1, MPFR_RNDN);
    if (far) {
      mpfr_sinh(s.get(), parts.y.get(), MPFR_RNDN);
    } else {
      sinh_and_cosh(parts.y.get(), s.get(), rho.get());
    }
    mpfr_sqr(denominator.get(), s.get(), MPFR_RNDN);
    mpfr_mul(denominator.get(), denominator.get(), beta.get(), MPFR_RNDN);
    mpfr_add_ui(denominator.get(), denominator.get(), 1, MPFR_RNDN);
    mpfr_div(re, t.get(), denominator.get(), MPFR_RNDN);
    if (far) {
      mpfr_set_zero(im, 1);  // set below
      return mpfr_prec_t{4};
    }
    mpfr_mul(im, beta.get(), rho.get(), MPFR_RNDN);
    mpfr_mul(im, im, s.get(), MPFR_RNDN);
    mpfr_div(im, im, denominator.get(), MPFR_RNDN);
    return mpfr_prec_t{5};
  });
  if (far) return with_imag(result, Part(z.imag() < 0 ? -1 : 1));
  return result;
}

}  // namespace quarnel_numbers
