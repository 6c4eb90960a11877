#pragma once

// Exponential, sine and cosine at high precision: sine and cosine for both
// number kinds, the exponential for the complex kind's binary parts, and the
// complex exp, sin and cos built on them.
//
// The library sums these series at full precision after a single reduction,
// so that at 8192 digits one complex exp (a real exp, a sine and a cosine)
// takes about ten seconds and a complex sine six such calls. Here the
// argument is reduced (by multiples of ln 2 or pi/2, then halved until one
// term gains some thirty bits), the series is summed by the concurrent
// method of the logarithm (cseval_fast_functions.hpp), and the halvings are
// undone on expm1 and on the pair (sin, 1 - cos), whose doubling formulas
// keep the relative error: no squaring of a value near one loses bits.
//
// The decimal type's own exp costs about two seconds at 8192 digits, within
// the budget; its sine as much, and its tangent twice that, so the real kind
// takes the sine, cosine and tangent from here.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <boost/multiprecision/complex_adaptor.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>

#include "cseval/cseval_fast_functions.hpp"
#include "cseval/cseval_pi.hpp"
#include "cseval/cseval_wide.hpp"

namespace cseval_detail {

// Arguments of exp beyond this go to the library (overflow and underflow
// included).
constexpr double kFastExpLimit = 1e6;


// sum_{n>=0} y^n / (d(1) d(2) ... d(n)) for small |y|, d(k) a small positive
// integer: Smith's concurrent summation as in odd_series. Within a block the
// terms are joined from the top with one small division each, so that a
// block costs additions and small divisions only; blocks are joined by
// Horner's rule in y^L.
template <class W, class Divisor>
W factorial_series(const W& y, Divisor d) {
  if (y == 0) {
    return W(1);
  }
  int e = 0;
  frexp(y, &e);  // |y| < 2^e
  const double log2_y = static_cast<double>(e);
  const double bits = static_cast<double>(target_bits<W>());
  long terms = 1;
  double log2_term = 0;
  while (log2_term > -bits) {
    log2_term += log2_y - std::log2(static_cast<double>(d(static_cast<unsigned long long>(terms))));
    ++terms;
  }
  long block = static_cast<long>(std::sqrt(static_cast<double>(terms)));
  if (block < 1) {
    block = 1;
  }
  const long blocks = (terms + block - 1) / block;

  std::vector<W> powers(static_cast<std::size_t>(block) + 1);
  powers[0] = 1;
  for (long i = 1; i <= block; ++i) {
    powers[static_cast<std::size_t>(i)] = powers[static_cast<std::size_t>(i - 1)] * y;
  }
  const auto at = [](long i) { return static_cast<std::size_t>(i); };

  // Divides by d(first) ... d(last), several factors at a time while their
  // product stays below 2^62.
  const auto divide_range = [&d](W& v, unsigned long long first, unsigned long long last) {
    unsigned long long product = 1;
    for (unsigned long long k = first; k <= last; ++k) {
      const unsigned long long f = d(k);
      if (product > (1ULL << 62) / f) {
        divide_small(v, product);
        product = 1;
      }
      product *= f;
    }
    if (product != 1) {
      divide_small(v, product);
    }
  };

  W sum;
  for (long q = blocks - 1; q >= 0; --q) {
    const unsigned long long base = static_cast<unsigned long long>(q * block);
    W part = powers[at(block - 1)];
    for (long i = block - 1; i >= 1; --i) {
      divide_small(part, d(base + static_cast<unsigned long long>(i)));
      part += powers[at(i - 1)];
    }
    if (q == blocks - 1) {
      sum = std::move(part);
    } else {
      sum *= powers[at(block)];
      divide_range(sum, base + 1, base + static_cast<unsigned long long>(block));
      sum += part;
    }
  }
  return sum;
}

// Halvings that make the reduced argument small enough: balanced against the
// series length over the ladder (about the cube root of the bits).
template <class W>
int halving_bits() {
  return static_cast<int>(std::cbrt(static_cast<double>(target_bits<W>())));
}

// expm1(r) for |r| <= 1: r is halved s times, expm1 of that summed, and each
// halving undone by expm1(2t) = expm1(t) (expm1(t) + 2), which keeps the
// relative error.
template <class W>
W expm1_reduced(const W& r) {
  if (r == 0) {
    return r;
  }
  int e = 0;
  frexp(r, &e);
  const int s = std::max(0, halving_bits<W>() + e);
  const W t = ldexp(r, -s);
  W m = t * factorial_series(t, [](unsigned long long k) { return k + 1; });
  for (int i = 0; i < s; ++i) {
    m *= m + 2;
  }
  return m;
}

// (sin r, 1 - cos r) for |r| <= 1, through the halved angle: with v = 1 - cos,
// sin 2t = 2 sin t (1 - v) and 1 - cos 2t = 2 sin² t keep the relative error
// of both.
template <class W>
std::pair<W, W> sine_versine_reduced(const W& r) {
  if (r == 0) {
    return {r, W(0)};
  }
  int e = 0;
  frexp(r, &e);
  const int s = std::max(0, halving_bits<W>() + e);
  const W t = ldexp(r, -s);
  const W y = -(t * t);
  W sine = t * factorial_series(y, [](unsigned long long k) { return (2 * k) * (2 * k + 1); });
  W versine = ldexp(t * t, -1) * factorial_series(y, [](unsigned long long k) { return (2 * k + 1) * (2 * k + 2); });
  for (int i = 0; i < s; ++i) {
    W doubled = ldexp(sine * (1 - versine), 1);
    versine = ldexp(sine * sine, 1);
    sine = std::move(doubled);
  }
  return {std::move(sine), std::move(versine)};
}

// exp(w) for finite |w| <= kFastExpLimit, in the working type: w - k ln 2
// loses at most the 21 bits of k to the guard digits.
template <class W>
W exp_working(const W& w) {
  const long k = std::lround((w / ln2<W>()).template convert_to<double>());
  const W r = w - k * ln2<W>();
  return ldexp(1 + expm1_reduced(r), static_cast<int>(k));
}

// The exponential of a binary part (for the library below kFastFromDigits,
// for non-finite and for large arguments).
template <class T>
T fast_exp(const T& x) {
  namespace bm = boost::multiprecision;
  if (use_library<T>() || !(bm::isfinite)(x) || abs(x) > kFastExpLimit) {
    return exp(x);
  }
  using W = working_t<T>;
  return T(exp_working(W(x)));
}

// w = k pi/2 + r with |r| <= pi/4 (a hair more at a tie); returns k mod 4.
// Where k is not 0 the subtraction is done in the wide type of
// cseval_wide.hpp, which holds w exactly and pi/2 to 200 more digits, so
// that an argument near a multiple of pi/2 keeps every digit of its
// remainder; pi/2 of the working type would leave it only the guard digits.
template <class W>
unsigned reduce_half_pi_working(const W& w, W& r) {
  if (abs(w) <= 0.75) {
    r = w;
    return 0;
  }
  using V = wide_t<W>;
  const V x(w);
  const V k = round(x / wide_half_pi<V>());
  r = W(x - k * wide_half_pi<V>());
  return (k - floor(k / 4) * 4).template convert_to<unsigned>();
}

// (sin w, cos w) in the working type for finite 0 < |w| < 10^kReducedExponent.
template <class W>
std::pair<W, W> sin_cos_working(const W& w) {
  W r;
  const unsigned quadrant = reduce_half_pi_working(w, r);
  std::pair<W, W> sv = sine_versine_reduced(r);
  W& s = sv.first;
  W c = 1 - sv.second;
  switch (quadrant) {
    case 0:
      return {std::move(s), std::move(c)};
    case 1:
      return {std::move(c), W(-s)};
    case 2:
      return {W(-s), W(-c)};
    default:
      return {W(-c), std::move(s)};
  }
}

// The library reduces by a pi of the caller's precision and loses digits for
// arguments near multiples of pi/2 and for large ones, at every precision;
// so for the binary parts the reduction here serves all precisions, at about
// the library's speed below kFastFromDigits. The real operators reduce
// decimal arguments exactly themselves (cseval_wide.hpp), and there the
// library's sine stays below kFastFromDigits.
template <class T>
bool trig_by_library(const T& x) {
  namespace bm = boost::multiprecision;
  static const T huge("1e" + std::to_string(kReducedExponent));
  return (use_library<T>() && !is_binary<T>::value) || !(bm::isfinite)(x) || x == 0 || abs(x) >= huge;
}

// sin x and cos x together; the library's for zeros (their signs), non-finite
// and huge arguments.
template <class T>
std::pair<T, T> fast_sin_cos(const T& x) {
  if (trig_by_library(x)) {
    return {sin(x), cos(x)};
  }
  using W = working_t<T>;
  const std::pair<W, W> sc = sin_cos_working(W(x));
  return {T(sc.first), T(sc.second)};
}

template <class T>
T fast_sin(const T& x) {
  if (trig_by_library(x)) {
    return sin(x);
  }
  using W = working_t<T>;
  return T(sin_cos_working(W(x)).first);
}

template <class T>
T fast_cos(const T& x) {
  if (trig_by_library(x)) {
    return cos(x);
  }
  using W = working_t<T>;
  return T(sin_cos_working(W(x)).second);
}

// tan x and cot x, divided in the working type: the library's tan is a sine
// and a cosine, each at full cost.
template <class T>
T fast_tan(const T& x) {
  if (trig_by_library(x)) {
    return tan(x);
  }
  using W = working_t<T>;
  const std::pair<W, W> sc = sin_cos_working(W(x));
  return T(sc.first / sc.second);
}

template <class T>
T fast_cot(const T& x) {
  if (trig_by_library(x)) {
    return T(cos(x) / sin(x));
  }
  using W = working_t<T>;
  const std::pair<W, W> sc = sin_cos_working(W(x));
  return T(sc.second / sc.first);
}

// (sinh y, cosh y) of a binary part: from expm1 below 1 (no cancellation in
// sinh), from exp above.
template <class T>
std::pair<T, T> fast_sinh_cosh(const T& y) {
  namespace bm = boost::multiprecision;
  if (use_library<T>() || !(bm::isfinite)(y) || y == 0 || abs(y) > kFastExpLimit) {
    return {sinh(y), cosh(y)};
  }
  using W = working_t<T>;
  const W a = abs(W(y));
  W sh;
  W ch;
  if (a < 1) {
    const W m = expm1_reduced(a);
    const W q = m / (1 + m);  // -expm1(-a)
    sh = ldexp(m + q, -1);
    ch = 1 + ldexp(m * q, -1);
  } else {
    const W e = exp_working(a);
    const W inverse = 1 / e;
    sh = ldexp(e - inverse, -1);
    ch = ldexp(e + inverse, -1);
  }
  return {T(y < 0 ? W(-sh) : sh), T(ch)};
}

// The library's complex exp, exp(x) (cos y + i sin y), on the fast parts (at
// every precision, for the reduction of y); a zero imaginary part gives +0
// as the library's does.
template <class C>
C fast_complex_exp(const C& z) {
  using P = typename mp::component_type<C>::type;
  namespace bm = boost::multiprecision;
  const P& x = z.real();
  const P& y = z.imag();
  if (!(bm::isfinite)(x) || !(bm::isfinite)(y)) {
    return exp(z);
  }
  if (y == 0) {
    return C(fast_exp(x), P(0));
  }
  const P e = fast_exp(x);
  const auto sc = fast_sin_cos(y);
  return C(P(e * sc.second), P(e * sc.first));
}

// The library's complex sin, sin x cosh y + i cos x sinh y, on the fast parts.
template <class C>
C fast_complex_sin(const C& z) {
  using P = typename mp::component_type<C>::type;
  namespace bm = boost::multiprecision;
  if (!(bm::isfinite)(z.real()) || !(bm::isfinite)(z.imag())) {
    return sin(z);
  }
  const auto sc = fast_sin_cos(z.real());
  const auto hyperbolic = fast_sinh_cosh(z.imag());
  return C(P(sc.first * hyperbolic.second), P(sc.second * hyperbolic.first));
}

// The library's complex cos, cos x cosh y - i sin x sinh y, on the fast parts.
template <class C>
C fast_complex_cos(const C& z) {
  using P = typename mp::component_type<C>::type;
  namespace bm = boost::multiprecision;
  if (!(bm::isfinite)(z.real()) || !(bm::isfinite)(z.imag())) {
    return cos(z);
  }
  const auto sc = fast_sin_cos(z.real());
  const auto hyperbolic = fast_sinh_cosh(z.imag());
  P im = sc.first * hyperbolic.first;
  im = -im;
  return C(P(sc.second * hyperbolic.second), im);
}

// The library's complex power, exp(b log a), with the fast logarithm and
// exponential; zero operands and non-finite parts keep the library's own
// results.
template <class C>
C fast_complex_pow(const C& a, const C& b) {
  using P = typename mp::component_type<C>::type;
  namespace bm = boost::multiprecision;
  const bool finite = (bm::isfinite)(a.real()) && (bm::isfinite)(a.imag()) && (bm::isfinite)(b.real()) &&
                      (bm::isfinite)(b.imag());
  if (use_library<P>() || !finite || (a.real() == 0 && a.imag() == 0) || (b.real() == 0 && b.imag() == 0)) {
    return pow(a, b);
  }
  return fast_complex_exp(C(fast_complex_log(a) * b));
}

}  // namespace cseval_detail
