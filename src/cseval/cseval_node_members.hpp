/*
 * Defines the node's constructors, copy, destructor and query members by forwarding each to
 * cseval_detail. The parsing constructor gives parse_text a factory for empty nodes and a leaf
 * classifier, so each leaf becomes pi, a numeric literal or a checked variable name, or the
 * constructor throws. A copy first takes the node's own fields, then copy_children builds its
 * subtrees from field-only copies; the destructor releases the children.
 */
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "cseval/cseval.hpp"
#include "cseval/cseval_leaf.hpp"
#include "cseval/cseval_tree_parsing.hpp"
#include "cseval/cseval_scanner.hpp"
#include "cseval/cseval_whole_tree.hpp"

template <class T>
cseval<T>::cseval(std::string expression)
    : kind(kKindEmpty), id(), value(), left(nullptr), right(nullptr) {
  cseval_detail::parse_text(
      *this, expression, [] { return new cseval(); },
      [](cseval& node, const std::string& text) {
        // False because the imaginary unit exists only for complex values, and classify_leaf
        // checks this flag only for them.
        cseval_detail::classify_leaf(node, text, false);
      });
}

// The value starts as zero in place: no number temporary.
template <class T>
cseval<T>::cseval() : kind(kKindEmpty), id(), value(), left(nullptr), right(nullptr) {}

// Children stay null here; copy_children attaches them afterwards.
template <class T>
cseval<T>::cseval(const cseval& other, cseval_detail::fields_only)
    : kind(other.kind), id(other.id), value(other.value), left(nullptr), right(nullptr) {}

template <class T>
cseval<T>::cseval(const cseval& other) : cseval(other, cseval_detail::fields_only{}) {
  cseval_detail::copy_children(*this, other, [](const cseval& from) {
    return new cseval(from, cseval_detail::fields_only{});
  });
}

template <class T>
cseval<T>::~cseval() {
  cseval_detail::release_children(*this);
}

template <class T>
bool cseval<T>::isThereSymbolsOutsideParentheses(const std::string& expression) const {
  return cseval_detail::symbols_outside_parentheses(expression);
}

template <class T>
std::unordered_map<char, unsigned long> cseval<T>::operations_outside_parentheses(
    const std::string& expression, const std::string& operations) const {
  return cseval_detail::operator_positions(expression, operations);
}

template <class T>
void cseval<T>::collect_variables(std::unordered_set<std::string>* variables) {
  cseval_detail::collect_variables(*this, variables);
}
