#pragma once

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/config.hpp>
#include <boost/format.hpp>

#include "core/limits.hpp"
#include "cseval/cseval_lexical.hpp"
#include "cseval/cseval_scanner.hpp"
#include "cseval/cseval_whole_tree.hpp"

// The parsing algorithm, written once for both node classes. Its executable
// definition is `reference::parse` in tests/cpp/test_parser_reference.hpp.
//
// The root's constructor indexes its text once (`scan_source`); every
// node is then parsed from a range of that text, and enclosing brackets are
// stripped by narrowing the range. A child is allocated in its initial state
// and stored in its parent before it is parsed, so that on any failure the
// root releases every node built so far.
//
// No step recurses per tree level.
namespace cseval_detail {

[[noreturn]] BOOST_NOINLINE inline void throw_empty() {
  throw std::invalid_argument(
      "Expression string is empty or some substring within brackets is empty");
}

[[noreturn]] BOOST_NOINLINE inline void throw_misplaced_bracket() {
  throw std::invalid_argument(
      "The given expression contains the wrong location and / or number of brackets");
}

[[noreturn]] BOOST_NOINLINE inline void throw_too_deep() {
  throw std::invalid_argument(
      (boost::format(
           "The expression is nested too deeply: its depth exceeds the allowed maximum %s") %
       kMaxDepth)
          .str());
}

inline void check_depth(unsigned long depth) {
  if (depth > kMaxDepth) throw_too_deep();
}

enum class split_kind : unsigned char { leaf, sign, binary, call };

struct node_split {
  split_kind kind;
  std::size_t at;  // the operator, or the first '(' of a call
};

// Chooses how the non-empty, stripped range [begin, end) is parsed: the
// loosest operator character with a usable position splits it; otherwise it
// is a call or a leaf.
inline node_split choose_split(const scan_source& src, std::size_t begin, std::size_t end) {
  const std::string& text = src.text;
  const scan_range r(src, begin, end);
  operator_position_table found;
  scan_operator_positions(src, r, kOperations, found);
  for (const char c : kOperations) {
    if (found[c] == npos) continue;
    const std::size_t p = begin + found[c];
    if (is_sign(c)) {
      if (p == begin) return {split_kind::sign, p};
      if (kOperations.find(text[p - 1]) != npos) {
        // The sign belongs to the operand after it; the range still splits
        // at the nearest earlier occurrence that is a binary operator, so
        // that 1-2*-3 is 1-(2*(-3)).
        const std::size_t q = r.sign(c, p, true);
        if (q == npos) continue;
        return {split_kind::binary, q};
      }
    }
    return {split_kind::binary, p};
  }
  if (text[end - 1] == '(') throw_misplaced_bracket();
  const void* open = std::memchr(text.data() + begin, '(', end - begin);
  if (open == nullptr) return {split_kind::leaf, 0};
  return {split_kind::call,
          static_cast<std::size_t>(static_cast<const char*>(open) - text.data())};
}

// Hands a leaf's own text to the node class's leaf classification.
template <class Node, class Classify>
void classify_range(Node& node, const std::string& text, std::size_t begin,
                                   std::size_t end, const Classify& classify) {
  const std::string leaf(text, begin, end - begin);
  classify(node, leaf);
}

// A node still to be built: it is allocated into `slot` (a child field of
// its parent) when its turn comes and then parsed from [begin, end).
template <class Node>
struct pending_node {
  Node** slot;
  std::size_t begin;
  std::size_t end;
  unsigned long depth;
};

// Parses one node at level `depth` (the root is level 1) from the range
// [begin, end) of the indexed text: its own checks, among them the depth
// limit, its kind and id, the "0" operand of a sign. Children still to be
// parsed are pushed onto `pending`, the right one first, so that the left
// subtree is built, and fails, before the right one is started.
template <class Node, class MakeNode, class Classify>
void parse_node(Node& node, const scan_source& src, std::size_t begin, std::size_t end,
                unsigned long depth, const MakeNode& make_node, const Classify& classify,
                std::vector<pending_node<Node>>& pending) {
  check_depth(depth);
  if (begin == end) throw_empty();
  strip_enclosing_brackets(src, begin, end);
  if (begin == end) throw_empty();

  const node_split s = choose_split(src, begin, end);
  const std::string& text = src.text;
  switch (s.kind) {
    case split_kind::leaf:
      classify_range(node, text, begin, end, classify);
      return;
    case split_kind::sign:
      node.kind = kKindFunction;
      node.id.assign(1, text[begin]);
      check_depth(depth + 1);
      node.left = make_node();
      node.left->kind = kKindNumber;
      node.left->id = "0";
      pending.push_back({&node.right, begin + 1, end, depth + 1});
      return;
    case split_kind::binary:
      node.kind = kKindFunction;
      node.id.assign(1, text[s.at]);
      pending.push_back({&node.right, s.at + 1, end, depth + 1});
      pending.push_back({&node.left, begin, s.at, depth + 1});
      return;
    case split_kind::call: {
      node.kind = kKindFunction;
      node.id.assign(text, begin, s.at - begin);
      // The argument text: after the '(' and without the last character.
      const std::size_t first = s.at + 1;
      const std::size_t last = end - 1;
      const std::size_t comma = src.first_comma(first);
      if (comma >= last) {
        pending.push_back({&node.left, first, last, depth + 1});
        return;
      }
      pending.push_back({&node.right, comma + 1, last, depth + 1});
      pending.push_back({&node.left, first, comma, depth + 1});
      return;
    }
  }
}

// The body of the parsing constructors: `root` (in its initial state) becomes
// the root of the tree of `text`. make_node() allocates a node in its initial
// state; classify(node, text) finishes a leaf. Nodes are built in the order
// of a recursive descent, each stored in its parent as soon as it is
// allocated, but the pending ones wait in a heap vector instead of
// machine-stack frames: a tree may be kMaxDepth levels deep on a thread with
// a small stack. On any failure every node already stored is released before
// the exception leaves.
template <class Node, class MakeNode, class Classify>
void parse_text(Node& root, const std::string& text, MakeNode make_node,
                               Classify classify) {
  try {
    const scan_source src(text, kOperations);
    std::vector<pending_node<Node>> pending;
    pending.reserve(64);
    parse_node(root, src, 0, text.size(), 1, make_node, classify, pending);
    while (!pending.empty()) {
      const pending_node<Node> next = pending.back();
      pending.pop_back();
      *next.slot = make_node();
      parse_node(**next.slot, src, next.begin, next.end, next.depth, make_node, classify, pending);
    }
  } catch (...) {
    release_children(root);
    throw;
  }
}

}  // namespace cseval_detail
