#pragma once

#include <string>
#include <unordered_set>

#include "cseval/cseval_lexical.hpp"

// Whole-tree operations shared by both node classes. They recurse once per
// level with tiny frames; trees are never deeper than kMaxDepth.
namespace cseval_tree {

// Deep-copies the children of `from` into `to` (whose own fields are already
// copied), left subtree first. On failure nothing of the copy remains.
template <class Node>
void copy_children(Node& to, const Node& from) {
  try {
    if (from.left != nullptr) to.left = new Node(*from.left);
    if (from.right != nullptr) to.right = new Node(*from.right);
  } catch (...) {
    delete to.left;
    to.left = nullptr;
    throw;
  }
}

// Post-order release: the left subtree, then the right one.
template <class Node>
void release_children(Node& node) noexcept {
  delete node.left;
  node.left = nullptr;
  delete node.right;
  node.right = nullptr;
}

template <class Node>
void collect_variables(Node& node, std::unordered_set<std::string>* variables) {
  if (node.left != nullptr) node.left->collect_variables(variables);
  if (node.right != nullptr) node.right->collect_variables(variables);
  if (node.kind == kKindVariable) variables->insert(node.id);
}

}  // namespace cseval_tree
