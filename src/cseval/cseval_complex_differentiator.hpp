/*
 * Defines differentiation for the complex node class: two rule tables, keyed like the operator
 * tables, and two calculate_derivative overloads. The T overload hands the tree, the variable and
 * all four tables to the shared walk in cseval_derivative_walk.hpp. The string overload converts
 * its values first.
 */
#pragma once

#include "cseval/cseval_complex.hpp"
#include "cseval/cseval_derivative_walk.hpp"
#include "cseval/cseval_number_reading.hpp"

// No sign; the abs rule always raises.
template <class T>
const std::map<std::string, typename cseval_complex<T>::FunctionTwoArgs> cseval_complex<T>::functionsTwoArgsDLeft = {
    {"+", &cseval_complex<T>::_one},       {"-", &cseval_complex<T>::_one},       {"*", &cseval_complex<T>::_mul1},
    {"/", &cseval_complex<T>::_truediv1},  {"^", &cseval_complex<T>::_pow1},      {"sin", &cseval_complex<T>::_sin_d},
    {"asin", &cseval_complex<T>::_asin_d}, {"cos", &cseval_complex<T>::_cos_d},   {"acos", &cseval_complex<T>::_acos_d},
    {"tan", &cseval_complex<T>::_tan_d},   {"atan", &cseval_complex<T>::_atan_d}, {"log", &cseval_complex<T>::_log_d},
    {"sqrt", &cseval_complex<T>::_sqrt_d}, {"exp", &cseval_complex<T>::_exp_d},   {"abs", &cseval_complex<T>::_abs_d},
};

// Only the five arithmetic operators have a right-operand rule; the logical operators |, & and =
// have a rule in neither table.
template <class T>
const std::map<std::string, typename cseval_complex<T>::FunctionTwoArgs> cseval_complex<T>::functionsTwoArgsDRight = {
    {"+", &cseval_complex<T>::_one},      {"-", &cseval_complex<T>::_m_one}, {"*", &cseval_complex<T>::_mul2},
    {"/", &cseval_complex<T>::_truediv2}, {"^", &cseval_complex<T>::_pow2},
};

// The four tables arrive as arguments, so a caller may pass the static ones or tables of its own.
template <class T>
T cseval_complex<T>::calculate_derivative(
    const std::string& variable, const std::map<std::string, T>& variables_to_values,
    const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
    const std::map<std::string, FunctionOneArg>& functionsOneArg,
    const std::map<std::string, FunctionTwoArgs>& functionsTwoArgsDLeft,
    const std::map<std::string, FunctionTwoArgs>& functionsTwoArgsDRight) const {
  // The node itself is passed as the root; neither the tree nor the value map is changed, as the
  // method is const.
  return cseval_detail::differentiate(*this, variable, variables_to_values, functionsTwoArgs, functionsOneArg,
                                      functionsTwoArgsDLeft, functionsTwoArgsDRight);
}

template <class T>
T cseval_complex<T>::calculate_derivative(
    const std::string& variable, const std::map<std::string, std::string>& variables_to_values,
    const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
    const std::map<std::string, FunctionOneArg>& functionsOneArg,
    const std::map<std::string, FunctionTwoArgs>& functionsTwoArgsDLeft,
    const std::map<std::string, FunctionTwoArgs>& functionsTwoArgsDRight) const {
  // The map is converted once per call into a temporary map of T, which lives only until the T
  // overload returns.
  return calculate_derivative(variable, cseval_detail::read_values<T>(variables_to_values), functionsTwoArgs,
                              functionsOneArg, functionsTwoArgsDLeft, functionsTwoArgsDRight);
}
