#pragma once

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

#include <boost/config.hpp>
#include <boost/format.hpp>

#include "core/limits.hpp"
#include "cseval/cseval_lexical.hpp"
#include "cseval/cseval_scanner.hpp"
#include "cseval/cseval_tree.hpp"

// The parsing algorithm, written once for both node classes.
//
// The root's constructor indexes its text once (cseval_scan::source); every
// node is then parsed from a range of that text, and enclosing brackets are
// stripped by narrowing the range. A child is allocated in its initial state
// and stored in its parent before it is parsed, so that on any failure the
// root releases every node built so far.
//
// parse_range recurses once per tree level: everything bulky (scan tables,
// messages, leaf texts, number reading) lives in out-of-line helpers that
// have returned before a child is parsed.
namespace cseval_parse {

constexpr std::size_t npos = std::string::npos;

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

enum class step : unsigned char { leaf, sign, binary, call };

struct split {
  step kind;
  std::size_t at;  // the operator, or the first '(' of a call
};

// Chooses how the non-empty, stripped range [begin, end) is parsed: the
// loosest operator character with a usable position splits it; otherwise it
// is a call or a leaf.
BOOST_NOINLINE inline split choose_split(const cseval_scan::source& src, std::size_t begin,
                                         std::size_t end) {
  const std::string& text = src.text;
  const cseval_scan::range r(src, begin, end);
  cseval_scan::positions found;
  cseval_scan::scan_operator_positions(src, r, kOperations, found);
  for (const char c : kOperations) {
    if (found[c] == npos) continue;
    const std::size_t p = begin + found[c];
    if (cseval_scan::is_sign(c)) {
      if (p == begin) return {step::sign, p};
      if (kOperations.find(text[p - 1]) != npos) {
        // The sign belongs to the operand after it; the range still splits
        // at the nearest earlier occurrence that is a binary operator, so
        // that 1-2*-3 is 1-(2*(-3)).
        const std::size_t q = r.sign(c, p, true);
        if (q == npos) continue;
        return {step::binary, q};
      }
    }
    return {step::binary, p};
  }
  if (text[end - 1] == '(') throw_misplaced_bracket();
  const void* open = std::memchr(text.data() + begin, '(', end - begin);
  if (open == nullptr) return {step::leaf, 0};
  return {step::call, static_cast<std::size_t>(static_cast<const char*>(open) - text.data())};
}

// Hands a leaf's own text to the node class's leaf classification.
template <class Node, class Classify>
BOOST_NOINLINE void classify_range(Node& node, const std::string& text, std::size_t begin,
                                   std::size_t end, const Classify& classify) {
  const std::string leaf(text, begin, end - begin);
  classify(node, leaf);
}

// make_node() allocates a node in its initial state; classify(node, text)
// finishes a leaf.
template <class MakeNode, class Classify>
struct builder {
  MakeNode make_node;
  Classify classify;
};

template <class Node, class Builder>
void parse_range(Node& node, const cseval_scan::source& src, std::size_t begin, std::size_t end,
                 unsigned long depth, const Builder& build) {
  check_depth(depth);
  if (begin == end) throw_empty();
  cseval_scan::strip_enclosing_brackets(src, begin, end);
  if (begin == end) throw_empty();

  const split s = choose_split(src, begin, end);
  const std::string& text = src.text;
  switch (s.kind) {
    case step::leaf:
      classify_range(node, text, begin, end, build.classify);
      return;
    case step::sign:
      node.kind = kKindFunction;
      node.id.assign(1, text[begin]);
      check_depth(depth + 1);
      node.left = build.make_node();
      node.left->kind = kKindNumber;
      node.left->id = "0";
      node.right = build.make_node();
      parse_range(*node.right, src, begin + 1, end, depth + 1, build);
      return;
    case step::binary:
      node.kind = kKindFunction;
      node.id.assign(1, text[s.at]);
      node.left = build.make_node();
      parse_range(*node.left, src, begin, s.at, depth + 1, build);
      node.right = build.make_node();
      parse_range(*node.right, src, s.at + 1, end, depth + 1, build);
      return;
    case step::call: {
      node.kind = kKindFunction;
      node.id.assign(text, begin, s.at - begin);
      // The argument text: after the '(' and without the last character.
      const std::size_t first = s.at + 1;
      const std::size_t last = end - 1;
      const std::size_t comma = src.first_comma(first);
      node.left = build.make_node();
      if (comma >= last) {
        parse_range(*node.left, src, first, last, depth + 1, build);
        return;
      }
      parse_range(*node.left, src, first, comma, depth + 1, build);
      node.right = build.make_node();
      parse_range(*node.right, src, comma + 1, last, depth + 1, build);
      return;
    }
  }
}

// The body of the parsing constructors: `node` (in its initial state)
// becomes the root of the tree of `text`, `depth` levels below the top. On
// any failure the children already stored are released before the exception
// leaves.
template <class Node, class MakeNode, class Classify>
BOOST_NOINLINE void parse_text(Node& node, const std::string& text, unsigned long depth,
                               MakeNode make_node, Classify classify) {
  check_depth(depth);
  try {
    const cseval_scan::source src(text, kOperations);
    parse_range(node, src, 0, text.size(), depth,
                builder<MakeNode, Classify>{make_node, classify});
  } catch (...) {
    cseval_tree::release_children(node);
    throw;
  }
}

}  // namespace cseval_parse
