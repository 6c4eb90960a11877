#pragma once

// The principal logarithm of the complex number type:
//   log z = log |z| + i atan2(y, x).
// The imaginary part is MPFR's atan2, correctly rounded, with annex G's signs
// (a zero y's sign picks the side of the cut). The real part is log_modulus
// under the rounding test of complex_rounding.hpp: within 2^(2-p) of itself
// relatively, so 2 bits lost and a spare one for the exponent of the computed
// value. It is +0 exactly where |z| = 1, the only finite z whose log |z| is a
// number of the part type (elsewhere it is transcendental), so the test
// always ends on the first tries.
//
// MPC is called for zeros, infinities and NaN (annex G's values, at once) and
// where ||z|^2 - 1| >= 2^-kLogNearCircle, where its log costs what the pieces
// do. Nearer the unit circle its loop raises its precision until it sees past
// the cancellation (8 s at 8192 digits for 0.6 + 0.8i, no end for
// 1 + 2^-100000000 i), and MPC 1.3.1 misrounds the real part by a unit about
// once in 10^4 arguments with |z|^2 - 1 between 2^-15 and 2^-5 (none in 10^6
// between 2^-5 and 2^-2); the pieces take over a binade before that.

#include <initializer_list>

#include <boost/multiprecision/number.hpp>
#include <mpc.h>
#include <mpfr.h>

#include "core/binary_conversion.hpp"
#include "core/complex_functions.hpp"
#include "core/complex_rounding.hpp"
#include "core/library_values.hpp"
#include "core/modulus_near_one.hpp"

namespace quarnel_numbers {

constexpr int kLogNearCircle = 4;

// Whether max(|x|, |y|) lies in [1/2, 2), the only place where |z| can be
// next to 1, read off the parts' exponent fields (floor(log2 |part|)), so
// that an ordinary argument goes to MPC without a conversion of its own.
template <class T>
bool largest_part_near_one(const T& z) {
  using Backend = typename complex_part_t<T>::backend_type;
  typename Backend::exponent_type largest = Backend::min_exponent - 1;
  for (const auto& part : {z.real(), z.imag()}) {
    if (!boost::multiprecision::isfinite(part)) return false;
    if (part != 0 && part.backend().exponent() > largest) largest = part.backend().exponent();
  }
  return largest == -1 || largest == 0;
}

template <class T>
T complex_log(const T& z) {
  using Part = complex_part_t<T>;
  constexpr mpfr_prec_t bits = binary_bits<Part>();
  if (!largest_part_near_one(z)) return complex_function(mpc_log, z);
  const complex_parts_in_mpfr<T> parts(z);
  mpfr_srcptr x = parts.x.get();
  mpfr_srcptr y = parts.y.get();
  if (!next_to_unit_circle(x, y, kLogNearCircle)) return complex_function(mpc_log, z);
  mpfr_value angle(bits);
  mpfr_atan2(angle.get(), y, x, MPFR_RNDN);
  const T modulus = complex_from_parts<T>([&](mpfr_ptr re, mpfr_ptr im) {
    log_modulus(re, x, y);
    mpfr_set_zero(im, 1);
    return mpfr_prec_t{3};
  });
  return T(modulus.real(), binary_from_mpfr<Part>(angle.get()));
}

}  // namespace quarnel_numbers
