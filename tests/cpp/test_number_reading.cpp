// Reading decimal texts into numbers: a complex part is the text's value
// correctly rounded to the part's bits, ties to even, however long the text
// (checked against exact rational arithmetic), and exponents at the edge of
// the readers' range give the infinity or zero they mean, with no overflow
// inside the library (run under scripts/sanitize.sh).

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

#include "core/numbers.hpp"
#include "cseval/cseval_number_reading.hpp"
#include "test_exact_rounding.hpp"

namespace {

using boost::multiprecision::cpp_int;
using cseval_detail::read_complex_part;
using quarnel_test::exact_decimal;
using quarnel_test::parse_exact_decimal;
using quarnel_test::rounded_binary;

template <unsigned N>
using Part = boost::multiprecision::number<mp_complex_part_backend<N>>;

template <class P>
constexpr unsigned part_bits() {
  return P::backend_type::bit_count;
}

// Finite values compare by every bit; a NaN would match any NaN.
template <class P>
bool same_bits(const P& a, const P& b) {
  return quarnel_test::same_part(a, b);
}

template <class P>
std::string shown(const P& p) {
  return p.str(0, std::ios_base::scientific) + (p.backend().sign() ? " (sign set)" : "");
}

using quarnel_test::part_from;

// What correct rounding makes of a decimal literal, zero of the text's sign
// for a text without a nonzero digit aside.
template <class P>
P correctly_rounded(const std::string& text) {
  const exact_decimal d = parse_exact_decimal(text);
  if (d.digits == 0) return P(0);
  const rounded_binary r = quarnel_test::round_to_bits(quarnel_test::magnitude_of(d), part_bits<P>());
  return part_from<P>(r, d.negative);
}

// Random decimal literals: short ones and ones of up to four times the
// part's digits, runs of zeros and nines (values next to a power of ten or
// to a short binary fraction), trailing zeros, leading zeros, a point
// anywhere, and exponents of both signs in both letter cases.
std::string random_text(std::mt19937_64& rng, std::size_t digits10) {
  std::string text;
  const int sign = static_cast<int>(rng() % 6);
  if (sign == 0) text += '-';
  if (sign == 1) text += '+';
  if (rng() % 3 == 0) text += std::string(rng() % 4, '0');
  const std::size_t length = rng() % 3 == 0 ? 1 + rng() % 60 : digits10 / 2 + rng() % (4 * digits10);
  const int style = static_cast<int>(rng() % 5);
  text += static_cast<char>('1' + rng() % 9);
  const std::size_t point = rng() % 2 ? rng() % (length + 1) : length;
  for (std::size_t i = 1; i < length; ++i) {
    if (i == point) text += '.';
    char c = static_cast<char>('0' + rng() % 10);
    if (style == 1 && rng() % 16) c = '0';
    if (style == 2 && rng() % 16) c = '9';
    if (style == 3 && i > digits10 - 3) c = '0';
    text += c;
  }
  if (point == length && rng() % 3 == 0) {
    text += '.';
    for (std::size_t i = rng() % 30; i > 0; --i) text += static_cast<char>('0' + rng() % 10);
  }
  if (rng() % 4 != 0) {
    text += rng() % 2 ? 'e' : 'E';
    const int sign = static_cast<int>(rng() % 3);
    if (sign == 1) text += '-';
    if (sign == 2) text += '+';
    text += std::to_string(rng() % (rng() % 2 ? 40 : 4 * length + 400));
  }
  return text;
}

template <unsigned N>
void expect_random_texts_correctly_rounded(int count, std::uint64_t seed) {
  using P = Part<N>;
  const std::size_t digits10 = part_bits<P>() * 30103 / 100000;
  std::mt19937_64 rng(seed);
  int long_ones = 0;
  for (int k = 0; k < count; ++k) {
    const std::string text = random_text(rng, digits10);
    const P read = read_complex_part<P>(text);
    const P want = correctly_rounded<P>(text);
    ASSERT_TRUE(same_bits(read, want)) << N << " digits: " << text << "\n got  " << shown(read) << "\n want "
                                       << shown(want);
    long_ones += text.size() > digits10 + 2;
  }
  EXPECT_GT(long_ones, count / 3);
}

}  // namespace

TEST(NumberReading, RandomTextsAreCorrectlyRounded) {
  expect_random_texts_correctly_rounded<16>(3000, 16);
  expect_random_texts_correctly_rounded<24>(3000, 24);
  expect_random_texts_correctly_rounded<48>(1000, 48);
  expect_random_texts_correctly_rounded<1024>(120, 1024);
}

