// The complex logarithm next to the unit circle, where log |z| cancels, and
// the exact sums 1 +- x^2 +- y^2 beneath it. complex_log must round both
// parts correctly, zero signs included, on both sides of the threshold of
// its own path, and so give MPC's log bit for bit wherever MPC's is correctly
// rounded; the sums must be the exact value rounded once to nearest, ties to
// even, whatever the gap between the terms.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gmp.h>
#include <mpc.h>
#include <mpfr.h>

#include "core/complex_logarithm.hpp"
#include "core/modulus_near_one.hpp"
#include "core/numbers.hpp"

#include "test_mpfr_support.hpp"

namespace {

using namespace quarnel_numbers;

using quarnel_test::identical;
using quarnel_test::random_state;

std::string text(mpfr_srcptr v) { return quarnel_test::text(v, 40); }

// A point given by its two parts at `bits`; the grids hold them as MPFR
// values so that nudges by ulps and signed zeros are exact.
struct point {
  explicit point(mpfr_prec_t bits) : x(bits), y(bits) {}
  mpfr_value x, y;
};

using points = std::vector<std::unique_ptr<point>>;

void add(points& out, mpfr_prec_t bits, mpfr_srcptr x, mpfr_srcptr y) {
  out.push_back(std::make_unique<point>(bits));
  mpfr_set(out.back()->x.get(), x, MPFR_RNDN);
  mpfr_set(out.back()->y.get(), y, MPFR_RNDN);
}

void nudge(mpfr_ptr v, int ulps) {
  for (; ulps > 0; --ulps) mpfr_nextabove(v);
  for (; ulps < 0; ++ulps) mpfr_nextbelow(v);
}

// Every point with the four sign combinations of its parts (zeros give -0).
void add_with_signs(points& out, mpfr_prec_t bits, mpfr_srcptr x, mpfr_srcptr y) {
  mpfr_value sx(bits), sy(bits);
  for (int signs = 0; signs < 4; ++signs) {
    mpfr_set(sx.get(), x, MPFR_RNDN);
    mpfr_set(sy.get(), y, MPFR_RNDN);
    if (signs & 1) mpfr_neg(sx.get(), sx.get(), MPFR_RNDN);
    if (signs & 2) mpfr_neg(sy.get(), sy.get(), MPFR_RNDN);
    add(out, bits, sx.get(), sy.get());
  }
  // the same point with its parts swapped: next to +-i instead of +-1
  if (!mpfr_equal_p(x, y)) {
    for (int signs = 0; signs < 4; ++signs) {
      mpfr_set(sx.get(), y, MPFR_RNDN);
      mpfr_set(sy.get(), x, MPFR_RNDN);
      if (signs & 1) mpfr_neg(sx.get(), sx.get(), MPFR_RNDN);
      if (signs & 2) mpfr_neg(sy.get(), sy.get(), MPFR_RNDN);
      add(out, bits, sx.get(), sy.get());
    }
  }
}

// Points on and next to the unit circle: rounded Pythagorean points nudged
// by up to `reach` ulps in each part, and +-1, +-i with offsets of 2^-2 to
// 2^-60 across the axis and along it (along it, the largest fall beyond the
// threshold of the path next to the circle, so both paths are met).
points circle_grid(mpfr_prec_t bits, int reach) {
  points out;
  mpfr_value x(bits), y(bits), t(bits);
  // (3 + 4i)/5, (7 + 24i)/25 and (5 + 12i)/13, each part rounded
  const unsigned long pythagorean[][3] = {{3, 4, 5}, {7, 24, 25}, {5, 12, 13}};
  for (const auto& triple : pythagorean) {
    for (int dx = -reach; dx <= reach; ++dx) {
      for (int dy = -reach; dy <= reach; ++dy) {
        mpfr_set_ui(x.get(), triple[0], MPFR_RNDN);
        mpfr_div_ui(x.get(), x.get(), triple[2], MPFR_RNDN);
        mpfr_set_ui(y.get(), triple[1], MPFR_RNDN);
        mpfr_div_ui(y.get(), y.get(), triple[2], MPFR_RNDN);
        nudge(x.get(), dx);
        nudge(y.get(), dy);
        add_with_signs(out, bits, x.get(), y.get());
      }
    }
  }
  // the axes: exactly on the circle, and beside it along and across it
  mpfr_set_ui(x.get(), 1, MPFR_RNDN);
  mpfr_set_zero(y.get(), 1);
  add_with_signs(out, bits, x.get(), y.get());
  for (int k : {2, 3, 4, 5, 9, 14, 15, 16, 17, 20, 30, 40, 52, 60}) {
    mpfr_set_ui_2exp(t.get(), 1, -k, MPFR_RNDN);
    for (int along : {-1, 0, 1}) {
      // 1 + along 2^-k, beyond the precision only when k is; then 1 +- ulps
      mpfr_set_ui(x.get(), 1, MPFR_RNDN);
      if (k < bits - 1) {
        if (along > 0) mpfr_add(x.get(), x.get(), t.get(), MPFR_RNDN);
        if (along < 0) mpfr_sub(x.get(), x.get(), t.get(), MPFR_RNDN);
      } else {
        nudge(x.get(), along);
      }
      mpfr_set_zero(y.get(), 1);
      if (along != 0) add_with_signs(out, bits, x.get(), y.get());
      mpfr_set(y.get(), t.get(), MPFR_RNDN);
      add_with_signs(out, bits, x.get(), y.get());
    }
  }
  return out;
}

// Points at a random angle with modulus 1 +- 2^-k u (u in [0, 1)), for k
// from 16 to past the precision, where the rounding of the parts decides.
points random_near_circle(mpfr_prec_t bits, int count, unsigned long seed) {
  points out;
  random_state random(seed);
  std::mt19937_64 rng(seed);
  const mpfr_prec_t wide = 2 * bits + 64;
  mpfr_value angle(wide), modulus(wide), offset(wide), c(wide), s(wide), x(bits), y(bits);
  for (int n = 0; n < count; ++n) {
    mpfr_urandomb(angle.get(), random.state);  // [0, 1) -> [-pi, pi)
    mpfr_const_pi(c.get(), MPFR_RNDN);
    mpfr_mul(angle.get(), angle.get(), c.get(), MPFR_RNDN);
    mpfr_mul_2ui(angle.get(), angle.get(), 1, MPFR_RNDN);
    mpfr_sub(angle.get(), angle.get(), c.get(), MPFR_RNDN);
    mpfr_urandomb(offset.get(), random.state);
    const int k = std::uniform_int_distribution<int>(16, static_cast<int>(bits) + 8)(rng);
    mpfr_div_2ui(offset.get(), offset.get(), static_cast<unsigned long>(k), MPFR_RNDN);
    if (rng() & 1) mpfr_neg(offset.get(), offset.get(), MPFR_RNDN);
    mpfr_add_ui(modulus.get(), offset.get(), 1, MPFR_RNDN);
    mpfr_sin_cos(s.get(), c.get(), angle.get(), MPFR_RNDN);
    mpfr_mul(x.get(), c.get(), modulus.get(), MPFR_RNDN);
    mpfr_mul(y.get(), s.get(), modulus.get(), MPFR_RNDN);
    add(out, bits, x.get(), y.get());
  }
  return out;
}

// one_sign + x_sign x^2 + y_sign y^2 (signs +-1) exactly, on integers
// alone: sum 2^low.
mpfr_exp_t exact_signed_squares(mpz_ptr sum, int one_sign, mpfr_srcptr x, int x_sign, mpfr_srcptr y, int y_sign) {
  owned_integer roots[2], term;
  mpfr_exp_t exponents[2] = {0, 0};
  mpfr_exp_t low = 0;  // 1 = 2^0
  mpfr_srcptr parts[2] = {x, y};
  for (int k = 0; k < 2; ++k) {
    if (mpfr_zero_p(parts[k])) continue;
    exponents[k] = 2 * mpfr_get_z_2exp(roots[k].value, parts[k]);
    low = std::min(low, exponents[k]);
  }
  mpz_set_si(sum, one_sign);
  mpz_mul_2exp(sum, sum, static_cast<mp_bitcnt_t>(-low));
  const int signs[2] = {x_sign, y_sign};
  for (int k = 0; k < 2; ++k) {
    if (mpfr_zero_p(parts[k])) continue;
    mpz_mul(term.value, roots[k].value, roots[k].value);
    mpz_mul_2exp(term.value, term.value, static_cast<mp_bitcnt_t>(exponents[k] - low));
    if (signs[k] > 0) mpz_add(sum, sum, term.value);
    else mpz_sub(sum, sum, term.value);
  }
  return low;
}

// The exact value rounded once by MPFR, to PREC(out); an exact zero is +0.
void rounded_signed_squares(mpfr_ptr out, int one_sign, mpfr_srcptr x, int x_sign, mpfr_srcptr y, int y_sign) {
  owned_integer sum;
  const mpfr_exp_t low = exact_signed_squares(sum.value, one_sign, x, x_sign, y, y_sign);
  mpfr_set_z_2exp(out, sum.value, low, MPFR_RNDN);
}

// log |z| = log1p(|z|^2 - 1)/2 correctly rounded to PREC(out), by neither
// the code under test nor MPC: MPFR's log1p of an operand held exactly is
// correctly rounded, and the halving is exact.
void correct_log_modulus(mpfr_ptr out, mpfr_srcptr x, mpfr_srcptr y) {
  owned_integer sum;
  const mpfr_exp_t low = exact_signed_squares(sum.value, -1, x, 1, y, 1);
  mpfr_value d(std::max<mpfr_prec_t>(2, static_cast<mpfr_prec_t>(mpz_sizeinbase(sum.value, 2))));
  mpfr_set_z_2exp(d.get(), sum.value, low, MPFR_RNDN);
  mpfr_log1p(out, d.get(), MPFR_RNDN);
  mpfr_div_2ui(out, out, 1, MPFR_RNDN);
}

// MPC 1.3.1's log is not correctly rounded everywhere next to the circle:
// at 24 digits, with x two ulps below 0.6 and y = 0.8 rounded, the real part
// of log(x + iy) is some 2^10 ulps away from log |z|
// (-4.13590306276513837435704004e-25, where MPC gives ...41750e-25). So the
// real part is checked against log |z| rounded from its exact square, the
// imaginary part and every zero sign against MPC; where MPC's real part is
// right, that is MPC's log bit for bit. Returns how many points took the
// path next to the circle.
template <class C>
int expect_correct_log(const points& grid) {
  using Part = complex_part_t<C>;
  constexpr mpfr_prec_t bits = binary_bits<Part>();
  int near = 0;
  mpfr_value modulus(bits);
  for (const auto& p : grid) {
    const C z(binary_from_mpfr<Part>(p->x.get()), binary_from_mpfr<Part>(p->y.get()));
    near += next_to_unit_circle(p->x.get(), p->y.get(), kLogNearCircle);
    const C got = complex_log(z), want = complex_function(mpc_log, z);
    const complex_parts_in_mpfr<C> g(got), w(want);
    correct_log_modulus(modulus.get(), p->x.get(), p->y.get());
    const bool same = identical(g.x.get(), modulus.get()) && identical(g.y.get(), w.y.get()) &&
                      (!mpfr_zero_p(w.x.get()) || identical(g.x.get(), w.x.get()));
    EXPECT_TRUE(same) << "log(" << text(p->x.get()) << " + " << text(p->y.get()) << "i): got "
                      << text(g.x.get()) << " + " << text(g.y.get()) << "i, log |z| " << text(modulus.get())
                      << ", MPC " << text(w.x.get()) << " + " << text(w.y.get()) << "i";
  }
  return near;
}

template <class P>
class ComplexLogarithm : public ::testing::Test {};
using Precisions = ::testing::Types<std::integral_constant<unsigned, 16>, std::integral_constant<unsigned, 24>>;
TYPED_TEST_SUITE(ComplexLogarithm, Precisions);

TYPED_TEST(ComplexLogarithm, RoundsCorrectlyOnAndNextToTheUnitCircle) {
  using C = mp_complex<TypeParam::value>;
  constexpr mpfr_prec_t bits = binary_bits<complex_part_t<C>>();
  const points grid = circle_grid(bits, 3);
  const int near = expect_correct_log<C>(grid);
  // most of the grid must take the path next to the circle, or this would
  // mostly check MPC
  EXPECT_GT(near, static_cast<int>(grid.size()) / 2);
}

TYPED_TEST(ComplexLogarithm, RoundsCorrectlyAtRandomPointsNextToTheUnitCircle) {
  using C = mp_complex<TypeParam::value>;
  constexpr mpfr_prec_t bits = binary_bits<complex_part_t<C>>();
  const points grid = random_near_circle(bits, 1500, 1000 + TypeParam::value);
  const int near = expect_correct_log<C>(grid);
  EXPECT_GT(near, static_cast<int>(grid.size()) * 9 / 10);
}

// At 1024 digits MPC's log next to the circle takes milliseconds a point, so
// a few of them.
// Points of 16 digits with |z|^2 - 1 between 2^-15 and 2^-6 where MPC 1.3.1
// rounds log |z| one unit off; the real part here must be the exact one.
TEST(ComplexLogarithm, RoundsCorrectlyWhereTheLibraryDoesNot) {
  using C = mp_complex<16>;
  using Part = complex_part_t<C>;
  const char* const cases[][3] = {
      {"0x4.1e536993a728cp-4", "0xf.6bf5c382bb96p-4", "-0x9.b1a35388891cap-12"},
      {"-0xe.bf52056df919p-4", "-0x6.1a0f266619ebp-4", "-0xa.4c15ef1e6c6aep-12"},
      {"-0x1.4c878fd1d333fp-4", "-0xf.f302e54be2c68p-4", "0x8.7a59a4770533p-16"},
      {"0xf.e5599fcfd90f8p-4", "0x1.ce97c4ca8fc44p-4", "-0x7.0f06dd02a5aap-16"},
      {"-0xd.448557c47e6p-4", "-0x8.f11d1bdb77138p-4", "-0x1.9a37cf926a3f38p-16"},
  };
  for (const auto& c : cases) {
    mpfr_value x(binary_bits<Part>()), y(binary_bits<Part>()), want(binary_bits<Part>());
    mpfr_set_str(x.get(), c[0], 0, MPFR_RNDN);
    mpfr_set_str(y.get(), c[1], 0, MPFR_RNDN);
    mpfr_set_str(want.get(), c[2], 0, MPFR_RNDN);
    const C got = complex_log(C(binary_from_mpfr<Part>(x.get()), binary_from_mpfr<Part>(y.get())));
    const complex_parts_in_mpfr<C> parts(got);
    EXPECT_TRUE(identical(parts.x.get(), want.get())) << c[0] << " " << c[1] << ": " << text(parts.x.get());
  }
}

TEST(ComplexLogarithmWide, RoundsCorrectlyNextToTheUnitCircle) {
  using C = mp_complex<1024>;
  constexpr mpfr_prec_t bits = binary_bits<complex_part_t<C>>();
  points grid;
  mpfr_value x(bits), y(bits);
  for (const auto& pair : std::vector<std::pair<const char*, const char*>>{
           {"0.6", "0.8"}, {"-0.96", "0.28"}, {"0.8", "-0.6"}, {"1", "1e-18"}, {"-1", "-1e-12"}}) {
    mpfr_set_str(x.get(), pair.first, 10, MPFR_RNDN);
    mpfr_set_str(y.get(), pair.second, 10, MPFR_RNDN);
    add(grid, bits, x.get(), y.get());
  }
  mpfr_set_si(x.get(), -1, MPFR_RNDN);
  mpfr_nextabove(x.get());
  mpfr_set_zero(y.get(), -1);
  add(grid, bits, x.get(), y.get());  // -(1 - ulp) - 0i: below the cut
  mpfr_set_zero(y.get(), 1);
  add(grid, bits, x.get(), y.get());
  points random = random_near_circle(bits, 6, 77);
  for (auto& p : random) grid.push_back(std::move(p));
  const int near = expect_correct_log<C>(grid);
  EXPECT_EQ(near, static_cast<int>(grid.size()));
}

// Every sign pair for one_plus_signed_squares, and |z|^2 - 1, at a few
// output precisions (32 is the one the threshold is judged at).
void expect_exact_sums(mpfr_srcptr x, mpfr_srcptr y) {
  for (mpfr_prec_t out_bits : {mpfr_prec_t{32}, mpfr_prec_t{55}, mpfr_prec_t{81}, mpfr_prec_t{3403}}) {
    mpfr_value got(out_bits), want(out_bits);
    for (int x_sign : {1, -1}) {
      for (int y_sign : {1, -1}) {
        one_plus_signed_squares(got.get(), x, x_sign, y, y_sign);
        rounded_signed_squares(want.get(), 1, x, x_sign, y, y_sign);
        EXPECT_TRUE(identical(got.get(), want.get()))
            << "1 " << (x_sign > 0 ? "+" : "-") << " (" << text(x) << ")^2 " << (y_sign > 0 ? "+" : "-") << " ("
            << text(y) << ")^2 at " << out_bits << " bits: " << text(got.get()) << ", exact " << text(want.get());
      }
    }
    modulus_squared_minus_one(got.get(), x, y);
    rounded_signed_squares(want.get(), -1, x, 1, y, 1);
    EXPECT_TRUE(identical(got.get(), want.get()))
        << "|" << text(x) << " + " << text(y) << "i|^2 - 1 at " << out_bits << " bits: " << text(got.get())
        << ", exact " << text(want.get());
  }
}

TEST(ModulusNearOne, SumsOfSquaresAreRoundedOnce) {
  for (mpfr_prec_t bits : {mpfr_prec_t{55}, mpfr_prec_t{81}, mpfr_prec_t{3403}}) {
    mpfr_value x(bits), y(bits), tiny(bits);
    mpfr_set_ui_2exp(tiny.get(), 1, -100000, MPFR_RNDN);
    // next to the circle, with the rounding of the parts in the last bits
    for (int dx = -2; dx <= 2; ++dx) {
      for (int dy = -2; dy <= 2; ++dy) {
        mpfr_set_str(x.get(), "0.6", 10, MPFR_RNDN);
        mpfr_set_str(y.get(), "-0.8", 10, MPFR_RNDN);
        nudge(x.get(), dx);
        nudge(y.get(), dy);
        expect_exact_sums(x.get(), y.get());
      }
    }
    // a tiny part beside 1 and beside its neighbours, either way round
    for (int ulps : {-1, 0, 1}) {
      mpfr_set_ui(x.get(), 1, MPFR_RNDN);
      nudge(x.get(), ulps);
      expect_exact_sums(x.get(), tiny.get());
      expect_exact_sums(tiny.get(), x.get());
    }
    // next to the hyperbola x^2 - y^2 = 1 (1 - x^2 + y^2 cancels)
    mpfr_sqrt_ui(x.get(), 2, MPFR_RNDN);
    mpfr_set_si(y.get(), -1, MPFR_RNDN);
    expect_exact_sums(x.get(), y.get());
    // exactly on the circle: +0 for |z|^2 - 1, whatever the signs of the parts
    mpfr_set_si(x.get(), -1, MPFR_RNDN);
    mpfr_set_zero(y.get(), -1);
    expect_exact_sums(x.get(), y.get());
    expect_exact_sums(y.get(), x.get());
    // far from 1 both ways
    mpfr_set_ui(x.get(), 3, MPFR_RNDN);
    expect_exact_sums(x.get(), tiny.get());
    mpfr_set_ui_2exp(x.get(), 3, -40, MPFR_RNDN);
    expect_exact_sums(x.get(), tiny.get());
  }
}

// Sums that are exactly midpoints at the output precision must go to the
// even neighbour, and a term far below must tip them off it: a sum that
// rounded twice, or dropped the tiny term, would miss. Above 1 the midpoint
// is 1 + 2^-p, below it 1 - 2^-(p+1) (p even).
TEST(ModulusNearOne, TiesGoToEvenAndTinyTermsTipThem) {
  for (mpfr_prec_t out_bits : {mpfr_prec_t{32}, mpfr_prec_t{56}, mpfr_prec_t{82}}) {
    const long half = static_cast<long>(out_bits / 2);
    mpfr_value x(128), y(128), zero(128), got(out_bits), one(out_bits), above(out_bits), below(out_bits);
    mpfr_set_zero(zero.get(), 1);
    mpfr_set_ui(one.get(), 1, MPFR_RNDN);
    mpfr_set_ui(above.get(), 1, MPFR_RNDN);
    mpfr_nextabove(above.get());
    mpfr_set_ui(below.get(), 1, MPFR_RNDN);
    mpfr_nextbelow(below.get());

    mpfr_set_ui_2exp(x.get(), 1, -half, MPFR_RNDN);  // x^2 = 2^-p
    one_plus_signed_squares(got.get(), x.get(), 1, zero.get(), 1);
    EXPECT_TRUE(mpfr_equal_p(got.get(), one.get())) << out_bits << ": " << text(got.get());
    mpfr_set_ui_2exp(y.get(), 1, -100000, MPFR_RNDN);
    one_plus_signed_squares(got.get(), x.get(), 1, y.get(), 1);
    EXPECT_TRUE(mpfr_equal_p(got.get(), above.get())) << out_bits << ": " << text(got.get());
    one_plus_signed_squares(got.get(), y.get(), 1, x.get(), 1);
    EXPECT_TRUE(mpfr_equal_p(got.get(), above.get())) << out_bits << ": " << text(got.get());

    mpfr_set_ui_2exp(x.get(), 1, -half - 1, MPFR_RNDN);  // x^2 + y^2 = 2^-(p+1)
    mpfr_set(y.get(), x.get(), MPFR_RNDN);
    one_plus_signed_squares(got.get(), x.get(), -1, y.get(), -1);
    EXPECT_TRUE(mpfr_equal_p(got.get(), one.get())) << out_bits << ": " << text(got.get());
    mpfr_nextabove(y.get());  // y^2 a little over: past the midpoint
    one_plus_signed_squares(got.get(), x.get(), -1, y.get(), -1);
    EXPECT_TRUE(mpfr_equal_p(got.get(), below.get())) << out_bits << ": " << text(got.get());
  }
}

}  // namespace
