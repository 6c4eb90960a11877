#pragma once

#include <stdexcept>

// The derivative rules that carry a guard or a special case and are the same
// for the real and the complex node classes; a rule without one is written
// in place in cseval_rules.hpp and cseval_complex_rules.hpp. Node is
// cseval<T> or cseval_complex<T>. A guard compares with the number type's
// equality before any other arithmetic, so a NaN never trips it and a zero of
// either sign (complex: in both parts) always does; a negated result is a
// subtraction from ZERO, which keeps the library's signed zeros. Powers come
// from the node's own operator functions, so a rule has the same digits,
// edge cases and speed as the operator it differentiates.
namespace cseval_detail {

// d(a/b)/da
template <class Node, class T>
T reciprocal(const T& b) {
  if (b == Node::ZERO) {
    throw std::invalid_argument("Division by zero during the computation the left path of the derivative");
  }
  return T(1) / b;
}

// d(a/b)/db
template <class Node, class T>
T quotient_by_divisor(const T& a, const T& b) {
  if (b == Node::ZERO) {
    throw std::invalid_argument("Division by zero during the computation of right path of the derivative");
  }
  return Node::ZERO - a / (b * b);
}

// d(a^b)/da. A zero exponent makes a^b constant, so its derivative is 0 even
// where b*a^(b-1) would be inf*0 (a = 0).
template <class Node, class T>
T power_by_base(const T& a, const T& b) {
  if (b == Node::ZERO) {
    return Node::ZERO;
  }
  return Node::_pow(a, b - Node::ONE) * b;
}

template <class Node, class T>
T logarithm_derivative(const T& a) {
  if (a == Node::ZERO) {
    throw std::invalid_argument("Division by zero during the computation of the natural logarithm derivative");
  }
  return Node::ONE / a;
}

// The guard looks at the root, not at a.
template <class Node, class T>
T square_root_derivative(const T& a) {
  const T r = Node::_sqrt(a);
  if (r == Node::ZERO) {
    throw std::invalid_argument("Division by zero during the computation of the sqrt derivative");
  }
  return Node::ONE / (r * 2);
}

}  // namespace cseval_detail
