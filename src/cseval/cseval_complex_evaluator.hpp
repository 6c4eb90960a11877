/*
 * Defines evaluation for the complex node class: the operator table, the function table and three
 * calculate overloads. The T overload hands the tree and both tables to the shared walk in
 * cseval_evaluation_walk.hpp. The string and double overloads turn each value into T with
 * read_values and then call the T overload.
 */
#pragma once

#include "cseval/cseval_complex.hpp"
#include "cseval/cseval_evaluation_walk.hpp"
#include "cseval/cseval_number_reading.hpp"

// No '>', '<' and sign: complex values have no order.
template <class T>
const std::map<std::string, typename cseval_complex<T>::FunctionTwoArgs> cseval_complex<T>::functionsTwoArgs = {
    {"|", &cseval_complex<T>::_or},  {"&", &cseval_complex<T>::_and},     {"=", &cseval_complex<T>::_eq},
    {"+", &cseval_complex<T>::_add}, {"-", &cseval_complex<T>::_sub},     {"/", &cseval_complex<T>::_truediv},
    {"*", &cseval_complex<T>::_mul}, {"^", &cseval_complex<T>::_pow},
};

// Every name here also has a rule in functionsTwoArgsDLeft, so each function that can be evaluated
// can also be differentiated.
template <class T>
const std::map<std::string, typename cseval_complex<T>::FunctionOneArg> cseval_complex<T>::functionsOneArg = {
    {"sin", &cseval_complex<T>::_sin},   {"asin", &cseval_complex<T>::_asin}, {"cos", &cseval_complex<T>::_cos},
    {"acos", &cseval_complex<T>::_acos}, {"tan", &cseval_complex<T>::_tan},   {"atan", &cseval_complex<T>::_atan},
    {"log", &cseval_complex<T>::_log},   {"sqrt", &cseval_complex<T>::_sqrt}, {"exp", &cseval_complex<T>::_exp},
    {"abs", &cseval_complex<T>::_abs},
};

// The tables are parameters, so a caller may evaluate with fewer or other functions than the
// static tables hold.
template <class T>
T cseval_complex<T>::calculate(const std::map<std::string, T>& variables_to_values,
                               const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
                               const std::map<std::string, FunctionOneArg>& functionsOneArg) const {
  return cseval_detail::evaluate(*this, variables_to_values, functionsTwoArgs, functionsOneArg);
}

// Each string value is read into T once per call, before the walk starts.
template <class T>
T cseval_complex<T>::calculate(const std::map<std::string, std::string>& variables_to_values,
                               const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
                               const std::map<std::string, FunctionOneArg>& functionsOneArg) const {
  return calculate(cseval_detail::read_values<T>(variables_to_values), functionsTwoArgs, functionsOneArg);
}

// Same path as the string overload, starting from double values.
template <class T>
T cseval_complex<T>::calculate(const std::map<std::string, double>& variables_to_values,
                               const std::map<std::string, FunctionTwoArgs>& functionsTwoArgs,
                               const std::map<std::string, FunctionOneArg>& functionsOneArg) const {
  return calculate(cseval_detail::read_values<T>(variables_to_values), functionsTwoArgs, functionsOneArg);
}
