#pragma once

// Conversions between the decimal number type (cpp_dec_float) and MPFR, and
// the rounding of MPFR results to the digits the type holds.
//
// A decimal value is sum(limb[i] * 10^(exponent - 8 i)), its limbs in base
// 10^8 with the first one nonzero and the exponent a multiple of 8. The
// backend shows these fields only to serialisation, so a small archive reads
// and writes them; no text of the whole number is built through iostreams.
// A value 0.d1d2... * 10^e (d1 nonzero) holds H(e) = lead(e) + 8 (L - 1)
// significant digits, L limbs of which the first takes the lead(e) =
// ((e - 1) mod 8) + 1 digits before the exponent's multiple of 8. Rounding
// "to the held digits" below means to the nearest value of that set (ties to
// the even last digit); next to a power of ten the grids of both sides meet
// at the power itself, which belongs to both.
//
//   decimal_fields_of     the limbs, exponent, sign and class of a value
//   decimal_from_fields   a value from those fields
//   decimal_input_bits    a first guess of the bits a decimal operand needs
//   decimal_to_mpfr       a value into MPFR, correctly rounded
//   decimal_at_least_power_of_two   |x| >= 2^k, decided exactly
//   decimal_rounding_bits the precision a result needs for the rounding test
//   decimal_round_if_certain   a result known within an error bound, rounded
//                         to the held digits when the bound makes it certain
//   decimal_from_exact_digits  an exact decimal, rounded to the held digits
//   decimal_from_mpfr     an exact MPFR value, rounded to the held digits
//
// What is proven, with u_n(e) = 10^(e - n) the unit of the n-th digit of a
// value of decimal exponent e, and B(n) = ceil(n log2 10) (computed from an
// upper bound of log2 10, so never below):
//
// * decimal_to_mpfr rounds once, in the direction asked: a mantissa of at
//   most two limbs (below 2^54) is set exactly and multiplied or divided by
//   an exact power of ten below 2^64 with one correctly rounded operation;
//   any other value is read by mpfr_strtofr, correctly rounded by MPFR's
//   contract. To nearest, |x - x_m| <= ulp(x_m)/2 <= 2^(EXP(x_m) - p - 1),
//   and the ternary value is 0 exactly when x_m = x.
//
// * decimal_round_if_certain(y, exact, input_error, guard): let n = 8 L +
//   guard (guard >= 4), and let the truth f satisfy |f - y| <= err with
//   err = ulp(y)/2 (unless y is exact) + 2^input_error (unless there is
//   none). It requires prec(y) >= B(n) + 2 and input_error <= EXP(y) - 3 -
//   B(n), so err <= 2^(EXP(y) - 2 - B(n)); with e the decimal exponent of
//   MPFR's n digits of y, 10^e > |y| >= 2^(EXP(y) - 1) and 10^-n >=
//   2^-B(n), so err < u_n(e)/2. Those digits N = RN(y / u_n(e))
//   (mpfr_get_str, correctly rounded) are within 1/2 of y / u_n, so f / u_n
//   lies within 1 of N. With D = H(e) <= n - guard held digits and t the
//   last n - D digits of N, the midpoint between two held values sits at
//   t = h = 5 10^(n-D-1); |t - h| >= 2 therefore puts f strictly on one side
//   of it (and t within [0, 10^(n-D)) keeps it off the midpoints next to
//   it), and the first D digits of N, rounded up when t > h, are the held
//   digits of f. Where N is 10^(n-1) (y next to the power 10^(e-1), either
//   side) f is within 3/2 u_n(e) of that power, far inside the half units
//   of both neighbouring grids (guard >= 2), so f rounds to the power
//   itself. Elsewhere at the ends of the decade (N next to 10^(n-1) or
//   10^n) f may lie across the power of ten, on the next grid; within u_n
//   of the power it rounds to the power there too, as the digits of N do.
//   An exact y needs only |t - h| >= 1; at t = h MPFR rounds y itself to D
//   digits (ties to even). If the test fails the caller recomputes with
//   more guard digits and operand bits (Ziv's strategy); for a value off
//   the midpoints a failure comes with probability about 3 10^-(n-D).
//   NaN and infinite y are taken as they are (a domain or range decision of
//   MPFR's, exact for every caller), a zero y only when exact.
//
// * decimal_from_exact_digits rounds an exact decimal string to H(e) digits,
//   ties to even, by digit comparison: no error.
//
// * decimal_from_mpfr is decimal_round_if_certain of an exact value: it
//   always decides, so the result is the held value nearest x, ties to even.
//
// * Beyond the type's exponent range a rounded value becomes an infinity of
//   its sign or +0, as the type's own arithmetic does: a first limb exponent
//   above kMax (or at it with more than the single digit 1), or below -kMax.

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

