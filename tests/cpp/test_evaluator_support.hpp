#pragma once

// Parsing, evaluating and differentiating expression texts, and checking
// results and error messages, for the evaluator and differentiator tests.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <limits>

#include "cseval/cseval.hpp"
#include "cseval/cseval_complex.hpp"

namespace walk_test {

using Texts = std::map<std::string, std::string>;

template <class Node>
using number_t = decltype(Node::ZERO + Node::ZERO);

template <class Node>
constexpr bool is_complex_node = quarnel_numbers::is_complex_v<number_t<Node>>;

using RealNodes = ::testing::Types<cseval<mp_real<24>>, cseval<mp_real<96>>>;
using ComplexNodes = ::testing::Types<cseval_complex<mp_complex<24>>, cseval_complex<mp_complex<96>>>;
using AnyNodes = ::testing::Types<cseval<mp_real<24>>, cseval<mp_real<96>>, cseval_complex<mp_complex<24>>,
                                  cseval_complex<mp_complex<96>>>;

// x+x+...+x: kMaxDepth levels down the left side.
inline std::string left_chain() {
  std::string text = "x";
  for (unsigned long level = 1; level < kMaxDepth; ++level) text += "+x";
  return text;
}

// -(-(...-(x)...)): kMaxDepth levels down the right side; each level keeps
// its left operand, the number 0, while the right one is worked out.
inline std::string right_chain() {
  std::string text = "x";
  for (unsigned long level = 1; level < kMaxDepth; ++level) text = "-(" + text + ")";
  return text;
}

template <class Node>
std::unique_ptr<Node> parse(const std::string& text) {
  if constexpr (is_complex_node<Node>) {
    return std::make_unique<Node>(text, 'i');
  } else {
    return std::make_unique<Node>(text);
  }
}

template <class Node, class Values>
number_t<Node> calc(const std::string& text, const Values& values) {
  return parse<Node>(text)->calculate(values, Node::functionsTwoArgs, Node::functionsOneArg);
}

template <class Node, class Values>
number_t<Node> diff(const std::string& text, const std::string& variable, const Values& values) {
  return parse<Node>(text)->calculate_derivative(variable, values, Node::functionsTwoArgs, Node::functionsOneArg,
                                                 Node::functionsTwoArgsDLeft, Node::functionsTwoArgsDRight);
}

// Runs `action` and checks that it throws exactly the exception type E (or
// a type derived from it, as the library's boost::wrapexcept is) with the
// message `message`.
template <class E, class F>
void expect_error(F&& action, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "no exception; expected: " << message;
  } catch (const E& e) {
    EXPECT_EQ(std::string(e.what()), message);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "wrong exception type " << typeid(e).name() << ": " << e.what();
  }
}

inline std::string missing_value(const std::string& name) {
  return "The required value is not found during the calculation of the expression, variable name: '" + name + "'";
}

inline std::string missing_function(const std::string& id) {
  return "The required function is not found during the calculation of the expression, id: " + id;
}

inline std::string missing_derivative(const std::string& id) {
  return "The required function is not found during the calculation of the derivative, id: " + id;
}

inline const std::string kDivisionByZero = "Division by zero during the '/' operation";

// The real type of a number type: itself, or the type of a complex part.
template <class T>
using real_t = std::conditional_t<quarnel_numbers::is_complex_v<T>,
                                  typename boost::multiprecision::component_type<T>::type, T>;

// |got - want| within a few units of the last of the type's digits,
// relative to |want| (an absolute unit when want is 0); for a complex value
// the modulus is the scale, so a part far below the other is not held to
// more digits than the whole value carries.
template <class T>
::testing::AssertionResult near(const T& got, const T& want) {
  using R = real_t<T>;
  const int digits = std::numeric_limits<R>::digits10;
  const R unit = pow(R(10), 4 - digits);
  const R scale = abs(want);
  const R bound = scale == 0 ? unit : R(scale * unit);
  if (R(abs(got - want)) <= bound) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got.str(digits + 2) << ", want " << want.str(digits + 2);
}

template <class T>
T make(const std::string& re, const std::string& im = "0") {
  if constexpr (quarnel_numbers::is_complex_v<T>) {
    using Part = typename boost::multiprecision::component_type<T>::type;
    return T(Part(re), Part(im));
  } else {
    return T(re);
  }
}

}  // namespace walk_test
