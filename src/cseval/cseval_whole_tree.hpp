#pragma once

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cseval/cseval_lexical.hpp"

// Whole-tree operations shared by both node classes.
//
// None of them recurses per tree level: a tree may be kMaxDepth levels deep
// and must be handled on a thread with a small stack. Copy and variable
// collection keep their pending nodes in a heap vector; release needs no
// memory at all, because a destructor cannot report an allocation failure.
namespace cseval_detail {

// Selects the node constructor that copies one node's own fields only.
struct fields_only {};

// Marks in `kind` of a node that release has entered: which child field
// holds the link back to its parent. Only nodes about to be freed carry them.
constexpr char kReleasingLeft = '<';
constexpr char kReleasingRight = '>';

// Frees the subtree below `top` (which may be null) in post-order: the left
// subtree, then the right one, then the node. On the way down the child
// pointer being followed is turned around to point at the parent, so the
// path back up lives in the tree itself; every node freed has no children
// left, so its own destructor does nothing.
template <class Node>
void release_subtree(Node* top) noexcept {
  Node* up = nullptr;
  Node* node = top;
  while (node != nullptr) {
    if (node->left != nullptr) {
      Node* child = node->left;
      node->left = up;
      node->kind = kReleasingLeft;
      up = node;
      node = child;
      continue;
    }
    if (node->right != nullptr) {
      Node* child = node->right;
      node->right = up;
      node->kind = kReleasingRight;
      up = node;
      node = child;
      continue;
    }
    delete node;
    node = up;
    if (node == nullptr) break;
    if (node->kind == kReleasingLeft) {
      up = node->left;
      node->left = nullptr;
    } else {
      up = node->right;
      node->right = nullptr;
    }
  }
}

// Post-order release of a node's children: the left subtree, then the right
// one.
template <class Node>
void release_children(Node& node) noexcept {
  Node* left = node.left;
  node.left = nullptr;
  release_subtree(left);
  Node* right = node.right;
  node.right = nullptr;
  release_subtree(right);
}

// Deep-copies the children of `from` into `to`, whose own fields are already
// copied: each node is allocated, stored in its parent and then given its
// children, left subtree first. `make_copy(source)` allocates a childless
// copy of one node. On failure nothing of the copy remains.
template <class Node, class MakeCopy>
void copy_children(Node& to, const Node& from, MakeCopy make_copy) {
  struct Pending {
    const Node* from;
    Node* to;
  };
  try {
    std::vector<Pending> path;
    path.push_back({&from, &to});
    while (!path.empty()) {
      const Pending top = path.back();
      if (top.from->left != nullptr && top.to->left == nullptr) {
        top.to->left = make_copy(*top.from->left);
        path.push_back({top.from->left, top.to->left});
      } else if (top.from->right != nullptr && top.to->right == nullptr) {
        top.to->right = make_copy(*top.from->right);
        path.push_back({top.from->right, top.to->right});
      } else {
        path.pop_back();
      }
    }
  } catch (...) {
    release_children(to);
    throw;
  }
}

// Adds the id of every variable node below `root` to the set, left to right
// (only leaves are variables, so this is the order of a post-order walk).
template <class Node>
void collect_variables(const Node& root, std::unordered_set<std::string>* variables) {
  std::vector<const Node*> pending;
  pending.push_back(&root);
  while (!pending.empty()) {
    const Node* node = pending.back();
    pending.pop_back();
    if (node->kind == kKindVariable) variables->insert(node->id);
    if (node->right != nullptr) pending.push_back(node->right);
    if (node->left != nullptr) pending.push_back(node->left);
  }
}

}  // namespace cseval_detail
