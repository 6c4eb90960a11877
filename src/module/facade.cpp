#include "module/facade.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <locale>
#include <memory>
#include <regex>
#include <stdexcept>

#include <boost/algorithm/string/erase.hpp>
#include <boost/format.hpp>

#include "module/result_text.hpp"
#include "module/visitors.hpp"

namespace {

constexpr std::uint32_t kMaxPrecision = kPrecisions[kPrecisionsLength - 1];

// The characters that ECMAScript gives a meaning of their own; any other
// unit stands for itself in a pattern.
const std::string kRegexSyntaxCharacters = "^$\\.*+?()[]{}|";

std::regex unit_pattern(char imaginary_unit, bool case_insensitive) {
  std::string pattern = "\\b(";
  if (kRegexSyntaxCharacters.find(imaginary_unit) != std::string::npos) {
    pattern += '\\';
  }
  pattern += imaginary_unit;
  pattern += ")\\b";
  auto flags = std::regex_constants::ECMAScript;
  if (case_insensitive) {
    flags |= std::regex_constants::icase;
  }
  return std::regex(pattern, flags);
}

}  // namespace

Quarnel::Quarnel(const std::string& expression, unsigned precision, char imaginary_unit,
                 bool case_insensitive)
    : requested_precision(0),
      precision(kPrecisions[0]),
      imaginary_unit(imaginary_unit),
      is_complex(false),
      case_insensitive(case_insensitive) {
  // A unit of code point 128 to 255 arrives as the one byte of that value,
  // while the expression arrives as UTF-8, where that character takes two
  // bytes: such a unit could never match.
  if (static_cast<unsigned char>(imaginary_unit) > 0x7F) {
    throw std::invalid_argument("The imaginary unit must be one ASCII character");
  }
  prepare_precision(precision);
  prepare_expression(expression);
  init_eval<0>();
}

Quarnel::Quarnel(const Quarnel& other, SettingsOnly)
    : requested_precision(other.requested_precision),
      precision(other.precision),
      expression(other.expression),
      imaginary_unit(other.imaginary_unit),
      is_complex(other.is_complex),
      case_insensitive(other.case_insensitive) {}

// The variants are not copied as such: the copy gets a tree of its own, and
// only the selected one.
Quarnel::Quarnel(const Quarnel& other) : Quarnel(other, SettingsOnly{}) {
  if (other.is_complex) {
    boost::apply_visitor(std::bind(InitEvalFromCopyVisitor<CsevalComplexVariant>(),
                                   &eval_complex, std::placeholders::_1),
                         other.eval_complex);
  } else {
    boost::apply_visitor(
        std::bind(InitEvalFromCopyVisitor<CsevalVariant>(), &eval, std::placeholders::_1),
        other.eval);
  }
}

void Quarnel::prepare_precision(const unsigned& precision) {
  if (precision > kMaxPrecision) {
    throw std::invalid_argument(
        (boost::format("The selected precision value %s exceeds the allowed maximum %s") %
         precision % kMaxPrecision)
            .str());
  }
  requested_precision = precision;
  this->precision = *std::lower_bound(kPrecisions.begin(), kPrecisions.end(), precision);
}

bool Quarnel::validate_brackets(const std::string& text) const {
  // Wider than any text can be long, so the count cannot overflow.
  std::int64_t depth = 0;
  for (char c : text) {
    if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth < 0) {
      return false;
    }
  }
  return depth == 0;
}

void Quarnel::prepare_expression(const std::string& text) {
  if (text.empty()) {
    throw std::invalid_argument("Cannot set the expression, the string is empty");
  }
  if (!validate_brackets(text)) {
    throw std::invalid_argument(
        "The given expression contains the wrong location and / or number of brackets");
  }
  expression = text;
  for (const char* whitespace : {" ", "\n", "\r", "\t", "\v"}) {
    boost::algorithm::erase_all(expression, whitespace);
  }
  if (case_insensitive) {
    std::use_facet<std::ctype<char>>(std::locale())
        .tolower(&expression[0], &expression[0] + expression.size());
    // std::tolower is undefined for negative values, which a char of code
    // point 128 to 255 is.
    const auto unit = static_cast<unsigned char>(imaginary_unit);
    if (std::tolower(unit) != unit) {
      throw std::invalid_argument(
          "Uppercase imaginary unit for case insensitive expressions is not supported. Specify "
          "imaginary unit in lower case for case insensitive expressions.");
    }
  }
  is_complex = std::regex_search(expression, unit_pattern(imaginary_unit, case_insensitive));
  if (is_complex && (expression.find('<') != std::string::npos ||
                     expression.find('>') != std::string::npos)) {
    throw std::invalid_argument(
        "The given quarnel expression with complex numbers contains wrong symbols: '<' or '>'");
  }
}

