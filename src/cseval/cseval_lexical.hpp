#pragma once

#include <regex>
#include <string>

#include "cseval/cseval_pi.hpp"

// Node kinds, shared by both node class templates.
constexpr char kKindNumber = 'n';
constexpr char kKindVariable = 'v';
constexpr char kKindFunction = 'f';
constexpr char kKindEmpty = 'e';

// The lexical vocabulary of the expression language. Built once at load,
// read-only afterwards; the definition order is the construction order.

// Kept as the reference definition of a numeric literal. Literals are decided
// by is_number_literal, which accepts exactly the same texts without the
// per-character recursion of std::regex_match (that overflows the stack on
// literals of some ten thousand digits).
const std::regex kIsNumberRegex(
    "^([+-]?(?:[[:d:]]+\\.?|[[:d:]]*\\.[[:d:]]+))(?:[Ee][+-]?[[:d:]]+)?$",
    std::regex_constants::ECMAScript);

const std::string kNumberSymbols = "+-0123456789.eE";

// Lowest priority first.
const std::string kOperations = "|&=><+-*/^";

const std::string kOperationsWithParentheses = "()|&=><+-*/^";

const std::string kForbiddenStartVariableSymbols = ".0123456789";

const std::regex kWrongVariableRegex(
    "[\\(\\)\\[\\]\\{\\}~!@#\\$%\\\\\\?,;`'\\\"\\|&=><\\+\\*/\\^-]",
    std::regex_constants::ECMAScript);
