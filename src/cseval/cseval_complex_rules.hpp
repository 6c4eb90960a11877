#pragma once

#include <stdexcept>

#include "cseval/cseval_common_rules.hpp"
#include "cseval/cseval_complex.hpp"

template <class T>
T cseval_complex<T>::_one(T, T) {
  return ONE;
}

template <class T>
T cseval_complex<T>::_m_one(T, T) {
  return ZERO - ONE;
}

template <class T>
T cseval_complex<T>::_mul1(T, T b) {
  return b;
}

template <class T>
T cseval_complex<T>::_mul2(T a, T) {
  return a;
}

template <class T>
T cseval_complex<T>::_truediv1(T, T b) {
  return cseval_common::reciprocal<cseval_complex>(b);
}

template <class T>
T cseval_complex<T>::_truediv2(T a, T b) {
  return cseval_common::quotient_by_divisor<cseval_complex>(a, b);
}

template <class T>
T cseval_complex<T>::_pow1(T a, T b) {
  return cseval_common::power_by_base<cseval_complex>(a, b);
}

template <class T>
T cseval_complex<T>::_pow2(T a, T b) {
  return cseval_common::power_by_exponent<cseval_complex>(a, b);
}

template <class T>
T cseval_complex<T>::_sin_d(T a, T) {
  return cos(a);
}

template <class T>
T cseval_complex<T>::_cos_d(T a, T) {
  return cseval_common::negated_sine<cseval_complex>(a);
}

template <class T>
T cseval_complex<T>::_tan_d(T a, T) {
  return cseval_common::inverse_cosine_square<cseval_complex>(a);
}

template <class T>
T cseval_complex<T>::_asin_d(T a, T) {
  return cseval_common::arcsine_derivative<cseval_complex>(a);
}

template <class T>
T cseval_complex<T>::_acos_d(T a, T) {
  return cseval_common::arccosine_derivative<cseval_complex>(a);
}

template <class T>
T cseval_complex<T>::_atan_d(T a, T) {
  return cseval_common::arctangent_derivative<cseval_complex>(a);
}

template <class T>
T cseval_complex<T>::_log_d(T a, T) {
  return cseval_common::logarithm_derivative<cseval_complex>(a);
}

template <class T>
T cseval_complex<T>::_sqrt_d(T a, T) {
  return cseval_common::square_root_derivative<cseval_complex>(a);
}

template <class T>
T cseval_complex<T>::_exp_d(T a, T) {
  return exp(a);
}

// The modulus has no complex derivative anywhere.
template <class T>
T cseval_complex<T>::_abs_d(T, T) {
  throw std::invalid_argument("Not implemented: abs() derivative");
}
