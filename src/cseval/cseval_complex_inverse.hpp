#pragma once

#include <limits>

#include <boost/multiprecision/complex_adaptor.hpp>

#include "cseval/cseval_fast_exponential.hpp"
#include "cseval/cseval_fast_functions.hpp"

// Complex tan, asin, acos and atan built from real functions of the part
// type, so that every part keeps its digits for large and small |z|, and the
// branch cuts follow the signed-zero conventions that log follows: a zero
// imaginary (for atan: real) part picks the side of the cut its sign points
// to, the functions are conjugate-symmetric, and asin, atan and tan are odd. The arcsine and arccosine follow Hull, Fairgrieve and Tang
// ("Implementing the complex arcsine and arccosine functions using exception
// handling"), the arctangent and the tangent Kahan ("Branch cuts for complex
// elementary functions"); non-finite parts get the values of the C99
// standard's annex G.
namespace cseval_detail {

// ---------------------------------------------------------------------------
// The real elementary functions of the part type that the formulas below
// call. At high precision these are what the functions cost, so they are
// called from here and nowhere else.

template <class P>
P part_log(const P& x) {
  return cseval_detail::fast_log(x);
}

template <class P>
P part_atan2(const P& y, const P& x) {
  return cseval_detail::fast_atan2(y, x);
}

template <class P>
P part_sqrt(const P& x) {
  return cseval_detail::fast_sqrt(x);
}

template <class P>
P part_exp(const P& x) {
  return cseval_detail::fast_exp(x);
}

template <class P>
P part_tan(const P& x) {
  return cseval_detail::fast_tan(x);
}

template <class P>
P part_sinh(const P& x) {
  return cseval_detail::fast_sinh_cosh(x).first;
}

// log(1 + x) for x >= 0. With u = 1 + x rounded, x * log(u) / (u - 1) cancels
// the rounding of u (Goldberg). Boost.Math's log1p sums one series term per
// bit of precision instead, far slower than one logarithm at many digits.
template <class P>
P part_log1p(const P& x) {
  if (isinf(x)) {
    return x;
  }
  const P u = x + 1;
  if (u == 1) {
    return x;
  }
  return part_log(u) * (x / (u - 1));
}

// For finite parts only: Boost.Math's hypot raises on an infinite one.
template <class P>
P part_hypot(const P& x, const P& y) {
  return cseval_detail::fast_hypot(x, y);
}

// pi, pi/2 and ln 2 rounded to the part type, computed on first use. The
// library's constants for a multiprecision type are all computed when the
// module loads, which at 8192 digits takes seconds of every import.
template <class P>
const P& part_pi() {
  static const P value(cseval_detail::pi<cseval_detail::working_t<P>>());
  return value;
}

template <class P>
const P& part_half_pi() {
  static const P value(cseval_detail::half_pi<cseval_detail::working_t<P>>());
  return value;
}

template <class P>
const P& part_ln2() {
  static const P value(cseval_detail::ln2<cseval_detail::working_t<P>>());
  return value;
}

// 2^e, for the thresholds below.
template <class P>
P power_of_two(int e) {
  return ldexp(P(1), e);
}

template <class P>
constexpr int part_bits() {
  return std::numeric_limits<P>::digits;
}

// ---------------------------------------------------------------------------
// Arcsine and arccosine.

// For X, Y >= 0 (either may be NaN or infinite): asin(X + iY) is
// atan2(sine_side, cosine_side) + i*im and acos(X + iY) is
// atan2(cosine_side, sine_side) - i*im.
template <class P>
struct arc_parts {
  P sine_side;
  P cosine_side;
  P im;
};

template <class P>
arc_parts<P> arc_special(const P& X, const P& Y) {
  const P nan = std::numeric_limits<P>::quiet_NaN();
  const P inf = std::numeric_limits<P>::infinity();
  if (isinf(Y)) {
    // asin(X + i*inf) = 0 + i*inf (pi/4 for X infinite), NaN real part for X NaN.
    return {isnan(X) ? nan : isinf(X) ? P(1) : P(0), isnan(X) ? nan : P(1), inf};
  }
  if (isinf(X)) {
    // asin(inf + iY) = pi/2 + i*inf for finite Y; NaN + i*inf for Y NaN.
    return {isnan(Y) ? nan : P(1), isnan(Y) ? nan : P(0), inf};
  }
  if (isnan(Y) && X == 0) {
    return {P(0), P(1), nan};
  }
  return {nan, nan, nan};
}

template <class P>
arc_parts<P> arc_finite(const P& X, const P& Y) {
  // Where each approximation switches over, as in the paper.
  const double a_crossover = 1.5;
  const double b_crossover = 0.6417;
  const int bits = part_bits<P>();

  // Not 1 - X: Boost computes an integer minus a number as -(X - 1), a -0.
  const P one_minus_x = P(1) - X;
  if (X < 1 && ldexp(Y, bits) < one_minus_x) {
    // Y is below the rounding of everything but the leading term.
    const P root = part_sqrt(one_minus_x * (1 + X));
    return {X, root, Y / root};
  }
  const P xp1 = X + 1;
  const P xm1 = X - 1;
  const P r = part_hypot(xp1, Y);
  const P s = part_hypot(xm1, Y);
  const P A = ldexp(P(r + s), -1);
  const P y2 = Y * Y;
  const bool near_axis = X > A * b_crossover;
  // y^2 / (r + x + 1), shared by the two parts near the real axis
  const P q = (A <= a_crossover || (near_axis && X <= 1)) ? P(y2 / (r + xp1)) : P(0);

  const P huge = power_of_two<P>(bits);

  arc_parts<P> out;
  out.sine_side = X;
  if (!near_axis) {
    if (A < huge) {
      out.cosine_side = part_sqrt((A - X) * (A + X));
    } else {
      // scaled down by A, whose square could overflow
      out.sine_side = X / A;
      out.cosine_side = part_sqrt((P(1) - out.sine_side) * (1 + out.sine_side));
    }
  } else if (X <= 1) {
    out.cosine_side = part_sqrt(ldexp(P(A + X), -1) * (q + (s + one_minus_x)));
  } else {
    const P apx = A + X;
    out.cosine_side = Y * part_sqrt(ldexp(P(apx / (r + xp1) + apx / (s + xm1)), -1));
  }

  if (A <= a_crossover) {
    const P am1 = ldexp(X < 1 ? P(q + y2 / (s + one_minus_x)) : P(q + (s + xm1)), -1);
    out.im = part_log1p(am1 + part_sqrt(am1 * (A + 1)));
  } else if (A < huge) {
    out.im = part_log(A + part_sqrt((A - 1) * (A + 1)));
  } else {
    // sqrt(A^2 - 1) is A to the last bit, and A^2 could overflow.
    out.im = part_log(A) + part_ln2<P>();
  }
  return out;
}

template <class P>
arc_parts<P> arc(const P& x, const P& y) {
  const P X = abs(x);
  const P Y = abs(y);
  if (!isfinite(X) || !isfinite(Y)) {
    return arc_special(X, Y);
  }
  return arc_finite(X, Y);
}

template <class T>
T arcsine(const T& z) {
  using P = typename boost::multiprecision::component_type<T>::type;
  const P x = z.real();
  const P y = z.imag();
  const arc_parts<P> a = arc(x, y);
  return T(copysign(part_atan2(a.sine_side, a.cosine_side), x), copysign(a.im, y));
}

template <class T>
T arccosine(const T& z) {
  using P = typename boost::multiprecision::component_type<T>::type;
  const P x = z.real();
  const P y = z.imag();
  const arc_parts<P> a = arc(x, y);
  const P angle = part_atan2(a.cosine_side, a.sine_side);
  const P re = signbit(x) ? P(part_pi<P>() - angle) : angle;
  return T(re, signbit(y) ? a.im : P(-a.im));
}

// ---------------------------------------------------------------------------
// Arctangent, as atan(z) = -i * atanh(i*z).

// atanh(x + iy) as its two parts.
template <class P>
struct pair_parts {
  P re;
  P im;
};

template <class P>
pair_parts<P> atanh_parts(const P& x, const P& y) {
  const P nan = std::numeric_limits<P>::quiet_NaN();
  const P X = abs(x);
  const P Y = abs(y);
  P re;
  P im;
  if (!isfinite(X) || !isfinite(Y)) {
    if (isinf(Y) || (isinf(X) && !isnan(Y))) {
      re = 0;
      im = part_half_pi<P>();
    } else if (isinf(X) || X == 0) {
      re = 0;
      im = nan;
    } else {
      re = nan;
      im = nan;
    }
  } else if (X > power_of_two<P>(part_bits<P>() + 2) || Y > power_of_two<P>(part_bits<P>() + 2)) {
    // 1/z to the last bit, and pi/2 within it; the squares below could overflow.
    const P h = part_hypot(X, Y);
    re = X / h / h;
    im = part_half_pi<P>();
  } else {
    const P one_minus_x = P(1) - X;
    re = ldexp(part_log1p(ldexp(X, 2) / (one_minus_x * one_minus_x + Y * Y)), -2);
    im = ldexp(part_atan2(ldexp(Y, 1), one_minus_x * (1 + X) - Y * Y), -1);
  }
  return {copysign(re, x), copysign(im, y)};
}

template <class T>
T arctangent(const T& z) {
  using P = typename boost::multiprecision::component_type<T>::type;
  // i*z = -y + ix, and -i * (u + iv) = v - iu.
  const pair_parts<P> h = atanh_parts(P(-z.imag()), z.real());
  return T(h.im, P(-h.re));
}

// ---------------------------------------------------------------------------
// Tangent: with t = tan x, s = sinh y, b = 1 + t^2,
//   tan(x + iy) = (t + i*b*s*sqrt(1 + s^2)) / (1 + b*s^2),
// and, once e^(-2|y|) is below the last bit, the imaginary part is +-1 and
// the real part (t/b) * 4e^(-2|y|).
template <class T>
T tangent(const T& z) {
  using P = typename boost::multiprecision::component_type<T>::type;
  const P x = z.real();
  const P y = z.imag();
  const P nan = std::numeric_limits<P>::quiet_NaN();
  if (isinf(y)) {
    return T(isfinite(x) ? copysign(P(0), x) : P(0), copysign(P(1), y));
  }
  if (!isfinite(x) || isnan(y)) {
    return isnan(y) && x == 0 ? T(x, y) : T(nan, nan);
  }
  const P t = part_tan(x);
  // Past (bits + 4) * ln(2) / 2 the terms dropped below are under the last bit.
  if (abs(y) > P(0.3466 * (part_bits<P>() + 4))) {
    const P t_over_b = isinf(t) ? copysign(P(0), t) : P(t / (1 + t * t));
    return T(t_over_b * 4 * part_exp(P(-2 * abs(y))), copysign(P(1), y));
  }
  const P s = part_sinh(y);
  if (isinf(t)) {
    // The cosine of x rounded to zero: tan(pi/2 + iy) = i * coth(y).
    return s == 0 ? T(t, s) : T(copysign(P(0), t), P(part_sqrt(1 + s * s) / s));
  }
  const P b = 1 + t * t;
  const P d = 1 + b * s * s;
  return T(t / d, b * s * part_sqrt(1 + s * s) / d);
}

}  // namespace cseval_detail
