#pragma once

#include "cseval/cseval.hpp"
#include "cseval/cseval_common_rules.hpp"

template <class T>
T cseval<T>::_one(T, T) {
  return ONE;
}

template <class T>
T cseval<T>::_m_one(T, T) {
  return ZERO - ONE;
}

template <class T>
T cseval<T>::_mul1(T, T b) {
  return b;
}

template <class T>
T cseval<T>::_mul2(T a, T) {
  return a;
}

template <class T>
T cseval<T>::_truediv1(T, T b) {
  return cseval_common::reciprocal<cseval>(b);
}

template <class T>
T cseval<T>::_truediv2(T a, T b) {
  return cseval_common::quotient_by_divisor<cseval>(a, b);
}

template <class T>
T cseval<T>::_pow1(T a, T b) {
  return cseval_common::power_by_base<cseval>(a, b);
}

template <class T>
T cseval<T>::_pow2(T a, T b) {
  return cseval_common::power_by_exponent<cseval>(a, b);
}

template <class T>
T cseval<T>::_sin_d(T a, T) {
  return _cos(a);
}

template <class T>
T cseval<T>::_cos_d(T a, T) {
  return cseval_common::negated_sine<cseval>(a);
}

template <class T>
T cseval<T>::_tan_d(T a, T) {
  return cseval_common::inverse_cosine_square<cseval>(a);
}

template <class T>
T cseval<T>::_asin_d(T a, T) {
  return cseval_common::arcsine_derivative<cseval>(a);
}

template <class T>
T cseval<T>::_acos_d(T a, T) {
  return cseval_common::arccosine_derivative<cseval>(a);
}

template <class T>
T cseval<T>::_atan_d(T a, T) {
  return cseval_common::arctangent_derivative<cseval>(a);
}

template <class T>
T cseval<T>::_log_d(T a, T) {
  return cseval_common::logarithm_derivative<cseval>(a);
}

template <class T>
T cseval<T>::_sqrt_d(T a, T) {
  return cseval_common::square_root_derivative<cseval>(a);
}

template <class T>
T cseval<T>::_exp_d(T a, T) {
  return exp(a);
}

// -1, 0 or 1 like sign itself: 0 at a zero, and a NaN or an infinity
// by its sign flag.
template <class T>
T cseval<T>::_abs_d(T a, T) {
  return _sign(a);
}

// sign is constant wherever it has a derivative, and 0 at 0 matches abs.
template <class T>
T cseval<T>::_sign_d(T, T) {
  return ZERO;
}
