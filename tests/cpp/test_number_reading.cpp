// Reading decimal texts into numbers: long integer parts of complex parts
// must give the library reader's values bit for bit (or, where a text sits
// on a rounding boundary, the correctly rounded value), and exponents at the
// edge of the readers' range the infinity or zero they mean, with no
// overflow inside the library (run under scripts/sanitize.sh).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

#include "core/numbers.hpp"
#include "cseval/cseval_number_reading.hpp"

namespace {

using boost::multiprecision::cpp_int;
using cseval_detail::kept_digits;
using cseval_detail::read_complex_part;

template <unsigned N>
using Part = boost::multiprecision::number<mp_complex_part_backend<N>>;

template <class P>
bool same_bits(const P& a, const P& b) {
  return a.backend().bits().compare(b.backend().bits()) == 0 &&
         a.backend().exponent() == b.backend().exponent() &&
         a.backend().sign() == b.backend().sign();
}

// Random decimal texts around the length where the long-integer reading
// starts: runs of zeros and nines make prefixes that end on or next to a
// power of ten, trailing zeros make exact shortenings.
std::string random_text(std::mt19937_64& rng, std::size_t kept) {
  std::string text;
  if (rng() % 4 == 0) text += '-';
  if (rng() % 3 == 0) text += std::string(rng() % 4, '0');
  const std::size_t length = rng() % 3 == 0 ? 1 + rng() % 60 : kept - 5 + rng() % (3 * kept);
  const int style = static_cast<int>(rng() % 5);
  text += static_cast<char>('1' + rng() % 9);
  for (std::size_t i = 1; i < length; ++i) {
    char c = static_cast<char>('0' + rng() % 10);
    if (style == 1 && rng() % 16) c = '0';
    if (style == 2 && rng() % 16) c = '9';
    if (style == 3 && i > kept - 3) c = '0';
    text += c;
  }
  if (rng() % 2) {
    text += '.';
    for (std::size_t i = rng() % 30; i > 0; --i) text += static_cast<char>('0' + rng() % 10);
  }
  if (rng() % 2) {
    text += rng() % 2 ? 'e' : 'E';
    const int sign = static_cast<int>(rng() % 3);
    if (sign == 1) text += '-';
    if (sign == 2) text += '+';
    text += std::to_string(rng() % (rng() % 2 ? 40 : 4 * length + 100));
  }
  return text;
}

template <unsigned N>
void expect_random_texts_read_as_the_library_reads_them(int count, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  int long_ones = 0;
  for (int k = 0; k < count; ++k) {
    const std::string text = random_text(rng, kept_digits<Part<N>>());
    const Part<N> library(text.c_str());
    ASSERT_TRUE(same_bits(read_complex_part<Part<N>>(text), library)) << N << " digits: " << text;
    long_ones += text.size() > kept_digits<Part<N>>() + 2;
  }
  EXPECT_GT(long_ones, count / 3);
}

}  // namespace

TEST(NumberReading, RandomLongIntegerPartsGiveTheLibraryValues) {
  expect_random_texts_read_as_the_library_reads_them<16>(1500, 16);
  expect_random_texts_read_as_the_library_reads_them<24>(1500, 24);
  expect_random_texts_read_as_the_library_reads_them<1024>(120, 1024);
  expect_random_texts_read_as_the_library_reads_them<8192>(12, 8192);
}

TEST(NumberReading, DigitsJoinToTheirInteger) {
  // Block and pairing boundaries: 19-digit blocks, odd and even counts.
  std::mt19937_64 rng(7);
  for (std::size_t length : {1, 18, 19, 20, 37, 38, 39, 57, 76, 95, 190, 191, 1000, 4097}) {
    std::string digits = length > 30 ? "000" : "";
    for (std::size_t i = 0; i < length; ++i) digits += static_cast<char>('0' + rng() % 10);
    // Leading zeros stay in the joined digits; cpp_int would read them as octal.
    const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
    EXPECT_EQ(cseval_detail::digits_to_integer(digits.data(), digits.size()),
              cpp_int(digits.substr(first)))
        << digits;
  }
}

