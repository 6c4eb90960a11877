#pragma once

// The complex-part reader's path for texts with a long integer part: the
// values of the library's reader for a cpp_bin_float part, bit for bit, in
// time that grows about linearly with the text. Included by
// cseval_number_reading.hpp, whose read_complex_part takes this path.
//
// The library's reader builds the integer of all digits before the point one
// digit at a time, so a long integer part costs time quadratic in its length
// (300,000 digits take seconds, a few million hours). Digits after the point
// are cut by the reader itself after a little more than the precision, so
// only the integer part needs care. Its value is the correctly rounded value
// of that integer of digits times a power of ten, and rounding is monotone:
// when a prefix of the digits, read as it stands and read raised by one in
// its last place, gives the same number, every text between the two gives it
// too, so the prefix is read in place of the whole. Only when a rounding
// boundary lies between the two (a text made to sit within one part in
// 10^(precision + 8) of such a boundary) is the whole text read, by the
// reader itself while it is short enough to be cheap, else here, exactly, on
// integers: the digits are joined by halving, which costs a few
// multiplications of the full size rather than one per digit. There, and
// only there, the value can differ from the reader's: the correctly rounded
// one where the reader's lands a unit off.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

namespace cseval_detail {

using boost::multiprecision::cpp_int;

// The decimal digits [first, first + count) as an integer. Blocks of 19
// digits are joined pairwise, level by level, from the least significant
// end, so that every block but the leading one of a level has the full width
// that the level's power of ten stands for.
inline cpp_int digits_to_integer(const char* first, std::size_t count) {
  constexpr std::size_t kBlock = 19;
  std::vector<cpp_int> blocks;
  blocks.reserve(count / kBlock + 1);
  std::size_t position = 0;
  for (std::size_t width = count % kBlock == 0 ? kBlock : count % kBlock; position < count;
       position += width, width = kBlock) {
    std::uint64_t block = 0;
    for (std::size_t i = position; i < position + width; ++i) block = block * 10 + (first[i] - '0');
    blocks.emplace_back(block);
  }
  cpp_int power = cpp_int(10000000000000000000u);
  while (blocks.size() > 1) {
    std::vector<cpp_int> joined;
    joined.reserve(blocks.size() / 2 + 1);
    std::size_t i = blocks.size() % 2;
    if (i == 1) joined.push_back(std::move(blocks[0]));
    for (; i < blocks.size(); i += 2) joined.push_back(blocks[i] * power + blocks[i + 1]);
    blocks.swap(joined);
    if (blocks.size() > 1) power *= power;
  }
  return blocks.empty() ? cpp_int(0) : std::move(blocks[0]);
}

// A positive integer rounded to `bits` significant bits, ties to even, as the
// reader rounds; `inexact` tells that nonzero bits lie below the integer.
// Returns the rounded mantissa and the power of two it stands for.
inline std::pair<cpp_int, std::int64_t> round_to_bits(cpp_int n, bool inexact, unsigned bits) {
  const unsigned size = msb(n) + 1;
  if (size <= bits) return {std::move(n), 0};
  const unsigned shift = size - bits;
  const bool half = bit_test(n, shift - 1);
  const bool below = inexact || lsb(n) < shift - 1;
  n >>= shift;
  if (half && (below || bit_test(n, 0))) ++n;
  return {std::move(n), shift};
}

// digits × 10^exponent rounded to the part's precision, exactly.
template <class Part>
Part exact_reading(const std::string& digits, std::int64_t exponent, bool negative) {
  constexpr unsigned bits = Part::backend_type::bit_count;
  const cpp_int n = digits_to_integer(digits.data(), digits.size());
  std::pair<cpp_int, std::int64_t> rounded;
  if (exponent >= 0) {
    rounded = round_to_bits(n * pow(cpp_int(10), static_cast<unsigned>(exponent)), false, bits);
  } else {
    // A quotient of a few more bits than the precision, the rest as a sticky
    // remainder: floor(n / (d 2^k)) = floor(floor(n / 2^k) / d).
    const cpp_int divisor = pow(cpp_int(10), static_cast<unsigned>(-exponent));
    const std::int64_t shift =
        static_cast<std::int64_t>(bits) + 3 - (static_cast<std::int64_t>(msb(n)) - msb(divisor));
    cpp_int numerator;
    bool inexact = false;
    if (shift >= 0) {
      numerator = n << static_cast<unsigned>(shift);
    } else {
      numerator = n >> static_cast<unsigned>(-shift);
      inexact = lsb(n) < static_cast<unsigned>(-shift);
    }
    cpp_int quotient, remainder;
    divide_qr(numerator, divisor, quotient, remainder);
    rounded = round_to_bits(std::move(quotient), inexact || remainder != 0, bits);
    rounded.second -= shift;
  }
  // At most bits + 1 bits, and then a power of two: converted exactly.
  Part value(rounded.first);
  value = ldexp(value, static_cast<int>(rounded.second));
  return negative ? Part(-value) : value;
}

// "12399" for "12398", "1000" for "999".
inline std::string raised_in_last_place(std::string digits) {
  std::size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0) return "1" + digits;
  ++digits[i - 1];
  return digits;
}

// Up to this many digits before the point the reader's own reading takes
// milliseconds.
constexpr std::int64_t kLibraryReadDigits = 20000;

// The length of the prefix read in place of a long integer part. The reader
// keeps every digit before the point but, once it has seen more significant
// digits than 4 + bits * 0.301, only the first one after it; the prefix is a
// little longer, so that only a text made for it has a rounding boundary
// between the prefix and the prefix raised by one.
template <class Part>
constexpr std::size_t kept_digits() {
  return 4 + (Part::backend_type::bit_count * 301L) / 1000 + 8;
}

// A text whose integer part has more than kept_digits() significant digits:
// `digits` holds them from the leading one on, followed by the first digit
// after the point if there is one, and `exponent` is the power of ten of the
// last of them.
template <class Part>
Part read_long_integer_part(const std::string& text, const std::string& digits, std::int64_t exponent,
                            bool negative) {
  constexpr std::size_t kept = kept_digits<Part>();

  const std::string sign = negative ? "-" : "";
  const std::string shortened_exponent =
      "e" + std::to_string(exponent + static_cast<std::int64_t>(digits.size() - kept));
  const std::string prefix = digits.substr(0, kept);
  const Part low((sign + prefix + shortened_exponent).c_str());
  if (digits.find_first_not_of('0', kept) == std::string::npos) return low;
  const Part high((sign + raised_in_last_place(prefix) + shortened_exponent).c_str());
  if (low == high) return low;

  // Near a boundary the reader's own rounding is kept wherever it is cheap
  // (it is not always the correct one there: with a negative exponent it can
  // land one unit off a few dozen digits from a boundary). Beyond that the
  // rounding is done exactly, as long as the integers stay within a few times
  // the text's size; past that only the reader's reading is left.
  const std::int64_t size = static_cast<std::int64_t>(digits.size());
  const std::int64_t magnitude = exponent < 0 ? -exponent : exponent;
  if (size > kLibraryReadDigits && magnitude <= 2 * size + static_cast<std::int64_t>(kept) &&
      size + magnitude < 100000000) {
    return exact_reading<Part>(digits, exponent, negative);
  }
  return Part(text.c_str());
}

}  // namespace cseval_detail
