#pragma once

#include "cseval/cseval.hpp"
#include "cseval/cseval_common_operators.hpp"
#include "cseval/cseval_fast_functions.hpp"

template <class T>
const T cseval<T>::ZERO("0");

template <class T>
const T cseval<T>::ONE("1");

template <class T>
T cseval<T>::_or(T a, T b) {
  return cseval_common::logical_or<cseval>(a, b);
}

template <class T>
T cseval<T>::_and(T a, T b) {
  return cseval_common::logical_and<cseval>(a, b);
}

template <class T>
T cseval<T>::_eq(T a, T b) {
  return cseval_common::equal<cseval>(a, b);
}

// A NaN operand makes both orderings false, as it does for the number type.
template <class T>
T cseval<T>::_gt(T a, T b) {
  return cseval_common::truth<cseval, T>(a > b);
}

template <class T>
T cseval<T>::_lt(T a, T b) {
  return cseval_common::truth<cseval, T>(a < b);
}

template <class T>
T cseval<T>::_add(T a, T b) {
  return a + b;
}

template <class T>
T cseval<T>::_sub(T a, T b) {
  return a - b;
}

template <class T>
T cseval<T>::_truediv(T a, T b) {
  return cseval_common::divide<cseval>(a, b);
}

template <class T>
T cseval<T>::_mul(T a, T b) {
  return a * b;
}

template <class T>
T cseval<T>::_pow(T a, T b) {
  return cseval_fast::fast_pow(a, b);  // the library's log costs tens of exps at high precision
}

// Domain errors are results here: the library's NaN and infinities go on
// into the rest of the expression.
template <class T>
T cseval<T>::_sin(T a) {
  return sin(a);
}

template <class T>
T cseval<T>::_asin(T a) {
  return cseval_fast::fast_asin(a);  // the library iterates on sin and cos at full precision
}

template <class T>
T cseval<T>::_cos(T a) {
  return cos(a);
}

template <class T>
T cseval<T>::_acos(T a) {
  return cseval_fast::fast_acos(a);  // the library goes through its slow asin
}

template <class T>
T cseval<T>::_tan(T a) {
  return tan(a);
}

template <class T>
T cseval<T>::_atan(T a) {
  return cseval_fast::fast_atan(a);  // the library iterates on sin and cos at full precision
}

template <class T>
T cseval<T>::_log(T a) {
  return cseval_fast::fast_log(a);  // the library's series gains under two bits a term
}

template <class T>
T cseval<T>::_sqrt(T a) {
  return sqrt(a);
}

template <class T>
T cseval<T>::_exp(T a) {
  return exp(a);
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
