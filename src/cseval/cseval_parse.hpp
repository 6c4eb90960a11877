#pragma once

#include <cstddef>
#include <cstdint>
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

// A set of operator characters, one bit per position in kOperations.
using operator_set = std::uint16_t;

inline bool is_sign(char c) { return c == '+' || c == '-'; }

enum class step : unsigned char { leaf, sign, binary, call };

struct split {
  step kind;
  std::size_t at;  // the operator, or the first '(' of a call
  // Operator characters without a position in the left and right piece:
  // those without one here (bracket depths carry over into the pieces of a
  // split), and the splitting character itself right of its rightmost
  // occurrence. Signs are never included: their positions depend on the
  // neighbouring signs.
  operator_set absent_left;
  operator_set absent_right;
};

// A sign at p directly after an operator character belongs to the operand
// that follows it; the range still splits at the nearest earlier occurrence of
// the same character that is a binary operator (outside brackets, not first,
// not after an operator character, not an exponent sign), so that 1-2*-3 is
// 1-(2*(-3)). npos when there is none.
inline std::size_t earlier_binary_occurrence(const cseval_scan::source& src, std::size_t begin,
                                             std::size_t p, char c) {
  const std::string& text = src.text;
  long depth = 0;  // brackets in [j, p); p itself is at depth 0
  for (std::size_t j = p; j-- > begin + 1;) {
    const char t = text[j];
    if (t == ')') {
      const std::size_t open = src.partner(j);
      if (depth >= 0 && open != npos && open >= begin && open < j) {
        j = open;  // a balanced group: nothing inside is at depth 0
        continue;
      }
      if (depth >= 0) return npos;  // nothing further left is at depth 0
      ++depth;
    } else if (t == '(') {
      --depth;
    } else if (depth == 0 && t == c && kOperations.find(text[j - 1]) == npos &&
               !cseval_scan::is_exponent_sign(text, begin, j)) {
      return j;
    }
  }
  return npos;
}

// Chooses how the non-empty, stripped range [begin, end) is parsed: the
// loosest operator character with a usable position splits it; otherwise it
// is a call or a leaf.
BOOST_NOINLINE inline split choose_split(const cseval_scan::source& src, std::size_t begin,
                                         std::size_t end, operator_set absent) {
  const std::string& text = src.text;
  bool known_absent[256] = {};
  for (std::size_t k = 0; k < kOperations.size(); ++k) {
    if (absent & (1u << k)) known_absent[static_cast<unsigned char>(kOperations[k])] = true;
  }
  cseval_scan::positions found;
  cseval_scan::scan_operator_positions(src, begin, end, kOperations, known_absent, found);

  operator_set unplaced = 0;
  for (std::size_t k = 0; k < kOperations.size(); ++k) {
    if (!is_sign(kOperations[k]) && found[kOperations[k]] == npos) unplaced |= 1u << k;
  }
  for (std::size_t k = 0; k < kOperations.size(); ++k) {
    const char c = kOperations[k];
    if (found[c] == npos) continue;
    const std::size_t p = begin + found[c];
    if (is_sign(c)) {
      if (p == begin) return {step::sign, p, unplaced, unplaced};
      if (kOperations.find(text[p - 1]) != npos) {
        const std::size_t q = earlier_binary_occurrence(src, begin, p, c);
        if (q == npos) continue;
        return {step::binary, q, unplaced, unplaced};
      }
      return {step::binary, p, unplaced, unplaced};
    }
    return {step::binary, p, unplaced, static_cast<operator_set>(unplaced | (1u << k))};
  }
  if (text[end - 1] == '(') throw_misplaced_bracket();
  const void* open = std::memchr(text.data() + begin, '(', end - begin);
  if (open == nullptr) return {step::leaf, 0, 0, 0};
  return {step::call, static_cast<std::size_t>(static_cast<const char*>(open) - text.data()), 0,
          0};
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
                 unsigned long depth, operator_set absent, const Builder& build) {
  check_depth(depth);
  if (begin == end) throw_empty();
  const std::size_t whole_end = end;
  cseval_scan::strip_enclosing_brackets(src, begin, end);
  if (begin == end) throw_empty();
  if (end != whole_end) absent = 0;  // depths inside the stripped group differ

  const split s = choose_split(src, begin, end, absent);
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
      parse_range(*node.right, src, begin + 1, end, depth + 1, s.absent_right, build);
      return;
    case step::binary:
      node.kind = kKindFunction;
      node.id.assign(1, text[s.at]);
      node.left = build.make_node();
      parse_range(*node.left, src, begin, s.at, depth + 1, s.absent_left, build);
      node.right = build.make_node();
      parse_range(*node.right, src, s.at + 1, end, depth + 1, s.absent_right, build);
      return;
    case step::call: {
      node.kind = kKindFunction;
      node.id.assign(text, begin, s.at - begin);
      // The argument text: after the '(' and without the last character.
      const std::size_t first = s.at + 1;
      const std::size_t last = end - 1;
      const std::size_t comma = src.first_at_or_after(',', first);
      node.left = build.make_node();
      if (comma >= last) {
        parse_range(*node.left, src, first, last, depth + 1, 0, build);
        return;
      }
      parse_range(*node.left, src, first, comma, depth + 1, 0, build);
      node.right = build.make_node();
      parse_range(*node.right, src, comma + 1, last, depth + 1, 0, build);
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
    const cseval_scan::source src(text);
    parse_range(node, src, 0, text.size(), depth, 0,
                builder<MakeNode, Classify>{make_node, classify});
  } catch (...) {
    cseval_tree::release_children(node);
    throw;
  }
}

}  // namespace cseval_parse
