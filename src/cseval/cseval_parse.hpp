#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include <boost/config.hpp>
#include <boost/format.hpp>

#include "core/limits.hpp"
#include "cseval/cseval_lexical.hpp"
#include "cseval/cseval_scanner.hpp"
#include "cseval/cseval_tree.hpp"

// The parsing algorithm, written once for both node classes. A node's
// constructor hands over its working text; children are built through the
// node class's own factories (its constructors are private).
//
// The constructor frame recurses once per tree level, so everything bulky
// (scan tables, matches, messages, number reading) lives in out-of-line
// helpers that have returned before a child is built.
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
      (boost::format("The expression is nested too deeply: its depth exceeds the allowed maximum %s") %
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

// A sign at p directly after an operator character belongs to the operand
// that follows it; the text still splits at the nearest earlier occurrence of
// the same character that is a binary operator (outside brackets, not at 0,
// not after an operator character, not an exponent sign), so that
// 1-2*-3 is 1-(2*(-3)). npos when there is none.
inline std::size_t earlier_binary_occurrence(const std::string& text, char c, std::size_t p) {
  long depth = 0;  // brackets between j and p; p itself is at depth 0
  for (std::size_t j = p; j-- > 1;) {
    const char t = text[j];
    if (t == '(') {
      --depth;
    } else if (t == ')') {
      ++depth;
    } else if (depth == 0 && t == c && kOperations.find(text[j - 1]) == npos &&
               !cseval_scan::is_exponent_sign(text, j)) {
      return j;
    }
  }
  return npos;
}

// Chooses how a non-empty, stripped text is parsed: the loosest operator
// character with a usable position splits it; otherwise it is a call or a
// leaf.
BOOST_NOINLINE inline split choose_split(const std::string& text) {
  cseval_scan::positions found;
  cseval_scan::scan_operator_positions(text, kOperations, found);
  for (const char c : kOperations) {
    const std::size_t p = found[c];
    if (p == npos) continue;
    if (c == '+' || c == '-') {
      if (p == 0) return {step::sign, 0};
      if (kOperations.find(text[p - 1]) != npos) {
        const std::size_t q = earlier_binary_occurrence(text, c, p);
        if (q == npos) continue;
        return {step::binary, q};
      }
    }
    return {step::binary, p};
  }
  if (text.back() == '(') throw_misplaced_bracket();
  const std::size_t open = text.find('(');
  if (open == npos) return {step::leaf, 0};
  return {step::call, open};
}

// Parses `text` (the node's own working text, consumed) into `node`.
// make_child(text, depth) allocates a parsed child; make_zero() allocates the
// number node 0 of a leading sign; classify(node, text) finishes a leaf.
// Before each child is built the text is cut into its pieces and moved on, so
// a frame never holds a full copy of its text while its children recurse.
template <class Node, class MakeChild, class MakeZero, class Classify>
void parse_into(Node& node, std::string& text, unsigned long depth, MakeChild make_child,
                MakeZero make_zero, Classify classify) {
  if (text.empty()) throw_empty();
  cseval_scan::strip_enclosing_brackets(text);
  if (text.empty()) throw_empty();

  const split s = choose_split(text);
  switch (s.kind) {
    case step::leaf:
      classify(node, text);
      return;
    case step::sign:
      node.kind = kKindFunction;
      node.id.assign(1, text[0]);
      check_depth(depth + 1);
      node.left = make_zero();
      text.erase(0, 1);
      node.right = make_child(std::move(text), depth + 1);
      return;
    case step::binary: {
      node.kind = kKindFunction;
      node.id.assign(1, text[s.at]);
      std::string right = text.substr(s.at + 1);
      text.resize(s.at);
      node.left = make_child(std::move(text), depth + 1);
      node.right = make_child(std::move(right), depth + 1);
      return;
    }
    case step::call: {
      node.kind = kKindFunction;
      node.id.assign(text, 0, s.at);
      // The argument text: after the '(' and without the last character.
      text.pop_back();
      text.erase(0, s.at + 1);
      const std::size_t comma = text.find(',');
      if (comma == npos) {
        node.left = make_child(std::move(text), depth + 1);
        return;
      }
      std::string right = text.substr(comma + 1);
      text.resize(comma);
      node.left = make_child(std::move(text), depth + 1);
      node.right = make_child(std::move(right), depth + 1);
      return;
    }
  }
}

// The body of a parsing constructor: on any failure the children already
// stored are released before the exception leaves.
template <class Node, class MakeChild, class MakeZero, class Classify>
void parse(Node& node, std::string& text, unsigned long depth, MakeChild make_child,
           MakeZero make_zero, Classify classify) {
  check_depth(depth);
  try {
    parse_into(node, text, depth, make_child, make_zero, classify);
  } catch (...) {
    cseval_tree::release_children(node);
    throw;
  }
}

}  // namespace cseval_parse
