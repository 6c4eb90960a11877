#pragma once

#include "cseval/cseval.hpp"
#include "core/real_functions.hpp"
#include "cseval/cseval_common_operators.hpp"

template <class T>
const T cseval<T>::ZERO("0");

template <class T>
const T cseval<T>::ONE("1");

template <class T>
T cseval<T>::_or(T a, T b) {
  return cseval_detail::logical_or<cseval>(a, b);
}

template <class T>
T cseval<T>::_and(T a, T b) {
  return cseval_detail::logical_and<cseval>(a, b);
}

template <class T>
T cseval<T>::_eq(T a, T b) {
  return cseval_detail::equal<cseval>(a, b);
}

// A NaN operand makes both orderings false, as it does for the number type.
template <class T>
T cseval<T>::_gt(T a, T b) {
  return cseval_detail::truth<cseval, T>(a > b);
}

template <class T>
T cseval<T>::_lt(T a, T b) {
  return cseval_detail::truth<cseval, T>(a < b);
}

// The library returns an infinite left operand as it is even when the right
// one is NaN; NaN must win.
template <class T>
T cseval<T>::_add(T a, T b) {
  if (isnan(b)) {
    return b;
  }
  return a + b;
}

template <class T>
T cseval<T>::_sub(T a, T b) {
  if (isnan(b)) {
    return b;
  }
  return a - b;
}

template <class T>
T cseval<T>::_truediv(T a, T b) {
  return cseval_detail::divide<cseval>(a, b);
}

template <class T>
T cseval<T>::_mul(T a, T b) {
  return a * b;
}

// IEEE 754's power: x^0 and 1^y are 1 whatever the other operand, a
// negative base has integer powers, and any other NaN operand is the result.
template <class T>
T cseval<T>::_pow(T a, T b) {
  return quarnel_numbers::real_pow(a, b);
}

// Domain errors are results here: NaN and infinities go on into the rest of
// the expression. Every function is MPFR's, correctly rounded for the
// decimal argument itself; sin, cos and tan reduce arguments exactly up to
// kMaxTrigonometricExponent and give NaN beyond.
template <class T>
T cseval<T>::_sin(T a) {
  return quarnel_numbers::real_trigonometric(mpfr_sin, a);
}

template <class T>
T cseval<T>::_asin(T a) {
  return quarnel_numbers::real_function(mpfr_asin, a);
}

template <class T>
T cseval<T>::_cos(T a) {
  return quarnel_numbers::real_trigonometric(mpfr_cos, a);
}

template <class T>
T cseval<T>::_acos(T a) {
  return quarnel_numbers::real_function(mpfr_acos, a);
}

template <class T>
T cseval<T>::_tan(T a) {
  return quarnel_numbers::real_trigonometric(mpfr_tan, a);
}

template <class T>
T cseval<T>::_atan(T a) {
  return quarnel_numbers::real_function(mpfr_atan, a);
}

template <class T>
T cseval<T>::_log(T a) {
  return quarnel_numbers::real_function(mpfr_log, a);
}

template <class T>
T cseval<T>::_sqrt(T a) {
  return quarnel_numbers::real_function(mpfr_sqrt, a);
}

template <class T>
T cseval<T>::_exp(T a) {
  return quarnel_numbers::real_function(mpfr_exp, a);
}

// -1, 0 or 1, never NaN: a zero of either sign gives 0, anything else (NaN and
// the infinities included) the sign of its sign flag.
template <class T>
T cseval<T>::_sign(T a) {
  return T(a.sign());
}

template <class T>
T cseval<T>::_abs(T a) {
  return abs(a);
}
