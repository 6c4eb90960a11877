#pragma once

#include "core/complex_functions.hpp"
#include "core/complex_inverse_functions.hpp"
#include "core/complex_logarithm.hpp"
#include "core/complex_power.hpp"
#include "core/complex_trigonometric_functions.hpp"
#include "cseval/cseval_common_operators.hpp"
#include "cseval/cseval_complex.hpp"
#include "cseval/cseval_number_reading.hpp"

template <class T>
const T cseval_complex<T>::ZERO = cseval_detail::read_complex<T>("0.0", "0.0");

template <class T>
const T cseval_complex<T>::ONE = cseval_detail::read_complex<T>("1.0", "0.0");

template <class T>
T cseval_complex<T>::_or(T a, T b) {
  return cseval_detail::logical_or<cseval_complex>(a, b);
}

template <class T>
T cseval_complex<T>::_and(T a, T b) {
  return cseval_detail::logical_and<cseval_complex>(a, b);
}

template <class T>
T cseval_complex<T>::_eq(T a, T b) {
  return cseval_detail::equal<cseval_complex>(a, b);
}

template <class T>
T cseval_complex<T>::_add(T a, T b) {
  return a + b;
}

template <class T>
T cseval_complex<T>::_sub(T a, T b) {
  return a - b;
}

template <class T>
T cseval_complex<T>::_truediv(T a, T b) {
  return cseval_detail::divide<cseval_complex>(a, b);
}

template <class T>
T cseval_complex<T>::_mul(T a, T b) {
  return a * b;
}

// Every function is MPC's, or put together from MPFR's pieces where MPC's
// cost grows with the exponents of the parts: each part correctly rounded
// (within an ulp where a part lies next to a midpoint), with the principal
// values, branch cuts and signed zeros of the C99 standard's annex G. sin,
// cos and tan (the real part) and exp (the imaginary part) give NaN once the
// part they reduce by pi/2 passes kMaxTrigonometricExponent, and z^w once a
// term of its angle passes kMaxPowerAngleExponent.
template <class T>
T cseval_complex<T>::_pow(T a, T b) {
  return quarnel_numbers::complex_pow(a, b);
}

template <class T>
T cseval_complex<T>::_sin(T a) {
  return quarnel_numbers::complex_sin(a);
}

template <class T>
T cseval_complex<T>::_asin(T a) {
  if (quarnel_numbers::is_within_a_bit_of_odd_series(a)) return a;
  return quarnel_numbers::complex_asin(a);
}

template <class T>
T cseval_complex<T>::_cos(T a) {
  return quarnel_numbers::complex_cos(a);
}

template <class T>
T cseval_complex<T>::_acos(T a) {
  return quarnel_numbers::complex_acos(a);
}

template <class T>
T cseval_complex<T>::_tan(T a) {
  return quarnel_numbers::complex_tan(a);
}

template <class T>
T cseval_complex<T>::_atan(T a) {
  if (quarnel_numbers::is_within_a_bit_of_odd_series(a)) return a;
  return quarnel_numbers::complex_atan(a);
}

template <class T>
T cseval_complex<T>::_log(T a) {
  return quarnel_numbers::complex_log(a);
}

template <class T>
T cseval_complex<T>::_sqrt(T a) {
  return quarnel_numbers::complex_function(mpc_sqrt, a);
}

template <class T>
T cseval_complex<T>::_exp(T a) {
  return quarnel_numbers::complex_exp(a);
}

// The modulus as a real part; an infinite modulus raises the library's
// std::overflow_error, which is left to reach the caller.
template <class T>
T cseval_complex<T>::_abs(T a) {
  return quarnel_numbers::complex_abs(a);
}
