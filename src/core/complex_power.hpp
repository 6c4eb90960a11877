#pragma once

// The power z^w of the complex number type.
//
//   complex_pow           z^w, by the first route below that applies
//   power_from_pieces     exp(w log z) from MPFR's correctly rounded pieces
//
// Zero bases and infinite or NaN parts go to MPC as they are (annex G's
// values); other powers are taken in the upper half plane, by the first of:
//   exact_real_power, for a real exponent m/2^k whose power is exact with
//     integers of at most twice the part's bits (MPC finds those by raising
//     its precision, its integer power then running its general loop: 13 ms
//     for (1+i)^4 at 8192 digits);
//   MPC's integer power, for an integer exponent below 2^24 with the parts of
//     z within 16 bits of each other in exponent: about log2 |n| squarings,
//     0.03-0.25 ms at 8192 digits where its general power takes 15 ms;
//   MPC's power, for ordinary operands (ordinary_for_mpc);
//   power_from_pieces, or NaN past the bound on the angle.
// MPC's power raises its precision with the exponent gap between the parts
// of z or of w, with |w log z| at both ends and next to |z| = 1: at 24 digits
// 2-4 times its ordinary cost at a gap of 8 bits or |w| = 255, 200 times at a
// gap of 1e-1000; (0.6+0.8i)^2.5 (|z|^2 - 1 about 2^-bits) 40 times at 1024
// digits, over 20 s at 8192; minutes and gigabytes at (1+1e-300000i)^2.5,
// (1e-600000000+i)^0.5, 2^(1e-100000 i), (1+i)^1e4000000. The pieces, at a
// precision that does not grow with the parts' exponents, cost about the same
// everywhere and less than MPC from a few hundred digits on. On the negative
// real axis MPC puts an exact power such as (-4-0i)^0.5 = -2i on the upper
// side of the cut whatever the sign of the zero.

#include <algorithm>

#include <boost/multiprecision/number.hpp>
#include <gmp.h>
#include <mpc.h>
#include <mpfr.h>

#include "core/binary_conversion.hpp"
#include "core/complex_exact_power.hpp"
#include "core/complex_functions.hpp"
#include "core/complex_rounding.hpp"
#include "core/library_values.hpp"
#include "core/limits.hpp"
#include "core/modulus_near_one.hpp"

