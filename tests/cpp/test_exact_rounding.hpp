#pragma once

// Exact values and their correct rounding to a number of bits, ties to even,
// with integer arithmetic only: the oracle that the readers and the
// conversions are checked against, so that none of them is checked against
// the library that computes it.

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

#include <boost/multiprecision/cpp_int.hpp>
#include <gmp.h>
#include <mpfr.h>

namespace quarnel_test {

using boost::multiprecision::cpp_int;

// sign * digits * 10^exponent.
struct exact_decimal {
  bool negative = false;
  cpp_int digits;
  long exponent = 0;
};

// A plain decimal literal, [+-]? digits* ('.' digits*)? ([eE] [+-]? digits+)?,
// read without any of the project's code.
inline exact_decimal parse_exact_decimal(const std::string& text) {
  exact_decimal d;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  std::string digits;
  long fraction_digits = 0;
  bool in_fraction = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      in_fraction = true;
      continue;
    }
    digits += text[i];
    fraction_digits += in_fraction;
  }
  long written = 0;
  if (i < text.size()) {
    ++i;
    bool negative_exponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative_exponent = text[i++] == '-';
    for (; i < text.size(); ++i) written = written * 10 + (text[i] - '0');
    if (negative_exponent) written = -written;
  }
  // cpp_int takes a leading zero for an octal prefix.
  const std::size_t first = digits.find_first_not_of('0');
  d.digits = first == std::string::npos ? cpp_int(0) : cpp_int(digits.substr(first));
  d.exponent = written - fraction_digits;
  return d;
}

// A positive value as numerator / denominator.
struct exact_fraction {
  cpp_int numerator;
  cpp_int denominator;
};

inline exact_fraction magnitude_of(const exact_decimal& d) {
  const cpp_int power = pow(cpp_int(10), static_cast<unsigned>(d.exponent < 0 ? -d.exponent : d.exponent));
  if (d.exponent >= 0) return {d.digits * power, 1};
  return {d.digits, power};
}

// significand * 2^exponent, the significand of exactly `bits` bits (its top
// bit set).
struct rounded_binary {
  cpp_int significand;
  long exponent = 0;

  // floor(log2) of the value: the exponent field of a binary part.
  long top_exponent(unsigned bits) const { return exponent + static_cast<long>(bits) - 1; }
};

// A positive fraction rounded to nearest at `bits` bits, ties to even.
inline rounded_binary round_to_bits(const exact_fraction& value, unsigned bits) {
  // q = floor(n 2^s / d) has bits or bits + 1 bits for this s; one bit more
  // of s fixes the first case.
  long s = static_cast<long>(bits) - 1 - (static_cast<long>(msb(value.numerator)) - static_cast<long>(msb(value.denominator)));
  cpp_int q, r, d;
  for (;;) {
    const cpp_int n = s >= 0 ? cpp_int(value.numerator << static_cast<unsigned>(s)) : value.numerator;
    d = s >= 0 ? value.denominator : cpp_int(value.denominator << static_cast<unsigned>(-s));
    divide_qr(n, d, q, r);
    if (msb(q) + 1 >= bits) break;
    ++s;
  }
  const int above_half = cpp_int(2 * r).compare(d);
  if (above_half > 0 || (above_half == 0 && bit_test(q, 0))) ++q;
  if (msb(q) + 1 > bits) {
    // 2^bits after a carry: the dropped bit is a zero.
    q >>= 1;
    --s;
  }
  return {q, -s};
}

// An MPFR number's exact value, for comparison with the oracle.
inline cpp_int to_cpp_int(mpz_srcptr z) {
  char* text = mpz_get_str(nullptr, 10, z);
  const cpp_int value(text);
  void (*release)(void*, std::size_t) = nullptr;
  mp_get_memory_functions(nullptr, nullptr, &release);
  release(text, std::strlen(text) + 1);
  return value;
}

// A finite nonzero MPFR value as significand * 2^exponent with the sign
// apart, the significand odd.
struct mpfr_exact {
  bool negative = false;
  cpp_int significand;
  long exponent = 0;
};

inline mpfr_exact exact_value(mpfr_srcptr x) {
  mpz_t z;
  mpz_init(z);
  long exponent = mpfr_get_z_2exp(z, x);
  mpfr_exact e;
  e.negative = mpz_sgn(z) < 0;
  mpz_abs(z, z);
  const mp_bitcnt_t zeros = mpz_scan1(z, 0);
  mpz_tdiv_q_2exp(z, z, zeros);
  exponent += static_cast<long>(zeros);
  e.significand = to_cpp_int(z);
  e.exponent = exponent;
  mpz_clear(z);
  return e;
}

// Whether significand * 2^exponent (any significand) equals the MPFR value.
inline bool equals(mpfr_srcptr x, bool negative, const cpp_int& significand, long exponent) {
  if (!mpfr_regular_p(x)) return false;
  const mpfr_exact e = exact_value(x);
  if (e.negative != negative) return false;
  // Both sides reduced to an odd significand.
  cpp_int s = significand;
  if (s == 0) return false;
  const unsigned zeros = lsb(s);
  s >>= zeros;
  return s == e.significand && exponent + static_cast<long>(zeros) == e.exponent;
}

// The same part to the last bit: sign, exponent field and, for a finite
// nonzero part, every bit of the significand.
template <class P>
bool same_part(const P& a, const P& b) {
  using B = typename P::backend_type;
  if (a.backend().exponent() != b.backend().exponent()) return false;
  if (a.backend().exponent() == B::exponent_nan) return true;
  if (a.backend().sign() != b.backend().sign()) return false;
  const bool finite_nonzero = a.backend().exponent() != B::exponent_zero && a.backend().exponent() != B::exponent_infinity;
  return !finite_nonzero || a.backend().bits().compare(b.backend().bits()) == 0;
}

// The part that holds significand * 2^exponent, which must fit in the
// part's bits: built from the integer, which the part holds exactly, and
// moved by setting its exponent field, so that no rounding of the library
// is involved and every exponent of the part's range can be reached.
template <class P>
P part_from(const rounded_binary& r, bool negative) {
  constexpr unsigned bits = P::backend_type::bit_count;
  cpp_int significand = r.significand;
  long exponent = r.exponent;
  while (msb(significand) + 1 > bits) {
    if (bit_test(significand, 0)) throw std::logic_error("the value does not fit in the part");
    significand >>= 1;
    ++exponent;
  }
  P value(significand);
  value.backend().exponent() = static_cast<typename P::backend_type::exponent_type>(exponent + static_cast<long>(msb(significand)));
  return negative ? P(-value) : value;
}

}  // namespace quarnel_test
