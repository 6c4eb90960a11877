/*
 * Defines the constructors and tree members of cseval<T>. The parsing constructor starts the node
 * empty and passes its text to cseval_parse::parse_text, with a factory for blank children and a
 * leaf classifier; the public constructor enters at depth 1. A copy takes one node's fields, then
 * its children. Scanner queries forward to cseval_scan.
 */
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "cseval/cseval.hpp"
#include "cseval/cseval_leaf.hpp"
#include "cseval/cseval_parse.hpp"
#include "cseval/cseval_scanner.hpp"
#include "cseval/cseval_tree.hpp"

template <class T>
cseval<T>::cseval(std::string expression) : cseval(std::move(expression), 1) {}

template <class T>
cseval<T>::cseval(std::string expression, unsigned long depth)
    : kind(kKindEmpty), id(), value(), left(nullptr), right(nullptr) {
  // Each child comes from the no-argument constructor and so starts empty like this node; on
  // failure parse_text releases the children already stored and rethrows.
  cseval_parse::parse_text(
      *this, expression, depth, [] { return new cseval(); },
      [](cseval& node, const std::string& text) {
        cseval_detail::classify_leaf(node, text, false);
      });
}

// The value starts as zero in place: no number temporary.
template <class T>
cseval<T>::cseval() : kind(kKindEmpty), id(), value(), left(nullptr), right(nullptr) {}

// Children stay null here for copy_children to fill.
template <class T>
cseval<T>::cseval(const cseval& other, cseval_tree::fields_only)
    : kind(other.kind), id(other.id), value(other.value), left(nullptr), right(nullptr) {}

template <class T>
cseval<T>::cseval(const cseval& other) : cseval(other, cseval_tree::fields_only{}) {
  cseval_tree::copy_children(*this, other, [](const cseval& from) {
    return new cseval(from, cseval_tree::fields_only{});
  });
}

template <class T>
cseval<T>::~cseval() {
  // Deleting each child runs its own destructor, so the whole subtree is freed.
  cseval_tree::release_children(*this);
}

template <class T>
bool cseval<T>::isThereSymbolsOutsideParentheses(const std::string& expression) const {
  return cseval_scan::symbols_outside_parentheses(expression);
}

template <class T>
std::unordered_map<char, unsigned long> cseval<T>::operations_outside_parentheses(
    const std::string& expression, const std::string& operations) const {
  return cseval_scan::operator_positions(expression, operations);
}

template <class T>
void cseval<T>::collect_variables(std::unordered_set<std::string>* variables) {
  cseval_tree::collect_variables(*this, variables);
}
