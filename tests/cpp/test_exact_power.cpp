// Exact powers z^(m/2^k) found on Gaussian integers, and the complex power
// that tries them first: each exact power must be its exact value rounded
// once, ties to even (checked against MPC's power at a precision wide
// enough to hold it, and against integer arithmetic where the value is a
// midpoint), every power that is no Gaussian dyadic, or too wide, refused,
// and every exact zero part +0 from the exact power, and signed by the base
// from complex_pow.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gmp.h>
#include <mpc.h>
#include <mpfr.h>

#include "core/complex_exact_power.hpp"
#include "core/complex_power.hpp"
#include "core/numbers.hpp"

#include "test_mpfr_support.hpp"

namespace {

using namespace quarnel_numbers;

// The part precisions of 16, 24 and 1024 digits.
constexpr mpfr_prec_t kPartBits[] = {55, 81, 3403};

using quarnel_test::identical;
using quarnel_test::random_state;

std::string text(mpfr_srcptr v) { return quarnel_test::text(v, 30); }

// z^a by MPC at `wide` bits, which must hold it exactly (MPC then reports
// no rounding), rounded once to PREC(re) and PREC(im).
void wide_power(mpfr_ptr re, mpfr_ptr im, mpfr_srcptr x, mpfr_srcptr y, mpfr_srcptr a, mpfr_prec_t wide) {
  mpc_value z(wide), w(wide), r(wide);
  mpfr_set(z.real(), x, MPFR_RNDN);
  mpfr_set(z.imag(), y, MPFR_RNDN);
  mpfr_set(w.real(), a, MPFR_RNDN);
  mpfr_set_zero(w.imag(), 1);
  const int inexact = mpc_pow(r.get(), z.get(), w.get(), MPC_RNDNN);
  ASSERT_EQ(MPC_INEX_RE(inexact), 0) << "not exact at " << wide << " bits";
  ASSERT_EQ(MPC_INEX_IM(inexact), 0) << "not exact at " << wide << " bits";
  mpfr_set(re, r.real(), MPFR_RNDN);
  mpfr_set(im, r.imag(), MPFR_RNDN);
}

// exact_real_power(x + iy, a) at `bits` against MPC's exact power rounded
// once; its zero parts must be +0 whatever sign MPC gives them.
void expect_exact_as_mpc(mpfr_srcptr x, mpfr_srcptr y, mpfr_srcptr a, mpfr_prec_t bits, mpfr_prec_t wide,
                         long most = 1L << 30) {
  mpfr_value re(bits), im(bits), want_re(bits), want_im(bits);
  ASSERT_TRUE(exact_real_power(re.get(), im.get(), x, y, a, most))
      << "(" << text(x) << " + " << text(y) << "i)^" << text(a) << " at " << bits << " bits";
  wide_power(want_re.get(), want_im.get(), x, y, a, wide);
  EXPECT_TRUE(mpfr_equal_p(re.get(), want_re.get()) && mpfr_equal_p(im.get(), want_im.get()))
      << "(" << text(x) << " + " << text(y) << "i)^" << text(a) << " at " << bits << " bits: " << text(re.get())
      << " + " << text(im.get()) << "i, MPC " << text(want_re.get()) << " + " << text(want_im.get()) << "i";
  for (mpfr_srcptr part : {static_cast<mpfr_srcptr>(re.get()), static_cast<mpfr_srcptr>(im.get())}) {
    if (mpfr_zero_p(part)) {
      EXPECT_FALSE(mpfr_signbit(part)) << text(x) << " " << text(y) << " " << text(a);
    }
  }
}

struct power_case {
  const char* x;
  const char* y;
  const char* a;
  const char* re;  // nullptr: no Gaussian dyadic
  const char* im;
};

// Bases in the upper half plane (a zero y is +0), exponents m/2^k.
const power_case kPowerCases[] = {
    // square and fourth roots of exact squares: (1+2i)^2 = -3+4i, (2+i)^4 = -7+24i
    {"-3", "4", "0.5", "1", "2"},
    {"-3", "4", "1.5", "-11", "-2"},
    {"-3", "4", "-0.5", nullptr, nullptr},
    {"-7", "24", "0.25", "2", "1"},
    {"-7", "24", "0.5", "3", "4"},
    {"-7", "24", "0.75", "2", "11"},
    {"-7", "24", "-0.25", nullptr, nullptr},
    {"-8", "6", "0.5", "1", "3"},  // 2i (3+4i), a root through the factor 1+i
    {"3", "4", "0.5", "2", "1"},
    {"6", "8", "0.5", nullptr, nullptr},  // 2 (3+4i): sqrt 2 is no Gaussian dyadic
    {"0", "2", "0.5", "1", "1"},
    {"0", "0.5", "0.5", "0.5", "0.5"},
    {"0", "1", "0.5", nullptr, nullptr},
    {"1", "1", "0.5", nullptr, nullptr},
    {"2", "0", "0.5", nullptr, nullptr},
    {"4", "0", "0.5", "2", "0"},
    {"9", "0", "1.5", "27", "0"},
    {"4", "0", "-0.5", "0.5", "0"},
    // the negative real axis, upper side of the cut: +i sqrt
    {"-4", "0", "0.5", "0", "2"},
    {"-9", "0", "0.5", "0", "3"},
    {"-0.25", "0", "0.5", "0", "0.5"},
    {"-1", "0", "0.5", "0", "1"},
    {"-2", "0", "0.5", nullptr, nullptr},
    {"-4", "0", "0.25", "1", "1"},
    {"-1", "0", "0.25", nullptr, nullptr},
    {"-4", "0", "1.5", "0", "-8"},
    {"-4", "0", "-0.5", "0", "-0.5"},
    {"-4", "0", "-2.5", "0", "-0.03125"},
    // integer powers; negative ones only of units and 1 + i up to powers of two
    {"1", "2", "3", "-11", "-2"},
    {"1", "1", "4", "-4", "0"},
    {"0", "1", "2", "-1", "0"},
    {"0", "1", "4", "1", "0"},
    {"0.75", "0", "2", "0.5625", "0"},
    {"2", "3", "0", "1", "0"},
    {"0", "2", "-3", "0", "0.125"},
    {"1", "1", "-2", "0", "-0.5"},
    {"-8", "8", "-1", "-0.0625", "-0.0625"},
    {"0", "1", "-1", "0", "-1"},
    {"-0.5", "0", "-3", "-8", "0"},
    {"3", "0", "-1", nullptr, nullptr},
    {"3", "4", "-1", nullptr, nullptr},
    {"1", "2", "-1", nullptr, nullptr},
    {"5", "0", "0.1", nullptr, nullptr},
};

TEST(ExactRealPower, RootsAndPowersOfGaussianDyadics) {
  for (mpfr_prec_t bits : kPartBits) {
    for (const power_case& c : kPowerCases) {
      mpfr_value x(bits), y(bits), a(bits), re(bits), im(bits), want(bits);
      mpfr_set_str(x.get(), c.x, 10, MPFR_RNDN);
      mpfr_set_str(y.get(), c.y, 10, MPFR_RNDN);
      mpfr_set_str(a.get(), c.a, 10, MPFR_RNDN);
      const std::string name = std::string("(") + c.x + " + " + c.y + "i)^" + c.a + " at " + std::to_string(bits);
      if (c.re == nullptr) {
        mpfr_set_str(re.get(), "7", 10, MPFR_RNDN);
        mpfr_set_str(im.get(), "7", 10, MPFR_RNDN);
        EXPECT_FALSE(exact_real_power(re.get(), im.get(), x.get(), y.get(), a.get(), 1L << 30)) << name;
        EXPECT_EQ(mpfr_cmp_ui(re.get(), 7), 0) << name << ": a refusal sets nothing";
        EXPECT_EQ(mpfr_cmp_ui(im.get(), 7), 0) << name << ": a refusal sets nothing";
        continue;
      }
      ASSERT_TRUE(exact_real_power(re.get(), im.get(), x.get(), y.get(), a.get(), 1L << 30)) << name;
      mpfr_set_str(want.get(), c.re, 10, MPFR_RNDN);
      EXPECT_TRUE(identical(re.get(), want.get())) << name << ": " << text(re.get());
      mpfr_set_str(want.get(), c.im, 10, MPFR_RNDN);
      EXPECT_TRUE(identical(im.get(), want.get())) << name << ": " << text(im.get());
      expect_exact_as_mpc(x.get(), y.get(), a.get(), bits, 4 * bits);
    }
  }
}

// A base scaled by a power of two far from 1 keeps its exact roots: the
// scale halves with each root, and an odd one is carried by 1 + i.
TEST(ExactRealPower, ScaledBasesKeepTheirRoots) {
  const mpfr_prec_t bits = 81;
  mpfr_value x(bits), y(bits), a(bits), re(bits), im(bits);
  for (long scale : {-100000L, -3L, 500L, 1000001L}) {
    mpfr_set_si_2exp(x.get(), -3, 2 * scale, MPFR_RNDN);
    mpfr_set_si_2exp(y.get(), 4, 2 * scale, MPFR_RNDN);
    mpfr_set_d(a.get(), 0.5, MPFR_RNDN);
    ASSERT_TRUE(exact_real_power(re.get(), im.get(), x.get(), y.get(), a.get(), 1L << 30)) << scale;
    EXPECT_EQ(mpfr_cmp_si_2exp(re.get(), 1, scale), 0) << scale << ": " << text(re.get());
    EXPECT_EQ(mpfr_cmp_si_2exp(im.get(), 2, scale), 0) << scale << ": " << text(im.get());
    // (-3 + 4i) 2^(2 scale + 1): its root has a factor sqrt 2
    mpfr_mul_2ui(x.get(), x.get(), 1, MPFR_RNDN);
    mpfr_mul_2ui(y.get(), y.get(), 1, MPFR_RNDN);
    EXPECT_FALSE(exact_real_power(re.get(), im.get(), x.get(), y.get(), a.get(), 1L << 30)) << scale;
    // (-8 + 6i) 2^(2 scale) = (1 + i)^2 (2 + i)^2 2^(2 scale): the odd power of
    // two hides in 2i, and the root is (1 + 3i) 2^scale
    mpfr_set_si_2exp(x.get(), -8, 2 * scale, MPFR_RNDN);
    mpfr_set_si_2exp(y.get(), 6, 2 * scale, MPFR_RNDN);
    ASSERT_TRUE(exact_real_power(re.get(), im.get(), x.get(), y.get(), a.get(), 1L << 30)) << scale;
    EXPECT_EQ(mpfr_cmp_si_2exp(re.get(), 1, scale), 0) << scale << ": " << text(re.get());
    EXPECT_EQ(mpfr_cmp_si_2exp(im.get(), 3, scale), 0) << scale << ": " << text(im.get());
  }
}

void random_base(mpfr_ptr x, mpfr_ptr y, random_state& random, std::mt19937_64& rng, int spread) {
  for (mpfr_ptr part : {x, y}) {
    mpfr_urandomb(part, random.state);
    mpfr_mul_2si(part, part, std::uniform_int_distribution<int>(-spread, spread)(rng), MPFR_RNDN);
  }
  if (rng() & 1) mpfr_neg(x, x, MPFR_RNDN);
}

// Powers of random bases, whose integers fill the parts: integer powers,
// and the 2^k-th roots of exact powers (the principal root of z^(2^k) is z
// for |arg z| < pi/2^k, so the bases are taken there).
TEST(ExactRealPower, PowersOfRandomBasesRoundAsMpc) {
  for (mpfr_prec_t bits : kPartBits) {
    random_state random(static_cast<unsigned long>(bits));
    std::mt19937_64 rng(static_cast<unsigned long>(bits));
    const int count = bits > 1000 ? 12 : 60;
    mpfr_value x(bits), y(bits), a(64), re(bits), im(bits);
    for (int k = 0; k < count; ++k) {
      random_base(x.get(), y.get(), random, rng, 3);
      const long n = std::uniform_int_distribution<long>(1, 9)(rng);
      mpfr_set_si(a.get(), n, MPFR_RNDN);
      expect_exact_as_mpc(x.get(), y.get(), a.get(), bits, n * (bits + 32) + 64);
    }
    for (int k = 0; k < count; ++k) {
      // z = x + iy with 0 <= y < x: 0 <= arg z < pi/4, so
      // (z^(2^k))^(m/2^k) = z^m for k = 1, 2
      random_base(x.get(), y.get(), random, rng, 0);
      mpfr_abs(x.get(), x.get(), MPFR_RNDN);
      if (mpfr_cmp(y.get(), x.get()) >= 0) mpfr_swap(x.get(), y.get());
      const int roots = 1 + static_cast<int>(rng() % 2);
      const long m = std::uniform_int_distribution<long>(1, 7)(rng) * 2 - 1;
      mpc_value z(4 * bits + 64), z_power(4 * bits + 64);
      mpc_set_fr_fr(z.get(), x.get(), y.get(), MPC_RNDNN);
      ASSERT_EQ(mpc_pow_ui(z_power.get(), z.get(), 1UL << roots, MPC_RNDNN), 0);
      mpfr_set_si_2exp(a.get(), m, -roots, MPFR_RNDN);
      const mpfr_prec_t wide = (4 + m) * (bits + 32) + 64;
      expect_exact_as_mpc(z_power.real(), z_power.imag(), a.get(), bits, wide);
      // and the root is z itself
      mpfr_set_si_2exp(a.get(), 1, -roots, MPFR_RNDN);
      ASSERT_TRUE(exact_real_power(re.get(), im.get(), z_power.real(), z_power.imag(), a.get(), 1L << 30));
      EXPECT_TRUE(mpfr_equal_p(re.get(), x.get()) && mpfr_equal_p(im.get(), y.get()))
          << text(x.get()) << " + " << text(y.get()) << "i: " << text(re.get()) << " + " << text(im.get()) << "i";
    }
  }
}

// Negative powers where they are exact: units, 1 + i times units, each times
// a power of two, on the axes and the diagonals.
TEST(ExactRealPower, NegativePowersOfAxisAndDiagonalBases) {
  const long directions[][2] = {{1, 0}, {0, 1}, {-1, 0}, {1, 1}, {-1, 1}};
  for (mpfr_prec_t bits : kPartBits) {
    mpfr_value x(bits), y(bits), a(64);
    for (const auto& d : directions) {
      for (long scale : {-70L, -3L, 0L, 5L}) {
        for (long n : {-1L, -2L, -3L, -7L, -16L, -61L}) {
          mpfr_set_si_2exp(x.get(), d[0], scale, MPFR_RNDN);
          mpfr_set_si_2exp(y.get(), d[1], scale, MPFR_RNDN);
          mpfr_set_si(a.get(), n, MPFR_RNDN);
          expect_exact_as_mpc(x.get(), y.get(), a.get(), bits, 256);
        }
      }
    }
  }
}

// A power of 2^62 or more, or a root of more than 62 halvings, is refused
// before any arithmetic; so are powers whose integers would pass `most`
// bits, from the exponent or from a wide gap between the parts.
TEST(ExactRealPower, RefusesPowersBeyondItsBounds) {
  const mpfr_prec_t bits = 55;
  mpfr_value x(bits), y(bits), a(bits), re(bits), im(bits);
  const auto exact = [&](long most) { return exact_real_power(re.get(), im.get(), x.get(), y.get(), a.get(), most); };
  mpfr_set_ui(x.get(), 1, MPFR_RNDN);
  mpfr_set_ui(y.get(), 1, MPFR_RNDN);
  mpfr_set_ui_2exp(a.get(), 1, 70, MPFR_RNDN);
  EXPECT_FALSE(exact(1L << 30));
  mpfr_set_ui_2exp(a.get(), 1, -70, MPFR_RNDN);
  EXPECT_FALSE(exact(1L << 30));

  // (1 + 2i)^10 = 237 - 3116i: 12 bits
  mpfr_set_ui(y.get(), 2, MPFR_RNDN);
  mpfr_set_ui(a.get(), 10, MPFR_RNDN);
  EXPECT_FALSE(exact(8));
  ASSERT_TRUE(exact(64));
  EXPECT_EQ(mpfr_cmp_si(re.get(), 237), 0) << text(re.get());
  EXPECT_EQ(mpfr_cmp_si(im.get(), -3116), 0) << text(im.get());

  // 1 + 2^-200 i needs 201-bit integers
  mpfr_set_ui_2exp(y.get(), 1, -200, MPFR_RNDN);
  mpfr_set_ui(a.get(), 2, MPFR_RNDN);
  EXPECT_FALSE(exact(150));
  expect_exact_as_mpc(x.get(), y.get(), a.get(), bits, 1024, 1000);

  // the root of a base whose integers are wide: (1 + 2^-200 i)^2 =
  // 1 - 2^-400 + 2^-199 i, held at 512 bits
  mpfr_value wx(512), wy(512);
  mpfr_set_ui(wx.get(), 1, MPFR_RNDN);
  mpfr_set_ui_2exp(wy.get(), 1, -400, MPFR_RNDN);
  mpfr_sub(wx.get(), wx.get(), wy.get(), MPFR_RNDN);
  mpfr_set_ui_2exp(wy.get(), 1, -199, MPFR_RNDN);
  mpfr_set_d(a.get(), 0.5, MPFR_RNDN);
  EXPECT_FALSE(exact_real_power(re.get(), im.get(), wx.get(), wy.get(), a.get(), 300));
  ASSERT_TRUE(exact_real_power(re.get(), im.get(), wx.get(), wy.get(), a.get(), 2000));
  EXPECT_EQ(mpfr_cmp_ui(re.get(), 1), 0) << text(re.get());
  EXPECT_EQ(mpfr_cmp_ui_2exp(im.get(), 1, -200), 0) << text(im.get());
}

// ---------------------------------------------------------------------------
// Midpoints: bases whose power has a part of exactly bits + 1 significant
// bits, its last one set, so that it lies halfway between two numbers of
// the part type. The exact integer, rounded by MPFR, decides: ties to even.

struct midpoint_case {
  mpfr_prec_t bits;
  owned_integer x, y;  // the base, integers
  long power2;         // the base is (x + iy)^power2 ...
  long m, k;           // ... raised to m / 2^k
  owned_integer re, im;  // the exact power, integers
};

// (x + iy)^2 with y = 1, x even (x^2 - 1 = 3 mod 4: up) or y = 2, x odd
// (x^2 - 4 = 1 mod 4: down); the imaginary part 2xy with x, y odd; and
// (x^2 - 4 + 4xi)^(3/2) = (x + 2i)^3, whose real part x (x^2 - 12) is odd.
std::vector<std::unique_ptr<midpoint_case>> midpoint_cases(mpfr_prec_t bits, unsigned long seed) {
  std::vector<std::unique_ptr<midpoint_case>> out;
  random_state random(seed);
  owned_integer low, high, t, u;
  const auto in_range = [&](mpz_srcptr v) {
    return mpz_sgn(v) > 0 && mpz_sizeinbase(v, 2) == static_cast<size_t>(bits + 1) && mpz_odd_p(v);
  };
  const auto make = [&](mpz_srcptr x, mpz_srcptr y, long power2, long m, long k) {
    auto c = std::make_unique<midpoint_case>();
    c->bits = bits;
    mpz_set(c->x.value, x);
    mpz_set(c->y.value, y);
    c->power2 = power2;
    c->m = m;
    c->k = k;
    // the exact power is (x + iy)^(power2 m / 2^k) = (x + iy)^e
    const long e = power2 * m >> k;
    mpz_set_ui(c->re.value, 1);
    mpz_set_ui(c->im.value, 0);
    owned_integer r, i;
    for (long n = 0; n < e; ++n) {
      mpz_mul(r.value, c->re.value, x);
      mpz_submul(r.value, c->im.value, y);
      mpz_mul(i.value, c->re.value, y);
      mpz_addmul(i.value, c->im.value, x);
      mpz_swap(c->re.value, r.value);
      mpz_swap(c->im.value, i.value);
    }
    out.push_back(std::move(c));
  };
  // x^2 in [2^bits, 2^(bits+1)): x in [sqrt(2^bits), sqrt(2^(bits+1)))
  mpz_set_ui(low.value, 1);
  mpz_mul_2exp(low.value, low.value, static_cast<mp_bitcnt_t>(bits));
  mpz_sqrt(low.value, low.value);
  mpz_add_ui(low.value, low.value, 8);
  for (int n = 0; n < 6; ++n) {
    owned_integer x, y;
    mpz_urandomb(t.value, random.state, static_cast<mp_bitcnt_t>(bits / 2 - 4));
    mpz_add(x.value, low.value, t.value);
    const bool up = n % 2 == 0;
    if (mpz_odd_p(x.value) == up) mpz_add_ui(x.value, x.value, 1);
    mpz_set_ui(y.value, up ? 1 : 2);
    mpz_mul(u.value, x.value, x.value);
    mpz_submul(u.value, y.value, y.value);
    if (in_range(u.value)) make(x.value, y.value, 1, 2, 0);
  }
  // x y odd with bits + 1 bits: x random odd of about half the bits, y the
  // odd integer that brings x y into range
  for (int n = 0; n < 6; ++n) {
    owned_integer x, y;
    mpz_urandomb(x.value, random.state, static_cast<mp_bitcnt_t>(bits / 2));
    mpz_setbit(x.value, static_cast<mp_bitcnt_t>(bits / 2));
    mpz_setbit(x.value, 0);
    mpz_set_ui(t.value, 1);
    mpz_mul_2exp(t.value, t.value, static_cast<mp_bitcnt_t>(bits));
    mpz_cdiv_q(y.value, t.value, x.value);
    mpz_urandomb(t.value, random.state, 8);
    mpz_add(y.value, y.value, t.value);
    mpz_setbit(y.value, 0);
    mpz_mul(u.value, x.value, y.value);
    if (in_range(u.value)) make(x.value, y.value, 1, 2, 0);
  }
  // x (x^2 - 12) with bits + 1 bits, x odd: from the cube root of 2^bits up
  mpz_set_ui(t.value, 1);
  mpz_mul_2exp(t.value, t.value, static_cast<mp_bitcnt_t>(bits));
  mpz_root(high.value, t.value, 3);
  mpz_add_ui(high.value, high.value, 3);
  for (int n = 0; n < 6; ++n) {
    owned_integer x, two;
    mpz_add_ui(x.value, high.value, static_cast<unsigned long>(2 * n));
    mpz_setbit(x.value, 0);
    mpz_set_ui(two.value, 2);
    mpz_mul(u.value, x.value, x.value);
    mpz_sub_ui(u.value, u.value, 12);
    mpz_mul(u.value, u.value, x.value);
    if (in_range(u.value)) make(x.value, two.value, 2, 3, 1);
  }
  return out;
}

// The base of a midpoint case, (x + iy)^power2, at the part's bits (exact).
void midpoint_base(mpfr_ptr bx, mpfr_ptr by, const midpoint_case& c) {
  owned_integer r, i;
  if (c.power2 == 1) {
    mpz_set(r.value, c.x.value);
    mpz_set(i.value, c.y.value);
  } else {
    mpz_mul(r.value, c.x.value, c.x.value);
    mpz_submul(r.value, c.y.value, c.y.value);
    mpz_mul(i.value, c.x.value, c.y.value);
    mpz_mul_2exp(i.value, i.value, 1);
  }
  ASSERT_EQ(mpfr_set_z(bx, r.value, MPFR_RNDN), 0);
  ASSERT_EQ(mpfr_set_z(by, i.value, MPFR_RNDN), 0);
}

// How many of the parts were ties, and of those how many went up.
struct tie_count {
  int ties = 0, up = 0;
};

void count_ties(tie_count& count, mpz_srcptr exact, mpfr_srcptr rounded, mpfr_prec_t bits) {
  if (mpz_sizeinbase(exact, 2) != static_cast<size_t>(bits + 1) || !mpz_odd_p(exact)) return;
  ++count.ties;
  count.up += mpfr_cmp_z(rounded, exact) > 0;
}

TEST(ExactRealPower, MidpointsGoToEven) {
  for (mpfr_prec_t bits : kPartBits) {
    tie_count count;
    for (const auto& c : midpoint_cases(bits, 5 + static_cast<unsigned long>(bits))) {
      mpfr_value x(bits), y(bits), a(64), re(bits), im(bits), want_re(bits), want_im(bits);
      midpoint_base(x.get(), y.get(), *c);
      mpfr_set_si_2exp(a.get(), c->m, -c->k, MPFR_RNDN);
      ASSERT_TRUE(exact_real_power(re.get(), im.get(), x.get(), y.get(), a.get(), 1L << 30));
      mpfr_set_z(want_re.get(), c->re.value, MPFR_RNDN);
      mpfr_set_z(want_im.get(), c->im.value, MPFR_RNDN);
      EXPECT_TRUE(mpfr_equal_p(re.get(), want_re.get()) && mpfr_equal_p(im.get(), want_im.get()))
          << "(" << text(x.get()) << " + " << text(y.get()) << "i)^" << text(a.get()) << " at " << bits
          << " bits: " << text(re.get()) << " + " << text(im.get()) << "i, exact rounded " << text(want_re.get())
          << " + " << text(want_im.get()) << "i";
      count_ties(count, c->re.value, re.get(), bits);
      count_ties(count, c->im.value, im.get(), bits);
    }
    // the cases must be ties, both ways
    EXPECT_GE(count.ties, 12) << bits;
    EXPECT_GT(count.up, 0) << bits;
    EXPECT_LT(count.up, count.ties) << bits;
  }
}

// ---------------------------------------------------------------------------
// complex_pow, which tries the exact power first.

template <class P>
class ComplexPowExact : public ::testing::Test {};
using Digits = ::testing::Types<std::integral_constant<unsigned, 16>, std::integral_constant<unsigned, 24>,
                                std::integral_constant<unsigned, 1024>>;
TYPED_TEST_SUITE(ComplexPowExact, Digits);

template <class C>
C from_mpfr(mpfr_srcptr x, mpfr_srcptr y) {
  using Part = complex_part_t<C>;
  return C(binary_from_mpfr<Part>(x), binary_from_mpfr<Part>(y));
}

// Integer powers of random bases in all four quadrants, whether the exact
// power, MPC's integer power or another path computes them, round as MPC's
// integer power does at the same precision.
TYPED_TEST(ComplexPowExact, IntegerPowersMatchMpc) {
  using C = mp_complex<TypeParam::value>;
  constexpr mpfr_prec_t bits = binary_bits<complex_part_t<C>>();
  random_state random(TypeParam::value);
  std::mt19937_64 rng(TypeParam::value);
  const int count = bits > 1000 ? 40 : 300;
  mpc_value z(bits), want(bits);
  mpfr_value n_value(64);
  for (int k = 0; k < count; ++k) {
    random_base(z.real(), z.imag(), random, rng, 4);
    if (rng() & 1) mpfr_neg(z.imag(), z.imag(), MPFR_RNDN);
    long n = std::uniform_int_distribution<long>(1, 40)(rng);
    if (k % 10 == 0) n = 1000 + k;
    if (rng() & 1) n = -n;
    mpc_pow_si(want.get(), z.get(), n, MPC_RNDNN);
    mpfr_set_si(n_value.get(), n, MPFR_RNDN);
    const C got = complex_pow(from_mpfr<C>(z.real(), z.imag()), C(binary_from_mpfr<complex_part_t<C>>(n_value.get())));
    const complex_parts_in_mpfr<C> g(got);
    EXPECT_TRUE(mpfr_equal_p(g.x.get(), want.real()) && mpfr_equal_p(g.y.get(), want.imag()))
        << "(" << text(z.real()) << " + " << text(z.imag()) << "i)^" << n << ": " << text(g.x.get()) << " + "
        << text(g.y.get()) << "i, MPC " << text(want.real()) << " + " << text(want.imag()) << "i";
  }
}

// Exact zero parts are +0, and the imaginary one -0 where the base's
// imaginary part has its sign bit set, whichever path finds them:
// conj(z)^w = conj(z^w).
TYPED_TEST(ComplexPowExact, ExactZeroPartsTakeTheSignOfTheBase) {
  using C = mp_complex<TypeParam::value>;
  constexpr mpfr_prec_t bits = binary_bits<complex_part_t<C>>();
  struct zero_case {
    const char *x, *y, *a, *re, *im;  // "-0" is negative zero
  };
  const zero_case cases[] = {
      {"0", "1", "4", "1", "0"},
      {"0", "-1", "4", "1", "-0"},
      {"-0", "1", "2", "-1", "0"},
      {"-0", "-1", "2", "-1", "-0"},
      {"0", "-1", "3", "0", "1"},
      {"1", "-1", "4", "-4", "-0"},
      {"1", "1", "4", "-4", "0"},
      {"0.5", "0", "-2", "4", "0"},
      {"0.5", "-0", "-2", "4", "-0"},
      {"-2", "0", "2", "4", "0"},
      {"-2", "-0", "2", "4", "-0"},
      {"1", "1", "2", "0", "2"},
      {"1", "-1", "2", "0", "-2"},
      {"-1", "-1", "2", "0", "2"},
      {"1", "1", "-2", "0", "-0.5"},
      {"1", "-1", "-2", "0", "0.5"},
      {"0", "1", "-1", "0", "-1"},
      {"0", "-1", "-1", "0", "1"},
      {"-4", "0", "0.5", "0", "2"},
      {"-4", "-0", "0.5", "0", "-2"},
      {"4", "-0", "0.5", "2", "-0"},
  };
  mpfr_value v(bits);
  const auto part = [&](const char* s) {
    mpfr_set_str(v.get(), s, 10, MPFR_RNDN);  // MPFR reads "-0" as -0
    return binary_from_mpfr<complex_part_t<C>>(v.get());
  };
  for (const zero_case& c : cases) {
    const C got = complex_pow(C(part(c.x), part(c.y)), C(part(c.a), part("0")));
    const C want(part(c.re), part(c.im));
    const complex_parts_in_mpfr<C> g(got), w(want);
    EXPECT_TRUE(identical(g.x.get(), w.x.get()) && identical(g.y.get(), w.y.get()))
        << "(" << c.x << " + " << c.y << "i)^" << c.a << ": " << text(g.x.get()) << " + " << text(g.y.get()) << "i";
  }
  // past the exact power's bounds (integers beyond 2 bits + 64) MPC's integer
  // power finds the zeros, and gives some of them -0 (i^(2^20) = 1 - 0i):
  // the rule holds there too. Binary texts, 1p-3 = 2^-3.
  const zero_case far[] = {
      {"0", "1", "1048576", "1", "0"},
      {"0", "-1", "1048576", "1", "-0"},
      {"0", "1", "1048579", "0", "-1"},
      {"0", "-1", "-1048579", "0", "-1"},
      {"10", "0", "-1048577", "1p-1048577", "0"},
      {"-10", "-0", "-1048577", "-1p-1048577", "-0"},
      {"1", "1", "1048576", "1p524288", "0"},
      {"1", "-1", "1048576", "1p524288", "-0"},
      {"-1", "1", "1048578", "0", "-1p524289"},
  };
  for (const zero_case& c : far) {
    const auto binary = [&](const char* s) {
      mpfr_set_str(v.get(), s, 2, MPFR_RNDN);
      return binary_from_mpfr<complex_part_t<C>>(v.get());
    };
    const C got = complex_pow(C(binary(c.x), binary(c.y)), C(part(c.a), part("0")));
    const complex_parts_in_mpfr<C> g(got), w(C(binary(c.re), binary(c.im)));
    EXPECT_TRUE(identical(g.x.get(), w.x.get()) && identical(g.y.get(), w.y.get()))
        << "(" << c.x << " + " << c.y << "i)^" << c.a << " (binary): " << text(g.x.get()) << " + "
        << text(g.y.get()) << "i";
  }
}

// Powers that are exactly midpoints round to even, through complex_pow, in
// the upper half plane and conjugated below it.
TYPED_TEST(ComplexPowExact, MidpointsGoToEven) {
  using C = mp_complex<TypeParam::value>;
  using Part = complex_part_t<C>;
  constexpr mpfr_prec_t bits = binary_bits<Part>();
  mpfr_value x(bits), y(bits), a(bits), want_re(bits), want_im(bits);
  if (bits == 55) {
    // (192589338 + i)^2 = 37090653111278243 + 385178676i: the real part is
    // odd with 56 bits, halfway between ...242 and ...244
    mpfr_set_ui(x.get(), 192589338, MPFR_RNDN);
    mpfr_set_ui(y.get(), 1, MPFR_RNDN);
    const C got = complex_pow(from_mpfr<C>(x.get(), y.get()), C(Part(2)));
    const complex_parts_in_mpfr<C> g(got);
    ASSERT_EQ(mpfr_set_str(want_re.get(), "37090653111278244", 10, MPFR_RNDN), 0);
    EXPECT_TRUE(mpfr_equal_p(g.x.get(), want_re.get())) << text(g.x.get());
    EXPECT_EQ(mpfr_cmp_ui(g.y.get(), 385178676), 0) << text(g.y.get());
  }
  const auto cases = midpoint_cases(bits, 11 + static_cast<unsigned long>(bits));
  EXPECT_GE(cases.size(), 12u);
  for (const auto& c : cases) {
    midpoint_base(x.get(), y.get(), *c);
    mpfr_set_si_2exp(a.get(), c->m, -c->k, MPFR_RNDN);
    mpfr_set_z(want_re.get(), c->re.value, MPFR_RNDN);
    mpfr_set_z(want_im.get(), c->im.value, MPFR_RNDN);
    for (bool below : {false, true}) {
      if (below) {
        mpfr_neg(y.get(), y.get(), MPFR_RNDN);
        mpfr_neg(want_im.get(), want_im.get(), MPFR_RNDN);
      }
      const C got = complex_pow(from_mpfr<C>(x.get(), y.get()), C(binary_from_mpfr<Part>(a.get())));
      const complex_parts_in_mpfr<C> g(got);
      EXPECT_TRUE(mpfr_equal_p(g.x.get(), want_re.get()) && mpfr_equal_p(g.y.get(), want_im.get()))
          << "(" << text(x.get()) << " + " << text(y.get()) << "i)^" << text(a.get()) << ": " << text(g.x.get())
          << " + " << text(g.y.get()) << "i, exact rounded " << text(want_re.get()) << " + "
          << text(want_im.get()) << "i";
    }
  }
}

}  // namespace
