/*
 * Defines how complex nodes are built, copied, freed and forwarded, each member delegating to
 * shared helpers in cseval_detail. What is specific to the complex kind is that every node the
 * parser or the copy creates receives the tree's imaginary-unit character. That character then
 * decides which leaf is the unit.
 */
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "cseval/cseval_complex.hpp"
#include "cseval/cseval_leaf.hpp"
#include "cseval/cseval_tree_parsing.hpp"
#include "cseval/cseval_scanner.hpp"
#include "cseval/cseval_whole_tree.hpp"

template <class T>
cseval_complex<T>::cseval_complex(std::string expression, char unit)
    : kind(kKindEmpty), id(), value(), left(nullptr), right(nullptr), imaginary_unit(unit) {
  // parse_text fills this node as the root; the first lambda makes each further node with the same
  // unit, and the second classifies each leaf text.
  cseval_detail::parse_text(
      *this, expression, [unit] { return new cseval_complex(unit); },
      [](cseval_complex& node, const std::string& text) {
        // Only a text that is exactly the unit character counts: with unit 'i', the text "i" is
        // the unit and "ii" is not.
        const bool is_unit = text.size() == 1 && text[0] == node.imaginary_unit;
        cseval_detail::classify_leaf(node, text, is_unit);
      });
}

// The value starts as zero in both parts, in place: no number temporary.
template <class T>
cseval_complex<T>::cseval_complex(char unit)
    : kind(kKindEmpty), id(), value(), left(nullptr), right(nullptr), imaginary_unit(unit) {}

// Children are left null here so that copy_children can attach copies of its own.
template <class T>
cseval_complex<T>::cseval_complex(const cseval_complex& other, cseval_detail::fields_only)
    : kind(other.kind),
      id(other.id),
      value(other.value),
      left(nullptr),
      right(nullptr),
      imaginary_unit(other.imaginary_unit) {}

template <class T>
cseval_complex<T>::cseval_complex(const cseval_complex& other)
    : cseval_complex(other, cseval_detail::fields_only{}) {
  // Every node below the root is made with the childless constructor, so the copy constructor is
  // never called again for the children.
  cseval_detail::copy_children(*this, other, [](const cseval_complex& from) {
    return new cseval_complex(from, cseval_detail::fields_only{});
  });
}

template <class T>
cseval_complex<T>::~cseval_complex() {
  // Frees the children through the shared helper; the node's own fields are destroyed as usual.
  cseval_detail::release_children(*this);
}

// Forwards to the shared scanner without reading the node.
template <class T>
bool cseval_complex<T>::isThereSymbolsOutsideParentheses(const std::string& expression) const {
  return cseval_detail::symbols_outside_parentheses(expression);
}

template <class T>
std::unordered_map<char, unsigned long> cseval_complex<T>::operations_outside_parentheses(
    const std::string& expression, const std::string& operations) const {
  // Forwards to the shared scanner without reading the node.
  return cseval_detail::operator_positions(expression, operations);
}

template <class T>
void cseval_complex<T>::collect_variables(std::unordered_set<std::string>* variables) {
  // The shared helper walks the tree from this node.
  cseval_detail::collect_variables(*this, variables);
}
