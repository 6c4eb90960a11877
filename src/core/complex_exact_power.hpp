#pragma once

// Exact complex powers z^w with a real exponent w = m / 2^k (m an integer,
// k >= 0), by integer arithmetic on Gaussian integers, rounded once.
//
// A base of the part type is a Gaussian integer times a power of two,
// z = (X + iY) 2^e, so z^m for an integer m is one too, and z^-m =
// conj(z^m) / |z^m|^2 is one only when |z|^2 is a power of two. For k > 0,
// z^w is such a power exactly when z has a principal 2^k-th root of that
// form; each square root is found, or ruled out, by perfect-square tests.
// Nothing is approximated, so an exact power on a midpoint between two
// numbers of the part type is rounded as it must be, where Ziv's test on an
// approximation can never decide. The base is in the upper half plane (its
// imaginary part +0 or positive), so every principal root stays there. Zero
// parts come out as +0.

#include <algorithm>
#include <cstdlib>

#include <gmp.h>
#include <mpfr.h>

#include "core/library_values.hpp"

namespace quarnel_numbers {
namespace exact_power_detail {

// (re + i im) 2^e with re, im integers, no common factor 2 unless one is 0.
struct gaussian_dyadic {
  owned_integer re, im;
  mpfr_exp_t e = 0;

  long bit_length() const {
    return static_cast<long>(std::max(mpz_sizeinbase(re.value, 2), mpz_sizeinbase(im.value, 2)));
  }

