// Conversions between the number types and GNU MPFR / GNU MPC, checked
// against exact integer and rational arithmetic:
//   binary parts and complex values go both ways exactly, over the part
//   type's whole exponent range, with signed zeros, infinities and NaN;
//   decimal values keep every bit through their fields, go into MPFR
//   correctly rounded at the precision asked for (so within 2^-bits of
//   their value), and come back from MPFR within half a unit of the last
//   digit their limbs hold; at decimal_rounding_bits and above that makes the
//   trip there and back exact. Rounding to the held digits is checked
//   against rational arithmetic: the nearest held value next to powers of
//   ten (where the first limb changes its length), ties to even, and the
//   rounding test deciding only where its error bound allows.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

#include "core/binary_conversion.hpp"
#include "core/decimal_conversion.hpp"
#include "core/library_values.hpp"
#include "core/numbers.hpp"
#include "test_exact_rounding.hpp"

namespace {

using boost::multiprecision::cpp_int;
using boost::multiprecision::cpp_rational;
using quarnel_numbers::mpc_value;
using quarnel_numbers::mpfr_value;
using quarnel_test::exact_decimal;
using quarnel_test::rounded_binary;

template <unsigned N>
using Part = boost::multiprecision::number<mp_complex_part_backend<N>>;

using Precisions = ::testing::Types<std::integral_constant<unsigned, 16>, std::integral_constant<unsigned, 24>,
                                    std::integral_constant<unsigned, 48>, std::integral_constant<unsigned, 1024>>;

template <class P>
std::string shown(const P& p) {
  return p.str(0, std::ios_base::scientific) + (p.backend().sign() ? " (sign set)" : "");
}

std::string shown_mpfr(mpfr_srcptr x) {
  mpfr_exp_t exponent = 0;
  char* digits = mpfr_get_str(nullptr, &exponent, 10, 30, x, MPFR_RNDN);
  const std::string text = digits ? std::string(digits) + " e" + std::to_string(exponent) : "?";
  mpfr_free_str(digits);
  return text;
}

// ---------------------------------------------------------------------------
// Binary parts

// A finite nonzero part as its fields, and the part built from them.
struct part_sample {
  cpp_int significand;  // exactly bit_count bits
  long top_exponent;    // floor(log2 |value|)
  bool negative;
};

template <class P>
P part_of(const part_sample& s) {
  constexpr long bits = P::backend_type::bit_count;
  return quarnel_test::part_from<P>(rounded_binary{s.significand, s.top_exponent - bits + 1}, s.negative);
}

cpp_int random_bits(std::mt19937_64& rng, unsigned bits) {
  cpp_int value = 0;
  for (unsigned i = 0; i < bits; i += 64) value = (value << 64) | cpp_int(rng());
  value >>= msb(value) + 1 - bits;
  bit_set(value, bits - 1);
  return value;
}

// Random significands with runs of ones and zeros, and exponents from the
// extremes of the part's range as often as from anywhere else.
template <class P>
part_sample random_part(std::mt19937_64& rng) {
  using B = typename P::backend_type;
  constexpr unsigned bits = B::bit_count;
  part_sample s;
  s.significand = random_bits(rng, bits);
  switch (rng() % 4) {
    case 0:  // all ones
      s.significand = (cpp_int(1) << bits) - 1;
      break;
    case 1:  // a power of two, or the lowest bit alone besides the top one
      s.significand = (cpp_int(1) << (bits - 1)) + (rng() % 2);
      break;
    default:
      break;
  }
  const long min = B::min_exponent;
  const long max = B::max_exponent;
  const std::vector<long> exponents = {min, min + 1, max, max - 1, 0, -1, 1};
  switch (rng() % 3) {
    case 0:
      s.top_exponent = exponents[rng() % exponents.size()];
      break;
    case 1:
      s.top_exponent = min + static_cast<long>(rng() % static_cast<std::uint64_t>(max - min + 1));
      break;
    default:
      s.top_exponent = static_cast<long>(rng() % 20001) - 10000;
      break;
  }
  s.negative = rng() % 2;
  return s;
}

template <class P>
class BinaryConversion : public ::testing::Test {};
TYPED_TEST_SUITE(BinaryConversion, Precisions);

TYPED_TEST(BinaryConversion, RandomPartsGoThroughMpfrExactly) {
  constexpr unsigned N = TypeParam::value;
  using P = Part<N>;
  constexpr unsigned bits = P::backend_type::bit_count;
  static_assert(quarnel_numbers::binary_bits<P>() == bits, "MPFR gets every bit of the part");
  std::mt19937_64 rng(N);
  for (int k = 0; k < 3000; ++k) {
    const part_sample s = random_part<P>(rng);
    const P part = part_of<P>(s);
    SCOPED_TRACE(shown(part));
    const long low_exponent = s.top_exponent - static_cast<long>(bits) + 1;
    // Into MPFR at the part's bits and at more: the value itself each time.
    mpfr_value exact(bits);
    quarnel_numbers::binary_to_mpfr(exact.get(), part);
    ASSERT_TRUE(quarnel_test::equals(exact.get(), s.negative, s.significand, low_exponent)) << shown_mpfr(exact.get());
    mpfr_value wider(bits + 77);
    quarnel_numbers::binary_to_mpfr(wider.get(), part);
    ASSERT_TRUE(quarnel_test::equals(wider.get(), s.negative, s.significand, low_exponent));
    // And back, bit for bit.
    ASSERT_TRUE(quarnel_test::same_part(quarnel_numbers::binary_from_mpfr<P>(exact.get()), part));
  }
}

TYPED_TEST(BinaryConversion, ShortMpfrValuesFillThePartsLowBitsWithZeros) {
  // A value of fewer bits than the part has is the same value in the part.
  constexpr unsigned N = TypeParam::value;
  using P = Part<N>;
  constexpr unsigned bits = P::backend_type::bit_count;
  std::mt19937_64 rng(N + 1);
  for (unsigned short_bits : {2u, 17u, bits / 2 + 1, bits - 1}) {
    for (int k = 0; k < 50; ++k) {
      const cpp_int significand = random_bits(rng, short_bits);
      const long exponent = static_cast<long>(rng() % 4001) - 2000;
      const bool negative = rng() % 2;
      mpfr_value x(short_bits);
      mpz_t z;
      mpz_init_set_str(z, significand.str().c_str(), 10);
      mpfr_set_z_2exp(x.get(), z, exponent, MPFR_RNDN);
      mpz_clear(z);
      if (negative) mpfr_neg(x.get(), x.get(), MPFR_RNDN);
      ASSERT_TRUE(quarnel_test::equals(x.get(), negative, significand, exponent));
      const P want = quarnel_test::part_from<P>(rounded_binary{significand, exponent}, negative);
      const P got = quarnel_numbers::binary_from_mpfr<P>(x.get());
      ASSERT_TRUE(quarnel_test::same_part(got, want)) << short_bits << " bits: got " << shown(got) << ", want "
                                                      << shown(want);
    }
  }
}

TYPED_TEST(BinaryConversion, ZerosInfinitiesAndNaNKeepTheirClassAndSign) {
  constexpr unsigned N = TypeParam::value;
  using P = Part<N>;
  constexpr unsigned bits = P::backend_type::bit_count;
  const P inf = std::numeric_limits<P>::infinity();
  const P nan = std::numeric_limits<P>::quiet_NaN();
  struct Special {
    P part;
    bool zero, infinite, negative;
  };
  const std::vector<Special> specials = {
      {P(0), true, false, false}, {P(-P(0)), true, false, true}, {inf, false, true, false}, {P(-inf), false, true, true},
  };
  for (const Special& s : specials) {
    SCOPED_TRACE(shown(s.part));
    ASSERT_EQ(s.part.backend().sign(), s.negative) << "the sample itself";
    mpfr_value x(bits);
    quarnel_numbers::binary_to_mpfr(x.get(), s.part);
    EXPECT_EQ(mpfr_zero_p(x.get()) != 0, s.zero);
    EXPECT_EQ(mpfr_inf_p(x.get()) != 0, s.infinite);
    EXPECT_EQ(mpfr_signbit(x.get()) != 0, s.negative);
    EXPECT_TRUE(quarnel_test::same_part(quarnel_numbers::binary_from_mpfr<P>(x.get()), s.part));
  }
  mpfr_value x(bits);
  quarnel_numbers::binary_to_mpfr(x.get(), nan);
  EXPECT_TRUE(mpfr_nan_p(x.get()));
  EXPECT_TRUE(isnan(quarnel_numbers::binary_from_mpfr<P>(x.get())));
  mpfr_setsign(x.get(), x.get(), 1, MPFR_RNDN);
  EXPECT_TRUE(isnan(quarnel_numbers::binary_from_mpfr<P>(x.get())));
}

// Just outside the part's exponent range an MPFR value becomes an infinity
// or a zero of its sign; the extreme values themselves stay.
TYPED_TEST(BinaryConversion, ValuesBeyondThePartsRangeGiveInfinityOrZero) {
  constexpr unsigned N = TypeParam::value;
  using P = Part<N>;
  using B = typename P::backend_type;
  constexpr unsigned bits = B::bit_count;
  const cpp_int all_ones = (cpp_int(1) << bits) - 1;
  for (bool negative : {false, true}) {
    SCOPED_TRACE(negative ? "negative" : "positive");
    mpfr_value x(bits);
    // The largest part, and twice the smallest power of two beyond it.
    mpz_t z;
    mpz_init_set_str(z, all_ones.str().c_str(), 10);
    mpfr_set_z_2exp(x.get(), z, B::max_exponent - static_cast<long>(bits) + 1, MPFR_RNDN);
    mpz_clear(z);
    if (negative) mpfr_neg(x.get(), x.get(), MPFR_RNDN);
    const P largest = quarnel_numbers::binary_from_mpfr<P>(x.get());
    EXPECT_TRUE(quarnel_test::same_part(largest, negative ? P(-std::numeric_limits<P>::max())
                                                          : P(std::numeric_limits<P>::max())))
        << shown(largest);
    mpfr_set_si_2exp(x.get(), negative ? -1 : 1, B::max_exponent + 1, MPFR_RNDN);
    const P over = quarnel_numbers::binary_from_mpfr<P>(x.get());
    EXPECT_TRUE(isinf(over) && over.backend().sign() == negative) << shown(over);
    mpfr_set_si_2exp(x.get(), negative ? -3 : 3, B::max_exponent + 40, MPFR_RNDN);
    EXPECT_TRUE(isinf(quarnel_numbers::binary_from_mpfr<P>(x.get())));
    // The smallest part, and the largest value below it.
    mpfr_set_si_2exp(x.get(), negative ? -1 : 1, B::min_exponent, MPFR_RNDN);
    const P smallest = quarnel_numbers::binary_from_mpfr<P>(x.get());
    EXPECT_TRUE(quarnel_test::same_part(smallest, negative ? P(-std::numeric_limits<P>::min())
                                                           : P(std::numeric_limits<P>::min())))
        << shown(smallest);
    mpz_init_set_str(z, all_ones.str().c_str(), 10);
    mpfr_set_z_2exp(x.get(), z, B::min_exponent - static_cast<long>(bits), MPFR_RNDN);
    mpz_clear(z);
    if (negative) mpfr_neg(x.get(), x.get(), MPFR_RNDN);
    const P under = quarnel_numbers::binary_from_mpfr<P>(x.get());
    EXPECT_TRUE(under == 0 && under.backend().sign() == negative) << shown(under);
  }
}

// ---------------------------------------------------------------------------
// Complex values

template <class P>
P random_part_or_special(std::mt19937_64& rng) {
  switch (rng() % 8) {
    case 0:
      return rng() % 2 ? P(0) : P(-P(0));
    case 1:
      return rng() % 2 ? std::numeric_limits<P>::infinity() : P(-std::numeric_limits<P>::infinity());
    case 2:
      return std::numeric_limits<P>::quiet_NaN();
    default:
      return part_of<P>(random_part<P>(rng));
  }
}

// One MPFR part against the part it came from, independently of the
// conversion: class, sign and exact value.
template <class P>
::testing::AssertionResult holds(mpfr_srcptr x, const P& part) {
  using B = typename P::backend_type;
  const auto e = part.backend().exponent();
  bool same = false;
  if (e == B::exponent_nan) {
    same = mpfr_nan_p(x);
  } else if (e == B::exponent_infinity) {
    same = mpfr_inf_p(x) && (mpfr_signbit(x) != 0) == part.backend().sign();
  } else if (e == B::exponent_zero) {
    same = mpfr_zero_p(x) && (mpfr_signbit(x) != 0) == part.backend().sign();
  } else {
    const cpp_int significand(part.backend().bits());
    same = quarnel_test::equals(x, part.backend().sign(), significand, e - static_cast<long>(B::bit_count) + 1);
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "MPFR holds " << shown_mpfr(x) << " for " << shown(part);
}

template <class P>
class ComplexConversion : public ::testing::Test {};
TYPED_TEST_SUITE(ComplexConversion, Precisions);

TYPED_TEST(ComplexConversion, ValuesGoThroughMpcExactly) {
  constexpr unsigned N = TypeParam::value;
  using P = Part<N>;
  using Z = mp_complex<N>;
  static_assert(std::is_same_v<typename boost::multiprecision::component_type<Z>::type, P>, "the parts of Z");
  std::mt19937_64 rng(N + 2);
  for (int k = 0; k < 1500; ++k) {
    const Z z(random_part_or_special<P>(rng), random_part_or_special<P>(rng));
    SCOPED_TRACE(shown(z.real()) + " + i " + shown(z.imag()));
    mpc_value m(quarnel_numbers::binary_bits<P>());
    quarnel_numbers::complex_to_mpc(m.get(), z);
    ASSERT_TRUE(holds(m.real(), z.real()));
    ASSERT_TRUE(holds(m.imag(), z.imag()));
    const Z back = quarnel_numbers::complex_from_mpc<Z>(m.get());
    ASSERT_TRUE(quarnel_test::same_part(P(back.real()), P(z.real())));
    ASSERT_TRUE(quarnel_test::same_part(P(back.imag()), P(z.imag())));
  }
}

// ---------------------------------------------------------------------------
// Decimal values

template <unsigned N>
using Fields = quarnel_numbers::decimal_fields<typename mp_real<N>::backend_type>;

template <unsigned N>
bool same_fields(const Fields<N>& a, const Fields<N>& b) {
  return a.limbs == b.limbs && a.exponent == b.exponent && a.negative == b.negative && a.kind == b.kind;
}

template <unsigned N>
std::string shown(const mp_real<N>& x) {
  return x.str(std::numeric_limits<mp_real<N>>::max_digits10, std::ios_base::scientific) +
         (x.backend().isneg() ? " (sign set)" : "");
}

exact_decimal reduced(exact_decimal d) {
  if (d.digits == 0) return {false, 0, 0};
  while (d.digits % 10 == 0) {
    d.digits /= 10;
    ++d.exponent;
  }
  return d;
}

// A finite decimal's exact value, from its text with more digits than it
// holds; the fields must give the same value.
template <unsigned N>
exact_decimal exact_of(const mp_real<N>& x) {
  const exact_decimal from_text = reduced(quarnel_test::parse_exact_decimal(
      x.str(std::numeric_limits<mp_real<N>>::max_digits10 + 8, std::ios_base::scientific)));
  const Fields<N> f = quarnel_numbers::decimal_fields_of(x);
  std::string digits;
  for (std::size_t i = 0; i < f.limbs.size(); ++i) {
    std::string limb = std::to_string(f.limbs[i]);
    if (i > 0) limb = std::string(8 - limb.size(), '0') + limb;
    digits += limb;
  }
  const long last = static_cast<long>(f.limbs.size()) - 1;
  const exact_decimal from_fields = reduced(quarnel_test::parse_exact_decimal(
      (f.negative ? "-" : "") + digits + "e" + std::to_string(f.exponent - 8 * last)));
  EXPECT_TRUE(from_text.digits == from_fields.digits && from_text.exponent == from_fields.exponent &&
              (from_text.digits == 0 || from_text.negative == from_fields.negative))
      << "text " << from_text.digits << "e" << from_text.exponent << ", fields " << from_fields.digits << "e"
      << from_fields.exponent;
  return from_text;
}

cpp_rational rational_of(const exact_decimal& d) {
  const cpp_int power = pow(cpp_int(10), static_cast<unsigned>(d.exponent < 0 ? -d.exponent : d.exponent));
  cpp_rational value = d.exponent >= 0 ? cpp_rational(d.digits * power) : cpp_rational(d.digits, power);
  return d.negative ? cpp_rational(-value) : value;
}

cpp_rational rational_of(mpfr_srcptr x) {
  if (mpfr_zero_p(x)) return 0;
  const quarnel_test::mpfr_exact e = quarnel_test::exact_value(x);
  const cpp_int power = cpp_int(1) << static_cast<unsigned>(e.exponent < 0 ? -e.exponent : e.exponent);
  cpp_rational value = e.exponent >= 0 ? cpp_rational(e.significand * power) : cpp_rational(e.significand, power);
  return e.negative ? cpp_rational(-value) : value;
}

// Random decimals of moderate exponent (so that the exact values stay
// small): texts of one digit up to more than the type holds, runs of zeros
// and nines, short ones with small exponents, and quotients and roots whose
// every limb is filled by the type's own arithmetic.
template <unsigned N>
mp_real<N> random_decimal(std::mt19937_64& rng) {
  using T = mp_real<N>;
  const int held = std::numeric_limits<T>::max_digits10;
  auto digits = [&](int count) {
    std::string text(1, static_cast<char>('1' + rng() % 9));
    const int style = static_cast<int>(rng() % 4);
    for (int i = 1; i < count; ++i) {
      char c = static_cast<char>('0' + rng() % 10);
      if (style == 1 && rng() % 8) c = '0';
      if (style == 2 && rng() % 8) c = '9';
      text += c;
    }
    return text;
  };
  const std::string sign = rng() % 2 ? "-" : "";
  auto exponent = [&] { return "e" + std::to_string(static_cast<long>(rng() % 2001) - 1000); };
  switch (rng() % 5) {
    case 4:  // one or two limbs with a small exponent, as most operands are
      return T((sign + digits(1 + static_cast<int>(rng() % 16)) + "e" + std::to_string(static_cast<int>(rng() % 51) - 25))
                   .c_str());
    case 0: {
      const T a((digits(1 + static_cast<int>(rng() % held)) + exponent()).c_str());
      const T b((digits(1 + static_cast<int>(rng() % 30))).c_str());
      return T(sign + "1") * a / b;
    }
    case 1:
      return T(sign + "1") * sqrt(T((digits(1 + static_cast<int>(rng() % held)) + exponent()).c_str()));
    default:
      return T((sign + digits(1 + static_cast<int>(rng() % (held + 4))) + exponent()).c_str());
  }
}

template <class P>
class DecimalConversion : public ::testing::Test {};
TYPED_TEST_SUITE(DecimalConversion, Precisions);

TYPED_TEST(DecimalConversion, FieldsDescribeTheValue) {
  // The layout the conversions rely on: eight digits a limb, the exponent
  // of the first limb a multiple of eight.
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  const auto f = quarnel_numbers::decimal_fields_of(T("123456789.5"));
  EXPECT_EQ(f.limbs[0], 1u);
  EXPECT_EQ(f.limbs[1], 23456789u);
  EXPECT_EQ(f.limbs[2], 50000000u);
  EXPECT_EQ(f.exponent, 8);
  EXPECT_FALSE(f.negative);
  const auto g = quarnel_numbers::decimal_fields_of(T("-0.001"));
  EXPECT_EQ(g.limbs[0], 100000u);
  EXPECT_EQ(g.limbs[1], 0u);
  EXPECT_EQ(g.exponent, -8);
  EXPECT_TRUE(g.negative);
  EXPECT_EQ(g.kind, quarnel_numbers::decimal_class::finite);
  EXPECT_EQ(quarnel_numbers::decimal_fields_of(std::numeric_limits<T>::quiet_NaN()).kind,
            quarnel_numbers::decimal_class::nan);
  const auto inf = quarnel_numbers::decimal_fields_of(T(-std::numeric_limits<T>::infinity()));
  EXPECT_EQ(inf.kind, quarnel_numbers::decimal_class::infinite);
  EXPECT_TRUE(inf.negative);
}

TYPED_TEST(DecimalConversion, FieldsGiveBackTheSameValueBitForBit) {
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  std::mt19937_64 rng(N + 3);
  std::vector<T> values = {T(0),
                           T(-0.0),
                           std::numeric_limits<T>::infinity(),
                           T(-std::numeric_limits<T>::infinity()),
                           std::numeric_limits<T>::quiet_NaN(),
                           std::numeric_limits<T>::max(),
                           std::numeric_limits<T>::min(),
                           T("-9.99e67108863"),
                           T("-1.5e-67108864")};
  for (int k = 0; k < 500; ++k) values.push_back(random_decimal<N>(rng));
  for (const T& x : values) {
    SCOPED_TRACE(shown(x));
    const auto fields = quarnel_numbers::decimal_fields_of(x);
    const T back = quarnel_numbers::decimal_from_fields<T>(fields);
    EXPECT_TRUE(same_fields<N>(quarnel_numbers::decimal_fields_of(back), fields));
    EXPECT_EQ(back.backend().isneg(), x.backend().isneg());
    EXPECT_EQ(back.str(0, std::ios_base::scientific), x.str(0, std::ios_base::scientific));
    EXPECT_TRUE(isnan(x) ? isnan(back) : back == x);
    // The rebuilt value computes like the original.
    if (isfinite(x)) {
      EXPECT_TRUE(back * 3 - x == x * 3 - x);
    }
  }
}

// Precisions at which a decimal goes into MPFR (64 bits at least, which
// holds every two-limb mantissa exactly): the least, a few more, the result
// precision of the functions and the operand precision they use.
template <unsigned N>
std::vector<mpfr_prec_t> precisions_for(const mp_real<N>& x) {
  constexpr mpfr_prec_t result_bits = quarnel_numbers::decimal_rounding_bits<mp_real<N>>(quarnel_numbers::kFirstGuardDigits);
  return {64, 65, 113, 200, result_bits, quarnel_numbers::decimal_input_bits(x, result_bits, 64)};
}

TYPED_TEST(DecimalConversion, IntoMpfrCorrectlyRoundedAtThePrecisionAsked) {
  // Correct rounding to nearest at p bits: the exact value rounded by the
  // oracle, and so within 2^-p of the decimal's value, relatively.
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  std::mt19937_64 rng(N + 4);
  for (int k = 0; k < (N > 100 ? 150 : 600); ++k) {
    const T x = random_decimal<N>(rng);
    SCOPED_TRACE(shown(x));
    const exact_decimal exact = exact_of(x);
    const cpp_rational value = rational_of(exact);
    for (const mpfr_prec_t bits : precisions_for(x)) {
      SCOPED_TRACE(bits);
      mpfr_value m(bits);
      quarnel_numbers::decimal_to_mpfr(m.get(), x);
      const rounded_binary want =
          quarnel_test::round_to_bits(quarnel_test::magnitude_of(exact), static_cast<unsigned>(bits));
      ASSERT_TRUE(quarnel_test::equals(m.get(), exact.negative, want.significand, want.exponent)) << shown_mpfr(m.get());
      const cpp_rational error = abs(rational_of(m.get()) - value);
      ASSERT_TRUE(error * cpp_int(cpp_int(1) << static_cast<unsigned>(bits)) <= abs(value));
    }
  }
}

TYPED_TEST(DecimalConversion, TiesGoToTheEvenSignificand) {
  // Decimals halfway between two values of p bits: odd integers of p + 1
  // bits times a small power of two, within the digits the type holds.
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  std::mt19937_64 rng(N + 5);
  for (int k = 0; k < 200; ++k) {
    const unsigned bits = 64 + static_cast<unsigned>(rng() % 17);
    const cpp_int odd = random_bits(rng, bits + 1) | 1;  // one bit too many, the last one set
    const int shift = static_cast<int>(rng() % 21) - 10;
    // odd * 2^shift, written exactly in decimal.
    const std::string text = shift >= 0 ? cpp_int(odd << shift).str()
                                        : cpp_int(odd * pow(cpp_int(5), static_cast<unsigned>(-shift))).str() + "e" +
                                              std::to_string(shift);
    const T x(text.c_str());
    SCOPED_TRACE(text);
    mpfr_value m(bits);
    quarnel_numbers::decimal_to_mpfr(m.get(), x);
    const cpp_int low = odd >> 1;
    const cpp_int even = bit_test(low, 0) ? cpp_int(low + 1) : low;
    EXPECT_TRUE(quarnel_test::equals(m.get(), false, even, shift + 1)) << shown_mpfr(m.get());
  }
}

TYPED_TEST(DecimalConversion, IntegersConvertExactly) {
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  std::mt19937_64 rng(N + 6);
  std::vector<std::uint64_t> integers = {0,
                                         1,
                                         (std::uint64_t{1} << 53) + 1,
                                         std::uint64_t{1} << 63,
                                         10000000000000000000u,
                                         std::numeric_limits<std::uint64_t>::max()};
  for (int k = 0; k < 200; ++k) integers.push_back(rng() >> (rng() % 64));
  for (const std::uint64_t u : integers) {
    SCOPED_TRACE(u);
    const T x(std::to_string(u).c_str());
    for (const mpfr_prec_t bits : {mpfr_prec_t{64}, quarnel_numbers::decimal_input_bits(x, 100, 64)}) {
      mpfr_value m(bits);
      quarnel_numbers::decimal_to_mpfr(m.get(), x);
      EXPECT_TRUE(mpfr_integer_p(m.get()));
      EXPECT_TRUE(u == 0 ? mpfr_zero_p(m.get()) != 0 : quarnel_test::equals(m.get(), false, cpp_int(u), 0));
      EXPECT_TRUE(quarnel_numbers::decimal_from_mpfr<T>(m.get()) == x);
    }
  }
  // 10^100 = 2^100 5^100 needs the 233 bits of 5^100, 10^300 the 697 of
  // 5^300: exact with them, rounded with one bit less.
  for (const unsigned power : {100u, 300u}) {
    const cpp_int five = pow(cpp_int(5), power);
    const unsigned needed = msb(five) + 1;
    const T x(("1e" + std::to_string(power)).c_str());
    mpfr_value exact(needed);
    quarnel_numbers::decimal_to_mpfr(exact.get(), x);
    EXPECT_TRUE(quarnel_test::equals(exact.get(), false, five, power)) << power;
    mpfr_value short_one(needed - 1);
    quarnel_numbers::decimal_to_mpfr(short_one.get(), x);
    EXPECT_FALSE(quarnel_test::equals(short_one.get(), false, five, power)) << power;
  }
  // An integer operand is held exactly up to the bound given, whatever its
  // size, so that sin and cos can reduce it: random integers with every
  // digit the type holds, up to 10^1000.
  for (int k = 0; k < 40; ++k) {
    const int digits = 1 + static_cast<int>(rng() % std::numeric_limits<T>::max_digits10);
    std::string text(1, static_cast<char>('1' + rng() % 9));
    for (int i = 1; i < digits; ++i) text += static_cast<char>('0' + rng() % 10);
    text += "e" + std::to_string(rng() % 1000);
    const T x(text.c_str());
    SCOPED_TRACE(text);
    const exact_decimal exact = exact_of(x);
    ASSERT_GE(exact.exponent, 0);
    mpfr_value m(quarnel_numbers::decimal_input_bits(x, quarnel_numbers::decimal_rounding_bits<T>(quarnel_numbers::kFirstGuardDigits), 1L << 21));
    quarnel_numbers::decimal_to_mpfr(m.get(), x);
    EXPECT_TRUE(quarnel_test::equals(m.get(), false,
                                     exact.digits * pow(cpp_int(10), static_cast<unsigned>(exact.exponent)), 0));
  }
}

TYPED_TEST(DecimalConversion, ThereAndBackUnchanged) {
  // At decimal_rounding_bits the binary rounding is below 2^-16 units of the
  // last limb, and a value on the decimal grid comes back as itself.
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  std::mt19937_64 rng(N + 7);
  std::vector<T> values = {std::numeric_limits<T>::max(), std::numeric_limits<T>::min(), T("9.99e67108863"),
                           T("-1.5e-67108864"), T("-123456789e-67108800"), T("1e-8"), T("99999999"),
                           T(1) / 3, T(-2) / 3};
  for (int k = 0; k < (N > 100 ? 150 : 800); ++k) values.push_back(random_decimal<N>(rng));
  for (const T& x : values) {
    SCOPED_TRACE(shown(x));
    for (const mpfr_prec_t bits : {quarnel_numbers::decimal_rounding_bits<T>(quarnel_numbers::kFirstGuardDigits),
                                   quarnel_numbers::decimal_input_bits(x, quarnel_numbers::decimal_rounding_bits<T>(quarnel_numbers::kFirstGuardDigits), 64)}) {
      mpfr_value m(bits);
      quarnel_numbers::decimal_to_mpfr(m.get(), x);
      const T back = quarnel_numbers::decimal_from_mpfr<T>(m.get());
      ASSERT_TRUE(same_fields<N>(quarnel_numbers::decimal_fields_of(back), quarnel_numbers::decimal_fields_of(x)))
          << bits << " bits: " << shown(back);
    }
  }
}

// The unit of the last limb of a finite nonzero decimal.
template <unsigned N>
cpp_rational unit_of(const mp_real<N>& x) {
  const auto f = quarnel_numbers::decimal_fields_of(x);
  const long exponent = f.exponent - 8 * (static_cast<long>(f.limbs.size()) - 1);
  const cpp_int power = pow(cpp_int(10), static_cast<unsigned>(exponent < 0 ? -exponent : exponent));
  return exponent >= 0 ? cpp_rational(power) : cpp_rational(cpp_int(1), power);
}

TYPED_TEST(DecimalConversion, FromMpfrWithinHalfAUnitOfTheLastLimb) {
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  constexpr mpfr_prec_t result_bits = quarnel_numbers::decimal_rounding_bits<T>(quarnel_numbers::kFirstGuardDigits);
  std::mt19937_64 rng(N + 8);
  for (int k = 0; k < (N > 100 ? 200 : 1000); ++k) {
    const mpfr_prec_t bits = std::vector<mpfr_prec_t>{24, 53, result_bits, 2 * result_bits + 7}[rng() % 4];
    const cpp_int significand = random_bits(rng, static_cast<unsigned>(bits));
    const long exponent = static_cast<long>(rng() % 8001) - 4000 - static_cast<long>(bits);
    const bool negative = rng() % 2;
    mpfr_value m(bits);
    mpz_t z;
    mpz_init_set_str(z, significand.str().c_str(), 10);
    mpfr_set_z_2exp(m.get(), z, exponent, MPFR_RNDN);
    mpz_clear(z);
    if (negative) mpfr_neg(m.get(), m.get(), MPFR_RNDN);
    const T x = quarnel_numbers::decimal_from_mpfr<T>(m.get());
    SCOPED_TRACE(shown_mpfr(m.get()) + " at " + std::to_string(bits) + " bits gives " + shown(x));
    const auto f = quarnel_numbers::decimal_fields_of(x);
    ASSERT_NE(f.limbs[0], 0u);
    ASSERT_LT(f.limbs[0], quarnel_numbers::kDecimalLimbBase);
    ASSERT_EQ(f.negative, negative);
    const cpp_rational error = abs(rational_of(exact_of(x)) - rational_of(m.get()));
    ASSERT_TRUE(2 * error <= unit_of(x)) << "off by " << static_cast<double>(error / unit_of(x)) << " units";
  }
}

TYPED_TEST(DecimalConversion, FromMpfrNextToPowersOfTenWithinHalfAUnit) {
  // The decimal exponent is first estimated from the binary one; next to a
  // power of ten, and where the first limb changes its length (10^8k), the
  // estimate can miss by one, and rounding can carry into the next power.
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  constexpr mpfr_prec_t result_bits = quarnel_numbers::decimal_rounding_bits<T>(quarnel_numbers::kFirstGuardDigits);
  for (const mpfr_prec_t bits : {mpfr_prec_t{64}, result_bits, 2 * result_bits + 7}) {
    for (const int power : {-17, -16, -9, -8, -7, -1, 0, 1, 7, 8, 9, 15, 16, 17, 100, 1000, -1000}) {
      for (const int step : {-2, -1, 0, 1, 2}) {
        mpfr_value m(bits);
        mpfr_set_str(m.get(), ("1e" + std::to_string(power)).c_str(), 10, MPFR_RNDN);
        for (int i = 0; i < step; ++i) mpfr_nextabove(m.get());
        for (int i = 0; i > step; --i) mpfr_nextbelow(m.get());
        const T x = quarnel_numbers::decimal_from_mpfr<T>(m.get());
        SCOPED_TRACE("10^" + std::to_string(power) + " " + std::to_string(step) + " ulp at " +
                     std::to_string(bits) + " bits gives " + shown(x));
        const auto f = quarnel_numbers::decimal_fields_of(x);
        ASSERT_NE(f.limbs[0], 0u);
        ASSERT_LT(f.limbs[0], quarnel_numbers::kDecimalLimbBase);
        const cpp_rational error = abs(rational_of(exact_of(x)) - rational_of(m.get()));
        EXPECT_TRUE(2 * error <= unit_of(x)) << "off by " << static_cast<double>(error / unit_of(x)) << " units";
      }
    }
  }
}

TYPED_TEST(DecimalConversion, FromMpfrTiesGoToTheEvenDigit) {
  // (10 D + 5) 10^7, D with exactly the digits the grid holds for it: the
  // first limb takes one digit more than the exponent's multiple of eight
  // leaves, so the 5 falls just after the last limb.
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  constexpr int limbs = Fields<N>::kLimbs;
  std::mt19937_64 rng(N + 9);
  for (int k = 0; k < 100; ++k) {
    const int lead = 1 + static_cast<int>(rng() % 8);
    std::string digits(1, static_cast<char>('1' + rng() % 9));
    for (int i = 1; i < lead + 8 * (limbs - 1); ++i) digits += static_cast<char>('0' + rng() % 10);
    const cpp_int d(digits);
    const cpp_int tie = (10 * d + 5) * pow(cpp_int(10), 7);
    mpfr_value m(static_cast<mpfr_prec_t>(msb(tie) + 1));
    mpz_t z;
    mpz_init_set_str(z, tie.str().c_str(), 10);
    mpfr_set_z(m.get(), z, MPFR_RNDN);
    mpz_clear(z);
    const T x = quarnel_numbers::decimal_from_mpfr<T>(m.get());
    SCOPED_TRACE(tie.str());
    const cpp_int even = bit_test(d, 0) ? cpp_int(d + 1) : d;
    const exact_decimal got = exact_of(x);
    const exact_decimal want = reduced({false, even, 8});
    EXPECT_TRUE(got.digits == want.digits && got.exponent == want.exponent)
        << "got " << got.digits << "e" << got.exponent;
  }
}

// ---------------------------------------------------------------------------
// Rounding to the held digits

// The held digits of a value 0.d1d2... * 10^e, e >= 1 - 10^6 or so.
template <unsigned N>
long held_digits_at(long e) {
  const long r = (e - 1) % 8;
  return (r < 0 ? r + 8 : r) + 1 + 8 * (static_cast<long>(Fields<N>::kLimbs) - 1);
}

cpp_rational power_of_ten(long k) {
  const cpp_int p = pow(cpp_int(10), static_cast<unsigned>(k < 0 ? -k : k));
  return k >= 0 ? cpp_rational(p) : cpp_rational(cpp_int(1), p);
}

// e with 10^(e-1) <= v < 10^e, v > 0.
long decimal_exponent_of(const cpp_rational& v) {
  long e = static_cast<long>(numerator(v).str().size()) - static_cast<long>(denominator(v).str().size()) + 1;
  while (v >= power_of_ten(e)) ++e;
  while (v < power_of_ten(e - 1)) --e;
  return e;
}

// The oracle: v rounded to the held digits of its own exponent, ties to
// the even digit, by rational arithmetic alone.
template <unsigned N>
cpp_rational held_rounding(const cpp_rational& v) {
  if (v == 0) return v;
  const cpp_rational a = abs(v);
  const long e = decimal_exponent_of(a);
  const cpp_rational unit = power_of_ten(e - held_digits_at<N>(e));
  const cpp_rational scaled = a / unit;
  cpp_int q = numerator(scaled) / denominator(scaled);
  const cpp_rational rest = scaled - cpp_rational(q);
  if (rest > cpp_rational(1, 2) || (rest == cpp_rational(1, 2) && bit_test(q, 0))) ++q;
  const cpp_rational r = cpp_rational(q) * unit;
  return v < 0 ? cpp_rational(-r) : r;
}

template <unsigned N>
void set_rational(mpfr_ptr out, const cpp_rational& v) {
  mpq_t q;
  mpq_init(q);
  mpq_set_str(q, (numerator(v).str() + "/" + denominator(v).str()).c_str(), 10);
  mpfr_set_q(out, q, MPFR_RNDN);
  mpq_clear(q);
}

TYPED_TEST(DecimalConversion, FromMpfrIsTheNearestHeldValueNextToPowersOfTen) {
  // Where the first limb changes its length (10^8k) the held digits of the
  // two sides differ by seven; values a few ulps around each power of ten,
  // and a few of its units, at several precisions.
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  constexpr mpfr_prec_t rounding_bits = quarnel_numbers::decimal_rounding_bits<T>(quarnel_numbers::kFirstGuardDigits);
  for (const mpfr_prec_t bits : {mpfr_prec_t{64}, rounding_bits, 2 * rounding_bits + 7}) {
    for (const long power : {-24L, -17L, -16L, -9L, -8L, -7L, -1L, 0L, 1L, 7L, 8L, 9L, 15L, 16L, 17L, 24L}) {
      for (const int step : {-3, -1, 0, 1, 3}) {
        mpfr_value m(bits);
        set_rational<N>(m.get(), power_of_ten(power));
        for (int i = 0; i < step; ++i) mpfr_nextabove(m.get());
        for (int i = 0; i > step; --i) mpfr_nextbelow(m.get());
        const T x = quarnel_numbers::decimal_from_mpfr<T>(m.get());
        SCOPED_TRACE("10^" + std::to_string(power) + " " + std::to_string(step) + " ulp at " + std::to_string(bits) +
                     " bits gives " + shown(x));
        EXPECT_TRUE(rational_of(exact_of(x)) == held_rounding<N>(rational_of(m.get())));
      }
      // Half a held unit below and above the power, and a little beyond:
      // the grids of both sides meet at the power itself.
      const cpp_rational at = power_of_ten(power);
      const cpp_rational below = power_of_ten(power - held_digits_at<N>(power));
      const cpp_rational above = power_of_ten(power + 1 - held_digits_at<N>(power + 1));
      for (const cpp_rational& v :
           {cpp_rational(at - below / 2), cpp_rational(at - below * 3 / 4), cpp_rational(at - below / 4),
            cpp_rational(at + above / 2), cpp_rational(at + above / 4), cpp_rational(at + above * 3 / 4)}) {
        mpfr_value m(static_cast<mpfr_prec_t>(4 * rounding_bits));
        set_rational<N>(m.get(), v);
        const T x = quarnel_numbers::decimal_from_mpfr<T>(m.get());
        EXPECT_TRUE(rational_of(exact_of(x)) == held_rounding<N>(rational_of(m.get())))
            << "10^" << power << ": " << shown(x);
      }
    }
  }
}

// A held value d U (d of the digits the exponent's grid holds) and the
// midpoint (d + 1/2) U after it, for random d of every first-limb length.
template <unsigned N>
struct midpoint_sample {
  cpp_rational low;     // d U
  cpp_rational middle;  // (d + 1/2) U
  cpp_rational unit;    // U
  long exponent;        // of d U
};

template <unsigned N>
midpoint_sample<N> random_midpoint(std::mt19937_64& rng) {
  const long e = static_cast<long>(rng() % 81) - 40;
  const long held = held_digits_at<N>(e);
  std::string digits(1, static_cast<char>('1' + rng() % 9));
  for (long i = 1; i < held; ++i) digits += static_cast<char>('0' + rng() % 10);
  if (rng() % 4 == 0) digits.back() = '9';
  const cpp_rational unit = power_of_ten(e - held);
  const cpp_rational low = cpp_rational(cpp_int(digits)) * unit;
  return {low, low + unit / 2, unit, e};
}

TYPED_TEST(DecimalConversion, RoundingTestDecidesOnlyWhereTheBoundAllows) {
  // y near a midpoint of the held digits: an inexact y within a binary ulp
  // of it is left undecided (the truth could lie on either side), the
  // exact midpoint goes to the even digit, and a y a few units of the n-th
  // digit (n = 8L + guard) off it is decided and rounded correctly; an
  // operand error beyond the limit leaves any y undecided.
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  constexpr int guard = quarnel_numbers::kFirstGuardDigits;
  constexpr mpfr_prec_t bits = quarnel_numbers::decimal_rounding_bits<T>(guard);
  constexpr long n = 8 * Fields<N>::kLimbs + guard;
  std::mt19937_64 rng(N + 10);
  for (int k = 0; k < (N > 100 ? 60 : 300); ++k) {
    const midpoint_sample<N> s = random_midpoint<N>(rng);
    const bool negative = rng() % 2;
    const cpp_rational sign = negative ? -1 : 1;
    SCOPED_TRACE(s.middle.str());
    mpfr_value y(bits);
    T out;
    set_rational<N>(y.get(), sign * s.middle);
    const bool exact = rational_of(y.get()) == sign * s.middle;
    EXPECT_EQ(quarnel_numbers::decimal_round_if_certain<T>(out, y.get(), exact, quarnel_numbers::kNoInputError, guard),
              exact);
    if (exact) EXPECT_TRUE(rational_of(exact_of(out)) == held_rounding<N>(sign * s.middle));
    // The exact midpoint at more bits than any rounding needs: ties to even.
    mpfr_value wide(static_cast<mpfr_prec_t>(4 * bits + 200));
    set_rational<N>(wide.get(), sign * s.middle);
    if (rational_of(wide.get()) == sign * s.middle) {
      EXPECT_TRUE(rational_of(exact_of(quarnel_numbers::decimal_from_mpfr<T>(wide.get()))) ==
                  held_rounding<N>(sign * s.middle));
    }
    // Three units of the n-th digit off the midpoint: decided either way.
    const cpp_rational small = s.unit * power_of_ten(held_digits_at<N>(s.exponent) - n) * 3;
    for (const cpp_rational& v : {cpp_rational(s.middle + small), cpp_rational(s.middle - small)}) {
      set_rational<N>(y.get(), sign * v);
      ASSERT_TRUE(quarnel_numbers::decimal_round_if_certain<T>(out, y.get(), false, quarnel_numbers::kNoInputError,
                                                               guard));
      EXPECT_TRUE(rational_of(exact_of(out)) == held_rounding<N>(sign * v)) << shown(out);
      const mpfr_exp_t limit = quarnel_numbers::decimal_input_error_limit<T>(y.get(), guard);
      EXPECT_TRUE(quarnel_numbers::decimal_round_if_certain<T>(out, y.get(), false, limit, guard));
      EXPECT_TRUE(rational_of(exact_of(out)) == held_rounding<N>(sign * v)) << shown(out);
      EXPECT_FALSE(quarnel_numbers::decimal_round_if_certain<T>(out, y.get(), false, limit + 1, guard));
      EXPECT_FALSE(quarnel_numbers::decimal_round_if_certain<T>(out, y.get(), false,
                                                                quarnel_numbers::kUnboundedInputError, guard));
    }
    // Too few bits for the guard digits asked: never decided when inexact.
    mpfr_value narrow(bits - 1);
    set_rational<N>(narrow.get(), sign * (s.middle + small));
    EXPECT_FALSE(quarnel_numbers::decimal_round_if_certain<T>(out, narrow.get(), false,
                                                              quarnel_numbers::kNoInputError, guard));
  }
}

TYPED_TEST(DecimalConversion, RoundingTestNextToPowersOfTenGivesThePower) {
  // A few binary ulps on either side of 10^k, with the largest operand error
  // allowed: every point of the interval rounds to the power itself, on the
  // finer grid below it and the coarser one above.
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  constexpr int guard = quarnel_numbers::kFirstGuardDigits;
  constexpr mpfr_prec_t bits = quarnel_numbers::decimal_rounding_bits<T>(guard);
  for (const long power : {-24L, -16L, -9L, -8L, -7L, -1L, 0L, 1L, 7L, 8L, 9L, 16L, 17L, 24L, 1000L, -1000L}) {
    for (const int step : {-3, -1, 0, 1, 3}) {
      mpfr_value y(bits);
      set_rational<N>(y.get(), power_of_ten(power));
      for (int i = 0; i < step; ++i) mpfr_nextabove(y.get());
      for (int i = 0; i > step; --i) mpfr_nextbelow(y.get());
      T out;
      const mpfr_exp_t limit = quarnel_numbers::decimal_input_error_limit<T>(y.get(), guard);
      ASSERT_TRUE(quarnel_numbers::decimal_round_if_certain<T>(out, y.get(), false, limit, guard))
          << power << " " << step;
      EXPECT_TRUE(rational_of(exact_of(out)) == power_of_ten(power)) << power << " " << step << ": " << shown(out);
    }
  }
}

TYPED_TEST(DecimalConversion, ExactDigitsRoundToEvenAndCarry) {
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  std::mt19937_64 rng(N + 11);
  for (int k = 0; k < (N > 100 ? 40 : 200); ++k) {
    const midpoint_sample<N> s = random_midpoint<N>(rng);
    const long held = held_digits_at<N>(s.exponent);
    // The midpoint's digits, and one more nonzero digit far beyond it.
    const cpp_rational scaled = s.middle / (s.unit / 10);
    const std::string tie = numerator(scaled).str();
    ASSERT_EQ(static_cast<long>(tie.size()), held + 1);
    for (const std::string& digits : {tie, tie + "0000001", tie.substr(0, held) + "4999999"}) {
      const T x = quarnel_numbers::decimal_from_exact_digits<T>(false, digits, s.exponent);
      const cpp_rational value =
          cpp_rational(cpp_int(digits)) * power_of_ten(s.exponent - static_cast<long>(digits.size()));
      EXPECT_TRUE(rational_of(exact_of(x)) == held_rounding<N>(value)) << digits << ": " << shown(x);
    }
  }
  // All nines and a 5 carry into the next power of ten.
  const long held = held_digits_at<N>(0);
  const T carried = quarnel_numbers::decimal_from_exact_digits<T>(true, std::string(held, '9') + "5", 0);
  EXPECT_TRUE(carried == -1) << shown(carried);
}

TYPED_TEST(DecimalConversion, PowersOfTwoBoundDecidedExactly) {
  // |x| >= 2^k on the decimal itself: the held values just below and just
  // above 2^k (within far less than the double estimate can tell apart),
  // and 2^k itself where the type holds it.
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  for (const long k : {64L, 1000L, 30000L}) {
    const cpp_int power = cpp_int(1) << static_cast<unsigned>(k);
    const std::string digits = power.str();
    const long e = static_cast<long>(digits.size());
    const long held = held_digits_at<N>(e);
    if (static_cast<long>(digits.size()) <= held) {
      EXPECT_TRUE(quarnel_numbers::decimal_at_least_power_of_two(quarnel_numbers::decimal_fields_of(T(digits)), k));
      const T less(cpp_int(power - 1).str());
      EXPECT_FALSE(quarnel_numbers::decimal_at_least_power_of_two(quarnel_numbers::decimal_fields_of(less), k));
      continue;
    }
    const cpp_int mantissa(digits.substr(0, static_cast<std::size_t>(held)));
    const std::string scale = "e" + std::to_string(e - held);
    const T below((mantissa.str() + scale).c_str());
    const T above((cpp_int(mantissa + 1).str() + scale).c_str());
    SCOPED_TRACE(k);
    EXPECT_FALSE(quarnel_numbers::decimal_at_least_power_of_two(quarnel_numbers::decimal_fields_of(below), k));
    EXPECT_FALSE(quarnel_numbers::decimal_at_least_power_of_two(quarnel_numbers::decimal_fields_of(T(-below)), k));
    EXPECT_TRUE(quarnel_numbers::decimal_at_least_power_of_two(quarnel_numbers::decimal_fields_of(above), k));
    EXPECT_TRUE(quarnel_numbers::decimal_at_least_power_of_two(quarnel_numbers::decimal_fields_of(T(-above)), k));
  }
}

TYPED_TEST(DecimalConversion, BeyondTheDecimalRangeComeInfinitiesAndZeros) {
  // The decimal type reaches 1e67108864 and 1e-67108864. Beyond, as its own
  // arithmetic does, a value overflows to an infinity of its sign and
  // underflows to zero, which the type has only unsigned.
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  const T max = std::numeric_limits<T>::max();
  const T min = std::numeric_limits<T>::min();
  ASSERT_TRUE(isinf(T(max * T("1.0000001"))));
  ASSERT_TRUE(T(min * T("0.99999")) == 0);
  struct Edge {
    const char* text;
    const char* want;  // a decimal text, "inf", "-inf" or "0"
  };
  const std::vector<Edge> edges = {
      {"1e67108864", "1e67108864"},
      {"-1e67108864", "-1e67108864"},
      {"9.99e67108863", "9.99e67108863"},
      {"1.0000001e67108864", "inf"},
      {"-1.0000001e67108864", "-inf"},
      {"1e80000000", "inf"},
      {"-3e300000000", "-inf"},
      {"1e-67108864", "1e-67108864"},
      {"-1.5e-67108864", "-1.5e-67108864"},
      {"9.9999e-67108865", "0"},
      {"-9.9999e-67108865", "0"},
      {"1e-80000000", "0"},
      {"-7e-300000000", "0"},
  };
  // More nines than the limbs hold round up to the largest value.
  const std::string nines = "9." + std::string(std::numeric_limits<T>::max_digits10 + 8, '9') + "e67108863";
  std::vector<Edge> all = edges;
  all.push_back({nines.c_str(), "1e67108864"});
  for (const Edge& e : all) {
    SCOPED_TRACE(e.text);
    mpfr_value m(quarnel_numbers::decimal_rounding_bits<T>(quarnel_numbers::kFirstGuardDigits));
    mpfr_strtofr(m.get(), e.text, nullptr, 10, MPFR_RNDN);
    const T got = quarnel_numbers::decimal_from_mpfr<T>(m.get());
    const std::string want = e.want;
    if (want == "inf" || want == "-inf") {
      EXPECT_TRUE(isinf(got) && got.backend().isneg() == (want[0] == '-')) << shown(got);
    } else if (want == "0") {
      EXPECT_TRUE(got == 0 && !got.backend().isneg()) << shown(got);
    } else {
      EXPECT_TRUE(same_fields<N>(quarnel_numbers::decimal_fields_of(got),
                                 quarnel_numbers::decimal_fields_of(T(e.want))))
          << shown(got);
    }
  }
}

TYPED_TEST(DecimalConversion, ExtremeValuesIntoMpfrAreCorrectlyRounded) {
  // Exact rationals of 10^67108864 are too large to build; the type's own
  // arithmetic at 1024 digits checks the MPFR value s 2^e instead: x 2^-e,
  // computed with a relative error near 10^-1000, lies within half a unit of
  // the integer s of p bits. At decimal_rounding_bits the value also comes
  // back unchanged.
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  using Wide = mp_real<1024>;
  for (const char* text : {"1e67108864", "-9.99e67108863", "1e-67108864", "-1.5e-67108864",
                           "3.14159265358979323846264338327950288e-67108850", "7e67108000"}) {
    SCOPED_TRACE(text);
    const T x(text);
    for (const mpfr_prec_t bits : {mpfr_prec_t{64}, mpfr_prec_t{400}}) {
      mpfr_value m(bits);
      quarnel_numbers::decimal_to_mpfr(m.get(), x);
      ASSERT_TRUE(mpfr_regular_p(m.get()));
      EXPECT_EQ(mpfr_signbit(m.get()) != 0, x < 0);
      mpz_t z;
      mpz_init(z);
      const long exponent = mpfr_get_z_2exp(z, m.get());
      mpz_abs(z, z);
      const Wide significand(quarnel_test::to_cpp_int(z).str());
      mpz_clear(z);
      // Scaled in two steps so that no intermediate leaves the range.
      const long half = -exponent / 2;
      Wide scaled = abs(Wide(x.str(std::numeric_limits<T>::max_digits10 + 8, std::ios_base::scientific)));
      scaled *= pow(Wide(2), half);
      scaled *= pow(Wide(2), -exponent - half);
      EXPECT_TRUE(abs(scaled - significand) <= Wide("0.5")) << bits << " bits: " << shown_mpfr(m.get());
    }
    mpfr_value m(quarnel_numbers::decimal_rounding_bits<T>(quarnel_numbers::kFirstGuardDigits));
    quarnel_numbers::decimal_to_mpfr(m.get(), x);
    EXPECT_TRUE(same_fields<N>(quarnel_numbers::decimal_fields_of(quarnel_numbers::decimal_from_mpfr<T>(m.get())),
                               quarnel_numbers::decimal_fields_of(x)));
  }
}

TYPED_TEST(DecimalConversion, NaNAndInfinitiesKeepTheirClassAndSign) {
  constexpr unsigned N = TypeParam::value;
  using T = mp_real<N>;
  constexpr mpfr_prec_t bits = quarnel_numbers::decimal_rounding_bits<T>(quarnel_numbers::kFirstGuardDigits);
  for (const bool negative : {false, true}) {
    const T inf = negative ? T(-std::numeric_limits<T>::infinity()) : std::numeric_limits<T>::infinity();
    mpfr_value m(bits);
    quarnel_numbers::decimal_to_mpfr(m.get(), inf);
    EXPECT_TRUE(mpfr_inf_p(m.get()) && (mpfr_signbit(m.get()) != 0) == negative);
    const T back = quarnel_numbers::decimal_from_mpfr<T>(m.get());
    EXPECT_TRUE(isinf(back) && back.backend().isneg() == negative);
  }
  mpfr_value m(bits);
  quarnel_numbers::decimal_to_mpfr(m.get(), std::numeric_limits<T>::quiet_NaN());
  EXPECT_TRUE(mpfr_nan_p(m.get()));
  EXPECT_TRUE(isnan(quarnel_numbers::decimal_from_mpfr<T>(m.get())));
  // Zeros: a sign flag (which the type's own operations hardly ever set)
  // goes into MPFR's signed zero; the decimal type has no negative zero, so
  // both come back as +0.
  Fields<N> signed_zero;
  signed_zero.negative = true;
  const T negative_zero = quarnel_numbers::decimal_from_fields<T>(signed_zero);
  ASSERT_TRUE(negative_zero.backend().isneg() && negative_zero == 0) << "the sample itself";
  quarnel_numbers::decimal_to_mpfr(m.get(), negative_zero);
  EXPECT_TRUE(mpfr_zero_p(m.get()) && mpfr_signbit(m.get()));
  const T back = quarnel_numbers::decimal_from_mpfr<T>(m.get());
  EXPECT_TRUE(back == 0 && !back.backend().isneg());
  quarnel_numbers::decimal_to_mpfr(m.get(), T(0));
  EXPECT_TRUE(mpfr_zero_p(m.get()) && !mpfr_signbit(m.get()));
}

}  // namespace
