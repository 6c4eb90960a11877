/*
 * Tests deep copies of parsed trees and the collection of variable names. nodes_of lists nodes in
 * preorder, so two trees of equal shape line up index by index. variables_of passes a set,
 * possibly already filled, to collect_variables. The tests check that copies share no node,
 * outlive their source, keep a null right child and the imaginary unit, and that collection adds
 * names without clearing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "test_parser_support.hpp"

namespace {

template <class Node>
std::vector<const Node*> nodes_of(const Node& root) {
  std::vector<const Node*> all;
  std::vector<const Node*> pending = {&root};
  while (!pending.empty()) {
    const Node* node = pending.back();
    pending.pop_back();
    all.push_back(node);
    // Right is pushed before left, so left is popped first: preorder.
    if (node->right != nullptr) pending.push_back(node->right);
    if (node->left != nullptr) pending.push_back(node->left);
  }
  return all;
}

// `names` is taken by value, so the seed is copied, filled and returned.
template <class Node>
std::unordered_set<std::string> variables_of(Node& root,
                                             std::unordered_set<std::string> names = {}) {
  root.collect_variables(&names);
  return names;
}

}  // namespace

TEST(TreeCopy, SingleNodes) {
  for (const char* text : {"2.5", "pi", "x"}) {
    const Real source(text);
    const Real copy(source);
    EXPECT_EQ(copy.kind, source.kind) << text;
    EXPECT_EQ(copy.id, source.id);
    EXPECT_EQ(copy.value, source.value);
    EXPECT_EQ(copy.left, nullptr);
    EXPECT_EQ(copy.right, nullptr);
  }
}

// Same shape, kinds, ids and values node by node, and no node shared; the
// copy stays intact when its source goes first.
TEST(TreeCopy, DeepAndIndependent) {
  // Held in a unique_ptr so that the source can be destroyed before the copy is read.
  auto source = std::make_unique<Real>("2*x+sin(y)-f(a,-1.5e3)^pi");
  const Real copy(*source);
  const auto from = nodes_of(*source);
  const auto to = nodes_of(copy);
  ASSERT_EQ(from.size(), to.size());
  for (std::size_t k = 0; k < from.size(); ++k) {
    // Distinct addresses at matching positions show that no node is shared.
    EXPECT_NE(from[k], to[k]);
    EXPECT_EQ(from[k]->kind, to[k]->kind);
    EXPECT_EQ(from[k]->id, to[k]->id);
    EXPECT_EQ(from[k]->value, to[k]->value);
    EXPECT_EQ(from[k]->left == nullptr, to[k]->left == nullptr);
    EXPECT_EQ(from[k]->right == nullptr, to[k]->right == nullptr);
  }
  const std::string shape = tree_text(*source);
  source.reset();
  EXPECT_EQ(tree_text(copy), shape);
  // The "-1.5e3" argument becomes "- (0, 1.5e3)", which is a leading sign with the zero added.
  EXPECT_EQ(tree_text(copy), "+ (* (2, x), - (sin (y), ^ (f (a, - (0, 1.5e3)), pi)))");
}

TEST(TreeCopy, OneArgumentCallKeepsItsNullRight) {
  // A one-argument call has only a left child, and the copy must not create a right one.
  const Real copy{Real("sin(x)")};
  ASSERT_NE(copy.left, nullptr);
  EXPECT_EQ(copy.right, nullptr);
}

TEST(TreeCopy, ComplexKeepsTheUnitEverywhere) {
  auto source = std::make_unique<Complex>("2*j-sin(x)", 'j');
  const Complex copy(*source);
  source.reset();
  for (const Complex* node : nodes_of(copy)) EXPECT_EQ(node->imaginary_unit, 'j') << node->id;
  // copy.left is the '*' node, and its right child is the 'j' leaf.
  const Complex* unit = copy.left->right;
  EXPECT_EQ(unit->id, "j");
  EXPECT_EQ(unit->kind, kKindNumber);
  EXPECT_EQ(unit->value.real(), 0);
  EXPECT_EQ(unit->value.imag(), 1);
}

TEST(TreeVariables, Collected) {
  // Repeats count once; numbers, pi and function names are not collected.
  Real repeated("x*x+x");
  EXPECT_EQ(variables_of(repeated), (std::unordered_set<std::string>{"x"}));
  Real constants("sin(x)+pi+2");
  EXPECT_EQ(variables_of(constants), (std::unordered_set<std::string>{"x"}));
  Real call("f(a,b)");
  EXPECT_EQ(variables_of(call), (std::unordered_set<std::string>{"a", "b"}));
  Real negated("-y");
  EXPECT_EQ(variables_of(negated), (std::unordered_set<std::string>{"y"}));
  // Under unit 'i', "i" is not collected but "j" is.
  Complex complex("i*z+j", 'i');
  EXPECT_EQ(variables_of(complex), (std::unordered_set<std::string>{"z", "j"}));
}

TEST(TreeVariables, AddsToWhatIsThere) {
  Real numbers("1+2");
  // The seed survives, and numbers add nothing to it.
  EXPECT_EQ(variables_of(numbers, {"kept"}), (std::unordered_set<std::string>{"kept"}));
  Real names("a-b");
  EXPECT_EQ(variables_of(names, {"a", "kept"}), (std::unordered_set<std::string>{"a", "b", "kept"}));
}
