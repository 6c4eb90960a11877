#pragma once

#include <stdexcept>

#include "core/complex_inverse_functions.hpp"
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
  return cseval_detail::reciprocal<cseval_complex>(b);
}

template <class T>
T cseval_complex<T>::_truediv2(T a, T b) {
  return cseval_detail::quotient_by_divisor<cseval_complex>(a, b);
}

template <class T>
T cseval_complex<T>::_pow1(T a, T b) {
  return cseval_detail::power_by_base<cseval_complex>(a, b);
}

template <class T>
T cseval_complex<T>::_pow2(T a, T b) {
  const T l = _log(a);
  return l * _pow(a, b);
}

template <class T>
T cseval_complex<T>::_sin_d(T a, T) {
  return _cos(a);
}

template <class T>
T cseval_complex<T>::_cos_d(T a, T) {
  return ZERO - _sin(a);
}

namespace cseval_detail {

// The zero parts of a derivative (of an argument on an axis) keep the signs
// that the part type's own complex arithmetic, plain(), gives them.
template <class T, class Plain>
T with_zero_signs_of(const T& value, Plain plain) {
  using Part = typename boost::multiprecision::component_type<T>::type;
  if (value.real() != 0 && value.imag() != 0) return value;
  const T signs = plain();
  auto part = [](const Part& v, const Part& p) { return v == 0 && p == 0 ? p : v; };
  return T(part(value.real(), signs.real()), part(value.imag(), signs.imag()));
}

// 1/sqrt(1 - a*a), on the cut (a real, |a| > 1) on the side that the sign of
// a's zero imaginary part picks, as _asin and _acos do. The imaginary part of
// 1 - a*a is therefore the negated one of a*a (0 - (+0) would be +0); the
// square root then takes the side of that zero's sign. Finite arguments are
// computed from MPFR's pieces, where a*a would lose the real part of
// 1 - a*a next to +-1 or leave the part type's exponent range.
template <class Node, class T>
T inverse_sqrt_one_minus_square_on_cut(const T& a, const char* message) {
  using Part = typename boost::multiprecision::component_type<T>::type;
  const T square = a * a;
  if (square == Node::ONE) {
    throw std::invalid_argument(message);
  }
  auto plain = [&] { return Node::ONE / Node::_sqrt(T(Part(Part(1) - square.real()), Part(-square.imag()))); };
  if (boost::multiprecision::isfinite(a.real()) && boost::multiprecision::isfinite(a.imag())) {
    return with_zero_signs_of(quarnel_numbers::complex_asin_derivative(a), plain);
  }
  return plain();
}

}  // namespace cseval_detail

// 1/(c*c) overflows c*c to inf - inf = NaN once |Im a| passes about 7e8,
// where the true value underflows to zero; the square of 1/c does not.
template <class T>
T cseval_complex<T>::_tan_d(T a, T) {
  const T c = _cos(a);
  if (c == ZERO) {
    throw std::invalid_argument("Division by zero during the computation of the tangent derivative");
  }
  const T r = ONE / c;
  return r * r;
}

template <class T>
T cseval_complex<T>::_asin_d(T a, T) {
  return cseval_detail::inverse_sqrt_one_minus_square_on_cut<cseval_complex>(
      a, "Division by zero during the computation of the arcsin derivative");
}

template <class T>
T cseval_complex<T>::_acos_d(T a, T) {
  return ZERO - cseval_detail::inverse_sqrt_one_minus_square_on_cut<cseval_complex>(
                    a, "Division by zero during the computation of the arccos derivative");
}

// No guard: a zero a*a + 1 (a = +-i) is divided by the library like any
// other. Other finite arguments are computed from MPFR's pieces, where a*a
// would lose the real part of a*a + 1 next to +-i or leave the part type's
// exponent range.
template <class T>
T cseval_complex<T>::_atan_d(T a, T) {
  using Part = typename boost::multiprecision::component_type<T>::type;
  const bool pole = a.real() == Part(0) && abs(a.imag()) == Part(1);
  auto plain = [&] { return ONE / (a * a + ONE); };
  if (!pole && boost::multiprecision::isfinite(a.real()) && boost::multiprecision::isfinite(a.imag())) {
    return cseval_detail::with_zero_signs_of(quarnel_numbers::complex_atan_derivative(a), plain);
  }
  return plain();
}

template <class T>
T cseval_complex<T>::_log_d(T a, T) {
  return cseval_detail::logarithm_derivative<cseval_complex>(a);
}

template <class T>
T cseval_complex<T>::_sqrt_d(T a, T) {
  return cseval_detail::square_root_derivative<cseval_complex>(a);
}

template <class T>
T cseval_complex<T>::_exp_d(T a, T) {
  return _exp(a);
}

// The modulus has no complex derivative anywhere.
template <class T>
T cseval_complex<T>::_abs_d(T, T) {
  throw std::invalid_argument("Not implemented: abs() derivative");
}
