#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Helpers for tests that build texts of a given nesting depth and measure the
// trees parsed from them.

inline std::string repeat(const std::string& piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t k = 0; k < times; ++k) text += piece;
  return text;
}

// Nodes on the longest root-to-leaf path, found without recursion so that it
// works on the deepest trees on any stack.
template <class Node>
std::size_t height(const Node& root) {
  std::size_t deepest = 0;
  std::vector<std::pair<const Node*, std::size_t>> pending = {{&root, 1}};
  while (!pending.empty()) {
    const auto [node, level] = pending.back();
    pending.pop_back();
    if (level > deepest) deepest = level;
    if (node->left != nullptr) pending.push_back({node->left, level + 1});
    if (node->right != nullptr) pending.push_back({node->right, level + 1});
  }
  return deepest;
}
