#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <unordered_set>

#include "core/numbers.hpp"
#include "module/variants.hpp"

// What Python holds: one prepared expression, its precision on the ladder
// and the one parsed tree that every request uses, real or complex.
class Quarnel {
 public:
  Quarnel(const std::string& expression, unsigned precision, char imaginary_unit,
          bool case_insensitive);
  Quarnel(const Quarnel& other);
  Quarnel& operator=(const Quarnel&) = delete;

  // A failed setter leaves the object exactly as it was.
  void set_precision(unsigned precision);
  void set_expression(const std::string& expression);
  unsigned get_precision() const;
  std::string get_expression() const;

  Quarnel* copy();
  std::unordered_set<std::string> variables() const;

  std::string get(const std::map<std::string, std::string>& variables_to_values, long digits,
                  unsigned format) const;
  std::string get(const std::map<std::string, double>& variables_to_values, long digits,
                  unsigned format) const;
  std::string get_derivative(std::string variable,
                             const std::map<std::string, std::string>& variables_to_values,
                             long digits, unsigned format) const;

  bool validate_brackets(const std::string& text) const;

 private:
  // Same settings as `other` and no tree: the staging object of a setter.
  struct SettingsOnly {};
  Quarnel(const Quarnel& other, SettingsOnly);

  void prepare_precision(const unsigned& precision);
  void prepare_expression(const std::string& expression);

  template <std::size_t k>
  std::enable_if_t<(k < kPrecisionsLength)> init_eval();
  template <std::size_t k>
  std::enable_if_t<(k >= kPrecisionsLength)> init_eval() {}

  // Takes over the text, flag, precision and selected tree of a fully built
  // staging object; cannot fail.
  void commit(Quarnel& staged) noexcept;

  std::uint32_t requested_precision;
  std::uint32_t precision;
  std::string expression;
  char imaginary_unit;
  bool is_complex;
  bool case_insensitive;
  CsevalVariant eval;
  CsevalComplexVariant eval_complex;
};