#include <boost/core/nvp.hpp>
#include <mpfr.h>

#include "core/library_values.hpp"

namespace quarnel_numbers {

constexpr int kDecimalLimbDigits = 8;
constexpr std::uint32_t kDecimalLimbBase = 100000000;

enum class decimal_class : int { finite = 0, infinite = 1, nan = 2 };

// Backend is cpp_dec_float<N, int, void>.
template <class Backend>
struct decimal_fields {
  static constexpr int kLimbs = Backend::cpp_dec_float_total_digits10 / kDecimalLimbDigits;

  std::array<std::uint32_t, kLimbs> limbs{};
  int exponent = 0;
  bool negative = false;
  decimal_class kind = decimal_class::finite;
};

namespace detail {

// The backend's serialize() hands every field to the archive in the order
// digits, exponent, sign, class, precision; fields are told apart by name.
template <class Backend, bool Write>
class decimal_field_archive {
 public:
  explicit decimal_field_archive(decimal_fields<Backend>& fields) : fields_(fields) {}

  template <class V>
  decimal_field_archive& operator&(const boost::serialization::nvp<V>& field) {
    V& value = field.value();
    const char* name = field.name();
    if constexpr (std::is_enum_v<V>) {
      if (Write) {
        value = static_cast<V>(static_cast<int>(fields_.kind));
      } else {
        fields_.kind = static_cast<decimal_class>(static_cast<int>(value));
      }
    } else if constexpr (std::is_same_v<V, bool>) {
      if (Write) {
        value = fields_.negative;
      } else {
        fields_.negative = value;
      }
    } else if constexpr (std::is_same_v<V, std::uint32_t>) {
      if (Write) {
        value = fields_.limbs[next_limb_++];
      } else {
        fields_.limbs[next_limb_++] = value;
      }
    } else if (std::strcmp(name, "exponent") == 0) {
      if (Write) {
        value = static_cast<V>(fields_.exponent);
      } else {
        fields_.exponent = static_cast<int>(value);
      }
    } else if (Write) {
      // "precision": every limb counts.
      value = static_cast<V>(decimal_fields<Backend>::kLimbs);
    }
    return *this;
  }

