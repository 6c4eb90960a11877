#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include "module/result_text.hpp"

// Visitors over the held alternative of a ladder variant. Each call operator
// is a template over the node class, so one instance serves each precision
// and number kind.

// Evaluates the held tree at the values *variables_to_values points to (V is
// std::string for decimal texts, double for floats) and writes the value text.
template <class V>
struct GetCalculatedStringVisitor {
  using result_type = std::string;

  const std::map<std::string, V>* variables_to_values;
  long digits;
  unsigned format;

  template <class Node>
  std::string operator()(const std::shared_ptr<Node>& root) const {
    return value_text(
        root->calculate(*variables_to_values, Node::functionsTwoArgs, Node::functionsOneArg),
        digits, format);
  }
};

// Differentiates the held tree by one variable; applied through std::bind
// with the alternative as the placeholder. The result is the derivative's
// own text, so a complex one reads "(re,im)", or "re" alone when im is zero.
struct GetCalculatedDerivativeStringVisitor {
  using result_type = std::string;

  template <class Node>
  std::string operator()(const std::shared_ptr<Node>& root, const std::string& variable,
                         const std::map<std::string, std::string>& variables_to_values,
                         long digits, unsigned format) const {
    return number_text(
        root->calculate_derivative(variable, variables_to_values, Node::functionsTwoArgs,
                                   Node::functionsOneArg, Node::functionsTwoArgsDLeft,
                                   Node::functionsTwoArgsDRight),
        digits, format);
  }
};

// Puts a deep copy of the held tree into *target, at the same alternative.
template <class Variant>
struct InitEvalFromCopyVisitor {
  using result_type = void;

  template <class Node>
  void operator()(Variant* target, const std::shared_ptr<Node>& source) const {
    set_eval(target, source.get());
  }

  template <class Node>
  void set_eval(Variant* target, const Node* source) const {
    *target = std::make_shared<Node>(*source);
  }
};

struct CollectVariablesVisitor {
  using result_type = void;

  template <class Node>
  void operator()(std::unordered_set<std::string>* variables,
                  const std::shared_ptr<Node>& root) const {
    root->collect_variables(variables);
  }
};
