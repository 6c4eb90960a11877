#pragma once

#include "cseval/cseval.hpp"
#include "cseval/cseval_common_operators.hpp"
#include "cseval/cseval_fast_exponential.hpp"
#include "cseval/cseval_fast_functions.hpp"
#include "cseval/cseval_wide.hpp"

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

template <class T>
T cseval<T>::_pow(T a, T b) {
  // The library gives inf for (-inf)^NaN; only 1^y and x^0 are exact whatever
  // the other operand, and it has those right.
  if (isnan(b) && a != ONE) {
    return b;
  }
  // The library takes a negative base with an integer exponent past 2^64 for
  // a non-integer one and gives 0 or inf: (-1)^1e20 would be 0. Below 10^19
  // its own integer powers are right and cheaper.
  static const T integer_power_limit("1e19");
  if (a < ZERO && abs(b) >= integer_power_limit && isfinite(b) && trunc(b) == b) {
    const T magnitude = cseval_detail::fast_pow(T(-a), b);
    return cseval_detail::is_odd_integer(b) ? T(-magnitude) : magnitude;
  }
  return cseval_detail::fast_pow(a, b);  // the library's log costs tens of exps at high precision
}

// Domain errors are results here: the library's NaN and infinities go on
// into the rest of the expression.
//
// The library reduces the argument with pi to the working precision only, so
// it loses a digit per decimal of the argument's exponent and gives 0 past
// 10^N; reduced exactly, sin and cos of the remainder are the fast ones
// (the library's below the precision where those take over).
template <class T>
T cseval<T>::_sin(T a) {
  T r;
  unsigned quadrant;
  if (!cseval_detail::reduce_half_pi(a, r, quadrant)) {
    return cseval_detail::fast_sin(a);
  }
  switch (quadrant) {
    case 0: return cseval_detail::fast_sin(r);
    case 1: return cseval_detail::fast_cos(r);
    case 2: return T(-cseval_detail::fast_sin(r));
    default: return T(-cseval_detail::fast_cos(r));
  }
}

template <class T>
T cseval<T>::_asin(T a) {
  return cseval_detail::fast_asin(a);  // the library iterates on sin and cos at full precision
}

// As _sin: the library's reduction loses the argument's exponent in digits.
template <class T>
T cseval<T>::_cos(T a) {
  T r;
  unsigned quadrant;
  if (!cseval_detail::reduce_half_pi(a, r, quadrant)) {
    return cseval_detail::fast_cos(a);
  }
  switch (quadrant) {
    case 0: return cseval_detail::fast_cos(r);
    case 1: return T(-cseval_detail::fast_sin(r));
    case 2: return T(-cseval_detail::fast_cos(r));
    default: return cseval_detail::fast_sin(r);
  }
}

template <class T>
T cseval<T>::_acos(T a) {
  return cseval_detail::fast_acos(a);  // the library goes through its slow asin
}

// As _sin: the library's reduction loses the argument's exponent in digits.
// In an odd quadrant tan(a) = -cot(r).
template <class T>
T cseval<T>::_tan(T a) {
  T r;
  unsigned quadrant;
  if (!cseval_detail::reduce_half_pi(a, r, quadrant)) {
    return cseval_detail::fast_tan(a);
  }
  if (quadrant % 2 == 0) {
    return cseval_detail::fast_tan(r);
  }
  return T(-cseval_detail::fast_cot(r));
}

template <class T>
T cseval<T>::_atan(T a) {
  return cseval_detail::fast_atan(a);  // the library iterates on sin and cos at full precision
}

template <class T>
T cseval<T>::_log(T a) {
  return cseval_detail::fast_log(a);  // the library's series gains under two bits a term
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
