#pragma once

// Conversions between the decimal number type (cpp_dec_float) and MPFR.
//
// A decimal value is sum(limb[i] * 10^(exponent - 8 i)), its limbs in base
// 10^8 with the first one nonzero and the exponent a multiple of 8. The
// backend shows these fields only to serialisation, so a small archive reads
// and writes them; no text of the whole number is built through iostreams.
//
//   decimal_fields_of     the limbs, exponent, sign and class of a value
//   decimal_from_fields   a value from those fields
//   decimal_input_bits    how many bits a decimal operand needs in MPFR
//   decimal_to_mpfr       a value into MPFR, correctly rounded
//   decimal_from_mpfr     an MPFR value into the type, one decimal rounding

#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include <boost/core/nvp.hpp>
#include <mpfr.h>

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

// log2 of a finite nonzero value, to within about 1e-8 of a bit.
template <class Backend>
double magnitude_bits(const decimal_fields<Backend>& f) {
  const double lead = f.limbs[0] + f.limbs[1] / static_cast<double>(kDecimalLimbBase);
  return (f.exponent + std::log10(lead)) * 3.3219280948873623;
}

// Bits that an operand needs so that a function's result, rounded to
// `result_bits`, is right for the decimal value itself. A decimal of k
// significant digits can lie within about |x| 10^(-2k) of a point where a
// function's condition number is unbounded (1 for log, a multiple of pi/2
// for the tangent, +-1 for the arc sine), and within |x| 10^-k where it is
// that of a power's base; 2k digits beyond the result cover both. An integer
// operand below 2^integer_bit_limit is held exactly, which the reduction of
// a large trigonometric argument needs.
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