 private:
  decimal_fields<Backend>& fields_;
  std::size_t next_limb_ = 0;
};

}  // namespace detail

// T is mp_real<N>. The value is copied: serialize() is not a const member.
template <class T>
decimal_fields<typename T::backend_type> decimal_fields_of(T value) {
  using Backend = typename T::backend_type;
  decimal_fields<Backend> fields;
  detail::decimal_field_archive<Backend, false> archive(fields);
  value.backend().serialize(archive, 0);
  return fields;
}

template <class T>
T decimal_from_fields(decimal_fields<typename T::backend_type> fields) {
  using Backend = typename T::backend_type;
  T value;
  detail::decimal_field_archive<Backend, true> archive(fields);
  value.backend().serialize(archive, 0);
  return value;
}


// Significant decimal digits of a finite value, trailing zeros left out.
template <class Backend>
int significant_digits(const decimal_fields<Backend>& f) {
  int last = decimal_fields<Backend>::kLimbs - 1;
  while (last > 0 && f.limbs[last] == 0) --last;
  if (f.limbs[0] == 0) return 0;
  int lead = 1;
  for (std::uint32_t v = f.limbs[0]; v >= 10; v /= 10) ++lead;
  int trailing = 0;
  for (std::uint32_t v = f.limbs[last]; last > 0 && v % 10 == 0; v /= 10) ++trailing;
  return lead + kDecimalLimbDigits * last - trailing;
}

// log2 of a finite nonzero value, to within about 1e-8 of a bit. An estimate
// for sizing only; nothing is decided by it alone.
template <class Backend>
double magnitude_bits(const decimal_fields<Backend>& f) {
  const double lead = f.limbs[0] + f.limbs[1] / static_cast<double>(kDecimalLimbBase);
  return (f.exponent + std::log10(lead)) * 3.3219280948873623;
}

// A first guess of the bits an operand needs so that a function's result,
// rounded to `result_bits`, is right for the decimal value itself. A decimal
// of k significant digits can lie within about |x| 10^(-2k) of a point where
// a function's condition number is unbounded (1 for log, a multiple of pi/2
// for the tangent, +-1 for the arc sine), and within |x| 10^-k where it is
// that of a power's base; 2k digits beyond the result cover both. An integer
// operand below 2^integer_bit_limit is held exactly, which the reduction of
// a large trigonometric argument needs. The functions check the error this
// leaves and ask for more bits where it is too large.
template <class Backend>
mpfr_prec_t decimal_input_bits(const decimal_fields<Backend>& fields, mpfr_prec_t result_bits,
                               long integer_bit_limit) {
  if (fields.kind != decimal_class::finite || fields.limbs[0] == 0) return result_bits;
  const double bits = magnitude_bits(fields);
  long integer_bits = bits > 0 ? static_cast<long>(bits) + 2 : 0;
  if (integer_bits > integer_bit_limit) integer_bits = integer_bit_limit;
  return result_bits + static_cast<mpfr_prec_t>(2 * significant_digits(fields) * 3.3219280948873623) +
         integer_bits + 64;
}

template <class T>
mpfr_prec_t decimal_input_bits(const T& value, mpfr_prec_t result_bits, long integer_bit_limit) {
  return decimal_input_bits(decimal_fields_of(value), result_bits, integer_bit_limit);
}

// The value into `out` at out's precision (at least 64 bits), rounded once
// in the direction `rnd`; returns MPFR's ternary value (0: exact). A value
// of at most two limbs with a small exponent, as most inputs are, takes one
// correctly rounded multiplication or division by a power of ten; any other
// MPFR reads from the limbs' digits, written straight into a buffer.
template <class Backend>
int decimal_to_mpfr(mpfr_ptr out, const decimal_fields<Backend>& fields, mpfr_rnd_t rnd = MPFR_RNDN) {
  const int sign = fields.negative ? -1 : 1;
  if (fields.kind == decimal_class::nan) {
    mpfr_set_nan(out);
    return 0;
  }
  if (fields.kind == decimal_class::infinite) {
    mpfr_set_inf(out, sign);
    return 0;
  }
  if (fields.limbs[0] == 0) {
    mpfr_set_zero(out, sign);
    return 0;
  }
  int last = static_cast<int>(fields.limbs.size()) - 1;
  while (last > 0 && fields.limbs[last] == 0) --last;
  const long scale = static_cast<long>(fields.exponent) - static_cast<long>(kDecimalLimbDigits) * last;
  if (last <= 1 && scale >= -19 && scale <= 19) {
    unsigned long mantissa = fields.limbs[0];
    if (last == 1) mantissa = mantissa * kDecimalLimbBase + fields.limbs[1];
    unsigned long power = 1;
    for (long i = 0; i < (scale < 0 ? -scale : scale); ++i) power *= 10;
    // The magnitude is rounded, so a negative value takes the mirrored mode.
    mpfr_rnd_t magnitude_rnd = rnd;
    if (fields.negative && rnd == MPFR_RNDD) magnitude_rnd = MPFR_RNDU;
    if (fields.negative && rnd == MPFR_RNDU) magnitude_rnd = MPFR_RNDD;
    mpfr_set_ui(out, mantissa, MPFR_RNDN);
    int ternary = scale < 0 ? mpfr_div_ui(out, out, power, magnitude_rnd) : mpfr_mul_ui(out, out, power, magnitude_rnd);
    if (fields.negative) {
      mpfr_neg(out, out, MPFR_RNDN);
      ternary = -ternary;
    }
    return ternary;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(kDecimalLimbDigits) * (last + 1) + 16);
  if (fields.negative) text += '-';
  text += std::to_string(fields.limbs[0]);
  for (int i = 1; i <= last; ++i) {
    char limb[kDecimalLimbDigits];
    std::uint32_t v = fields.limbs[i];
    for (int d = kDecimalLimbDigits - 1; d >= 0; --d, v /= 10) limb[d] = static_cast<char>('0' + v % 10);
    text.append(limb, kDecimalLimbDigits);
  }
  text += 'e';
  text += std::to_string(scale);
  return mpfr_strtofr(out, text.c_str(), nullptr, 10, rnd);
}

template <class T>
int decimal_to_mpfr(mpfr_ptr out, const T& value, mpfr_rnd_t rnd = MPFR_RNDN) {
  return decimal_to_mpfr(out, decimal_fields_of(value), rnd);
}

// Whether a finite value has |x| >= 2^k, exactly. The double estimate is
// off by far less than a bit; within a bit of the bound, |x| rounded toward
// zero is compared with 2^k, which any precision holds: rounding toward zero
// keeps |x| >= 2^k exactly when it holds.
template <class Backend>
bool decimal_at_least_power_of_two(decimal_fields<Backend> fields, long k) {
  if (fields.kind != decimal_class::finite) return fields.kind == decimal_class::infinite;
  if (fields.limbs[0] == 0) return false;
  const double estimate = magnitude_bits(fields);
  if (estimate < static_cast<double>(k) - 1) return false;
  if (estimate > static_cast<double>(k) + 1) return true;
  fields.negative = false;
  mpfr_value magnitude(64);
  decimal_to_mpfr(magnitude.get(), fields, MPFR_RNDZ);
  return mpfr_cmp_ui_2exp(magnitude.get(), 1, k) >= 0;
}

// ---------------------------------------------------------------------------
// Rounding to the held digits

// No error from the operands: the MPFR operand was the decimal itself.
constexpr mpfr_exp_t kNoInputError = std::numeric_limits<mpfr_exp_t>::min();
// An operand error that no bound covers (a condition of the bound failed).
constexpr mpfr_exp_t kUnboundedInputError = std::numeric_limits<mpfr_exp_t>::max();

// Guard digits beyond the held ones of a first rounding attempt: a retry
// follows for about 3 values in 10^4.
constexpr int kFirstGuardDigits = 4;

namespace detail {

// Digits of the first limb of a value 0.d1d2... * 10^e.
constexpr long decimal_lead_digits(long e) {
  const long r = (e - 1) % kDecimalLimbDigits;
  return (r < 0 ? r + kDecimalLimbDigits : r) + 1;
}

// ceil(n log2 10), from 3.3219280949 > log2 10 = 3.32192809488736...
constexpr long decimal_digit_bits(long n) { return (n * 33219280949LL + 9999999999LL) / 10000000000LL; }

// Room for `size` characters, on the stack for the common small case.
class digit_buffer {
 public:
  explicit digit_buffer(std::size_t size) {
    if (size > sizeof(local_)) {
      heap_.reset(new char[size]);
      data_ = heap_.get();
    }
  }
  char* data() { return data_; }

