#pragma once

// The elementary functions of the decimal number type, computed by GNU MPFR
// and correctly rounded to every digit the type holds, ties to even.
//
// Each function converts its decimal operands into MPFR (rounded to nearest,
// so off by at most half an ulp when not exact), lets MPFR round the result
// correctly at decimal_rounding_bits, bounds what the operands' rounding can
// have moved the result (the bounds below), and hands result and bound to
// decimal_round_if_certain. When that cannot decide (the result lies too
// close to a midpoint of the held digits, or the operands' error is too
// large) the whole computation is repeated with more guard digits and more
// operand bits, as MPFR's own Ziv loops do. Where an exact result can be a
// midpoint (only a power: x^(a/b) = r^a with r a decimal), it is found by
// integer arithmetic and rounded exactly. Correctly rounded functions make
// exact results exact: 4^0.5 is 2, not 1.999...
//
// Operand error bounds, for x the decimal, x_m its rounding at p_in bits
// (|x - x_m| <= d = 2^(EXP(x_m) - p_in - 1), |x - x_m| <= |x_m| 2^-p_in),
// y the result at x_m, and e = EXP(x_m): |f(x) - f(x_m)| <= d max|f'|,
// the maximum over the interval between them:
//   exp    e^xi <= 2^EXP(y) e^d <= 2^(EXP(y) + 1)        (d <= 1/2)
//   log    1/xi <= 2 / |x_m| <= 2^(2 - e)
//   sqrt   1/(2 sqrt xi) <= 2^ceil(-e/2)              (xi >= 2^(e - 2))
//   sin, cos   1
//   tan    1 + tan^2 xi <= 2^(2 T + 3), |tan x_m| + 1 <= 2^T, T = max(EXP(y),
//          0) + 1, given d <= 1/4 and 2 d 2^T <= 1/2: tan(x_m + t) =
//          (tan x_m + tan t)/(1 - tan x_m tan t) with |tan t| <= 2 |t|
//   asin, acos   1/sqrt(1 - xi^2) <= 2 for |x_m| < 1/2 (d <= 1/4); for
//          1/2 <= |x_m| < 1, with c = 1 - |x_m| (exact), d <= c/2:
//          1 - xi^2 >= 1 - |xi| >= c/2, so <= 2^ceil((2 - EXP(c))/2)
//   atan   1/(1 + xi^2) <= 1, and <= 2^(4 - 2 e) for e >= 2
// and for x^y, with both operands rounded (bits p_x, p_y) and Y = EXP(y_m):
//   |y ln x - y_m ln x_m| <= 2^Y 2^(1 - p_x) + 2^(Y - p_y - 1) |ln x_m|,
//   |ln x_m| < |EXP(x_m)| + 1 < 2^Lx; with both terms below 2^G / 2 and
//   G <= -2, |x^y - x_m^y_m| <= |x_m^y_m| 2^(G + 1) <= 2^(EXP(r) + G + 1).
//
//   real_function        one function of one operand (exp, log, sqrt, ...)
//   real_trigonometric   sin, cos, tan: NaN at and beyond 2^kMaxTrigonometricExponent
//   real_pow             x^y with IEEE 754's special cases

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>

#include <boost/multiprecision/number.hpp>
#include <gmp.h>
#include <mpfr.h>

#include "core/decimal_conversion.hpp"
#include "core/library_values.hpp"
#include "core/limits.hpp"

