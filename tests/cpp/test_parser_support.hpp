#pragma once

#include <string>

#include "cseval/cseval.hpp"
#include "cseval/cseval_complex.hpp"

using Real = cseval<mp_real<16>>;
using Complex = cseval_complex<mp_complex<16>>;

// A tree in the notation "id (left, right)", a leaf as its id; a node that is
// not finished shows its kind in brackets so that a bad shape is visible.
template <class Node>
std::string tree_text(const Node& node) {
  std::string text = node.id;
  if (node.kind != kKindFunction) {
    if (node.left != nullptr || node.right != nullptr) text += " <leaf with children>";
    return text;
  }
  text += " (";
  if (node.left != nullptr) text += tree_text(*node.left);
  if (node.right != nullptr) text += ", " + tree_text(*node.right);
  return text + ")";
}
