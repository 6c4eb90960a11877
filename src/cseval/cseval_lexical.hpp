#pragma once

#include <regex>
#include <string>

#include "cseval/cseval_pi.hpp"

// Node kinds, shared by both node class templates.
inline constexpr char kKindNumber = 'n';
inline constexpr char kKindVariable = 'v';
inline constexpr char kKindFunction = 'f';
inline constexpr char kKindEmpty = 'e';

// The lexical vocabulary of the expression language. Built once at load,
// read-only afterwards; the definition order is the construction order.
// Inline, so that every translation unit of the module shares one copy
// instead of compiling its own regular expressions at import. No static
// initialiser reads them.

// Kept as the reference definition of a numeric literal. Literals are decided
// by is_number_literal, which accepts exactly the same texts without the
// per-character recursion of std::regex_match (that overflows the stack on
// literals of some ten thousand digits).
inline const std::regex kIsNumberRegex(
    "^([+-]?(?:[[:d:]]+\\.?|[[:d:]]*\\.[[:d:]]+))(?:[Ee][+-]?[[:d:]]+)?$",
    std::regex_constants::ECMAScript);

inline const std::string kNumberSymbols = "+-0123456789.eE";

// Lowest priority first.
inline const std::string kOperations = "|&=><+-*/^";

inline const std::string kOperationsWithParentheses = "()|&=><+-*/^";

inline const std::string kForbiddenStartVariableSymbols = ".0123456789";

inline const std::regex kWrongVariableRegex(
    "[\\(\\)\\[\\]\\{\\}~!@#\\$%\\\\\\?,;`'\\\"\\|&=><\\+\\*/\\^-]",
    std::regex_constants::ECMAScript);
