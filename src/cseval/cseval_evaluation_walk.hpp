#pragma once

// The evaluation walk, and the post-order driver that the derivative walk
// (cseval_derivative_walk.hpp) shares with it, written once for both node
// class templates (cseval and cseval_complex share field names and table
// types).
//
// No walk recurses per tree level: a value at 8192 digits takes kilobytes,
// and a recursive frame holding a few of them per level overflows the
// machine stack long before kMaxDepth. The walks keep their pending nodes
// and finished operand values in std::vector objects on the heap instead,
// and visit the nodes in exactly the order a recursive post-order walk
// would, so the same error wins.

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/config.hpp>
#include <boost/format.hpp>

#include "core/shown_text.hpp"
#include "cseval/cseval_lexical.hpp"

namespace cseval_detail {

// Error raisers stay out of line: the walk loops then hold no formatting
// temporaries, and the throw sites read as one call. Names are quoted through
// shown_text, so that a NUL in one does not end the message there.
[[noreturn]] BOOST_NOINLINE inline void throw_missing_function(const std::string& id) {
  throw std::invalid_argument(
      (boost::format("The required function is not found during the calculation of the expression, id: %s") % shown_text(id))
          .str());
}

[[noreturn]] BOOST_NOINLINE inline void throw_missing_value(const std::string& id) {
  throw std::invalid_argument(
      (boost::format("The required value is not found during the calculation of the expression, variable name: '%s'") %
       shown_text(id))
          .str());
}

[[noreturn]] BOOST_NOINLINE inline void throw_unknown_kind(const std::string& id, char kind) {
  throw std::runtime_error(
      (boost::format("Unknown error during the calculation of the expression, id: %s, kind: %s") % shown_text(id) % kind).str());
}

// Visits the subtree below `root` in post-order, left operand before right
// operand, calling
//   steps.missing_left(node)  for a function node without operands (must throw),
//   steps.leaf(node)          for every node that is not a function node,
//   steps.unary(node)         for a function node with one operand, after it,
//   steps.binary(node)        for a function node with two operands, after both.
// `steps` keeps the operand values; this driver keeps only the path.
template <class Node, class Steps>
void post_order(const Node& root, Steps& steps) {
  enum class Stage : unsigned char { enter, left_done, right_done };
  struct Pending {
    const Node* node;
    Stage stage;
  };
  std::vector<Pending> path;
  path.reserve(64);
  path.push_back({&root, Stage::enter});
  while (!path.empty()) {
    Pending& top = path.back();
    const Node& node = *top.node;
    if (top.stage == Stage::enter) {
      if (node.kind != kKindFunction) {
        steps.leaf(node);
        path.pop_back();
        continue;
      }
      if (node.left == nullptr) steps.missing_left(node);
      top.stage = Stage::left_done;
      path.push_back({node.left, Stage::enter});  // `top` is stale from here
      continue;
    }
    if (top.stage == Stage::left_done && node.right != nullptr) {
      top.stage = Stage::right_done;
      path.push_back({node.right, Stage::enter});
      continue;
    }
    if (node.right == nullptr) {
      steps.unary(node);
    } else {
      steps.binary(node);
    }
    path.pop_back();
  }
}

// The evaluation steps: one value per finished operand, on a heap stack.
template <class Node, class T>
class EvaluationSteps {
 public:
  using TwoArgsTable = std::map<std::string, typename Node::FunctionTwoArgs>;
  using OneArgTable = std::map<std::string, typename Node::FunctionOneArg>;

  EvaluationSteps(const std::map<std::string, T>& variables_to_values, const TwoArgsTable& functionsTwoArgs,
                  const OneArgTable& functionsOneArg)
      : variables_to_values_(variables_to_values), functionsTwoArgs_(functionsTwoArgs),
        functionsOneArg_(functionsOneArg) {}

  [[noreturn]] void missing_left(const Node& node) { throw_missing_function(node.id); }

  void leaf(const Node& node) {
    if (node.kind == kKindVariable) {
      const auto found = variables_to_values_.find(node.id);
      if (found == variables_to_values_.end()) throw_missing_value(node.id);
      operands_.push_back(found->second);
    } else if (node.kind == kKindNumber) {
      operands_.push_back(node.value);
    } else {
      throw_unknown_kind(node.id, node.kind);
    }
  }

  void unary(const Node& node) {
    const auto found = functionsOneArg_.find(node.id);
    if (found == functionsOneArg_.end()) throw_missing_function(node.id);
    operands_.back() = found->second(operands_.back());
  }

  void binary(const Node& node) {
    const auto found = functionsTwoArgs_.find(node.id);
    if (found == functionsTwoArgs_.end()) throw_missing_function(node.id);
    const std::size_t n = operands_.size();
    operands_[n - 2] = found->second(operands_[n - 2], operands_[n - 1]);
    operands_.pop_back();
  }

  // The value of a finished operand: 0 is the last one, 1 the one before.
  const T& operand(std::size_t from_top) const { return operands_[operands_.size() - 1 - from_top]; }

  T take_result() {
    T result = operands_.back();
    operands_.pop_back();
    return result;
  }

 private:
  const std::map<std::string, T>& variables_to_values_;
  const TwoArgsTable& functionsTwoArgs_;
  const OneArgTable& functionsOneArg_;
  std::vector<T> operands_;
};

// The value of the subtree below `root`.
template <class Node, class T>
T evaluate(const Node& root, const std::map<std::string, T>& variables_to_values,
           const std::map<std::string, typename Node::FunctionTwoArgs>& functionsTwoArgs,
           const std::map<std::string, typename Node::FunctionOneArg>& functionsOneArg) {
  EvaluationSteps<Node, T> steps(variables_to_values, functionsTwoArgs, functionsOneArg);
  post_order(root, steps);
  return steps.take_result();
}

}  // namespace cseval_detail
