#pragma once

#include <regex>
#include <stdexcept>
#include <string>

#include <boost/config.hpp>
#include <boost/format.hpp>

#include "core/shown_text.hpp"
#include "cseval/cseval_lexical.hpp"
#include "cseval/cseval_number_reading.hpp"
#include "cseval/cseval_pi.hpp"

// Classification of a text without operator and call: pi, the bare imaginary
// unit, a numeric literal or a variable name. Written once for both node
// classes; only complex nodes know an imaginary unit. Pi and a literal are
// read as a value text is (read_value).
namespace cseval_detail {

[[noreturn]] BOOST_NOINLINE inline void throw_unknown_number(const std::string& text) {
  throw std::invalid_argument((boost::format("Unknown number value: %s") % text).str());
}

[[noreturn]] BOOST_NOINLINE inline void throw_forbidden_start(const std::string& text) {
  throw std::invalid_argument(
      (boost::format("Variable name '%s' starts with the forbidden character '%s', a variable "
                     "name cannot begin with a number or a point") %
       shown_text(text) % std::string(1, text[0]))
          .str());
}

// Every forbidden character of the name, left to right, once per occurrence.
// The iterator resumes after each one-character match, so the walk is linear.
inline std::string forbidden_characters(const std::string& text) {
  std::string list;
  for (std::sregex_iterator it(text.begin(), text.end(), kWrongVariableRegex), end; it != end;
       ++it) {
    if (!list.empty()) list += ", ";
    list += it->str();
  }
  return list;
}

template <class Node>
void classify_leaf(Node& node, const std::string& text, bool is_imaginary_unit) {
  if (text == "pi") {
    node.kind = kKindNumber;
    node.id = "pi";
    node.value = read_value<decltype(node.value)>(kPiDigits);
    return;
  }
  if constexpr (quarnel_numbers::is_complex_v<decltype(node.value)>) {
    if (is_imaginary_unit) {
      node.kind = kKindNumber;
      node.id = text;
      node.value = read_complex<decltype(node.value)>("0.0", "1.0");
      return;
    }
  }
  if (is_number_literal(text)) {
    node.kind = kKindNumber;
    node.id = text;
    try {
      node.value = read_value<decltype(node.value)>(text);
    } catch (...) {
      throw_unknown_number(text);
    }
    return;
  }
  if (kForbiddenStartVariableSymbols.find(text[0]) != std::string::npos) {
    throw_forbidden_start(text);
  }
  const std::string forbidden = forbidden_characters(text);
  if (!forbidden.empty()) {
    throw std::invalid_argument(
        (boost::format("Variable name '%s' contains forbidden characters: %s") % shown_text(text) % forbidden)
            .str());
  }
  node.kind = kKindVariable;
  node.id = text;
}

}  // namespace cseval_detail