  void strip_twos() {
    const bool re_zero = mpz_sgn(re.value) == 0;
    const bool im_zero = mpz_sgn(im.value) == 0;
    if (re_zero && im_zero) return;
    mp_bitcnt_t twos = re_zero ? mpz_scan1(im.value, 0) : mpz_scan1(re.value, 0);
    if (!re_zero && !im_zero) twos = std::min(twos, mpz_scan1(im.value, 0));
    mpz_fdiv_q_2exp(re.value, re.value, twos);
    mpz_fdiv_q_2exp(im.value, im.value, twos);
    e += static_cast<mpfr_exp_t>(twos);
  }
};

// z = x + iy as a Gaussian dyadic, unless its integers would pass `most`
// bits (a wide gap between the parts' exponents).
inline bool from_parts(gaussian_dyadic& g, mpfr_srcptr x, mpfr_srcptr y, long most) {
  mpfr_exp_t ex = 0, ey = 0;
  const bool x_zero = mpfr_zero_p(x), y_zero = mpfr_zero_p(y);
  // The gap alone settles most refusals before any significand is copied.
  if (!x_zero && !y_zero && std::abs(mpfr_get_exp(x) - mpfr_get_exp(y)) > most) return false;
  if (!x_zero) ex = mpfr_get_z_2exp(g.re.value, x);
  if (!y_zero) ey = mpfr_get_z_2exp(g.im.value, y);
  if (x_zero) ex = ey;
  if (y_zero) ey = ex;
  const mpfr_exp_t low = std::min(ex, ey);
  const mpfr_exp_t shift = std::max(ex, ey) - low;
  if (shift + static_cast<long>(std::max(mpfr_get_prec(x), mpfr_get_prec(y))) > most) return false;
  mpz_mul_2exp(g.re.value, g.re.value, static_cast<mp_bitcnt_t>(ex - low));
  mpz_mul_2exp(g.im.value, g.im.value, static_cast<mp_bitcnt_t>(ey - low));
  g.e = low;
  g.strip_twos();
  return true;
}

// The principal square root of g (upper half plane), if it is a Gaussian
// dyadic. With g = (X + iY) 2^e, e made even, and n = |X + iY| an integer,
// the root of 4(X + iY) is a + ib with a^2 = 2(n + X), b^2 = 2(n - X),
// a >= 0, b >= 0 (Y >= 0), and ab = 2Y follows: a^2 b^2 = 4Y^2.
inline bool square_root(gaussian_dyadic& g) {
  if (g.e % 2 != 0) {
    mpz_mul_2exp(g.re.value, g.re.value, 1);
    mpz_mul_2exp(g.im.value, g.im.value, 1);
    g.e -= 1;
  }
  owned_integer norm, n, a, b;
  mpz_mul(norm.value, g.re.value, g.re.value);
  mpz_addmul(norm.value, g.im.value, g.im.value);
  if (!mpz_perfect_square_p(norm.value)) return false;
  mpz_sqrt(n.value, norm.value);
  mpz_add(a.value, n.value, g.re.value);
  mpz_mul_2exp(a.value, a.value, 1);
  mpz_sub(b.value, n.value, g.re.value);
  mpz_mul_2exp(b.value, b.value, 1);
  if (!mpz_perfect_square_p(a.value) || !mpz_perfect_square_p(b.value)) return false;
  mpz_sqrt(g.re.value, a.value);
  mpz_sqrt(g.im.value, b.value);
  g.e = g.e / 2 - 1;
  g.strip_twos();
  return true;
}

// g^count by squaring, count >= 1: a square (a + ib)^2 = (a - b)(a + b) +
// 2ab i in two products, a product by g in four.
inline void raise(gaussian_dyadic& g, unsigned long count) {
  owned_integer re, im, t, u;
  mpz_set(re.value, g.re.value);
  mpz_set(im.value, g.im.value);
  const auto finish = [&] {
    mpz_swap(re.value, t.value);
    mpz_swap(im.value, u.value);
  };
  int top = 0;
  while ((count >> (top + 1)) != 0) ++top;
  for (int bit = top - 1; bit >= 0; --bit) {
    mpz_sub(t.value, re.value, im.value);
    mpz_add(u.value, re.value, im.value);
    mpz_mul(t.value, t.value, u.value);
    mpz_mul(u.value, re.value, im.value);
    mpz_mul_2exp(u.value, u.value, 1);
    finish();
    if (((count >> bit) & 1UL) == 0) continue;
    mpz_mul(t.value, re.value, g.re.value);
    mpz_submul(t.value, im.value, g.im.value);
    mpz_mul(u.value, re.value, g.im.value);
    mpz_addmul(u.value, im.value, g.re.value);
    finish();
  }
  mpz_swap(g.re.value, re.value);
  mpz_swap(g.im.value, im.value);
  g.e *= static_cast<mpfr_exp_t>(count);
}

// v 2^scale rounded once into out; a zero is +0.
inline void round_scaled(mpfr_ptr out, mpz_srcptr v, mpfr_exp_t scale) {
  if (mpz_sgn(v) == 0) {
    mpfr_set_zero(out, 1);
    return;
  }
  mpfr_set_z_2exp(out, v, scale, MPFR_RNDN);
}

// v / d 2^scale rounded once into out (d > 0): both are held exactly, so
// mpfr_div rounds the exact quotient; the scaling by a power of two is exact
// unless it leaves MPFR's range, where it gives the infinity or zero the
// part type's far narrower range gives too.
inline void round_quotient(mpfr_ptr out, mpz_srcptr v, mpz_srcptr d, mpfr_exp_t scale) {
  if (mpz_sgn(v) == 0) {
    mpfr_set_zero(out, 1);
    return;
  }
  mpfr_value numerator(static_cast<mpfr_prec_t>(mpz_sizeinbase(v, 2))),
      denominator(static_cast<mpfr_prec_t>(mpz_sizeinbase(d, 2)));
  mpfr_set_z(numerator.get(), v, MPFR_RNDN);
  mpfr_set_z(denominator.get(), d, MPFR_RNDN);
  mpfr_div(out, numerator.get(), denominator.get(), MPFR_RNDN);
  mpfr_mul_2si(out, out, scale, MPFR_RNDN);
}

}  // namespace exact_power_detail

// z^a for z = x + iy finite, nonzero and in the upper half plane, and a real
// and finite, into re and im at their own precision, correctly rounded,
// ties to even; false, setting nothing, where z^a is no Gaussian dyadic or
// where its integers would pass `most` bits.
inline bool exact_real_power(mpfr_ptr re, mpfr_ptr im, mpfr_srcptr x, mpfr_srcptr y, mpfr_srcptr a, long most) {
  using namespace exact_power_detail;
  if (mpfr_zero_p(a)) {
    mpfr_set_ui(re, 1, MPFR_RNDN);
    mpfr_set_zero(im, 1);
    return true;
  }
  // a = m 2^-k, m odd.
  owned_integer m;
  mpfr_exp_t scale = mpfr_get_z_2exp(m.value, a);
  const mp_bitcnt_t twos = mpz_scan1(m.value, 0);
  mpz_fdiv_q_2exp(m.value, m.value, twos);
  scale += static_cast<mpfr_exp_t>(twos);
  if (scale > 0) {
    if (scale >= 62 || static_cast<long>(mpz_sizeinbase(m.value, 2)) + scale > 62) return false;
    mpz_mul_2exp(m.value, m.value, static_cast<mp_bitcnt_t>(scale));
    scale = 0;
  }
  if (!mpz_fits_slong_p(m.value) || -scale > 62) return false;
  const long power = mpz_get_si(m.value);
  const unsigned long count = power < 0 ? 0UL - static_cast<unsigned long>(power) : static_cast<unsigned long>(power);

  gaussian_dyadic g;
  if (!from_parts(g, x, y, most)) return false;
  for (mpfr_exp_t k = 0; k < -scale; ++k) {
    if (!square_root(g)) return false;
  }
  // conj(g)^count / |g|^(2 count) is a Gaussian dyadic only where |g|^2 is a
  // power of two, g a unit or 1 + i times a unit up to a power of two: a g
  // with no common factor in its parts but twos keeps that in its powers,
  // which an odd factor of the norm would then have to divide.
  if (power < 0 && (mpz_cmpabs_ui(g.re.value, 1) > 0 || mpz_cmpabs_ui(g.im.value, 1) > 0)) return false;
  // |g^count| has at most count times g's bits, and one more.
  if (static_cast<double>(count) * static_cast<double>(g.bit_length()) > static_cast<double>(most)) return false;
  raise(g, count);
  if (power > 0) {
    round_scaled(re, g.re.value, g.e);
    round_scaled(im, g.im.value, g.e);
    return true;
  }
  // z^-count = conj(g) / |g|^2 with |g|^2 = (re^2 + im^2) 2^(2e), a power of
  // two: the quotients are exact.
  owned_integer norm;
  mpz_mul(norm.value, g.re.value, g.re.value);
  mpz_addmul(norm.value, g.im.value, g.im.value);
  mpz_neg(g.im.value, g.im.value);
  round_quotient(re, g.re.value, norm.value, -g.e);
  round_quotient(im, g.im.value, norm.value, -g.e);
  return true;
}

}  // namespace quarnel_numbers
