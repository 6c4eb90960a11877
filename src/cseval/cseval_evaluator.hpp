/*
 * Supplies cseval's default evaluation tables and the calculate overloads; the string- and
 * double-keyed ones convert the values to T and forward to the T-keyed one, which runs the
 * heap-based post-order walk over the tree rooted at this node.
 */
#pragma once

#include "cseval/cseval.hpp"
#include "cseval/cseval_evaluation_walk.hpp"
#include "cseval/cseval_number_reading.hpp"

// Looked up only for nodes with two operands; with these tables a "-" node with one operand finds
// no entry in functionsOneArg and raises the missing-function error.
template <class T>
const std::map<std::string, typename cseval<T>::FunctionTwoArgs> cseval<T>::functionsTwoArgs = {
    {"|", &cseval<T>::_or},  {"&", &cseval<T>::_and}, {"=", &cseval<T>::_eq},      {">", &cseval<T>::_gt},
    {"<", &cseval<T>::_lt},  {"+", &cseval<T>::_add}, {"-", &cseval<T>::_sub},     {"/", &cseval<T>::_truediv},
    {"*", &cseval<T>::_mul}, {"^", &cseval<T>::_pow},
};

// Looked up for function nodes with a single operand; the result replaces that operand's value on
// the walk's stack.
template <class T>
const std::map<std::string, typename cseval<T>::FunctionOneArg> cseval<T>::functionsOneArg = {
    {"sin", &cseval<T>::_sin},   {"asin", &cseval<T>::_asin}, {"cos", &cseval<T>::_cos},
    {"acos", &cseval<T>::_acos}, {"tan", &cseval<T>::_tan},   {"atan", &cseval<T>::_atan},
    {"log", &cseval<T>::_log},   {"sqrt", &cseval<T>::_sqrt}, {"exp", &cseval<T>::_exp},
    {"sign", &cseval<T>::_sign}, {"abs", &cseval<T>::_abs},
};

template <class T>
T cseval<T>::calculate(const std::map<std::string, T>& variables_to_values,
                       const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
                       const std::map<std::string, FunctionOneArg>& functionsOneArg) const {
  return cseval_detail::evaluate(*this, variables_to_values, functionsTwoArgs, functionsOneArg);
}

template <class T>
T cseval<T>::calculate(const std::map<std::string, std::string>& variables_to_values,
                       const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
                       const std::map<std::string, FunctionOneArg>& functionsOneArg) const {
  // All texts are read before the walk, so an unreadable value is reported ahead of any error in
  // the tree.
  return calculate(cseval_detail::read_values<T>(variables_to_values), functionsTwoArgs, functionsOneArg);
}

template <class T>
T cseval<T>::calculate(const std::map<std::string, double>& variables_to_values,
                       const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
                       const std::map<std::string, FunctionOneArg>& functionsOneArg) const {
  return calculate(cseval_detail::read_values<T>(variables_to_values), functionsTwoArgs, functionsOneArg);
}
