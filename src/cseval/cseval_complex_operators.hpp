#pragma once

#include "cseval/cseval_common_operators.hpp"
#include "cseval/cseval_complex.hpp"
#include "cseval/cseval_complex_inverse.hpp"
#include "cseval/cseval_fast_exponential.hpp"
#include "cseval/cseval_fast_functions.hpp"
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

// The library's principal values and branch cuts, except for tan and the
// inverse functions below.
template <class T>
T cseval_complex<T>::_pow(T a, T b) {
  return cseval_detail::fast_complex_pow(a, b);  // through the fast log and exp
}

template <class T>
T cseval_complex<T>::_sin(T a) {
  return cseval_detail::fast_complex_sin(a);
}

// The library's asin, log(iz + sqrt(1 - z^2)), loses about 2*log10|z| digits
// for large |z| and -log10|z| for small, and ignores the sign of a zero
// imaginary part on the cuts.
template <class T>
T cseval_complex<T>::_asin(T a) {
  return cseval_detail::arcsine(a);
}

template <class T>
T cseval_complex<T>::_cos(T a) {
  return cseval_detail::fast_complex_cos(a);
}

// The library's acos is pi/2 minus its asin, with the same losses.
template <class T>
T cseval_complex<T>::_acos(T a) {
  return cseval_detail::arccosine(a);
}

// The library's tan divides sin(z) by cos(z), which overflow to inf/inf = NaN
// once |Im z| passes about 1.5e9 although the result tends to +-i.
template <class T>
T cseval_complex<T>::_tan(T a) {
  return cseval_detail::tangent(a);
}

// The library's atan, a difference of two logarithms, cancels for small |z|
// and loses the imaginary part below about 10^(-P/2).
template <class T>
T cseval_complex<T>::_atan(T a) {
  return cseval_detail::arctangent(a);
}

template <class T>
T cseval_complex<T>::_log(T a) {
  return cseval_detail::fast_complex_log(a);  // the library's real log and atan2 are slow at high precision
}

template <class T>
T cseval_complex<T>::_sqrt(T a) {
  return sqrt(a);
}

template <class T>
T cseval_complex<T>::_exp(T a) {
  return cseval_detail::fast_complex_exp(a);  // the library's part exp, sin and cos are slow at high precision
}

// The modulus comes from Boost.Math hypot, which raises std::overflow_error
// when a part is infinite; that error is left to reach the caller.
template <class T>
T cseval_complex<T>::_abs(T a) {
  return T(abs(a));
}