 private:
  char local_[192];
  std::unique_ptr<char[]> heap_;
  char* data_ = local_;
};

// Adds one unit to the last of `count` digits; true when all were nines
// (they are then all zeros).
inline bool increment_digits(char* digits, long count) {
  for (long i = count - 1; i >= 0; --i) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

// The trailing digits t (w >= 2 of them) against h = 5 10^(w-1): the sign of
// t - h times min(|t - h|, 2).
inline int distance_to_half(const char* s, long w) {
  if (s[0] >= '6') return 2;
  if (s[0] <= '3') return -2;
  long i = 1;
  if (s[0] == '5') {
    while (i < w && s[i] == '0') ++i;
    if (i == w) return 0;
    return (i == w - 1 && s[i] == '1') ? 1 : 2;
  }
  while (i < w && s[i] == '9') ++i;
  return i == w ? -1 : -2;
}

}  // namespace detail

// Held digits of a value of decimal exponent e (0.d1d2... * 10^e).
template <class T>
constexpr long decimal_held_digits(long e) {
  return detail::decimal_lead_digits(e) +
         kDecimalLimbDigits * (decimal_fields<typename T::backend_type>::kLimbs - 1);
}

// The precision of a result that decimal_round_if_certain can decide with
// `guard` digits beyond the most the type holds.
template <class T>
constexpr mpfr_prec_t decimal_rounding_bits(int guard) {
  return detail::decimal_digit_bits(kDecimalLimbDigits * decimal_fields<typename T::backend_type>::kLimbs + guard) + 2;
}

// The largest exponent an operand error bound 2^k may have for the rounding
// test of y with `guard` digits (y regular).
template <class T>
mpfr_exp_t decimal_input_error_limit(mpfr_srcptr y, int guard) {
  return mpfr_get_exp(y) - 3 -
         detail::decimal_digit_bits(kDecimalLimbDigits * decimal_fields<typename T::backend_type>::kLimbs + guard);
}

// The value 0.d1...d_count * 10^e (d1 nonzero; digits beyond what the
// exponent's grid holds must be zeros), or an infinity or +0 beyond the
// type's range.
template <class T>
T decimal_from_digits(bool negative, const char* digits, long count, long e) {
  using Backend = typename T::backend_type;
  using fields_type = decimal_fields<Backend>;
  constexpr long kMaxExponent10 = Backend::cpp_dec_float_max_exp10;
  fields_type fields;
  fields.negative = negative;
  const long lead = detail::decimal_lead_digits(e);
  const long exponent = e - lead;
  if (exponent >= kMaxExponent10) {
    bool power = lead == 1 && digits[0] == '1';
    for (long i = 1; power && i < count; ++i) power = digits[i] == '0';
    if (exponent > kMaxExponent10 || !power) {
      fields.kind = decimal_class::infinite;
      return decimal_from_fields<T>(fields);
    }
  }
  if (exponent < -kMaxExponent10) {
    fields.negative = false;
    return decimal_from_fields<T>(fields);
  }
  long at = 0;
  auto take = [&](long n) {
    std::uint32_t v = 0;
    for (long i = 0; i < n; ++i, ++at) v = v * 10 + static_cast<std::uint32_t>(at < count ? digits[at] - '0' : 0);
    return v;
  };
  fields.limbs[0] = take(lead);
  for (int i = 1; i < fields_type::kLimbs; ++i) fields.limbs[i] = take(kDecimalLimbDigits);
  fields.exponent = static_cast<int>(exponent);
  return decimal_from_fields<T>(fields);
}

// An exact decimal 0.d1d2... * 10^e (d1 nonzero, any number of digits)
// rounded to the held digits, ties to even.
template <class T>
T decimal_from_exact_digits(bool negative, std::string digits, long e) {
  const long held = decimal_held_digits<T>(e);
  const long count = static_cast<long>(digits.size());
  if (count <= held) return decimal_from_digits<T>(negative, digits.data(), count, e);
  bool beyond_half = false;
  for (long i = held + 1; i < count && !beyond_half; ++i) beyond_half = digits[i] != '0';
  const char first = digits[held];
  const bool up = first > '5' || (first == '5' && (beyond_half || (digits[held - 1] - '0') % 2 == 1));
  if (up && detail::increment_digits(&digits[0], held)) return decimal_from_digits<T>(negative, "1", 1, e + 1);
  return decimal_from_digits<T>(negative, digits.data(), held, e);
}

// Rounds y to the held digits when every value within the error bound (see
// the top of this file) rounds alike, and returns whether it did.
// input_error is kNoInputError, kUnboundedInputError or an exponent k of a
// bound 2^k on the error the operands' rounding into MPFR causes.
template <class T>
bool decimal_round_if_certain(T& out, mpfr_srcptr y, bool y_exact, mpfr_exp_t input_error, int guard) {
  const bool negative = mpfr_signbit(y) != 0;
  if (mpfr_nan_p(y)) {
    out = std::numeric_limits<T>::quiet_NaN();
    return true;
  }
  if (mpfr_inf_p(y)) {
    out = negative ? T(-std::numeric_limits<T>::infinity()) : std::numeric_limits<T>::infinity();
    return true;
  }
  const bool exact = y_exact && input_error == kNoInputError;
  if (mpfr_zero_p(y)) {
    // The decimal type has no negative zero.
    if (exact) out = T(0);
    return exact;
  }
  const long n = kDecimalLimbDigits * decimal_fields<typename T::backend_type>::kLimbs + guard;
  const long bits = detail::decimal_digit_bits(n);
  if (!y_exact && mpfr_get_prec(y) < bits + 2) return false;
  if (input_error != kNoInputError && input_error > mpfr_get_exp(y) - 3 - bits) return false;
  detail::digit_buffer buffer(static_cast<std::size_t>(n) + 2);
  mpfr_exp_t e = 0;
  mpfr_get_str(buffer.data(), &e, 10, static_cast<std::size_t>(n), y, MPFR_RNDN);
  char* digits = buffer.data() + (negative ? 1 : 0);
  bool power_of_ten = digits[0] == '1';
  for (long i = 1; power_of_ten && i < n; ++i) power_of_ten = digits[i] == '0';
  if (power_of_ten) {
    out = decimal_from_digits<T>(negative, "1", 1, e);
    return true;
  }
  const long held = decimal_held_digits<T>(e);
  const int distance = detail::distance_to_half(digits + held, n - held);
  if (distance > -2 && distance < 2) {
    if (!exact) return false;
    if (distance == 0) {
      // y may be the midpoint itself: MPFR rounds it at the held digits,
      // ties to even (a carry gives 10...0 with the next exponent).
      mpfr_get_str(buffer.data(), &e, 10, static_cast<std::size_t>(held), y, MPFR_RNDN);
      out = decimal_from_digits<T>(negative, digits, std::min(held, decimal_held_digits<T>(e)), e);
      return true;
    }
  }
  if (distance > 0 && detail::increment_digits(digits, held)) {
    out = decimal_from_digits<T>(negative, "1", 1, e + 1);
    return true;
  }
  out = decimal_from_digits<T>(negative, digits, held, e);
  return true;
}

// An exact MPFR value rounded to the held digits, ties to even.
template <class T>
T decimal_from_mpfr(mpfr_srcptr x) {
  T out;
  decimal_round_if_certain<T>(out, x, true, kNoInputError, kFirstGuardDigits);
  return out;
}

}  // namespace quarnel_numbers