namespace quarnel_numbers {
namespace power_detail {

// Integer exponents below 2^24 in magnitude go to MPC's integer power.
constexpr mpfr_exp_t kMaxIntegerExponentBits = 24;

// Where the pieces cannot decide, an exact power is looked for while its
// integers stay within this many times the part's bits.
constexpr mpfr_prec_t kMostExactPowerBits = 64;

// |v| < 2^exponent_of(v) for a regular v. Zero stands in as an exponent far
// below every real one whose sums and differences with real ones still fit.
constexpr mpfr_exp_t kZeroExponent = -(mpfr_exp_t(1) << 60);

inline mpfr_exp_t exponent_of(mpfr_srcptr v) { return mpfr_regular_p(v) ? mpfr_get_exp(v) : kZeroExponent; }

// |u v| < 2^product_exponent(u, v).
inline mpfr_exp_t product_exponent(mpfr_srcptr u, mpfr_srcptr v) {
  if (!mpfr_regular_p(u) || !mpfr_regular_p(v)) return kZeroExponent;
  return mpfr_get_exp(u) + mpfr_get_exp(v);
}

inline mpfr_exp_t exponent_gap(mpfr_srcptr u, mpfr_srcptr v) {
  if (!mpfr_regular_p(u) || !mpfr_regular_p(v)) return 0;
  const mpfr_exp_t d = mpfr_get_exp(u) - mpfr_get_exp(v);
  return d < 0 ? -d : d;
}

// Operands whose power MPC finds at about its ordinary cost (that of
// (0.7+0.3i)^(0.7+0.3i)), and exact where the power is: the parts of z, and
// those of w, within 16 bits of each other in exponent or one of them zero,
// 2^-9 <= |w| < 2^8, and |z| not within 2^-16 of 1 unless it is 1 (z = +-1,
// +-i) or z is real and positive and w real (MPFR's power then, always
// quick).
inline bool ordinary_for_mpc(mpfr_srcptr x, mpfr_srcptr y, mpfr_srcptr a, mpfr_srcptr b) {
  constexpr mpfr_exp_t gap = 16;
  if (exponent_gap(x, y) > gap || exponent_gap(a, b) > gap) return false;
  const mpfr_exp_t w = std::max(exponent_of(a), exponent_of(b));
  if (w < -8 || w > 8) return false;
  if (mpfr_zero_p(y) && mpfr_sgn(x) > 0 && mpfr_zero_p(b)) return true;
  return !next_to_unit_circle(x, y, 15);
}

// arg z = q pi/4 + rest for z = x + iy with y >= +0 and z != 0, q in 0..4 and
// |rest| <= pi/4. On the axes and the diagonals rest is exactly zero;
// otherwise it is atan of a ratio below 1 in magnitude, and within
// 2^(1-p) |rest| of its value at p = PREC(rest): the ratio at p + 2 bits is
// within 2^-(p+2) of itself, which atan passes on almost unchanged
// (t atan'(t) / atan(t) lies in (0, 1]), and its rounding adds 2^-p.
inline int eighth_turns(mpfr_ptr rest, mpfr_srcptr x, mpfr_srcptr y) {
  const int size = mpfr_cmpabs(y, x);
  if (mpfr_zero_p(x) || mpfr_zero_p(y) || size == 0) {
    mpfr_set_zero(rest, 1);
    if (mpfr_zero_p(y)) return mpfr_sgn(x) > 0 ? 0 : 4;
    if (mpfr_zero_p(x)) return 2;
    return mpfr_sgn(x) > 0 ? 1 : 3;
  }
  mpfr_value ratio(mpfr_get_prec(rest) + 2);
  if (size > 0) {  // arg z = pi/2 - atan(x/y)
    mpfr_div(ratio.get(), x, y, MPFR_RNDN);
    mpfr_atan(rest, ratio.get(), MPFR_RNDN);
    mpfr_neg(rest, rest, MPFR_RNDN);
    return 2;
  }
  mpfr_div(ratio.get(), y, x, MPFR_RNDN);  // arg z = atan(y/x), or pi + atan(y/x) for x < 0
  mpfr_atan(rest, ratio.get(), MPFR_RNDN);
  return mpfr_sgn(x) > 0 ? 0 : 4;
}

// n pi/4 = (8m + 2j + f) pi/4 for n = q a, exactly: returns j mod 4, the
// whole quarter turns, and sets f with |f| <= 1. The remainder of n by 8
// is taken on n's own significand (n = M 2^e), so neither memory nor time
// depends on how large or small a is. `fraction` has PREC(a) + 3 bits.
inline int quarter_turns(mpfr_ptr fraction, mpfr_srcptr a, int q) {
  const mpfr_prec_t prec = mpfr_get_prec(a) + 3;
  mpfr_value n(prec), r(prec);
  mpfr_mul_si(n.get(), a, q, MPFR_RNDN);  // exact: q <= 4 adds at most 3 bits
  if (!mpfr_regular_p(n.get()) || mpfr_get_exp(n.get()) <= 2) {
    mpfr_set(r.get(), n.get(), MPFR_RNDN);  // |n| < 4
  } else {
    owned_integer owned;
    mpz_ptr significand = owned.value;
    const mpfr_exp_t e = mpfr_get_z_2exp(significand, n.get());
    if (e >= 3) {
      mpfr_set_zero(r.get(), 1);
    } else {
      mpz_fdiv_r_2exp(significand, significand, static_cast<mp_bitcnt_t>(3 - e));
      mpfr_set_z_2exp(r.get(), significand, e, MPFR_RNDN);  // exact, in [0, 8)
      if (mpfr_cmp_ui(r.get(), 4) >= 0) mpfr_sub_ui(r.get(), r.get(), 8, MPFR_RNDN);
    }
  }
  // r in (-4, 4): j = r/2 rounded to an integer, f = r - 2j, both exact.
  mpfr_div_2ui(n.get(), r.get(), 1, MPFR_RNDN);
  const long j = mpfr_get_si(n.get(), MPFR_RNDN);
  mpfr_sub_si(fraction, r.get(), 2 * j, MPFR_RNDN);
  return static_cast<int>(((j % 4) + 4) % 4);
}

// w log z = rho + i theta for z = x + iy (y >= +0, z != 0) and w = a + ib,
// theta = turns pi/2 + alpha (mod 2 pi) with its exact quarter turns taken
// out. At working precision p, with lambda = log |z| (log_modulus, within
// 2^(2-p) relatively), arg z = q pi/4 + rest (eighth_turns, rest within
// 2^(1-p)) and phi = q pi/4 + rest (within 2^(3-p) relatively:
// |rest| <= pi/4 <= |phi| once q > 0):
//   rho   = a lambda - b phi                          (one fmms)
//   alpha = f pi/4 + (a rest + b lambda)              (fmma, a product, a sum)
// Each error is bounded by the magnitudes of the terms, never by the result,
// so cancellation costs accuracy but not the bound:
//   |rho~ - rho|     <= 2^-p (4|a lambda| + 8|b phi| + |rho~|)
//                    < 2^(rho_scale + 4 - p)
//   |alpha~ - alpha| <= 2^-p (2|a rest| + 4|b lambda| + |s~| + 2|f| + |alpha~|)
//                    < 2^(alpha_scale + 4 - p)
// (each magnitude taken from the computed factors is within 1 + 2^(3-p) of
// the true one). alpha is exactly zero, and flagged so, when all of its
// terms are: then z^w is real or imaginary up to the exact quarter turns.
struct power_angle {
  explicit power_angle(mpfr_prec_t p) : lambda(p), phi(p), rest(p), rho(p), alpha(p) {}
  mpfr_value lambda, phi, rest, rho, alpha;
  int turns = 0;
  bool alpha_is_zero = false;
  mpfr_exp_t rho_scale = 0, alpha_scale = 0;
  mpfr_exp_t angle_terms = 0, modulus_terms = 0;  // exponents of the largest products
};

inline void angle_of_power(power_angle& out, mpfr_srcptr x, mpfr_srcptr y, mpfr_srcptr a, mpfr_srcptr b) {
  const mpfr_prec_t p = mpfr_get_prec(out.rho.get());
  log_modulus(out.lambda.get(), x, y);
  const int q = eighth_turns(out.rest.get(), x, y);
  mpfr_value pi(p);
  mpfr_const_pi(pi.get(), MPFR_RNDN);
  mpfr_mul_si(out.phi.get(), pi.get(), q, MPFR_RNDN);
  mpfr_div_2ui(out.phi.get(), out.phi.get(), 2, MPFR_RNDN);
  mpfr_add(out.phi.get(), out.phi.get(), out.rest.get(), MPFR_RNDN);
  mpfr_value fraction(mpfr_get_prec(a) + 3);
  out.turns = quarter_turns(fraction.get(), a, q);
  // s = a rest + b lambda, c = f pi/4
  mpfr_value s(p), c(p);
  mpfr_fmma(s.get(), a, out.rest.get(), b, out.lambda.get(), MPFR_RNDN);
  mpfr_mul(c.get(), fraction.get(), pi.get(), MPFR_RNDN);
  mpfr_div_2ui(c.get(), c.get(), 2, MPFR_RNDN);
  mpfr_add(out.alpha.get(), s.get(), c.get(), MPFR_RNDN);
  out.alpha_is_zero = mpfr_zero_p(fraction.get()) && (mpfr_zero_p(a) || mpfr_zero_p(out.rest.get())) &&
                      (mpfr_zero_p(b) || mpfr_zero_p(out.lambda.get()));
  if (out.alpha_is_zero) mpfr_set_zero(out.alpha.get(), 1);
  out.angle_terms = std::max(product_exponent(a, out.rest.get()), product_exponent(b, out.lambda.get()));
  out.alpha_scale = std::max({out.angle_terms, exponent_of(s.get()), exponent_of(fraction.get()),
                              exponent_of(out.alpha.get())});
  mpfr_fmms(out.rho.get(), a, out.lambda.get(), b, out.phi.get(), MPFR_RNDN);
  out.modulus_terms = std::max(product_exponent(a, out.lambda.get()), product_exponent(b, out.phi.get()));
  out.rho_scale = std::max(out.modulus_terms, exponent_of(out.rho.get()));
}

// cos and sin of turns pi/2 + alpha from those of alpha: exact swaps and
// negations.
inline void turn(mpfr_ptr c, mpfr_ptr s, int turns) {
  for (int k = 0; k < turns; ++k) {
    mpfr_swap(c, s);
    mpfr_neg(c, c, MPFR_RNDN);
  }
}

// z^w for finite nonzero z = x + iy with y >= +0 (upper half plane, upper
// side of the cut) and finite nonzero w = a + ib, into re and im at `bits`:
// z^w = e^rho (cos theta + i sin theta) with rho and theta as above. Returns
// false where the result is NaN by the bound on the angle.
//
// A first pass at 64 bits sizes the terms. A term of the angle at
// 2^kMaxPowerAngleExponent or beyond gives NaN: reducing it would take pi to
// that many bits. A modulus whose exponent rho is certainly beyond 2^32 in
// magnitude leaves the part type's range (|part| < 2^(2^31)) whatever its
// digits, so rho is then not refined and each part is an infinity or a zero
// with the sign of its cosine or sine (a part could stay finite only if
// that factor were below 2^-(4 10^9), which no angle of these operands comes
// near except exactly, and exact zeros come out exactly); otherwise a modulus
// term beyond the bound also gives NaN. Ziv's loop then runs at
// p = bits 2^k + 64 + (the exponent of the largest term), k = 0, 1, 2.
// Each part e^rho~ t~ (t~ the rotated cosine or sine of alpha~) is within
//   |part| (2 |rho~ - rho| + 3 2^-p + |alpha~ - alpha| / |t|)
//   < 2^(EXP(part) - p + lost),
//   lost = 3 + max(rho_scale + 5, 2, alpha_scale + 6 - EXP(t~))
// as long as |alpha~ - alpha| <= |t~| / 2 (else the test fails and a wider
// try follows).
inline bool power_from_pieces(mpfr_ptr re, mpfr_ptr im, mpfr_srcptr x, mpfr_srcptr y, mpfr_srcptr a,
                              mpfr_srcptr b) {
  const mpfr_prec_t bits = mpfr_get_prec(re);
  power_angle first(64);
  angle_of_power(first, x, y, a, b);
  if (first.angle_terms > kMaxPowerAngleExponent + 1) return false;
  const bool beyond_range = mpfr_regular_p(first.rho.get()) && mpfr_get_exp(first.rho.get()) >= 34 &&
                            first.rho_scale + 4 - 64 < mpfr_get_exp(first.rho.get()) - 2;
  if (!beyond_range && first.modulus_terms > kMaxPowerAngleExponent + 1) return false;
  const mpfr_exp_t scale = std::max<mpfr_exp_t>(
      {first.alpha_scale, beyond_range ? kZeroExponent : first.rho_scale, 0});
  constexpr int tries = 3;
  for (int attempt = 0;; ++attempt) {
    const mpfr_prec_t p = (bits << attempt) + 64 + static_cast<mpfr_prec_t>(scale);
    power_angle angle(p);
    angle_of_power(angle, x, y, a, b);
    mpfr_value c(p), s(p), modulus(beyond_range ? 64 : p);
    if (angle.alpha_is_zero) {
      mpfr_set_ui(c.get(), 1, MPFR_RNDN);
      mpfr_set_zero(s.get(), 1);
    } else {
      mpfr_sin_cos(s.get(), c.get(), angle.alpha.get(), MPFR_RNDN);
    }
    turn(c.get(), s.get(), angle.turns);
    // Beyond the range only the exponent of the modulus matters: MPFR's own
    // range (2^(+-2^62)) holds it, or it overflows to inf or underflows to 0
    // there, each as good as the value once the part is rounded.
    mpfr_exp(modulus.get(), angle.rho.get(), MPFR_RNDN);
    const mpfr_exp_t alpha_error = angle.alpha_scale + 4 - p;
    bool certain = true;
    mpfr_value work_re(p), work_im(p);
    const auto part = [&](mpfr_ptr out, mpfr_srcptr t) {
      if (mpfr_zero_p(t)) {
        mpfr_set_zero(out, 1);  // an exact zero of the quarter turns
        return;
      }
      mpfr_mul(out, modulus.get(), t, MPFR_RNDN);
      const mpfr_exp_t t_exponent = mpfr_get_exp(t);
      if (!angle.alpha_is_zero && alpha_error > t_exponent - 2) {
        certain = false;  // not even the sign of t is sure
        return;
      }
      if (beyond_range) return;
      const mpfr_exp_t lost =
          3 + std::max({angle.rho_scale + 5, mpfr_exp_t(2),
                        angle.alpha_is_zero ? kZeroExponent : angle.alpha_scale + 6 - t_exponent});
      if (!rounds_certainly(out, p - lost, bits)) certain = false;
    };
    part(work_re.get(), c.get());
    part(work_im.get(), s.get());
    // Where even the last try cannot decide, a part lies within 2^-(4 bits)
    // of a midpoint: on it, if the power is exact, which only a real
    // exponent allows (z^w is transcendental for a w off the real axis and
    // z other than 0 and 1), and then its exact value decides.
    if (!certain && attempt + 1 == tries && mpfr_zero_p(b) &&
        exact_real_power(re, im, x, y, a, kMostExactPowerBits * bits)) {
      return true;
    }
    if (certain || attempt + 1 == tries) {
      mpfr_set(re, work_re.get(), MPFR_RNDN);
      mpfr_set(im, work_im.get(), MPFR_RNDN);
      return true;
    }
  }
}

// MPC's zeros are exact ones for the operands it is given here (MPFR's
// range holds every power of them); the signs it gives them come from its
// products and differ between its versions.
inline void exact_zeros_positive(mpc_ptr v) {
  if (mpfr_zero_p(mpc_realref(v))) mpfr_set_zero(mpc_realref(v), 1);
  if (mpfr_zero_p(mpc_imagref(v))) mpfr_set_zero(mpc_imagref(v), 1);
}

// w = n + 0i (or - 0i) with n an integer of at most kMaxIntegerExponentBits
// bits: sets n.
inline bool small_integer_exponent(mpfr_srcptr a, mpfr_srcptr b, long& n) {
  if (!mpfr_zero_p(b) || !mpfr_integer_p(a) || mpfr_zero_p(a) ||
      mpfr_get_exp(a) > kMaxIntegerExponentBits) {
    return false;
  }
  n = mpfr_get_si(a, MPFR_RNDN);
  return true;
}

}  // namespace power_detail

// z^w of the complex number type. One rule gives every exact zero part of a
// power of a finite nonzero base its sign, whatever computes it: +0, and an
// imaginary part -0 where the base's imaginary part is -0 or negative, so
// that conj(z)^w = conj(z^w) for every real w (i^4 = 1 + 0i,
// (-i)^4 = 1 - 0i, (1 - i)^4 = -4 - 0i, (0.5 + 0i)^-2 = 4 + 0i).
// Every power but the special ones is computed in the upper half plane and
// conjugated back below it: log(conj z) = conj(log z) exactly, so
// z^w = conj(conj(z)^conj(w)), and a base on the cut with a -0 imaginary
// part takes the lower side, exact powers too ((-4-0i)^0.5 = -2i).
template <class T>
T complex_pow(const T& z, const T& w) {
  using Part = complex_part_t<T>;
  constexpr mpfr_prec_t bits = binary_bits<Part>();
  mpc_value base(bits);
  mpc_value exponent(bits);
  complex_to_mpc(base.get(), z);
  complex_to_mpc(exponent.get(), w);
  mpc_value result(bits);
  const auto finite = [](mpc_value& v) { return mpfr_number_p(v.real()) && mpfr_number_p(v.imag()); };
  if (!finite(base) || !finite(exponent) || mpc_cmp_si_si(base.get(), 0, 0) == 0) {
    mpc_pow(result.get(), base.get(), exponent.get(), MPC_RNDNN);
    return complex_from_mpc<T>(result.get());
  }
  const bool below = mpfr_signbit(base.imag()) != 0;
  if (below) {
    mpc_conj(base.get(), base.get(), MPC_RNDNN);
    mpc_conj(exponent.get(), exponent.get(), MPC_RNDNN);
  }
  mpfr_srcptr x = base.real(), y = base.imag(), a = exponent.real(), b = exponent.imag();
  const bool real_exponent = mpfr_zero_p(b);
  long n = 0;
  if (real_exponent && exact_real_power(result.real(), result.imag(), x, y, a, 2 * bits + 64)) {
    // exact, zeros +0
  } else if (power_detail::small_integer_exponent(a, b, n) && power_detail::exponent_gap(x, y) <= 16) {
    mpc_pow_si(result.get(), base.get(), n, MPC_RNDNN);
    power_detail::exact_zeros_positive(result.get());
  } else if (power_detail::ordinary_for_mpc(x, y, a, b)) {
    mpc_pow(result.get(), base.get(), exponent.get(), MPC_RNDNN);
    power_detail::exact_zeros_positive(result.get());
  } else if (!power_detail::power_from_pieces(result.real(), result.imag(), x, y, a, b)) {
    return complex_nan<T>();
  }
  if (below) mpc_conj(result.get(), result.get(), MPC_RNDNN);
  return complex_from_mpc<T>(result.get());
}

}  // namespace quarnel_numbers
