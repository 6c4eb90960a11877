#pragma once

#include <stdexcept>

// Operator logic that the real and the complex node classes share. Node is
// cseval<T> or cseval_complex<T>: its ZERO is what truth tests and the
// division guard compare with, and its ZERO and ONE are the only results a
// logical operator gives.
namespace cseval_detail {

// False only for a value equal to ZERO: a zero of either sign (complex: both
// parts), never a NaN, which equals nothing.
template <class Node, class T>
bool is_true(const T& v) {
  return !(v == Node::ZERO);
}

template <class Node, class T>
T truth(bool condition) {
  return condition ? Node::ONE : Node::ZERO;
}

// Both operands are already computed by the time these run, so skipping the
// second test saves a comparison, nothing more.
template <class Node, class T>
T logical_or(const T& a, const T& b) {
  return truth<Node, T>(is_true<Node>(a) || is_true<Node>(b));
}

template <class Node, class T>
T logical_and(const T& a, const T& b) {
  return truth<Node, T>(is_true<Node>(a) && is_true<Node>(b));
}

// The number type's equality already treats NaN as unequal to everything and
// -0 as equal to 0 (complex: part by part).
template <class Node, class T>
T equal(const T& a, const T& b) {
  return truth<Node, T>(a == b);
}

// Only the divisor decides: a NaN or infinite divisor is divided by the
// library like any other.
template <class Node, class T>
T divide(const T& a, const T& b) {
  if (b == Node::ZERO) {
    throw std::invalid_argument("Division by zero during the '/' operation");
  }
  return a / b;
}

}  // namespace cseval_detail