TEST(NumberReading, TheOracleRoundsShortBinaryFractionsAsTheyAre) {
  // The oracle itself, on values whose rounding is known without it.
  using P = Part<16>;
  constexpr unsigned bits = part_bits<P>();
  EXPECT_TRUE(same_bits(correctly_rounded<P>("0.375"), P(0.375)));
  EXPECT_TRUE(same_bits(correctly_rounded<P>("-1.5e3"), P(-1500)));
  EXPECT_TRUE(same_bits(correctly_rounded<P>("1e-1"), P(1) / 10));
  // 2^bits + 1 lies halfway between 2^bits and 2^bits + 2, whose
  // significand is odd: ties go to 2^bits.
  const cpp_int power = cpp_int(1) << bits;
  EXPECT_TRUE(same_bits(correctly_rounded<P>(cpp_int(power + 1).str()), P(power)));
  EXPECT_TRUE(same_bits(correctly_rounded<P>(cpp_int(power + 3).str()), P(power + 4)));
  EXPECT_TRUE(same_bits(correctly_rounded<P>(cpp_int(power + 5).str()), P(power + 4)));
}

namespace {

// A text sitting on, just below or just above the midpoint between two
// neighbouring numbers of the part type, with the value that correct
// rounding gives it. Built from a random significand, so the expectation
// does not depend on any reading of text.
struct boundary_case {
  std::string text;
  std::string name;
  cpp_int significand;  // the expected significand times 2^power
  int power;
  bool negative;
};

template <unsigned N>
std::vector<boundary_case> boundary_cases(std::mt19937_64& rng, int power, bool all_ones = false) {
  constexpr unsigned bits = mp_complex_part_backend<N>::bit_count;
  cpp_int low = 0;
  for (unsigned i = 0; i < bits; i += 32) low = (low << 32) + (rng() & 0xffffffffu);
  low >>= msb(low) + 1 - bits;
  bit_set(low, bits - 1);
  if (all_ones) low = (cpp_int(1) << bits) - 1;
  const cpp_int high = low + 1;
  const cpp_int even = bit_test(low, 0) ? high : low;
  // The midpoint (2 low + 1) 2^(power - 1) as digits times a power of ten.
  const cpp_int twice = 2 * low + 1;
  std::string digits;
  int exponent = 0;
  if (power >= 1) {
    digits = cpp_int(twice << (power - 1)).str();
  } else {
    digits = cpp_int(twice * pow(cpp_int(5), 1 - power)).str();
    exponent = power - 1;
  }
  const cpp_int middle(digits);
  const std::string below = cpp_int(middle - 1).str();
  const auto e = [](int exponent) { return "e" + std::to_string(exponent); };
  const std::string far(3000, '0');
  return {
      {digits + e(exponent), "on the midpoint", even, power, false},
      {"-" + digits + e(exponent), "on the negative midpoint", even, power, true},
      {below + e(exponent), "one below", low, power, false},
      {cpp_int(middle + 1).str() + e(exponent), "one above", high, power, false},
      {digits + ".1" + e(exponent), "a tenth above", high, power, false},
      {below + ".9" + e(exponent), "a tenth below", low, power, false},
      {digits + "000" + e(exponent - 3), "on it, written longer", even, power, false},
      {"0.000" + digits + e(exponent + 3 + static_cast<int>(digits.size())), "on it, as a fraction", even, power,
       false},
      {digits + "." + far + "1" + e(exponent), "far digits above", high, power, false},
      {"-" + below + "." + std::string(far.size(), '9') + e(exponent), "far nines below", low, power, true},
      {digits + "." + far + e(exponent), "on it, with far zeros", even, power, false},
  };
}

template <class P>
P expected_value(const boundary_case& c) {
  return part_from<P>({c.significand, c.power}, c.negative);
}

template <unsigned N>
void expect_boundaries_rounded(std::mt19937_64& rng, int power, bool all_ones) {
  using P = Part<N>;
  for (const auto& c : boundary_cases<N>(rng, power, all_ones)) {
    SCOPED_TRACE(std::to_string(N) + " digits, " + c.name + ", power " + std::to_string(power) +
                 (all_ones ? ", all ones" : ""));
    const P want = expected_value<P>(c);
    const P read = read_complex_part<P>(c.text);
    EXPECT_TRUE(same_bits(read, want)) << "got " << shown(read) << ", want " << shown(want);
    // The oracle agrees with the construction.
    EXPECT_TRUE(same_bits(correctly_rounded<P>(c.text), want));
  }
}

}  // namespace