// The value into `out` at out's precision (at least 64 bits), correctly
// rounded. A value of at most two limbs with a small exponent, as most
// inputs are, takes one correctly rounded multiplication or division by a
// power of ten; any other MPFR reads from the limbs' digits, written
// straight into a buffer.
template <class Backend>
void decimal_to_mpfr(mpfr_ptr out, const decimal_fields<Backend>& fields) {
  const int sign = fields.negative ? -1 : 1;
  if (fields.kind == decimal_class::nan) {
    mpfr_set_nan(out);
    return;
  }
  if (fields.kind == decimal_class::infinite) {
    mpfr_set_inf(out, sign);
    return;
  }
  if (fields.limbs[0] == 0) {
    mpfr_set_zero(out, sign);
    return;
  }
  int last = static_cast<int>(fields.limbs.size()) - 1;
  while (last > 0 && fields.limbs[last] == 0) --last;
  const long scale = static_cast<long>(fields.exponent) - static_cast<long>(kDecimalLimbDigits) * last;
  if (last <= 1 && scale >= -19 && scale <= 19) {
    unsigned long mantissa = fields.limbs[0];
    if (last == 1) mantissa = mantissa * kDecimalLimbBase + fields.limbs[1];
    unsigned long power = 1;
    for (long i = 0; i < (scale < 0 ? -scale : scale); ++i) power *= 10;
    mpfr_set_ui(out, mantissa, MPFR_RNDN);
    if (scale < 0) {
      mpfr_div_ui(out, out, power, MPFR_RNDN);
    } else {
      mpfr_mul_ui(out, out, power, MPFR_RNDN);
    }
    if (fields.negative) mpfr_neg(out, out, MPFR_RNDN);
    return;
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
  mpfr_strtofr(out, text.c_str(), nullptr, 10, MPFR_RNDN);
}

template <class T>
void decimal_to_mpfr(mpfr_ptr out, const T& value) {
  decimal_to_mpfr(out, decimal_fields_of(value));
}

// Bits at which a function's result is computed before decimal_from_mpfr:
// every digit the type holds, and a few bits more so that the decimal
// rounding is the only one that shows.
template <class T>
constexpr mpfr_prec_t decimal_result_bits() {
  return static_cast<mpfr_prec_t>(T::backend_type::cpp_dec_float_total_digits10 * 3.3219280948873623) + 16;
}

// An MPFR value as the decimal type, rounded to nearest once, to as many
// digits as the limbs hold: the first limb takes the digits before the
// exponent's multiple of 8, every other limb eight. Beyond the type's
// exponent range the value becomes an infinity or zero, as the type's own
// arithmetic does.
template <class T>
T decimal_from_mpfr(mpfr_srcptr x) {
  using Backend = typename T::backend_type;
  using fields_type = decimal_fields<Backend>;
  fields_type fields;
  if (mpfr_nan_p(x)) {
    fields.kind = decimal_class::nan;
    return decimal_from_fields<T>(fields);
  }
  fields.negative = mpfr_signbit(x) != 0;
  if (mpfr_inf_p(x)) {
    fields.kind = decimal_class::infinite;
    return decimal_from_fields<T>(fields);
  }
  if (mpfr_zero_p(x)) {
    // The decimal type has no negative zero.
    fields.negative = false;
    return decimal_from_fields<T>(fields);
  }
  constexpr long kMaxExponent10 = Backend::cpp_dec_float_max_exp10;
  // The decimal exponent e of 0.d1d2... * 10^e, from the binary one; exact
  // unless |x| is within about 1e-12 of a power of ten, where the digits
  // below show which side it is on.
  long binary_exponent = 0;
  const double mantissa = mpfr_get_d_2exp(&binary_exponent, x, MPFR_RNDN);
  const double log10_abs = std::log10(std::fabs(mantissa)) + binary_exponent * 0.30102999566398120;
  if (log10_abs > static_cast<double>(kMaxExponent10) + 2) {
    fields.kind = decimal_class::infinite;
    return decimal_from_fields<T>(fields);
  }
  if (log10_abs < -static_cast<double>(kMaxExponent10) - 2) {
    fields.negative = false;
    return decimal_from_fields<T>(fields);
  }
  long e = static_cast<long>(std::floor(log10_abs)) + 1;
  auto lead_digits = [](long exponent) {
    const long r = (exponent - 1) % kDecimalLimbDigits;
    return (r < 0 ? r + kDecimalLimbDigits : r) + 1;
  };
  std::string digits;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const long wanted = lead_digits(e) + kDecimalLimbDigits * (fields_type::kLimbs - 1);
    digits.assign(static_cast<std::size_t>(wanted) + 2, '\0');
    mpfr_exp_t got = 0;
    mpfr_get_str(&digits[0], &got, 10, static_cast<std::size_t>(wanted), x, MPFR_RNDN);
    digits.resize(std::strlen(digits.c_str()));
    if (!digits.empty() && digits[0] == '-') digits.erase(0, 1);
    if (static_cast<long>(got) == e || lead_digits(got) == lead_digits(e)) {
      e = got;
      break;
    }
    // A carry into a new power of ten leaves "100...0", which only needs its
    // length adjusted; any other miss of the estimate is read again.
    if (digits.find_first_not_of('0', 1) == std::string::npos && digits[0] == '1') {
      e = got;
      digits.assign(static_cast<std::size_t>(lead_digits(e) + kDecimalLimbDigits * (fields_type::kLimbs - 1)),
                    '0');
      digits[0] = '1';
      break;
    }
    e = got;
  }
  const long lead = lead_digits(e);
  const long exponent = e - lead;
  digits.resize(static_cast<std::size_t>(lead + kDecimalLimbDigits * (fields_type::kLimbs - 1)), '0');
  if (exponent > kMaxExponent10 || (exponent == kMaxExponent10 && (digits[0] != '1' || lead != 1 ||
                                                                   digits.find_first_not_of('0', 1) != std::string::npos))) {
    fields.kind = decimal_class::infinite;
    return decimal_from_fields<T>(fields);
  }
  if (exponent < -kMaxExponent10) {
    fields.negative = false;
    return decimal_from_fields<T>(fields);
  }
  std::size_t at = 0;
  auto take = [&](long count) {
    std::uint32_t v = 0;
    for (long i = 0; i < count; ++i) v = v * 10 + static_cast<std::uint32_t>(digits[at++] - '0');
    return v;
  };
  fields.limbs[0] = take(lead);
  for (int i = 1; i < fields_type::kLimbs; ++i) fields.limbs[i] = take(kDecimalLimbDigits);
  fields.exponent = static_cast<int>(exponent);
  return decimal_from_fields<T>(fields);
}

}  // namespace quarnel_numbers
