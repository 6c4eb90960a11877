/*
 * Declares the node class of a complex expression tree. The constructor parses text into nodes
 * linked by left and right. calculate walks that tree with the operator tables to give one value,
 * and calculate_derivative also uses the rule tables to give the derivative for one named
 * variable. The members are defined by the role headers included at the end, so those headers are
 * reached through this one. Every node carries the tree's imaginary-unit character, so each node
 * the parser or the copy creates can tell the unit apart from other leaf text.
 */
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "cseval/cseval.hpp"

// One node of a complex expression tree; the root stands for the whole
// expression. T is mp_complex<N>. Same model as cseval, plus the tree's
// imaginary-unit character; no '>', '<' and sign.
template <class T>
class cseval_complex {
 public:
  using FunctionTwoArgs = T (*)(T, T);
  using FunctionOneArg = T (*)(T);

  // Starts as kKindEmpty in every constructor except the copies, and is set when the parser
  // classifies the node.
  char kind;
  std::string id;
  T value;
  // Children owned by this node: the copy constructor duplicates them and the destructor releases
  // them; both are null in a new node.
  cseval_complex* left;
  cseval_complex* right;
  // A leaf whose whole text is this one character is the imaginary unit; every node of a tree
  // holds the same character.
  char imaginary_unit;

  // Expression tree and parser
  cseval_complex(std::string expression, char imaginary_unit);
  // Duplicates the whole tree below other, not just this node.
  cseval_complex(const cseval_complex& other);
  // Assignment is deleted because a member-wise copy of left and right would leave two nodes
  // owning the same children.
  cseval_complex& operator=(const cseval_complex&) = delete;
  ~cseval_complex();

  // Works on the text passed in, not on the node.
  bool isThereSymbolsOutsideParentheses(const std::string& expression) const;
  std::unordered_map<char, unsigned long> operations_outside_parentheses(
      const std::string& expression, const std::string& operations) const;
  // Adds the tree's variable names to the set; the set is not cleared first, so names from earlier
  // calls stay.
  void collect_variables(std::unordered_set<std::string>* variables);

  // Operator functions
  static const T ZERO;
  static const T ONE;

  // One function per entry of functionsTwoArgs; there is no _gt or _lt, because complex values
  // have no order.
  static T _or(T a, T b);
  static T _and(T a, T b);
  static T _eq(T a, T b);
  static T _add(T a, T b);
  static T _sub(T a, T b);
  static T _truediv(T a, T b);
  static T _mul(T a, T b);
  static T _pow(T a, T b);

  // One function per entry of functionsOneArg; there is no _sign.
  static T _sin(T a);
  static T _asin(T a);
  static T _cos(T a);
  static T _acos(T a);
  static T _tan(T a);
  static T _atan(T a);
  static T _log(T a);
  static T _sqrt(T a);
  static T _exp(T a);
  static T _abs(T a);

  // Evaluator and operator tables
  T calculate(const std::map<std::string, T>& variables_to_values,
              const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
              const std::map<std::string, FunctionOneArg>& functionsOneArg) const;
  // Converts every value with read_values, then evaluates as the T overload does.
  T calculate(const std::map<std::string, std::string>& variables_to_values,
              const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
              const std::map<std::string, FunctionOneArg>& functionsOneArg) const;
  T calculate(const std::map<std::string, double>& variables_to_values,
              const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
              const std::map<std::string, FunctionOneArg>& functionsOneArg) const;

  // Defined in cseval_complex_evaluator.hpp.
  static const std::map<std::string, FunctionTwoArgs> functionsTwoArgs;
  static const std::map<std::string, FunctionOneArg> functionsOneArg;

  // Derivative rules: (left operand or function argument, right operand or ZERO)
  static T _one(T a, T b);
  // There is no _sign_d, because the class has no sign function to differentiate.
  static T _m_one(T a, T b);
  static T _mul1(T a, T b);
  static T _mul2(T a, T b);
  static T _truediv1(T a, T b);
  static T _truediv2(T a, T b);
  static T _pow1(T a, T b);
  static T _pow2(T a, T b);
  static T _sin_d(T a, T b);
  static T _cos_d(T a, T b);
  static T _tan_d(T a, T b);
  static T _asin_d(T a, T b);
  static T _acos_d(T a, T b);
  static T _atan_d(T a, T b);
  static T _log_d(T a, T b);
  static T _sqrt_d(T a, T b);
  static T _exp_d(T a, T b);
  static T _abs_d(T a, T b);

  // Differentiator and derivative tables
  T calculate_derivative(const std::string& variable,
                         const std::map<std::string, T>& variables_to_values,
                         const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
                         const std::map<std::string, FunctionOneArg>& functionsOneArg,
                         const std::map<std::string, FunctionTwoArgs>& functionsTwoArgsDLeft,
                         const std::map<std::string, FunctionTwoArgs>& functionsTwoArgsDRight) const;
  // Converts every value with read_values, then differentiates as the T overload does.
  T calculate_derivative(const std::string& variable,
                         const std::map<std::string, std::string>& variables_to_values,
                         const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
                         const std::map<std::string, FunctionOneArg>& functionsOneArg,
                         const std::map<std::string, FunctionTwoArgs>& functionsTwoArgsDLeft,
                         const std::map<std::string, FunctionTwoArgs>& functionsTwoArgsDRight) const;

  // DLeft covers the left operand of a binary operator and the argument of a function; DRight has
  // only binary operators, since a call has no right operand.
  static const std::map<std::string, FunctionTwoArgs> functionsTwoArgsDLeft;
  static const std::map<std::string, FunctionTwoArgs> functionsTwoArgsDRight;

 private:
  // A node in its initial, unclassified state, which the parser fills in.
  explicit cseval_complex(char imaginary_unit);
  // A childless copy of one node, which the tree copy gives its children.
  cseval_complex(const cseval_complex& other, cseval_detail::fields_only);
};

#include "cseval/cseval_complex_node_members.hpp"
#include "cseval/cseval_complex_operators.hpp"
#include "cseval/cseval_complex_evaluator.hpp"
#include "cseval/cseval_complex_rules.hpp"
#include "cseval/cseval_complex_differentiator.hpp"
