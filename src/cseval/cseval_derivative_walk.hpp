#pragma once

// Forward-mode differentiation over a tree, for both node class templates.
//
// The chain rule needs, at every node, the values of its operands before
// their derivatives, and a walk that re-evaluates each operand subtree at
// every level above it costs time quadratic in the depth. Here one combined
// post-order walk per operand of the root carries (value, derivative) pairs
// up from the leaves instead, so each value is computed once per request and
// memory stays proportional to the depth.
//
// Which error a request reports is that of the re-evaluating walk: within
// an operand of any node, every value error (missing value, missing
// function, division by zero, library errors) wins over every derivative
// error (missing rule, rule guards), and among errors of one sort the first
// in post-order wins. The combined walk meets both sorts interleaved in
// post-order and stops at the first. When that is a derivative error, a
// value error may still follow it in the same operand of the root, so the
// operand is then evaluated on its own: its first value error, if it has
// one, is the one to report; if it has none, the combined walk's error is
// the first derivative error and stands.

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/config.hpp>
#include <boost/format.hpp>

#include "core/number_kind.hpp"
#include "core/shown_text.hpp"
#include "cseval/cseval_evaluation_walk.hpp"
#include "cseval/cseval_lexical.hpp"
#include "cseval/cseval_number_reading.hpp"

namespace cseval_detail {

// Whether x is the one that ONE is, bit for bit: a complex 1 - 0i equals
// ONE but multiplies differently.
template <class Node, class T>
bool is_exact_one(const T& x) {
  if constexpr (quarnel_numbers::is_complex_v<T>) {
    return x == Node::ONE && !signbit(x.imag());
  } else {
    return x == Node::ONE;
  }
}

// Whether multiplying x by an exact one, in either order, gives x back bit
// for bit. The library normalises non-finite values and some signed zeros
// on the way (a complex inf*0 becomes NaN, -0 + +0 becomes +0), so those
// keep the real multiplication.
template <class T>
bool unchanged_by_one(const T& x) {
  using boost::multiprecision::isfinite;
  if constexpr (quarnel_numbers::is_complex_v<T>) {
    const auto re = x.real();
    const auto im = x.imag();
    if (!isfinite(re) || !isfinite(im)) return false;
    if (im == 0 && !signbit(im)) return true;
    return re != 0 && im != 0;
  } else {
    return isfinite(x) && x != 0;
  }
}

// rule_result * derivative. Most chain-rule factors are an exact one (the
// rules of + and -, the derivative of the variable itself), and a full
// multiplication by one costs some twenty additions at 1000 digits; where
// the product is known to be the other factor unchanged, it is returned
// without multiplying.
template <class Node, class T>
T chain_product(const T& rule_result, const T& derivative) {
  if (is_exact_one<Node>(rule_result) && unchanged_by_one(derivative)) return derivative;
  if (is_exact_one<Node>(derivative) && unchanged_by_one(rule_result)) return rule_result;
  return rule_result * derivative;
}

[[noreturn]] BOOST_NOINLINE inline void throw_missing_derivative(const std::string& id) {
  throw std::invalid_argument(
      (boost::format("The required function is not found during the calculation of the derivative, id: %s") % shown_text(id))
          .str());
}

[[noreturn]] BOOST_NOINLINE inline void throw_unknown_derivative_kind(const std::string& id, char kind) {
  throw std::runtime_error(
      (boost::format("Unknown error during the calculation of the derivative, id: %s, kind: %s") % shown_text(id) % kind).str());
}

// The steps of the combined walk carry the evaluation steps along, so each
// operand's value is computed by the same code as in evaluation, and add a
// derivative per finished operand.
template <class Node, class T>
class DerivativeSteps {
 public:
  using TwoArgsTable = std::map<std::string, typename Node::FunctionTwoArgs>;
  using OneArgTable = std::map<std::string, typename Node::FunctionOneArg>;

  DerivativeSteps(const std::string& variable, const std::map<std::string, T>& variables_to_values,
                  const TwoArgsTable& functionsTwoArgs, const OneArgTable& functionsOneArg,
                  const TwoArgsTable& functionsTwoArgsDLeft, const TwoArgsTable& functionsTwoArgsDRight)
      : variable_(variable), variables_to_values_(variables_to_values), functionsTwoArgs_(functionsTwoArgs),
        functionsOneArg_(functionsOneArg), functionsTwoArgsDLeft_(functionsTwoArgsDLeft),
        functionsTwoArgsDRight_(functionsTwoArgsDRight),
        values_(variables_to_values, functionsTwoArgs, functionsOneArg) {}