TEST(NumberReading, TextsOnAndNextToTiesAreRoundedToEven) {
  // Ties to even, the sticky digits after the point however far, both
  // exponent signs, and a carry into the next binade (all ones).
  std::mt19937_64 rng(11);
  for (int power : {-3000, -200, -60, -1, 1, 40, 70, 500, 3000}) {
    for (bool all_ones : {false, true}) {
      expect_boundaries_rounded<16>(rng, power, all_ones);
      expect_boundaries_rounded<24>(rng, power, all_ones);
      expect_boundaries_rounded<48>(rng, power, all_ones);
    }
  }
  for (int power : {-4000, -3400, 5, 3000}) {
    expect_boundaries_rounded<1024>(rng, power, false);
    expect_boundaries_rounded<1024>(rng, power, true);
  }
}

TEST(NumberReading, LongTextsOnBoundariesAreRoundedCorrectly) {
  // More than 20,000 digits. With a positive exponent the library's own
  // reading agrees on the midpoint, a second witness for the oracle.
  std::mt19937_64 rng(17);
  for (int power : {-70000, 70000}) {
    for (const auto& c : boundary_cases<16>(rng, power)) {
      ASSERT_GT(c.text.size(), 20000u);
      const Part<16> read = read_complex_part<Part<16>>(c.text);
      EXPECT_TRUE(same_bits(read, expected_value<Part<16>>(c))) << c.name << ", power " << power;
      if (power > 0 && c.name == "on the midpoint") {
        EXPECT_TRUE(same_bits(read, Part<16>(c.text.c_str())));
      }
    }
  }
}

TEST(NumberReading, ZerosAndNearlyExactPowersOfTwo) {
  // A text of zeros is zero whatever its exponent; a power of two written
  // out in full is exact, and texts a tiny distance either side of it round
  // to it (below it the binade's spacing halves).
  using P = Part<24>;
  constexpr unsigned bits = part_bits<P>();
  for (const char* zero : {"0", "-0", "000.000e999", "-0e-99999999999999999999", ".0"}) {
    SCOPED_TRACE(zero);
    const P read = read_complex_part<P>(zero);
    EXPECT_TRUE(read == 0);
  }
  for (int power : {-1100, -1, 0, 1, 200, 1100}) {
    SCOPED_TRACE(power);
    P two(1);
    two.backend().exponent() = power;
    const exact_decimal exact{false, power >= 0 ? cpp_int(cpp_int(1) << power) : pow(cpp_int(5), -power),
                              power >= 0 ? 0 : power};
    const std::string digits = exact.digits.str();
    const std::string text = digits + "e" + std::to_string(exact.exponent);
    EXPECT_TRUE(same_bits(read_complex_part<P>(text), two)) << text;
    // Far below half a unit in the last place on either side.
    const std::string tiny = std::string(bits / 3 + 5, '0') + "1";
    EXPECT_TRUE(same_bits(read_complex_part<P>(digits + "." + tiny + "e" + std::to_string(exact.exponent)), two));
    const std::string nines(digits.size() + bits / 3 + 5, '9');
    const std::string just_below = cpp_int(exact.digits - 1).str() + "." + nines + "e" + std::to_string(exact.exponent);
    EXPECT_TRUE(same_bits(read_complex_part<P>(just_below), two)) << just_below;
  }
}

namespace {

enum class Kind { finite, infinity, minus_infinity, zero, refused };

struct EdgeCase {
  const char* text;
  Kind kind;
};

template <class T>
Kind kind_of(const std::string& text) {
  try {
    const T value = cseval_detail::read_value<T>(text);
    if constexpr (quarnel_numbers::is_complex_v<T>) {
      const auto& part = value.backend().real_data();
      const auto real = boost::multiprecision::number<std::decay_t<decltype(part)>>(part);
      if (isinf(real)) return real > 0 ? Kind::infinity : Kind::minus_infinity;
      return real == 0 ? Kind::zero : Kind::finite;
    } else {
      if (isinf(value)) return value > 0 ? Kind::infinity : Kind::minus_infinity;
      return value == 0 ? Kind::zero : Kind::finite;
    }
  } catch (const std::runtime_error&) {
    return Kind::refused;
  }
}

}  // namespace

