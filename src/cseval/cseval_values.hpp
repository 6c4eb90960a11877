#pragma once

// Reading texts and doubles into numbers of a tree's own type, for both
// number kinds: the caller's variable values, the literals of an expression
// and mp_real_24 all read a text through read_value. Every entry of a value
// map is read, in key order, before a tree is walked; the library's reader
// decides what is readable and its error passes through unchanged.

#include <map>
#include <stdexcept>
#include <string>

#include <boost/config.hpp>
#include <boost/format.hpp>
#include <boost/multiprecision/number.hpp>

#include "cseval/cseval_binary_reading.hpp"
#include "cseval/cseval_decimal_reading.hpp"

namespace cseval_values {

// The library reads a text only up to its first NUL, so "5\0junk" would be
// taken for 5. Such a text is refused like any unreadable one, with the NUL
// shown as \0 so that the message survives C string handling.
[[noreturn]] BOOST_NOINLINE inline void throw_embedded_nul(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    if (c == '\0') {
      shown += "\\0";
    } else {
      shown += c;
    }
  }
  throw std::runtime_error(
      (boost::format("Unable to parse the string \"%s\" as a floating point value: it contains a NUL character.") %
       shown)
          .str());
}

template <class T>
constexpr bool is_complex_v =
    boost::multiprecision::number_category<T>::value == boost::multiprecision::number_kind_complex;

// A text or a double as a value of T; a complex value gets the input as its
// real part and a positive zero as its imaginary part.
template <class T>
T read_value(const std::string& text) {
  if (text.find('\0') != std::string::npos) throw_embedded_nul(text);
  if constexpr (is_complex_v<T>) {
    using Part = typename boost::multiprecision::component_type<T>::type;
    return T(cseval_binary_reading::read_binary<Part>(text), Part("0.0"));
  } else {
    return cseval_decimal_reading::read_decimal<T>(text);
  }
}

template <class T>
T read_value(double number) {
  if constexpr (is_complex_v<T>) {
    using Part = typename boost::multiprecision::component_type<T>::type;
    return T(Part(number), Part("0.0"));
  } else {
    return T(number);
  }
}

template <class T, class V>
std::map<std::string, T> read_values(const std::map<std::string, V>& variables_to_values) {
  std::map<std::string, T> numbers;
  for (const auto& entry : variables_to_values) {
    numbers.emplace_hint(numbers.end(), entry.first, read_value<T>(entry.second));
  }
  return numbers;
}

}  // namespace cseval_values
