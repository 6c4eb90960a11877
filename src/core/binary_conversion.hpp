#pragma once

// Exact conversions between the binary part type of complex numbers
// (cpp_bin_float) and MPFR, and between complex values and MPC.
//
// A finite nonzero part is bits * 2^(exponent - bit_count + 1), its bits an
// integer whose top bit is bit bit_count - 1. MPFR at bit_count bits holds
// every such value, and a result rounded there converts back without a
// second rounding.
//
//   binary_to_mpfr      a part into MPFR, exactly
//   binary_from_mpfr    an MPFR value of bit_count bits into a part
//   binary_from_text    a decimal text as a part, correctly rounded
//   complex_parts_in_mpfr   both parts of a complex value in MPFR, exactly
//   complex_to_mpc      a complex value into MPC, exactly
//   complex_from_mpc    an MPC value into a complex value

#include <cstddef>
#include <cstring>
#include <utility>

#include <boost/multiprecision/number.hpp>
#include <gmp.h>
#include <mpc.h>
#include <mpfr.h>

#include "core/library_values.hpp"

namespace quarnel_numbers {

template <class T>
using complex_part_t = typename boost::multiprecision::component_type<T>::type;

template <class Part>
constexpr mpfr_prec_t binary_bits() {
  return static_cast<mpfr_prec_t>(Part::backend_type::bit_count);
}

// The bits are an unsigned integer of 64-bit limbs, or of one 128-bit limb
// up to 128 bits, in the machine's (little-endian) order either way: as GMP
// limbs, low first.
template <class Backend>
constexpr std::size_t gmp_limbs_per_limb() {
  constexpr std::size_t bytes = sizeof(*std::declval<typename Backend::rep_type&>().limbs());
  static_assert(bytes % sizeof(mp_limb_t) == 0, "the part's limbs are whole GMP limbs");
  return bytes / sizeof(mp_limb_t);
}

// Part is number<cpp_bin_float<N, digit_base_10, void, int>>.
template <class Part>
void binary_to_mpfr(mpfr_ptr out, const Part& part) {
  using Backend = typename Part::backend_type;
  const Backend& b = part.backend();
  const int sign = b.sign() ? -1 : 1;
  switch (b.exponent()) {
    case Backend::exponent_zero:
      mpfr_set_zero(out, sign);
      return;
    case Backend::exponent_infinity:
      mpfr_set_inf(out, sign);
      return;
    case Backend::exponent_nan:
      mpfr_set_nan(out);
      return;
    default:
      break;
  }
  mpz_t mantissa;
  mpz_roinit_n(mantissa, reinterpret_cast<const mp_limb_t*>(b.bits().limbs()),
               static_cast<mp_size_t>(b.bits().size() * gmp_limbs_per_limb<Backend>()));
  mpfr_set_z_2exp(out, mantissa, static_cast<mpfr_exp_t>(b.exponent()) - static_cast<mpfr_exp_t>(Backend::bit_count) + 1,
                  MPFR_RNDN);
  if (sign < 0) mpfr_neg(out, out, MPFR_RNDN);
}

// x has at most bit_count bits of precision, so nothing is rounded; only the
// type's exponent range can turn it into an infinity or a zero.
template <class Part>
Part binary_from_mpfr(mpfr_srcptr x) {
  using Backend = typename Part::backend_type;
  Part part;
  Backend& b = part.backend();
  b.sign() = mpfr_signbit(x) != 0;
  if (mpfr_nan_p(x)) {
    b.exponent() = Backend::exponent_nan;
    b.sign() = false;
    return part;
  }
  if (mpfr_inf_p(x)) {
    b.exponent() = Backend::exponent_infinity;
    return part;
  }
  if (mpfr_zero_p(x)) {
    b.exponent() = Backend::exponent_zero;
    return part;
  }
  const mpfr_exp_t exponent = mpfr_get_exp(x) - 1;
  if (exponent > Backend::max_exponent) {
    b.exponent() = Backend::exponent_infinity;
    return part;
  }
  if (exponent < Backend::min_exponent) {
    b.exponent() = Backend::exponent_zero;
    return part;
  }
  // MPFR keeps the significand left-aligned in its limbs; the part keeps it
  // right-aligned at bit_count bits.
  owned_integer owned;
  mpz_ptr significand = owned.value;
  const mpfr_exp_t scale = mpfr_get_z_2exp(significand, x);
  const mpfr_exp_t shift = scale + static_cast<mpfr_exp_t>(Backend::bit_count) - 1 - exponent;
  if (shift > 0) mpz_mul_2exp(significand, significand, static_cast<mp_bitcnt_t>(shift));
  if (shift < 0) mpz_tdiv_q_2exp(significand, significand, static_cast<mp_bitcnt_t>(-shift));
  const std::size_t limbs = mpz_size(significand);
  constexpr std::size_t per_limb = gmp_limbs_per_limb<Backend>();
  const std::size_t own_limbs = (limbs + per_limb - 1) / per_limb;
  auto& bits = b.bits();
  bits.resize(static_cast<unsigned>(own_limbs), static_cast<unsigned>(own_limbs));
  std::memset(static_cast<void*>(bits.limbs()), 0, own_limbs * per_limb * sizeof(mp_limb_t));
  std::memcpy(static_cast<void*>(bits.limbs()), mpz_limbs_read(significand), limbs * sizeof(mp_limb_t));
  bits.normalize();
  b.exponent() = static_cast<typename Backend::exponent_type>(exponent);
  return part;
}

// MPFR reads a decimal text of any length correctly rounded, ties to even,
// straight at the part's bits. The text is a plain decimal literal.
template <class Part>
Part binary_from_text(const char* text) {
  mpfr_value value(binary_bits<Part>());
  mpfr_strtofr(value.get(), text, nullptr, 10, MPFR_RNDN);
  return binary_from_mpfr<Part>(value.get());
}

// T is mp_complex<N>.
// Both parts of a complex value in MPFR at the part type's bits, exactly.
template <class T>
struct complex_parts_in_mpfr {
  explicit complex_parts_in_mpfr(const T& z)
      : x(binary_bits<complex_part_t<T>>()), y(binary_bits<complex_part_t<T>>()) {
    binary_to_mpfr(x.get(), z.real());
    binary_to_mpfr(y.get(), z.imag());
  }
  bool finite() const { return mpfr_number_p(x.get()) && mpfr_number_p(y.get()); }
  mpfr_value x, y;
};

template <class T>
void complex_to_mpc(mpc_ptr out, const T& z) {
  binary_to_mpfr(mpc_realref(out), z.real());
  binary_to_mpfr(mpc_imagref(out), z.imag());
}

template <class T>
T complex_from_mpc(mpc_srcptr z) {
  using Part = typename boost::multiprecision::component_type<T>::type;
  return T(binary_from_mpfr<Part>(mpc_realref(z)), binary_from_mpfr<Part>(mpc_imagref(z)));
}

}  // namespace quarnel_numbers