TEST(NumberReading, RealExponentsAtTheEdgeOfTheRange) {
  // The decimal reader sums the exponent with the point's position in 32
  // bits; a written exponent outside 32 bits stays its error.
  const std::vector<EdgeCase> cases = {
      {".7e-2147483648", Kind::zero},
      {"-.7e-2147483648", Kind::zero},
      {".0000007e-2147483640", Kind::zero},
      {"10E+2147483647", Kind::infinity},
      {"-10E+2147483647", Kind::minus_infinity},
      {"700e2147483645", Kind::infinity},
      {"123456789012345678e2147483630", Kind::infinity},
      {"1.e2147483647", Kind::infinity},
      {"0e-2147483648", Kind::zero},
      {"0.000e2147483647", Kind::zero},
      {"1e67108864", Kind::finite},
      {"1e-67108864", Kind::finite},
      {"1e3000000000", Kind::refused},
      {"-1e-2147483649", Kind::refused},
      {"1e", Kind::refused},
      {"1x2e2147483647", Kind::refused},
      {"12345678901x1e2147483647", Kind::refused},
      {"inf", Kind::infinity},
      {"+1.5e+3", Kind::finite},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kind_of<mp_real<16>>(c.text), c.kind) << c.text;
    EXPECT_EQ(kind_of<mp_real<24>>(c.text), c.kind) << c.text;
  }
  // The refusal keeps the library's message, naming the text as written.
  try {
    cseval_detail::read_value<mp_real<24>>("12345678901x1e2147483647");
    FAIL() << "read";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "Unable to parse the string \"12345678901x1e2147483647\" as a floating point value.");
  }
}

TEST(NumberReading, ComplexExponentsAtTheEdgeOfTheRange) {
  // The binary reader sums exponents in 64 bits and its power computation
  // counts its error in 64 bits too; both overflow long before 19 digits.
  const std::vector<EdgeCase> cases = {
      {".7e-2147483648", Kind::zero},
      {"10E+2147483647", Kind::infinity},
      {"1e999999999999999", Kind::infinity},
      {"-1e999999999999999", Kind::minus_infinity},
      {"1e-999999999999999", Kind::zero},
      {"1e99999999999999999999", Kind::infinity},
      {"1e-99999999999999999999", Kind::zero},
      {"0e99999999999999999999", Kind::zero},
      {"1e700000000", Kind::infinity},
      {"9.99e699999999", Kind::infinity},
      {"1e-700000000", Kind::zero},
      {"1e3000000000", Kind::infinity},
      {"1e1000000", Kind::finite},
      {"1e+", Kind::finite},
      {"1e99999999999999999999x", Kind::refused},
      {"-infinity", Kind::minus_infinity},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kind_of<mp_complex<16>>(c.text), c.kind) << c.text;
    EXPECT_EQ(kind_of<mp_complex<8192>>(c.text), c.kind) << c.text;
  }
}

TEST(NumberReading, OtherTextsAreLeftToTheLibrary) {
  // Short texts over the characters the readers care about, with exponents
  // too short to matter: what is refused is the library's, and so is every
  // value (a plain literal this short the library rounds correctly too).
  std::mt19937_64 rng(19);
  const std::string alphabet = "0123456789..eE+-xnaif";
  for (int k = 0; k < 20000; ++k) {
    std::string text;
    for (std::size_t i = rng() % 9; i > 0; --i) text += alphabet[rng() % alphabet.size()];
    if (rng() % 8 == 0) text = rng() % 2 ? "-inf" : "NaN";
    bool refused = false;
    Part<16> library;
    try {
      library = Part<16>(text.c_str());
    } catch (const std::runtime_error&) {
      refused = true;
    }
    try {
      const Part<16> read = read_complex_part<Part<16>>(text);
      EXPECT_FALSE(refused) << text;
      if (!refused) {
        EXPECT_TRUE(isnan(library) ? isnan(read) : same_bits(read, library)) << text;
      }
    } catch (const std::runtime_error&) {
      EXPECT_TRUE(refused) << text;
    }
    std::string real_error = "none", library_error = "none";
    mp_real<16> real_library, real_read;
    try {
      real_library = mp_real<16>(text.c_str());
    } catch (const std::runtime_error& error) {
      library_error = error.what();
    }
    try {
      real_read = cseval_detail::read_value<mp_real<16>>(text);
    } catch (const std::runtime_error& error) {
      real_error = error.what();
    }
    EXPECT_EQ(real_error, library_error) << text;
    if (library_error == "none" && !isnan(real_library)) {
      EXPECT_EQ(real_read, real_library) << text;
    }
  }
}
