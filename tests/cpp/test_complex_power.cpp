// The complex power put together from MPFR's pieces, against MPC's correctly
// rounded power on operands where both are quick: the pieces' error bounds
// must let every part round as MPC's does.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <type_traits>

#include <mpc.h>
#include <mpfr.h>

#include "core/complex_power.hpp"

namespace {

using quarnel_numbers::mpc_value;
using quarnel_numbers::mpfr_value;

template <class P>
class PowerFromPieces : public ::testing::Test {};
// Part precisions of 16, 24 and 1024 digits.
using PartBits = ::testing::Types<std::integral_constant<long, 54>, std::integral_constant<long, 81>,
                                  std::integral_constant<long, 3402>>;
TYPED_TEST_SUITE(PowerFromPieces, PartBits);

std::string text(mpfr_srcptr v) {
  char* s = nullptr;
  mpfr_asprintf(&s, "%.30Rg", v);
  std::string out(s);
  mpfr_free_str(s);
  return out;
}

// Both parts equal; with `signs`, zeros with their signs too.
bool same(mpc_value& a, mpc_value& b, bool signs) {
  return mpfr_equal_p(a.real(), b.real()) && mpfr_equal_p(a.imag(), b.imag()) &&
         (!signs ||
          (mpfr_signbit(a.real()) == mpfr_signbit(b.real()) && mpfr_signbit(a.imag()) == mpfr_signbit(b.imag())));
}

// z^w for z in the upper half plane (its imaginary part +0 or positive).
void expect_as_mpc(mpc_value& z, mpc_value& w, long bits, bool signs = true) {
  mpc_value mpc(bits), pieces(bits);
  mpc_pow(mpc.get(), z.get(), w.get(), MPC_RNDNN);
  ASSERT_TRUE(quarnel_numbers::power_detail::power_from_pieces(pieces.real(), pieces.imag(), z.real(), z.imag(),
                                                                w.real(), w.imag()));
  EXPECT_TRUE(same(mpc, pieces, signs)) << "(" << text(z.real()) << " + " << text(z.imag()) << "i)^(" << text(w.real())
                                 << " + " << text(w.imag()) << "i): MPC " << text(mpc.real()) << " + "
                                 << text(mpc.imag()) << "i, pieces " << text(pieces.real()) << " + "
                                 << text(pieces.imag()) << "i";
  for (mpfr_srcptr part : {pieces.real(), pieces.imag()}) {
    if (mpfr_zero_p(part)) EXPECT_FALSE(mpfr_signbit(part)) << text(z.real()) << " " << text(w.real());
  }
}

void random_part(mpfr_ptr out, std::mt19937_64& rng, int low, int high) {
  mpfr_urandomb(out, [&] {
    static thread_local gmp_randstate_t state;
    static thread_local bool ready = false;
    if (!ready) {
      gmp_randinit_default(state);
      gmp_randseed_ui(state, 21);
      ready = true;
    }
    return state;
  }());
  mpfr_mul_2si(out, out, std::uniform_int_distribution<int>(low, high)(rng), MPFR_RNDN);
  if (rng() & 1) mpfr_neg(out, out, MPFR_RNDN);
}

TYPED_TEST(PowerFromPieces, RoundsAsMpcOnOrdinaryOperands) {
  const long bits = TypeParam::value;
  std::mt19937_64 rng(bits);
  mpc_value z(bits), w(bits);
  for (int k = 0; k < 300; ++k) {
    random_part(z.real(), rng, -6, 6);
    random_part(z.imag(), rng, -6, 6);
    mpfr_abs(z.imag(), z.imag(), MPFR_RNDN);
    random_part(w.real(), rng, -4, 5);
    random_part(w.imag(), rng, -4, 3);
    if (k % 5 == 0) mpfr_set_zero(w.imag(), 1);  // real exponents
    expect_as_mpc(z, w, bits);
  }
}

// On the axes and the diagonals the quarter turns are taken exactly, so
// exact powers come out exact, zero parts included. Their signs are +0 here
// for every power, where MPC's follow its repeated products (i^2 = -1 + 0i
// but i^4 = 1 - 0i).
TYPED_TEST(PowerFromPieces, ExactPowersOnTheAxesAndDiagonals) {
  const long bits = TypeParam::value;
  const char* const bases[][2] = {{"0", "1"}, {"-4", "0"}, {"1", "1"}, {"-3", "3"}, {"0", "2"}, {"-2", "0"}};
  const char* const exponents[] = {"2", "3", "0.5", "-0.5", "1.5", "4", "-2", "0.25"};
  mpc_value z(bits), w(bits);
  for (const auto& base : bases) {
    for (const char* exponent : exponents) {
      mpfr_set_str(z.real(), base[0], 10, MPFR_RNDN);
      mpfr_set_str(z.imag(), base[1], 10, MPFR_RNDN);
      mpfr_set_str(w.real(), exponent, 10, MPFR_RNDN);
      mpfr_set_zero(w.imag(), 1);
      expect_as_mpc(z, w, bits, false);
    }
  }
}

}  // namespace
