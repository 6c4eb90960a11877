#pragma once

#include <stdexcept>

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
  return cseval_detail::reciprocal<cseval>(b);
}

template <class T>
T cseval<T>::_truediv2(T a, T b) {
  return cseval_detail::quotient_by_divisor<cseval>(a, b);
}

template <class T>
T cseval<T>::_pow1(T a, T b) {
  return cseval_detail::power_by_base<cseval>(a, b);
}

template <class T>
T cseval<T>::_pow2(T a, T b) {
  const T l = _log(a);
  return l * _pow(a, b);
}

template <class T>
T cseval<T>::_sin_d(T a, T) {
  return _cos(a);
}

template <class T>
T cseval<T>::_cos_d(T a, T) {
  return ZERO - _sin(a);
}

// One cosine serves both the guard and the square: it is the same value each
// time, and at high precision it is the expensive part.
template <class T>
T cseval<T>::_tan_d(T a, T) {
  const T c = _cos(a);
  if (c == ZERO) {
    throw std::invalid_argument("Division by zero during the computation of the tangent derivative");
  }
  return ONE / (c * c);
}

namespace cseval_detail {

// 1/sqrt(1 - a*a), shared by the arc sine and (negated) the arc cosine.
template <class Node, class T>
T inverse_sqrt_one_minus_square(const T& a, const char* message) {
  const T square = a * a;
  if (square == Node::ONE) {
    throw std::invalid_argument(message);
  }
  return Node::ONE / Node::_sqrt(Node::ONE - square);
}

}  // namespace cseval_detail

template <class T>
T cseval<T>::_asin_d(T a, T) {
  return cseval_detail::inverse_sqrt_one_minus_square<cseval>(
      a, "Division by zero during the computation of the arcsin derivative");
}

template <class T>
T cseval<T>::_acos_d(T a, T) {
  return ZERO - cseval_detail::inverse_sqrt_one_minus_square<cseval>(
                    a, "Division by zero during the computation of the arccos derivative");
}

// No guard: a*a + 1 is never below 1.
template <class T>
T cseval<T>::_atan_d(T a, T) {
  return ONE / (a * a + ONE);
}

template <class T>
T cseval<T>::_log_d(T a, T) {
  return cseval_detail::logarithm_derivative<cseval>(a);
}

template <class T>
T cseval<T>::_sqrt_d(T a, T) {
  return cseval_detail::square_root_derivative<cseval>(a);
}

template <class T>
T cseval<T>::_exp_d(T a, T) {
  return _exp(a);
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
