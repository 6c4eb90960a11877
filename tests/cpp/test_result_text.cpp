// The digit count that the result texts are bounded by must match what the
// library's fixed notation actually writes, or the bound would refuse
// ordinary requests (count too high) or let huge texts through (too low).

#include <gtest/gtest.h>

#include <functional>
#include <ios>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/numbers.hpp"
#include "module/result_text.hpp"

namespace {

using Part24 = boost::multiprecision::number<mp_complex_part_backend<24>, boost::multiprecision::et_off>;

// Digits of the mantissa of a text, not counting the lone zero before the
// point of a value below one.
long long digits_in(const std::string& text) {
  const std::string mantissa = text.substr(0, text.find('e'));
  long long count = 0;
  for (const char c : mantissa) count += (c >= '0' && c <= '9');
  const std::size_t start = (mantissa[0] == '-' || mantissa[0] == '+') ? 1 : 0;
  if (mantissa.compare(start, 2, "0.") == 0 || mantissa.substr(start) == "0") --count;
  return count;
}

// Rounding can carry into one more digit before the point than the value
// has (9.99 written with one decimal is 10.0).
bool carried(const std::string& text) {
  const std::size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  const std::size_t point = text.find('.');
  return text[start] == '1' &&
         text.find_first_not_of('0', start + 1) == (point == std::string::npos ? text.size() : point);
}

const char* const kValues[] = {
    "0",        "0.5",     "-0.003",   "1.5",          "123.456",        "9.9999999",
    "12345678", "1e7",     "99999999", "123456789012", "-3.25e20",       "7.1e31",
    "2.5e-9",   "1e-40",   "4.4e99",   "6.02e1000",    "1.7976931348e308",
};

const long kDigitCounts[] = {0, 1, 7, 40};

const std::ios_base::fmtflags kFixedFlags[] = {
    std::ios_base::fixed,
    std::ios_base::fixed | std::ios_base::scientific,
    std::ios_base::fixed | std::ios_base::showpoint | std::ios_base::showpos,
};

template <class Number>
void expect_counts_match_texts(long long slack) {
  for (const char* value : kValues) {
    const Number x(value);
    for (const long digits : kDigitCounts) {
      for (const auto flags : kFixedFlags) {
        const std::string text = x.str(digits, flags);
        const long long counted = fixed_text_digits(x, digits, flags);
        EXPECT_GE(counted + carried(text) + slack, digits_in(text)) << value << " digits " << digits << ": " << text;
        EXPECT_LE(counted, digits_in(text) + slack) << value << " digits " << digits << ": " << text;
      }
    }
  }
}

TEST(FixedTextDigits, DecimalCountsAreExact) {
  expect_counts_match_texts<mp_real<16>>(0);
  expect_counts_match_texts<mp_real<24>>(0);
  expect_counts_match_texts<mp_real<48>>(0);
}

// A binary value's decimal exponent comes from its leading bits; a value
// within rounding of a power of ten may be counted one digit off.
TEST(FixedTextDigits, BinaryCountsAreExactAwayFromPowersOfTen) {
  expect_counts_match_texts<Part24>(1);
  for (const char* value : {"123.456", "-3.25e20", "6.02e1000", "2.5e-9"}) {
    const Part24 x(value);
    EXPECT_EQ(fixed_text_digits(x, 5, std::ios_base::fixed), digits_in(x.str(5, std::ios_base::fixed))) << value;
  }
}

TEST(FixedTextDigits, NonFiniteValuesWriteNoDigits) {
  EXPECT_EQ(fixed_text_digits(std::numeric_limits<mp_real<24>>::infinity(), 40, std::ios_base::fixed), 0);
  EXPECT_EQ(fixed_text_digits(std::numeric_limits<Part24>::quiet_NaN(), 0, std::ios_base::fixed), 0);
}

std::string refusal(const std::function<void()>& request) {
  try {
    request();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "no error";
}

// Huge exponents are refused before the library builds anything; the
// largest texts within the bound are still written.
TEST(CheckTextDigits, RefusesFixedTextsBeyondTheBound) {
  const mp_real<24> huge("1e60000000");
  EXPECT_EQ(refusal([&] { number_text(huge, 5, std::ios_base::fixed); }),
            "The result text would need 60000006 digits, more than the allowed maximum 100000");
  EXPECT_EQ(refusal([&] { number_text(huge, 5, std::ios_base::fixed | std::ios_base::scientific); }),
            "The result text would need 60000006 digits, more than the allowed maximum 100000");
  EXPECT_EQ(number_text(huge, 5, std::ios_base::scientific), "1.00000e+60000000");

  const mp_real<24> edge("1e99989");
  EXPECT_EQ(number_text(edge, 10, std::ios_base::fixed).size(), 100001u);  // with the point
  EXPECT_EQ(refusal([&] { number_text(edge, 11, std::ios_base::fixed); }),
            "The result text would need 100001 digits, more than the allowed maximum 100000");

  const mp_complex<24> z(Part24("2"), Part24("3e1000000"));
  // Either part alone is refused, in the value's form and in the complex
  // number's own; 27 digits are the part type's full precision.
  const std::string needed =
      "The result text would need 1000028 digits, more than the allowed maximum 100000";
  EXPECT_EQ(refusal([&] { value_text(z, 0, std::ios_base::fixed); }), needed);
  EXPECT_EQ(refusal([&] { number_text(z, 0, std::ios_base::fixed); }), needed);
  const mp_complex<24> w(Part24("3e1000000"), Part24("2"));
  EXPECT_EQ(refusal([&] { value_text(w, 0, std::ios_base::fixed); }), needed);

  // A tiny binary part under both bits writes all its leading zeros.
  const mp_complex<24> tiny(Part24("1"), Part24("-4e-200000"));
  EXPECT_EQ(refusal([&] { value_text(tiny, 3, std::ios_base::fixed | std::ios_base::scientific); }),
            "The result text would need 200003 digits, more than the allowed maximum 100000");
  EXPECT_EQ(value_text(tiny, 3, std::ios_base::fixed), "1.000+i*(-0.000)");
  EXPECT_EQ(value_text(z, 3, std::ios_base::scientific), "2.000e+00+i*(3.000e+1000000)");
}

}  // namespace