template <std::size_t k>
std::enable_if_t<(k < kPrecisionsLength)> Quarnel::init_eval() {
  if (precision != kPrecisions[k]) {
    init_eval<k + 1>();
    return;
  }
  // The tree is parsed completely before the assignment, so a parse error
  // leaves the variant as it was.
  if (is_complex) {
    eval_complex = std::make_shared<cseval_complex<mp_complex<kPrecisions[k]>>>(expression,
                                                                                imaginary_unit);
  } else {
    eval = std::make_shared<cseval<mp_real<kPrecisions[k]>>>(expression);
  }
}

void Quarnel::commit(Quarnel& staged) noexcept {
  requested_precision = staged.requested_precision;
  precision = staged.precision;
  expression.swap(staged.expression);
  is_complex = staged.is_complex;
  // The other variant keeps whatever it held; the replaced tree goes with
  // the staging object.
  if (is_complex) {
    eval_complex.swap(staged.eval_complex);
  } else {
    eval.swap(staged.eval);
  }
}

// Both setters prepare and parse on a staging object and commit only when
// everything succeeded: an object whose text, flag and tree disagreed could
// follow a null tree on its next request.
void Quarnel::set_precision(unsigned precision) {
  Quarnel staged(*this, SettingsOnly{});
  staged.prepare_precision(precision);
  staged.init_eval<0>();
  commit(staged);
}

void Quarnel::set_expression(const std::string& expression) {
  Quarnel staged(*this, SettingsOnly{});
  staged.prepare_expression(expression);
  staged.init_eval<0>();
  commit(staged);
}

unsigned Quarnel::get_precision() const { return precision; }

std::string Quarnel::get_expression() const { return expression; }

Quarnel* Quarnel::copy() { return new Quarnel(*this); }

std::unordered_set<std::string> Quarnel::variables() const {
  std::unordered_set<std::string> result;
  if (is_complex) {
    boost::apply_visitor(std::bind(CollectVariablesVisitor(), &result, std::placeholders::_1),
                         eval_complex);
  } else {
    boost::apply_visitor(std::bind(CollectVariablesVisitor(), &result, std::placeholders::_1),
                         eval);
  }
  return result;
}

namespace {

template <class V, class Real, class Complex>
std::string calculated_string(bool is_complex, const Real& eval, const Complex& eval_complex,
                              const std::map<std::string, V>& variables_to_values, long digits,
                              unsigned format) {
  check_digits(digits);
  const GetCalculatedStringVisitor<V> visitor{&variables_to_values, digits, format};
  return is_complex ? boost::apply_visitor(visitor, eval_complex)
                    : boost::apply_visitor(visitor, eval);
}

}  // namespace

std::string Quarnel::get(const std::map<std::string, std::string>& variables_to_values,
                         long digits, unsigned format) const {
  return calculated_string(is_complex, eval, eval_complex, variables_to_values, digits, format);
}

std::string Quarnel::get(const std::map<std::string, double>& variables_to_values, long digits,
                         unsigned format) const {
  return calculated_string(is_complex, eval, eval_complex, variables_to_values, digits, format);
}

std::string Quarnel::get_derivative(std::string variable,
                                    const std::map<std::string, std::string>& variables_to_values,
                                    long digits, unsigned format) const {
  check_digits(digits);
  const auto visitor = std::bind(GetCalculatedDerivativeStringVisitor(), std::placeholders::_1,
                                 variable, variables_to_values, digits, format);
  return is_complex ? boost::apply_visitor(visitor, eval_complex)
                    : boost::apply_visitor(visitor, eval);
}
