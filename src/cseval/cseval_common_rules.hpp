#pragma once

#include <stdexcept>

// Derivative rules that the real and the complex node classes share. Node is
// cseval<T> or cseval_complex<T>. A guard compares with the number type's
// equality before any other arithmetic, so a NaN never trips it and a zero of
// either sign (complex: in both parts) always does; a negated result is a
// subtraction from ZERO, which keeps the library's signed zeros. Powers,
// logarithms and trigonometric values come from the node's own operator
// functions, so a rule has the same digits, edge cases and speed as the
// operator it differentiates.
namespace cseval_common {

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

// d(a^b)/db
template <class Node, class T>
T power_by_exponent(const T& a, const T& b) {
  const T l = Node::_log(a);
  return l * Node::_pow(a, b);
}

template <class Node, class T>
T negated_sine(const T& a) {
  return Node::ZERO - Node::_sin(a);
}

// One cosine serves both the guard and the square: it is the same value each
// time, and at high precision it is the expensive part.
template <class Node, class T>
T inverse_cosine_square(const T& a) {
  const T c = Node::_cos(a);
  if (c == Node::ZERO) {
    throw std::invalid_argument("Division by zero during the computation of the tangent derivative");
  }
  return Node::ONE / (c * c);
}

// 1/sqrt(1 - a*a), shared by the arc sine and (negated) the arc cosine.
template <class Node, class T>
T inverse_sqrt_one_minus_square(const T& a, const char* message) {
  const T square = a * a;
  if (square == Node::ONE) {
    throw std::invalid_argument(message);
  }
  return Node::ONE / sqrt(Node::ONE - square);
}

template <class Node, class T>
T arcsine_derivative(const T& a) {
  return inverse_sqrt_one_minus_square<Node>(a, "Division by zero during the computation of the arcsin derivative");
}

template <class Node, class T>
T arccosine_derivative(const T& a) {
  return Node::ZERO -
         inverse_sqrt_one_minus_square<Node>(a, "Division by zero during the computation of the arccos derivative");
}

// No guard: a real a*a + 1 is never below 1, and a complex one that is zero
// (a = +-i) is divided by the library like any other.
template <class Node, class T>
T arctangent_derivative(const T& a) {
  return Node::ONE / (a * a + Node::ONE);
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
  const T r = sqrt(a);
  if (r == Node::ZERO) {
    throw std::invalid_argument("Division by zero during the computation of the sqrt derivative");
  }
  return Node::ONE / (r * 2);
}

}  // namespace cseval_common