namespace {

// A text sitting on, just below or just above the midpoint between two
// neighbouring numbers of the part type, with the value that correct
// rounding gives it. Built from a random mantissa, so the oracle does not
// depend on any reading of text.
struct boundary_case {
  std::string text;
  std::string name;
  cpp_int mantissa;  // the expected mantissa times 2^power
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
  const auto e = [](int exponent) { return "e" + std::to_string(exponent); };
  return {
      {digits + e(exponent), "on the midpoint", even, power, false},
      {"-" + digits + e(exponent), "on the negative midpoint", even, power, true},
      {cpp_int(middle - 1).str() + e(exponent), "one below", low, power, false},
      {cpp_int(middle + 1).str() + e(exponent), "one above", high, power, false},
      {digits + ".1" + e(exponent), "a tenth above", high, power, false},
      {cpp_int(middle - 1).str() + ".9" + e(exponent), "a tenth below", low, power, false},
      {digits + "000" + e(exponent - 3), "on it, written longer", even, power, false},
  };
}

template <class P>
P expected_value(const boundary_case& c) {
  P value(c.mantissa);
  value = ldexp(value, c.power);
  return c.negative ? P(-value) : value;
}

}  // namespace

TEST(NumberReading, ExactRoundingOnBoundaries) {
  // The exact rounding on its own, against an oracle built from bits: ties
  // to even, the sticky digit after the point, both exponent signs, and a
  // carry into the next binade.
  std::mt19937_64 rng(11);
  for (int power : {-3000, -200, -60, 1, 40, 70, 500, 3000}) {
    for (bool all_ones : {false, true}) {
      for (const auto& c : boundary_cases<16>(rng, power, all_ones)) {
        const auto d = cseval_detail::split_decimal_text(c.text);
        std::string digits = c.text.substr(d.integer_begin, d.integer_end - d.integer_begin);
        std::int64_t exponent = cseval_detail::written_exponent(c.text, d);
        if (d.fraction_begin < d.fraction_end) {
          digits += c.text[d.fraction_begin];
          --exponent;
        }
        const auto read = cseval_detail::exact_reading<Part<16>>(digits, exponent, d.negative);
        EXPECT_TRUE(same_bits(read, expected_value<Part<16>>(c)))
            << c.name << ", power " << power << ", all ones " << all_ones;
      }
    }
  }
}

TEST(NumberReading, ShortTextsOnBoundariesGiveTheLibraryValues) {
  // Where a prefix cannot decide, texts the library reads in milliseconds
  // are read by it, whatever it makes of them.
  std::mt19937_64 rng(13);
  for (int power : {-2000, -300, -100, 200, 900, 2000}) {
    for (const auto& c : boundary_cases<16>(rng, power)) {
      EXPECT_TRUE(same_bits(read_complex_part<Part<16>>(c.text), Part<16>(c.text.c_str())))
          << c.name << ", power " << power;
    }
    for (const auto& c : boundary_cases<24>(rng, power)) {
      EXPECT_TRUE(same_bits(read_complex_part<Part<24>>(c.text), Part<24>(c.text.c_str())))
          << c.name << ", power " << power;
    }
  }
}

TEST(NumberReading, LongTextsOnBoundariesAreRoundedCorrectly) {
  // More than 20,000 digits: decided here. With a positive exponent the
  // library's own reading agrees, with a negative one the oracle decides.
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
    if constexpr (cseval_detail::is_complex_v<T>) {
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
  // too short to matter: what is refused, and every value, is the library's.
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
      if (!refused) EXPECT_TRUE(isnan(library) ? isnan(read) : same_bits(read, library)) << text;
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
    if (library_error == "none" && !isnan(real_library)) EXPECT_EQ(real_read, real_library) << text;
  }
}