  // The derivative of the whole tree below `root`. The root's own value is
  // never needed, so it is not computed.
  T differentiate(const Node& root) {
    if (root.kind == kKindFunction) {
      if (root.left == nullptr) throw_missing_derivative(root.id);
      operand(*root.left);
      if (root.right == nullptr) return unary_derivative(root, values_.operand(0), derivatives_[0]);
      operand(*root.right);
      return binary_derivative(root, values_.operand(1), derivatives_[0], values_.operand(0), derivatives_[1]);
    }
    return leaf_derivative(root);
  }

  // Steps of the combined walk (see post_order).
  [[noreturn]] void missing_left(const Node& node) { throw_missing_derivative(node.id); }

  void leaf(const Node& node) {
    values_.leaf(node);
    derivatives_.push_back(leaf_derivative(node));
  }

  void unary(const Node& node) {
    T& derivative = derivatives_.back();
    derivative = unary_derivative(node, values_.operand(0), derivative);
    values_.unary(node);
  }

  void binary(const Node& node) {
    const std::size_t n = derivatives_.size();
    derivatives_[n - 2] =
        binary_derivative(node, values_.operand(1), derivatives_[n - 2], values_.operand(0), derivatives_[n - 1]);
    derivatives_.pop_back();
    values_.binary(node);
  }

 private:
  // Leaves the operand's value and derivative on the stacks, or raises the
  // error the re-evaluating walk would raise (see the top of this file).
  // The handler only decides which exception leaves: the combined walk's,
  // unchanged, or the evaluation's.
  void operand(const Node& subtree) {
    try {
      post_order(subtree, *this);
    } catch (...) {
      evaluate(subtree, variables_to_values_, functionsTwoArgs_, functionsOneArg_);
      throw;
    }
  }

  T leaf_derivative(const Node& node) const {
    if (node.kind == kKindVariable) return node.id == variable_ ? Node::ONE : Node::ZERO;
    if (node.kind == kKindNumber) return Node::ZERO;
    throw_unknown_derivative_kind(node.id, node.kind);
  }

  T unary_derivative(const Node& node, const T& value, const T& derivative) const {
    const auto rule = functionsTwoArgsDLeft_.find(node.id);
    if (rule == functionsTwoArgsDLeft_.end()) throw_missing_derivative(node.id);
    return chain_product<Node>(rule->second(value, Node::ZERO), derivative);
  }

  T binary_derivative(const Node& node, const T& left, const T& left_derivative, const T& right,
                      const T& right_derivative) const {
    const auto left_rule = functionsTwoArgsDLeft_.find(node.id);
    if (left_rule == functionsTwoArgsDLeft_.end()) throw_missing_derivative(node.id);
    const auto right_rule = functionsTwoArgsDRight_.find(node.id);
    if (right_rule == functionsTwoArgsDRight_.end()) throw_missing_derivative(node.id);
    const T left_term = chain_product<Node>(left_rule->second(left, right), left_derivative);
    // A constant exponent contributes nothing; the power rule would take the
    // logarithm of the base and turn that nothing into NaN for a base <= 0.
    if (right_rule->second == &Node::_pow2 && right_derivative == Node::ZERO) return left_term + Node::ZERO;
    return left_term + chain_product<Node>(right_rule->second(left, right), right_derivative);
  }

  const std::string& variable_;
  const std::map<std::string, T>& variables_to_values_;
  const TwoArgsTable& functionsTwoArgs_;
  const OneArgTable& functionsOneArg_;
  const TwoArgsTable& functionsTwoArgsDLeft_;
  const TwoArgsTable& functionsTwoArgsDRight_;
  EvaluationSteps<Node, T> values_;
  std::vector<T> derivatives_;
};

// The partial derivative by `variable` of the tree below `root`.
template <class Node, class T>
T differentiate(const Node& root, const std::string& variable, const std::map<std::string, T>& variables_to_values,
                const std::map<std::string, typename Node::FunctionTwoArgs>& functionsTwoArgs,
                const std::map<std::string, typename Node::FunctionOneArg>& functionsOneArg,
                const std::map<std::string, typename Node::FunctionTwoArgs>& functionsTwoArgsDLeft,
                const std::map<std::string, typename Node::FunctionTwoArgs>& functionsTwoArgsDRight) {
  DerivativeSteps<Node, T> steps(variable, variables_to_values, functionsTwoArgs, functionsOneArg,
                                 functionsTwoArgsDLeft, functionsTwoArgsDRight);
  return steps.differentiate(root);
}

}  // namespace cseval_detail
