#pragma once

// Logarithm, inverse tangent, sine and cosine and powers at high precision.
//
// The number library computes log and atan with series that converge by a
// constant factor per term and at full precision from the first step: at a
// few thousand digits one call costs tens of exponentials. Here both are
// reduced first (square roots for log, argument halvings for atan, each
// stable in relative error) until one term gains many bits, and the
// remaining odd series sum_j (±u²)^j u/(2j+1) is summed by Smith's
// concurrent method: about 2·sqrt(n) full multiplications for n terms, the
// rest being divisions by small integers. The whole costs a fraction of one
// exp at 1024 digits and above.
//
// Everything is computed in a wider type with extra guard digits and rounded
// once to the caller's type, so that the reductions' rounding never reaches
// the caller's digits. Below kFastFromDigits, and for zeros, infinities, NaN
// and out-of-domain arguments, the library's own function is called: it is
// fast and exact there, and its special values stay the results.
//
// The functions are generic over the Boost number types of the module: the
// decimal cpp_dec_float of the real expressions and the cpp_bin_float parts
// of the complex ones.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/math/special_functions/hypot.hpp>
#include <boost/multiprecision/complex_adaptor.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_dec_float.hpp>
#include <boost/multiprecision/cpp_int.hpp>

namespace cseval_detail {

namespace mp = boost::multiprecision;

// Below this precision the library's functions cost little more than exp,
// and they stay the reference there.
constexpr unsigned kFastFromDigits = 48;

// Decimal digits that the working type carries beyond the caller's: the
// reductions lose a few bits each and the frexp split of log adds one
// multiple of ln 2; none of that may show in the rounded result.
constexpr unsigned kGuardDigits = 20;

// The working type: the same kind of number with kGuardDigits more digits.
template <class T>
struct working;

template <unsigned N, class E, class A, mp::expression_template_option ET>
struct working<mp::number<mp::cpp_dec_float<N, E, A>, ET>> {
  using type = mp::number<mp::cpp_dec_float<N + kGuardDigits, E, A>, ET>;
  static constexpr unsigned digits10 = N;
};

template <unsigned N, class A, class E, E MinE, E MaxE, mp::expression_template_option ET>
struct working<mp::number<mp::cpp_bin_float<N, mp::digit_base_10, A, E, MinE, MaxE>, ET>> {
  using type = mp::number<mp::cpp_bin_float<N + kGuardDigits, mp::digit_base_10, A, E, MinE, MaxE>, ET>;
  static constexpr unsigned digits10 = N;
};

template <class T>
using working_t = typename working<T>::type;

template <class T>
constexpr bool use_library() {
  return working<T>::digits10 < kFastFromDigits;
}

// The bits that a working-type result must be right to (numeric_limits
// counts the decimal backend's digits in its radix, 10).
template <class W>
long target_bits() {
  return static_cast<long>(std::numeric_limits<W>::digits10) * 3322L / 1000L + 8;
}

// The division of a value by a small integer is linear in the length for both
// backends only through the unsigned long long overload.
template <class W>
void divide_small(W& v, unsigned long long n) {
  v /= n;
}

// Square root of a positive finite value. The decimal backend's own root is a
// precision-doubling Newton iteration and costs a few multiplications; the
// binary backend takes an integer root of its mantissa, hundreds of times a
// multiplication. There the inverse root is iterated on integers whose
// length doubles with the bits gained, so that all steps together cost about
// two full multiplications; the root itself then costs one more and a last
// correction (Karp and Markstein) one more again.
template <unsigned N, class E, class A, mp::expression_template_option ET>
mp::number<mp::cpp_dec_float<N, E, A>, ET> root(const mp::number<mp::cpp_dec_float<N, E, A>, ET>& x) {
  return sqrt(x);
}

template <class W>
struct is_binary : std::false_type {};

template <unsigned N, class A, class E, E MinE, E MaxE, mp::expression_template_option ET>
struct is_binary<mp::number<mp::cpp_bin_float<N, mp::digit_base_10, A, E, MinE, MaxE>, ET>> : std::true_type {};

// 1/sqrt(x) of a positive finite binary value, to about its last bit.
template <unsigned N, class A, class E, E MinE, E MaxE, mp::expression_template_option ET>
mp::number<mp::cpp_bin_float<N, mp::digit_base_10, A, E, MinE, MaxE>, ET> inverse_root(
    const mp::number<mp::cpp_bin_float<N, mp::digit_base_10, A, E, MinE, MaxE>, ET>& x) {
  using W = mp::number<mp::cpp_bin_float<N, mp::digit_base_10, A, E, MinE, MaxE>, ET>;
  int e = 0;
  W m = frexp(x, &e);  // m in [1/2, 1)
  if (e % 2 != 0) {
    m = ldexp(m, 1);  // m in [1, 2)
    --e;
  }
  // The mantissa as an integer, m = M / 2^precision, read from the backend:
  // a conversion through the number interface costs ten multiplications.
  using Backend = typename W::backend_type;
  const mp::number<typename Backend::rep_type> bits(m.backend().bits());
  const mp::cpp_int mantissa(bits);
  const long precision = static_cast<long>(Backend::bit_count) - 1 - static_cast<long>(m.backend().exponent());

  // R / 2^p approximates 1/sqrt(m) to about p bits; each step doubles p on
  // the mantissa cut to 2p bits: R' = R + R (1 - m R²) / 2.
  long p = 48;
  mp::cpp_int r = static_cast<long long>(std::ldexp(1.0 / std::sqrt(m.template convert_to<double>()), 48));
  while (p < precision) {
    const long q = std::min(2 * p, precision);
    const mp::cpp_int m_q = mantissa >> static_cast<unsigned>(precision - q);  // m · 2^q
    r <<= static_cast<unsigned>(q - p);                                          // R · 2^q
    // 2^2q - m R², scaled by 2^q: small, the leading bits cancel.
    mp::cpp_int error = (mp::cpp_int(1) << static_cast<unsigned>(3 * q)) - m_q * r * r;
    error >>= static_cast<unsigned>(q);
    r += (r * error) >> static_cast<unsigned>(2 * q + 1);
    p = q;
  }
  W inverse(r);
  return ldexp(inverse, static_cast<int>(-precision - e / 2));
}

template <unsigned N, class A, class E, E MinE, E MaxE, mp::expression_template_option ET>
mp::number<mp::cpp_bin_float<N, mp::digit_base_10, A, E, MinE, MaxE>, ET> root(
    const mp::number<mp::cpp_bin_float<N, mp::digit_base_10, A, E, MinE, MaxE>, ET>& x) {
  using W = mp::number<mp::cpp_bin_float<N, mp::digit_base_10, A, E, MinE, MaxE>, ET>;
  const W inverse = inverse_root(x);
  // One step on the root itself (Karp and Markstein) repairs the rounding of
  // the inverse.
  W s = x * inverse;
  const W t = x - s * s;
  s += ldexp(inverse * t, -1);
  return s;
}

// sum_{j>=0} (sign·u²)^j u / (2j+1), that is atanh(u) for sign +1 and atan(u)
// for sign -1, for |u| <= 1/2. Smith's concurrent summation: with y = ±u² and
// the powers y^0..y^L kept, blocks of L terms are summed with divisions by
// small integers only, and the blocks are joined by Horner's rule in y^L.
template <class W>
W odd_series(const W& u, int sign) {
  if (u == 0) {
    return u;
  }
  int e = 0;
  frexp(u, &e);  // |u| < 2^e, e <= -1
  const long gain = 2L * (-e);  // bits gained by each further term
  const long terms = target_bits<W>() / gain + 2;
  long block = static_cast<long>(std::sqrt(static_cast<double>(terms)));
  if (block < 1) {
    block = 1;
  }
  const long blocks = (terms + block - 1) / block;

  W y = u * u;
  if (sign < 0) {
    y = -y;
  }
  std::vector<W> powers(static_cast<std::size_t>(block) + 1);
  powers[0] = 1;
  for (long i = 1; i <= block; ++i) {
    powers[static_cast<std::size_t>(i)] = powers[static_cast<std::size_t>(i - 1)] * y;
  }
  const W& step = powers[static_cast<std::size_t>(block)];

  W sum = 0;
  W term;
  for (long q = blocks - 1; q >= 0; --q) {
    W part = 0;
    for (long i = 0; i < block; ++i) {
      const unsigned long long j = static_cast<unsigned long long>(q * block + i);
      term = powers[static_cast<std::size_t>(i)];
      divide_small(term, 2 * j + 1);
      part += term;
    }
    sum = q == blocks - 1 ? part : W(sum * step + part);
  }
  return u * sum;
}

// The sign flag, zeros and NaN included: the decimal backend keeps it but
// does not report it through signbit.
template <unsigned N, class E, class A, mp::expression_template_option ET>
bool negative(const mp::number<mp::cpp_dec_float<N, E, A>, ET>& x) {
  return x.backend().isneg();
}

template <class T>
bool negative(const T& x) {
  return boost::multiprecision::signbit(x) != 0;
}

// Each halving or root costs a root and a division; each bit of the reduced
// argument halves the number of series terms. This many leading zero bits
// balance the two over the ladder.
template <class W>
int reduction_bits() {
  const double bits = static_cast<double>(target_bits<W>());
  const int r = static_cast<int>(std::sqrt(std::sqrt(bits)) * 1.2);
  return r < 3 ? 3 : r;
}

// log(1 + d) for d > -1 of moderate size, d given exactly: d' = sqrt(1 + d) - 1
// halves the logarithm.
template <class W>
W log1p_reduced(W d) {
  if (d == 0) {
    return d;
  }
  const W limit = ldexp(W(1), -reduction_bits<W>());
  int k = 0;
  while (abs(d) > limit) {
    // sqrt(1 + d) - 1 cancels the bits of d above the root's last one: at
    // most the reduction bits of the result, well within the guard digits,
    // and no division.
    d = root(W(1 + d)) - 1;
    ++k;
  }
  // log(1 + d) = 2 atanh(d / (2 + d))
  const W u = d / (2 + d);
  return ldexp(odd_series(u, 1), k + 1);
}

// atan(a) for 0 <= a <= 1: tan(t/2) = a / (1 + sqrt(1 + a²)) halves the
// angle, again without cancellation.
template <class W>
W atan_reduced(W a) {
  if (a == 0) {
    return a;
  }
  const W limit = ldexp(W(1), -reduction_bits<W>());
  int k = 0;
  if constexpr (is_binary<W>::value) {
    // The angle of (x, y) = (1, a) / |(1, a)|, halved as a complex square
    // root of a point on the unit circle: with u = (1 + x) / 2 the root is
    // (sqrt u, y / (2 sqrt u)), one inverse root and no division a step. A
    // drift of |(x, y)| from 1 by rounding changes the angle by as little.
    if (a > limit) {
      W x = inverse_root(W(1 + a * a));
      W y = a * x;
      while (y > limit * x) {
        const W u = ldexp(W(1 + x), -1);
        const W inverse = inverse_root(u);
        x = u * inverse;
        y = ldexp(y * inverse, -1);
        ++k;
      }
      a = y / x;
    }
  } else {
    while (a > limit) {
      a /= 1 + root(W(1 + a * a));
      ++k;
    }
  }
  return ldexp(odd_series(a, -1), k);
}

// Constants of the working type, computed once per type on first use.
template <class W>
const W& ln2() {
  static const W value = log1p_reduced(W(1));
  return value;
}

template <class W>
const W& half_pi() {
  static const W value = ldexp(atan_reduced(W(1)), 1);
  return value;
}

template <class W>
const W& pi() {
  static const W value = ldexp(half_pi<W>(), 1);
  return value;
}

// log(x) for finite x > 0.
template <class W>
W log_positive(const W& x) {
  if (x >= 0.5 && x <= 2) {
    return log1p_reduced(W(x - 1));  // exact difference: no cancellation near 1
  }
  int e = 0;
  W m = frexp(x, &e);  // m in [1/2, 1)
  if (m < 0.70710678118654752) {
    m = ldexp(m, 1);
    --e;
  }
  return e * ln2<W>() + log1p_reduced(W(m - 1));
}

// atan(a) for finite a >= 0.
template <class W>
W atan_positive(const W& a) {
  if (a <= 1) {
    return atan_reduced(a);
  }
  return half_pi<W>() - atan_reduced(W(1 / a));
}

// atan(n / d) for finite n >= 0, d > 0, taking the smaller quotient so that no
// reciprocal overflows.
template <class W>
W atan_quotient(const W& n, const W& d) {
  if (n <= d) {
    return atan_reduced(W(n / d));
  }
  return half_pi<W>() - atan_reduced(W(d / n));
}

// The square root of a binary part: the library takes an integer root of the
// mantissa, about one exp at a few thousand digits, where the inverse root
// costs a few multiplications. The decimal type's own root is fast.
template <class T>
T fast_sqrt(const T& x) {
  if (use_library<T>() || !(boost::multiprecision::isfinite)(x) || !(x > 0)) {
    return sqrt(x);
  }
  using W = working_t<T>;
  return T(root(W(x)));
}

// sqrt(x² + y²) of finite parts without overflow, as Boost.Math's hypot,
// whose square root is the library's.
template <class T>
T fast_hypot(const T& x, const T& y) {
  if (use_library<T>()) {
    return boost::math::hypot(x, y);
  }
  using W = working_t<T>;
  W a = abs(W(x));
  W b = abs(W(y));
  if (a < b) {
    std::swap(a, b);
  }
  if (b == 0) {
    return T(a);
  }
  const W r = b / a;
  return T(a * root(W(1 + r * r)));
}

template <class T>
T fast_log(const T& x) {
  if (use_library<T>() || !(boost::multiprecision::isfinite)(x) || !(x > 0)) {
    return log(x);
  }
  using W = working_t<T>;
  return T(log_positive(W(x)));
}

// log(1 + x), exact for tiny x where 1 + x would round.
template <class T>
T fast_log1p(const T& x) {
  using W = working_t<T>;
  if ((boost::multiprecision::isnan)(x) || x == 0 || (x > 0 && (boost::multiprecision::isinf)(x))) {
    return x;  // NaN, a signed zero and +inf are their own results
  }
  if (x == -1) {
    return -std::numeric_limits<T>::infinity();
  }
  if (x < -1) {
    return std::numeric_limits<T>::quiet_NaN();
  }
  const W w(x);
  if (abs(w) <= 0.5) {
    return T(log1p_reduced(w));
  }
  return T(log_positive(W(1 + w)));
}

// asinh x = log(|x| + sqrt(1 + x²)) with the sign of x, written as a log1p
// for small |x| (no cancellation) and as log 2|x| where x² would only
// overflow.
template <class T>
T fast_asinh(const T& x) {
  using W = working_t<T>;
  if (!(boost::multiprecision::isfinite)(x) || x == 0) {
    return x;  // NaN, the infinities and the signed zeros are their own results
  }
  const W a = abs(W(x));
  W r;
  if (a <= 0.5) {
    r = log1p_reduced(W(a + a * a / (1 + root(W(1 + a * a)))));
  } else if (a < ldexp(W(1), static_cast<int>(target_bits<W>() / 2))) {
    r = log_positive(W(a + root(W(1 + a * a))));
  } else {
    r = log_positive(a) + ln2<W>();
  }
  return T(x < 0 ? W(-r) : r);
}

template <class T>
T fast_atan(const T& x) {
  if (use_library<T>() || !(boost::multiprecision::isfinite)(x) || x == 0) {
    return atan(x);
  }
  using W = working_t<T>;
  const W r = atan_positive(W(abs(x)));
  return T(x < 0 ? W(-r) : r);
}

// The angle of (x, y) in (-pi, pi], with the signed-zero and infinity
// conventions of C99 Annex F (the conventions that log and sqrt follow).
template <class T>
T fast_atan2(const T& y, const T& x) {
  using W = working_t<T>;
  namespace bm = boost::multiprecision;
  if ((bm::isnan)(y)) {
    return y;
  }
  if ((bm::isnan)(x)) {
    return x;
  }
  const bool y_negative = negative(y);
  const bool x_negative = negative(x);
  W angle;
  if (y == 0) {
    if (!x_negative) {
      return y;  // the zero itself keeps its sign
    }
    angle = pi<W>();
  } else if ((bm::isinf)(y)) {
    if ((bm::isinf)(x)) {
      angle = ldexp(half_pi<W>(), -1);  // pi/4
      if (x_negative) {
        angle = pi<W>() - angle;
      }
    } else {
      angle = half_pi<W>();
    }
  } else if (x == 0) {
    angle = half_pi<W>();
  } else if ((bm::isinf)(x)) {
    if (!x_negative) {
      return y_negative ? T(-T(0)) : T(0);
    }
    angle = pi<W>();
  } else {
    angle = atan_quotient(W(abs(y)), W(abs(x)));
    if (x_negative) {
      angle = pi<W>() - angle;
    }
  }
  return T(y_negative ? W(-angle) : angle);
}

template <class T>
T fast_asin(const T& x) {
  if (use_library<T>() || !(boost::multiprecision::isfinite)(x) || x == 0 || !(abs(x) < 1)) {
    return asin(x);
  }
  using W = working_t<T>;
  const W a = abs(W(x));
  // cos(asin a) from (1 - a)(1 + a): 1 - a is exact where it matters, near 1.
  const W c = root(W((1 - a) * (1 + a)));
  const W r = atan_quotient(a, c);
  return T(x < 0 ? W(-r) : r);
}

template <class T>
T fast_acos(const T& x) {
  if (use_library<T>() || !(boost::multiprecision::isfinite)(x) || x == 0 || !(abs(x) < 1)) {
    return acos(x);
  }
  using W = working_t<T>;
  const W a = abs(W(x));
  const W s = root(W((1 - a) * (1 + a)));
  // Near 1 the angle is atan(s / a) with s small: no cancellation.
  const W r = atan_quotient(s, a);
  return T(x < 0 ? W(pi<W>() - r) : r);
}

// x^y through exp(y log x) where the library would also use a logarithm: for a
// positive finite base and a finite exponent that is not an integer the
// library binary powering takes. The product y log x is split into a rounded
// part for exp and the rest, applied as a factor, so that a large product
// loses none of the logarithm's guard digits.
template <class T>
T fast_pow(const T& x, const T& y) {
  namespace bm = boost::multiprecision;
  if (use_library<T>() || !(bm::isfinite)(x) || !(bm::isfinite)(y) || !(x > 0) || x == 1) {
    return pow(x, y);
  }
  if (trunc(y) == y && abs(y) < 9.2e18) {
    return pow(x, y);
  }
  using W = working_t<T>;
  const W t = W(y) * log_positive(W(x));
  const T high(t);
  T result = exp(high);
  if (!(bm::isfinite)(t) || !(bm::isfinite)(result) || result == 0) {
    return result;
  }
  const W low = t - W(high);
  return T(W(result) * (1 + low));
}

// The library's complex logarithm, log |z| + i arg z, with the two real
// functions above; |z|² is formed in the working type, so that log |z| keeps
// its digits near the unit circle.
template <class C>
C fast_complex_log(const C& z) {
  using P = typename mp::component_type<C>::type;
  namespace bm = boost::multiprecision;
  const P re = z.real();
  const P im = z.imag();
  if (use_library<P>() || !(bm::isfinite)(re) || !(bm::isfinite)(im)) {
    return log(z);
  }
  if (im == 0 && re.sign() >= 0) {
    return C(fast_log(re), P(0));
  }
  using W = working_t<P>;
  const W wr(re);
  const W wi(im);
  const W modulus2 = wr * wr + wi * wi;
  W log_modulus;
  if ((bm::isfinite)(modulus2) && modulus2 > 0) {
    log_modulus = ldexp(log_positive(modulus2), -1);
  } else {
    // |z|² overflows or underflows the exponent range, where |z| is far
    // from 1: log |z| = log m + log(1 + (n/m)²) / 2, m the larger part.
    W m = abs(wr);
    W n = abs(wi);
    if (m < n) {
      std::swap(m, n);
    }
    const W q = n / m;
    log_modulus = log_positive(m) + ldexp(log1p_reduced(W(q * q)), -1);
  }
  return C(P(log_modulus), fast_atan2(im, re));
}

}  // namespace cseval_detail
