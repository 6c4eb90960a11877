#pragma once

#include <limits>
#include <string>

#include "core/numbers.hpp"
#include "cseval/cseval_pi.hpp"

// Steps on real values that must be exact but do not fit the working
// precision: reducing a trigonometric argument modulo pi/2, and the parity of
// an integer that fills every digit. Both are done in a wider type of the
// same radix; widening copies the digits unchanged, so nothing is rounded on
// the way in.
namespace cseval_detail {

// Arguments below 10^kReducedExponent are reduced exactly. As many extra
// digits again absorb the cancellation of an argument close to a multiple of
// pi/2, so even those keep every digit of the working precision.
constexpr int kReducedExponent = 100;
constexpr unsigned kExtraDigits = 2 * kReducedExponent;

template <class T>
struct wider;

template <unsigned N>
struct wider<mp_real<N>> {
  using type = mp_real<N + kExtraDigits>;
};

// The binary parts' working types, for the complex sine and cosine.
template <unsigned N, class A, class E, E MinE, E MaxE, boost::multiprecision::expression_template_option ET>
struct wider<boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<N, boost::multiprecision::digit_base_10, A, E, MinE, MaxE>, ET>> {
  using type = boost::multiprecision::number<
      boost::multiprecision::cpp_bin_float<N + kExtraDigits, boost::multiprecision::digit_base_10, A, E, MinE, MaxE>,
      ET>;
};

template <class T>
using wide_t = typename wider<T>::type;

// pi/2 and 2/pi to the last digit of W, built on first use and kept: reading
// thousands of digits of pi on every call would cost more than the sine.
template <class W>
const W& wide_half_pi() {
  static_assert(std::numeric_limits<W>::max_digits10 < sizeof(kPiDigits) - 2 + sizeof(kPiMoreDecimals) - 1,
                "pi must have more digits than the wide type");
  static const W value = W((std::string(kPiDigits) + kPiMoreDecimals).c_str()) / 2;
  return value;
}

template <class W>
const W& wide_two_over_pi() {
  static const W value = W(1) / wide_half_pi<W>();
  return value;
}

// x = k*pi/2 + r with k the integer nearest to x*2/pi, so |r| <= pi/4 (a hair
// more where x*2/pi is within rounding of a half). Sets r and k mod 4 and
// returns true. Returns false and leaves both alone where x is not finite,
// where x is too large for the digits of pi held here, and up to pi, where
// the library subtracts no multiple of pi and its result stays as it was.
template <class T>
bool reduce_half_pi(const T& x, T& r, unsigned& quadrant) {
  using W = wide_t<T>;
  static const T lower(kPiDigits);
  static const T upper("1e" + std::to_string(kReducedExponent));
  if (!isfinite(x)) {
    return false;
  }
  const T magnitude = abs(x);
  if (magnitude <= lower || magnitude >= upper) {
    return false;
  }
  const W wide_x(x);
  // Up to 10^15 the working precision finds the integer nearest to x*2/pi
  // (to within one, which leaves |r| well below pi/2), and pi/2 times a
  // machine integer costs one pass over its digits where a product of two
  // wide numbers costs a pass per digit.
  static const T machine_limit("1e15");
  static const T two_over_pi_here(wide_two_over_pi<W>());
  if (magnitude < machine_limit) {
    const long long k = round(x * two_over_pi_here).template convert_to<long long>();
    quadrant = static_cast<unsigned>(k & 3);
    const W multiple = wide_half_pi<W>() * static_cast<unsigned long long>(k < 0 ? -k : k);
    r = T(k < 0 ? W(wide_x + multiple) : W(wide_x - multiple));
    return true;
  }
  const W k = round(wide_x * wide_two_over_pi<W>());
  const W quarter = floor(k / 4);
  quadrant = (k - quarter * 4).template convert_to<unsigned>();
  r = T(wide_x - k * wide_half_pi<W>());
  return true;
}

// Whether a finite integer is odd. In the working precision b / 2 would drop
// the half of an odd integer whose digits fill the type.
template <class T>
bool is_odd_integer(const T& b) {
  using W = wide_t<T>;
  const W half = W(b) / 2;
  return trunc(half) != half;
}

}  // namespace cseval_detail
