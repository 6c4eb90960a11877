#pragma once

// The expression engine: one node class per number kind, cseval<mp_real<N>>
// here and cseval_complex<mp_complex<N>> (cseval_complex.hpp), each declared
// in its header and defined by the role headers included at its end. The
// complex kind mirrors every real header with a cseval_complex_ one; helpers
// of both live in namespace cseval_detail.
//
// Parsing, text to tree (the constructor)
//   cseval_node_members.hpp      constructors, copy, destructor, forwards
//   cseval_tree_parsing.hpp      the one parsing algorithm, without recursion
//   cseval_scanner.hpp           bracket groups and operator positions
//                                (cseval_scan_source/_ranges/_signs.hpp)
//   cseval_leaf.hpp              a leaf: pi, imaginary unit, number or name
//   cseval_number_reading.hpp    every text-to-number step, values included
//                                (complex parts by MPFR, core/binary_conversion.hpp)
//   cseval_lexical.hpp           node kinds, operator characters, patterns;
//                                cseval_pi.hpp the digits of pi
//   cseval_whole_tree.hpp        copy, release, collect without recursion
//
// Evaluation (calculate)
//   cseval_evaluator.hpp         calculate and the tables functionsTwoArgs
//                                ("+", "^", ...) and functionsOneArg ("sin", ...)
//   cseval_evaluation_walk.hpp   the post-order walk both kinds share
//   cseval_operators.hpp         _add ... _pow, _sin ... _abs, ZERO and ONE;
//                                cseval_common_operators.hpp for both kinds
//   core/real_functions.hpp      exp, log, sqrt, sin ... atan and ^ of real
//                                values, by MPFR (core/decimal_conversion.hpp)
//   core/complex_functions.hpp   the same and abs of complex values, by MPC
//                                (core/binary_conversion.hpp); sin, cos, tan
//                                in complex_trigonometric_functions.hpp,
//                                asin, acos, atan in
//                                complex_inverse_functions.hpp, log in
//                                complex_logarithm.hpp, z^w in
//                                complex_power.hpp
//
// Differentiation (calculate_derivative)
//   cseval_differentiator.hpp    calculate_derivative and the rule tables
//                                functionsTwoArgsDLeft / DRight
//   cseval_derivative_walk.hpp   value and derivative in one post-order walk
//   cseval_rules.hpp             _one ... _sign_d; cseval_common_rules.hpp
//                                for the guarded rules both kinds share
//
// Where sin is: evaluated by cseval<T>::_sin (cseval_operators.hpp),
// registered as {"sin", &_sin} in functionsOneArg (cseval_evaluator.hpp),
// differentiated by _sin_d (cseval_rules.hpp), registered as {"sin", &_sin_d}
// in functionsTwoArgsDLeft (cseval_differentiator.hpp); for the complex kind
// the same names in the cseval_complex_ headers.
//
// Adding a function f, for each kind: declare _f and _f_d below; define _f in
// the operators header (calling MPFR or MPC through core/real_functions.hpp
// or core/complex_functions.hpp) and _f_d in the rules header; add "f" to
// functionsOneArg and to functionsTwoArgsDLeft. The parser needs nothing: a
// name before a bracket is a call, and the tables say which names exist.
// The module (src/module) reaches all of it through calculate and
// calculate_derivative, and the instantiations in cseval_instances.hpp.

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/numbers.hpp"
#include "cseval/cseval_lexical.hpp"
#include "cseval/cseval_whole_tree.hpp"

// One node of a real expression tree; the root stands for the whole
// expression. T is mp_real<N>.
template <class T>
class cseval {
 public:
  using FunctionTwoArgs = T (*)(T, T);
  using FunctionOneArg = T (*)(T);

  char kind;
  std::string id;
  T value;
  cseval* left;
  cseval* right;

  // Expression tree and parser
  explicit cseval(std::string expression);
  cseval(const cseval& other);
  cseval& operator=(const cseval&) = delete;
  ~cseval();

  bool isThereSymbolsOutsideParentheses(const std::string& expression) const;
  std::unordered_map<char, unsigned long> operations_outside_parentheses(
      const std::string& expression, const std::string& operations) const;
  void collect_variables(std::unordered_set<std::string>* variables);

  // Operator functions
  static const T ZERO;
  static const T ONE;

  static T _or(T a, T b);
  static T _and(T a, T b);
  static T _eq(T a, T b);
  static T _gt(T a, T b);
  static T _lt(T a, T b);
  static T _add(T a, T b);
  static T _sub(T a, T b);
  static T _truediv(T a, T b);
  static T _mul(T a, T b);
  static T _pow(T a, T b);

  static T _sin(T a);
  static T _asin(T a);
  static T _cos(T a);
  static T _acos(T a);
  static T _tan(T a);
  static T _atan(T a);
  static T _log(T a);
  static T _sqrt(T a);
  static T _exp(T a);
  static T _sign(T a);
  static T _abs(T a);

  // Evaluator and operator tables
  T calculate(const std::map<std::string, T>& variables_to_values,
              const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
              const std::map<std::string, FunctionOneArg>& functionsOneArg) const;
  T calculate(const std::map<std::string, std::string>& variables_to_values,
              const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
              const std::map<std::string, FunctionOneArg>& functionsOneArg) const;
  T calculate(const std::map<std::string, double>& variables_to_values,
              const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
              const std::map<std::string, FunctionOneArg>& functionsOneArg) const;

  static const std::map<std::string, FunctionTwoArgs> functionsTwoArgs;
  static const std::map<std::string, FunctionOneArg> functionsOneArg;

  // Derivative rules: (left operand or function argument, right operand or ZERO)
  static T _one(T a, T b);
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
  static T _sign_d(T a, T b);

  // Differentiator and derivative tables
  T calculate_derivative(const std::string& variable,
                         const std::map<std::string, T>& variables_to_values,
                         const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
                         const std::map<std::string, FunctionOneArg>& functionsOneArg,
                         const std::map<std::string, FunctionTwoArgs>& functionsTwoArgsDLeft,
                         const std::map<std::string, FunctionTwoArgs>& functionsTwoArgsDRight) const;
  T calculate_derivative(const std::string& variable,
                         const std::map<std::string, std::string>& variables_to_values,
                         const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
                         const std::map<std::string, FunctionOneArg>& functionsOneArg,
                         const std::map<std::string, FunctionTwoArgs>& functionsTwoArgsDLeft,
                         const std::map<std::string, FunctionTwoArgs>& functionsTwoArgsDRight) const;

  static const std::map<std::string, FunctionTwoArgs> functionsTwoArgsDLeft;
  static const std::map<std::string, FunctionTwoArgs> functionsTwoArgsDRight;

 private:
  // A node in its initial, unclassified state, which the parser fills in.
  cseval();
  // A childless copy of one node, which the tree copy gives its children.
  cseval(const cseval& other, cseval_detail::fields_only);
};

#include "cseval/cseval_node_members.hpp"
#include "cseval/cseval_operators.hpp"
#include "cseval/cseval_evaluator.hpp"
#include "cseval/cseval_rules.hpp"
#include "cseval/cseval_differentiator.hpp"