namespace quarnel_numbers {

using mpfr_unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

namespace detail {

// Guard digits past which a retry stops and the last result is rounded as
// it is. The closest a transcendental value of an operand of k digits comes
// to a midpoint is expected near 10^-2k; no operand is known to need more
// than a fraction of this.
template <class T>
constexpr int max_guard_digits() {
  return 4 * kDecimalLimbDigits * decimal_fields<typename T::backend_type>::kLimbs + 256;
}

constexpr long ceil_half(long v) { return v >= 0 ? (v + 1) / 2 : -((-v) / 2); }

// The exponent of a bound on |f(x) - f(x_m)| (see the top of the file); y is
// f(x_m) rounded to nearest, x_m regular and inexact.
inline mpfr_exp_t unary_input_error(mpfr_unary function, mpfr_srcptr x_m, mpfr_srcptr y) {
  if (!mpfr_regular_p(y)) return kUnboundedInputError;
  const mpfr_exp_t e = mpfr_get_exp(x_m);
  const mpfr_exp_t d = e - mpfr_get_prec(x_m) - 1;
  const mpfr_exp_t ey = mpfr_get_exp(y);
  mpfr_exp_t slope = 0;
  if (function == &mpfr_exp) {
    if (d > -1) return kUnboundedInputError;
    slope = ey + 1;
  } else if (function == &mpfr_log) {
    slope = 2 - e;
  } else if (function == &mpfr_sqrt) {
    slope = ceil_half(-e);
  } else if (function == &mpfr_sin || function == &mpfr_cos) {
    slope = 0;
  } else if (function == &mpfr_tan) {
    const mpfr_exp_t t = std::max<mpfr_exp_t>(ey, 0) + 1;
    if (d > -2 || d + t > -2) return kUnboundedInputError;
    slope = 2 * t + 3;
  } else if (function == &mpfr_asin || function == &mpfr_acos) {
    if (d > -2 || e > 0) return kUnboundedInputError;
    slope = 1;
    if (e == 0) {
      mpfr_value c(mpfr_get_prec(x_m));
      mpfr_abs(c.get(), x_m, MPFR_RNDN);
      mpfr_ui_sub(c.get(), 1, c.get(), MPFR_RNDN);
      if (!mpfr_regular_p(c.get()) || d > mpfr_get_exp(c.get()) - 2) return kUnboundedInputError;
      slope = ceil_half(2 - mpfr_get_exp(c.get()));
    }
  } else if (function == &mpfr_atan) {
    slope = e >= 2 ? 4 - 2 * e : 0;
  } else {
    throw std::logic_error("No bound on the operand error is known for this function");
  }
  return d + slope;
}

// More operand bits for the next attempt: enough for the bound to pass the
// next test when it was the obstacle.
template <class T>
mpfr_prec_t wider_operands(mpfr_prec_t extra, mpfr_exp_t input_error, mpfr_srcptr y, int next_guard) {
  if (input_error == kNoInputError) return extra;
  if (input_error == kUnboundedInputError || !mpfr_regular_p(y)) return 2 * extra + 64;
  const mpfr_exp_t limit = decimal_input_error_limit<T>(y, next_guard);
  return input_error > limit ? extra + (input_error - limit) + 32 : extra;
}

template <class T>
T apply_mpfr(mpfr_unary function, const decimal_fields<typename T::backend_type>& fields,
             long integer_bit_limit) {
  int guard = kFirstGuardDigits;
  mpfr_prec_t extra = 0;
  for (;;) {
    const mpfr_prec_t bits = decimal_rounding_bits<T>(guard);
    mpfr_value argument(decimal_input_bits(fields, bits, integer_bit_limit) + extra);
    const bool argument_exact = decimal_to_mpfr(argument.get(), fields) == 0;
    mpfr_value result(bits);
    const bool result_exact = function(result.get(), argument.get(), MPFR_RNDN) == 0;
    const mpfr_exp_t input_error =
        argument_exact ? kNoInputError : unary_input_error(function, argument.get(), result.get());
    T out;
    if (decimal_round_if_certain<T>(out, result.get(), result_exact, input_error, guard)) return out;
    if (guard > max_guard_digits<T>()) return decimal_from_mpfr<T>(result.get());
    guard = 2 * guard + 8;
    extra = wider_operands<T>(extra, input_error, result.get(), guard);
  }
}

// ---------------------------------------------------------------------------
// Powers


// |value| = m 10^s with m not divisible by 10; returns s. Nonzero values.
template <class Backend>
long decimal_integer(mpz_ptr m, const decimal_fields<Backend>& f) {
  int last = decimal_fields<Backend>::kLimbs - 1;
  while (last > 0 && f.limbs[last] == 0) --last;
  mpz_set_ui(m, 0);
  for (int i = 0; i <= last; ++i) {
    mpz_mul_ui(m, m, kDecimalLimbBase);
    mpz_add_ui(m, m, f.limbs[i]);
  }
  long s = static_cast<long>(f.exponent) - static_cast<long>(kDecimalLimbDigits) * last;
  while (mpz_divisible_ui_p(m, 10)) {
    mpz_divexact_ui(m, m, 10);
    ++s;
  }
  return s;
}

// The exponent of the lowest nonzero digit of a finite nonzero value.
template <class Backend>
long lowest_digit_exponent(const decimal_fields<Backend>& f, std::uint32_t* lowest_digit) {
  int last = decimal_fields<Backend>::kLimbs - 1;
  while (last > 0 && f.limbs[last] == 0) --last;
  long exponent = static_cast<long>(f.exponent) - static_cast<long>(kDecimalLimbDigits) * last;
  std::uint32_t v = f.limbs[last];
  while (v % 10 == 0) {
    v /= 10;
    ++exponent;
  }
  *lowest_digit = v % 10;
  return exponent;
}

template <class Backend>
bool decimal_is_integer(const decimal_fields<Backend>& f) {
  std::uint32_t digit = 0;
  return f.limbs[0] == 0 || lowest_digit_exponent(f, &digit) >= 0;
}

template <class Backend>
bool decimal_is_odd_integer(const decimal_fields<Backend>& f) {
  std::uint32_t digit = 0;
  return f.limbs[0] != 0 && lowest_digit_exponent(f, &digit) == 0 && digit % 2 == 1;
}

// |x|^y as an exact decimal 0.digits * 10^e, if it is one short enough to
// matter: x and y finite and nonzero, the result of at most about
// max_digits digits. With y = a/b in lowest terms (b divides a power of
// ten) and |x| = m 10^s (m not divisible by 10), |x|^y is rational only
// when |x| = r^b for a decimal r = m_r 10^(s/b); then r^a is a decimal when
// a > 0, and for a < 0 when m_r is 2^i (1/2^i = 5^i 10^-i) or 5^j. A power
// of ten is left out (a result that is one never needs the test). Since
// m_r >= 2, m = m_r^b bounds b by log2 m, and a midpoint's digits bound
// |a| by max_digits log2 10.
template <class Backend>
bool exact_decimal_power(const decimal_fields<Backend>& x, const decimal_fields<Backend>& y, long max_digits,
                         std::string& digits, long& e) {
  owned_integer owned[6];
  mpz_ptr m = owned[0].value, n = owned[1].value, a = owned[2].value, b = owned[3].value, r = owned[4].value,
          g = owned[5].value;
  const long s = decimal_integer(m, x);
  const long t = decimal_integer(n, y);
  if (mpz_cmp_ui(m, 1) == 0) return false;
  const long most_bits = decimal_digit_bits(max_digits) + 4;
  const long n_digits = static_cast<long>(mpz_sizeinbase(n, 10));
  // a_max and b_max stay below 10^6.
  if (t >= 0) {
    if (n_digits + t > 6) return false;
    mpz_ui_pow_ui(a, 10, static_cast<unsigned long>(t));
    mpz_mul(a, a, n);
    mpz_set_ui(b, 1);
  } else {
    if (-t > n_digits + 6) return false;
    mpz_ui_pow_ui(b, 10, static_cast<unsigned long>(-t));
    mpz_gcd(g, n, b);
    mpz_divexact(a, n, g);
    mpz_divexact(b, b, g);
  }
  const long b_max = decimal_digit_bits(static_cast<long>(mpz_sizeinbase(m, 10))) + 1;
  if (mpz_cmp_ui(a, static_cast<unsigned long>(most_bits)) > 0 || mpz_cmp_ui(b, static_cast<unsigned long>(b_max)) > 0) {
    return false;
  }
  const long power = static_cast<long>(mpz_get_ui(a));
  const long root = static_cast<long>(mpz_get_ui(b));
  if (s % root != 0 || !mpz_root(r, m, static_cast<unsigned long>(root))) return false;
  const long r_scale = s / root;
  long scale = 0;
  if (!y.negative) {
    if ((static_cast<long>(mpz_sizeinbase(r, 2)) - 1) * power > most_bits) return false;
    mpz_pow_ui(r, r, static_cast<unsigned long>(power));
    scale = r_scale * power;
  } else {
    long count = static_cast<long>(mpz_scan1(r, 0));
    unsigned long base = 5;
    if (static_cast<long>(mpz_sizeinbase(r, 2)) - 1 != count) {
      mpz_set_ui(n, 5);
      count = static_cast<long>(mpz_remove(g, r, n));
      if (mpz_cmp_ui(g, 1) != 0) return false;
      base = 2;
    }
    if (count * power > most_bits) return false;
    mpz_ui_pow_ui(r, base, static_cast<unsigned long>(count * power));
    scale = -(count + r_scale) * power;
  }
  digits.assign(mpz_sizeinbase(r, 10) + 2, '\0');
  mpz_get_str(&digits[0], 10, r);
  digits.resize(std::strlen(digits.c_str()));
  e = static_cast<long>(digits.size()) + scale;
  return true;
}


// +1 when x^y certainly lies beyond the type's largest value, -1 when it
// certainly lies below its smallest, 0 when it may be neither; x > 0 and y
// finite. y log2 x is bounded by interval arithmetic: x and y rounded down
// and up, log2 rounded outward, the extremes of the product at the corners.
// The type's values lie within 2^(+-(kMax10 log2 10 + 1)) (zero aside), so
// a bound 2 bits beyond that is certain.
template <class Backend>
int power_beyond_range(const decimal_fields<Backend>& x, const decimal_fields<Backend>& y) {
  const double reach = Backend::cpp_dec_float_max_exp10 * 3.3219280948873623 + 3;
  const mpfr_prec_t bits = decimal_input_bits(x, 64, 64);
  mpfr_value low(bits), high(bits), y_low(64), y_high(64), product(64), least(64), most(64);
  decimal_to_mpfr(low.get(), x, MPFR_RNDD);
  decimal_to_mpfr(high.get(), x, MPFR_RNDU);
  mpfr_log2(low.get(), low.get(), MPFR_RNDD);
  mpfr_log2(high.get(), high.get(), MPFR_RNDU);
  decimal_to_mpfr(y_low.get(), y, MPFR_RNDD);
  decimal_to_mpfr(y_high.get(), y, MPFR_RNDU);
  mpfr_set_inf(least.get(), 1);
  mpfr_set_inf(most.get(), -1);
  for (mpfr_srcptr a : {y_low.get(), y_high.get()}) {
    for (mpfr_srcptr l : {low.get(), high.get()}) {
      mpfr_mul(product.get(), a, l, MPFR_RNDD);
      mpfr_min(least.get(), least.get(), product.get(), MPFR_RNDD);
      mpfr_mul(product.get(), a, l, MPFR_RNDU);
      mpfr_max(most.get(), most.get(), product.get(), MPFR_RNDU);
    }
  }
  if (mpfr_cmp_d(least.get(), reach) > 0) return 1;
  if (mpfr_cmp_d(most.get(), -reach) < 0) return -1;
  return 0;
}

// x^y for x finite, positive, not 1, and y finite and nonzero.
template <class T>
T positive_power(const decimal_fields<typename T::backend_type>& x, const decimal_fields<typename T::backend_type>& y) {
  using Backend = typename T::backend_type;
  constexpr long kMostDigits = kDecimalLimbDigits * decimal_fields<Backend>::kLimbs + 1;
  const double y_bits = magnitude_bits(y);
  if (y_bits > 20) {
    // Only a large exponent can take the result beyond the type's range;
    // deciding that at once spares a computation whose operand bits would
    // grow with y.
    const int beyond = power_beyond_range(x, y);
    if (beyond > 0) return std::numeric_limits<T>::infinity();
    if (beyond < 0) return T(0);
  }
  // |ln x_m| < 2^x_log_bits, from the estimate of log2 x (off by far less
  // than a bit); checked below with x_m's own exponent.
  const double x_bits = std::fabs(magnitude_bits(x)) + 3;
  long x_log_bits = 1;
  while (static_cast<double>(1L << x_log_bits) <= x_bits) ++x_log_bits;
  const long y_scale = y_bits > 0 ? static_cast<long>(y_bits) + 2 : 0;
  int guard = kFirstGuardDigits;
  mpfr_prec_t extra = 0;
  bool tried_exact = false;
  for (;;) {
    const mpfr_prec_t bits = decimal_rounding_bits<T>(guard);
    mpfr_value exponent(bits + y_scale + x_log_bits + 16 + extra);
    const bool y_exact = decimal_to_mpfr(exponent.get(), y) == 0;
    const mpfr_exp_t ey = mpfr_get_exp(exponent.get());
    mpfr_value base(bits + std::max<mpfr_exp_t>(ey, 0) + 16 + extra);
    const bool x_exact = decimal_to_mpfr(base.get(), x) == 0;
    mpfr_value result(bits);
    const bool result_exact = mpfr_pow(result.get(), base.get(), exponent.get(), MPFR_RNDN) == 0;
    mpfr_exp_t input_error = kNoInputError;
    if (!x_exact || !y_exact) {
      mpfr_exp_t g = std::numeric_limits<mpfr_exp_t>::min() / 2;
      if (!x_exact) g = ey + 1 - mpfr_get_prec(base.get());
      if (!y_exact) {
        const mpfr_exp_t ex = mpfr_get_exp(base.get());
        mpfr_exp_t lx = 1;
        while (static_cast<mpfr_exp_t>(1) << lx <= std::abs(ex) + 1) ++lx;
        g = std::max(g, ey - mpfr_get_prec(exponent.get()) - 1 + lx);
      }
      g += 1;
      input_error = g > -2 || !mpfr_regular_p(result.get()) ? kUnboundedInputError : mpfr_get_exp(result.get()) + g + 1;
    }
    T out;
    if (decimal_round_if_certain<T>(out, result.get(), result_exact, input_error, guard)) return out;
    if (!tried_exact) {
      // Close to a midpoint: it may be the exact value.
      tried_exact = true;
      std::string digits;
      long e = 0;
      if (exact_decimal_power(x, y, kMostDigits, digits, e)) return decimal_from_exact_digits<T>(false, digits, e);
    }
    if (guard > max_guard_digits<T>()) return decimal_from_mpfr<T>(result.get());
    guard = 2 * guard + 8;
    extra = wider_operands<T>(extra, input_error, result.get(), guard);
  }
}
}  // namespace detail

// A NaN comes back as it is, with its sign flag.
template <class T>
T real_function(mpfr_unary function, const T& x) {
  const auto fields = decimal_fields_of(x);
  if (fields.kind == decimal_class::nan) return x;
  return detail::apply_mpfr<T>(function, fields, 64);
}

// The reduction by pi/2 needs every bit of an integer argument, up to the
// bound past which it would cost more than about a second; the bound is
// decided on the decimal value exactly.
template <class T>
T real_trigonometric(mpfr_unary function, const T& x) {
  const auto fields = decimal_fields_of(x);
  if (fields.kind == decimal_class::nan) return x;
  if (decimal_at_least_power_of_two(fields, kMaxTrigonometricExponent)) {
    return std::numeric_limits<T>::quiet_NaN();
  }
  return detail::apply_mpfr<T>(function, fields, kMaxTrigonometricExponent + 2);
}

// mpfr_pow's special cases follow IEEE 754: x^0 and 1^y are 1 even for a
// NaN, a negative base has an integer power, and any other NaN operand gives
// NaN, here the NaN operand itself. Zeros and infinities are exact in MPFR
// and take its rules (the decimal type has no negative zero); a finite
// negative base is taken by its magnitude, its sign decided on the decimal
// exponent's parity.
template <class T>
T real_pow(const T& x, const T& y) {
  auto x_fields = decimal_fields_of(x);
  const auto y_fields = decimal_fields_of(y);
  const bool x_finite = x_fields.kind == decimal_class::finite;
  const bool y_finite = y_fields.kind == decimal_class::finite;
  const bool x_one = x_finite && !x_fields.negative && x_fields.exponent == 0 && x_fields.limbs[0] == 1 &&
                     std::all_of(x_fields.limbs.begin() + 1, x_fields.limbs.end(), [](std::uint32_t v) { return v == 0; });
  if (x_one || (y_finite && y_fields.limbs[0] == 0)) return T(1);
  if (y_fields.kind == decimal_class::nan) return y;
  if (x_fields.kind == decimal_class::nan) return x;
  if (x_finite && x_fields.limbs[0] != 0 && y_finite) {
    if (x_fields.negative && !detail::decimal_is_integer(y_fields)) return std::numeric_limits<T>::quiet_NaN();
    const bool negative = x_fields.negative && detail::decimal_is_odd_integer(y_fields);
    x_fields.negative = false;
    const T magnitude = detail::positive_power<T>(x_fields, y_fields);
    return negative && magnitude != 0 ? T(-magnitude) : magnitude;
  }
  if (!y_finite && x_finite && x_fields.limbs[0] != 0) {
    // |x|^(+-inf) by |x| against 1, which the first limb's exponent decides.
    const bool below_one = x_fields.exponent < 0;
    const bool at_one = x_fields.exponent == 0 && x_fields.limbs[0] == 1 &&
                        std::all_of(x_fields.limbs.begin() + 1, x_fields.limbs.end(), [](std::uint32_t v) { return v == 0; });
    if (at_one) return T(1);
    return below_one == y_fields.negative ? std::numeric_limits<T>::infinity() : T(0);
  }
  // A zero or infinite base, finite y: only y's sign and parity matter, and
  // an odd integer is held exactly at these bits (it has no more binary
  // digits than 3.33 times its decimal ones).
  constexpr mpfr_prec_t bits = decimal_rounding_bits<T>(kFirstGuardDigits);
  mpfr_value exponent(decimal_input_bits(y_fields, bits, 64));
  decimal_to_mpfr(exponent.get(), y_fields);
  mpfr_value base(64);
  decimal_to_mpfr(base.get(), x_fields);
  mpfr_value result(bits);
  mpfr_pow(result.get(), base.get(), exponent.get(), MPFR_RNDN);
  return decimal_from_mpfr<T>(result.get());
}

}  // namespace quarnel_numbers
