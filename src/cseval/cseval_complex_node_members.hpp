#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include <boost/config.hpp>

#include "cseval/cseval_complex.hpp"
#include "cseval/cseval_leaf.hpp"
#include "cseval/cseval_tree_parsing.hpp"
#include "cseval/cseval_scanner.hpp"
#include "cseval/cseval_whole_tree.hpp"

namespace cseval_leaf {

// Values of complex leaves: both parts read from decimal text, the real part
// first, in out-of-line helpers so that no number temporary sits in a
// parsing frame.
template <class T>
struct complex_numbers {
  static constexpr bool has_imaginary_unit = true;

  BOOST_NOINLINE static void read_parts(T& value, const char* real, const char* imaginary) {
    T read;
    read.backend().real_data() = real;
    read.backend().imag_data() = imaginary;
    value = read;
  }
  static void read(T& value, const std::string& text) {
    value = cseval_values::read_value<T>(text);
  }
  static void read_pi(T& value) { read_parts(value, kPiDigits, "0.0"); }
  static void read_imaginary_unit(T& value) { read_parts(value, "0.0", "1.0"); }
};

}  // namespace cseval_leaf

template <class T>
cseval_complex<T>::cseval_complex(std::string expression, char unit)
    : kind(kKindEmpty), id(), value(), left(nullptr), right(nullptr), imaginary_unit(unit) {
  cseval_detail::parse_text(
      *this, expression, [unit] { return new cseval_complex(unit); },
      [](cseval_complex& node, const std::string& text) {
        const bool is_unit = text.size() == 1 && text[0] == node.imaginary_unit;
        cseval_leaf::classify_leaf<cseval_leaf::complex_numbers<T>>(node, text, is_unit);
      });
}

// The value starts as zero in both parts, in place: no number temporary.
template <class T>
cseval_complex<T>::cseval_complex(char unit)
    : kind(kKindEmpty), id(), value(), left(nullptr), right(nullptr), imaginary_unit(unit) {}

template <class T>
cseval_complex<T>::cseval_complex(const cseval_complex& other, cseval_detail::fields_only)
    : kind(other.kind),
      id(other.id),
      value(other.value),
      left(nullptr),
      right(nullptr),
      imaginary_unit(other.imaginary_unit) {}

template <class T>
cseval_complex<T>::cseval_complex(const cseval_complex& other)
    : cseval_complex(other, cseval_detail::fields_only{}) {
  cseval_detail::copy_children(*this, other, [](const cseval_complex& from) {
    return new cseval_complex(from, cseval_detail::fields_only{});
  });
}

template <class T>
cseval_complex<T>::~cseval_complex() {
  cseval_detail::release_children(*this);
}

template <class T>
bool cseval_complex<T>::isThereSymbolsOutsideParentheses(const std::string& expression) const {
  return cseval_detail::symbols_outside_parentheses(expression);
}

template <class T>
std::unordered_map<char, unsigned long> cseval_complex<T>::operations_outside_parentheses(
    const std::string& expression, const std::string& operations) const {
  return cseval_detail::operator_positions(expression, operations);
}

template <class T>
void cseval_complex<T>::collect_variables(std::unordered_set<std::string>* variables) {
  cseval_detail::collect_variables(*this, variables);
}
