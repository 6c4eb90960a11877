/*
 * Supplies cseval's default chain-rule tables and the calculate_derivative entry points, which
 * hand the tree to the combined value-and-derivative walk. Each rule takes the operands' values
 * and returns the partial derivative by one operand; the walk multiplies it by that operand's
 * derivative and sums the terms.
 */
#pragma once

#include "cseval/cseval.hpp"
#include "cseval/cseval_derivative_walk.hpp"
#include "cseval/cseval_number_reading.hpp"

// Partial derivatives by the left operand, also used for one-operand functions, which are called
// as (value, ZERO). The comparison and logical operators have no entry, so differentiating through
// them raises the walk's missing-function error.
template <class T>
const std::map<std::string, typename cseval<T>::FunctionTwoArgs> cseval<T>::functionsTwoArgsDLeft = {
    {"+", &cseval<T>::_one},       {"-", &cseval<T>::_one},       {"*", &cseval<T>::_mul1},
    {"/", &cseval<T>::_truediv1},  {"^", &cseval<T>::_pow1},      {"sin", &cseval<T>::_sin_d},
    {"asin", &cseval<T>::_asin_d}, {"cos", &cseval<T>::_cos_d},   {"acos", &cseval<T>::_acos_d},
    {"tan", &cseval<T>::_tan_d},   {"atan", &cseval<T>::_atan_d}, {"log", &cseval<T>::_log_d},
    {"sqrt", &cseval<T>::_sqrt_d}, {"exp", &cseval<T>::_exp_d},   {"sign", &cseval<T>::_sign_d},
    {"abs", &cseval<T>::_abs_d},
};

// Only binary operators appear here, and a two-operand node needs its name in both tables. The
// walk recognises the "^" rule by its address and skips it when the exponent's derivative is zero,
// so a different function here would lose that skip and give NaN for a base <= 0.
template <class T>
const std::map<std::string, typename cseval<T>::FunctionTwoArgs> cseval<T>::functionsTwoArgsDRight = {
    {"+", &cseval<T>::_one},      {"-", &cseval<T>::_m_one}, {"*", &cseval<T>::_mul2},
    {"/", &cseval<T>::_truediv2}, {"^", &cseval<T>::_pow2},
};

template <class T>
T cseval<T>::calculate_derivative(const std::string& variable, const std::map<std::string, T>& variables_to_values,
                                  const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
                                  const std::map<std::string, FunctionOneArg>& functionsOneArg,
                                  const std::map<std::string, FunctionTwoArgs>& functionsTwoArgsDLeft,
                                  const std::map<std::string, FunctionTwoArgs>& functionsTwoArgsDRight) const {
  return cseval_detail::differentiate(*this, variable, variables_to_values, functionsTwoArgs, functionsOneArg,
                                      functionsTwoArgsDLeft, functionsTwoArgsDRight);
}

template <class T>
T cseval<T>::calculate_derivative(const std::string& variable,
                                  const std::map<std::string, std::string>& variables_to_values,
                                  const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
                                  const std::map<std::string, FunctionOneArg>& functionsOneArg,
                                  const std::map<std::string, FunctionTwoArgs>& functionsTwoArgsDLeft,
                                  const std::map<std::string, FunctionTwoArgs>& functionsTwoArgsDRight) const {
  // Every text is read to T before the walk starts, so a value that fails to read is reported
  // ahead of any error in the tree.
  return calculate_derivative(variable, cseval_detail::read_values<T>(variables_to_values), functionsTwoArgs,
                              functionsOneArg, functionsTwoArgsDLeft, functionsTwoArgsDRight);
}
