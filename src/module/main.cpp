/*
 * Builds the `_quarnel` Python extension module. It installs a module-local exception translator,
 * then adds a `FmtFlags` class whose static read-only attributes carry iostream format flag
 * values, the `Quarnel` façade, and the `mp_real_24` number type. Every text argument from Python
 * passes a UTF-8 check before the façade or the number reader sees it. `digits` and `format` are
 * passed through to the text helpers, which range-check the digit count. `format` is an unsigned
 * bit set built by OR-ing `FmtFlags` values, for example `FmtFlags.fixed | FmtFlags.showpos`.
 */
#include <ios>
#include <map>
#include <string>

#include <pybind11/operators.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "core/numbers.hpp"
#include "cseval/cseval_number_reading.hpp"
#include "module/constructed_self.hpp"
#include "module/exception_text.hpp"
#include "module/facade.hpp"
#include "module/result_text.hpp"
#include "module/text_arguments.hpp"

namespace py = pybind11;
using text_arguments::check_utf8;

namespace {

// One class attribute of `FmtFlags`. The value is `unsigned int` because format flags cross the
// Python boundary as that type, and "default" is 0, meaning no flag set.
struct FlagAttribute {
  const char* name;
  unsigned int value;
};

// The class attributes of FmtFlags, in registration order.
const FlagAttribute kFlagAttributes[] = {
    {"default", 0},
    {"fixed", std::ios_base::fixed},
    {"internal", std::ios_base::internal},
    {"left", std::ios_base::left},
    {"right", std::ios_base::right},
    {"scientific", std::ios_base::scientific},
    {"showpoint", std::ios_base::showpoint},
    {"showpos", std::ios_base::showpos},
    {"skipws", std::ios_base::skipws},
    {"unitbuf", std::ios_base::unitbuf},
    {"uppercase", std::ios_base::uppercase},
    {"adjustfield", std::ios_base::adjustfield},
    {"floatfield", std::ios_base::floatfield},
};

}  // namespace

// The module name given here must match the name of the built library file, or Python's import of
// it fails.
PYBIND11_MODULE(_quarnel, m) {
  // The reStructuredText directives in this docstring let Sphinx autosummary document the module.
  m.doc() =
      "\n"
      "        Arbitrary-precision quarnel parser and solver.\n"
      "        -----------------------\n"
      "\n"
      "        .. currentmodule:: quarnel\n"
      "\n"
      "        .. autosummary::\n"
      "           :toctree: _generate\n"
      "    ";

  // Module-local, so that other extensions in the process keep their own.
  py::register_local_exception_translator(&exception_text::translate);

  // A namespace of iostream flag values; never instantiated.
  py::class_<unsigned int> flags(m, "FmtFlags");
  flags.def(py::self | py::self)
      .def(py::self & py::self)
      .def(py::self ^ py::self)
      .def(py::self |= py::self)
      .def(py::self &= py::self)
      .def(py::self ^= py::self)
      .def(~py::self);
  // Each lambda captures its own copy of the flag's value. The `py::object` parameter receives the
  // class itself and is ignored.
  for (const FlagAttribute& flag : kFlagAttributes) {
    // Read-only, and a plain Python int rather than an instance.
    flags.def_property_readonly_static(
        flag.name, [value = flag.value](const py::object&) { return value; });
  }

  using TextValues = std::map<std::string, std::string>;
  using FloatValues = std::map<std::string, double>;
  // Shared by the `set_expression` method and the `expression` property setter, so both refuse
  // non-UTF-8 bytes the same way before the façade reparses.
  const auto set_expression = [](Quarnel& self, const std::string& expression) {
    check_utf8(expression, "expression");
    self.set_expression(expression);
  };

  // Every text argument is checked before the façade sees it; the methods
  // are otherwise the façade's own.
  py::class_<Quarnel>(m, "Quarnel")
      .def(py::init([](const std::string& expression, unsigned precision, char imaginary_unit,
                       bool case_insensitive) {
             // Checked before construction, so the parser never receives invalid bytes.
             check_utf8(expression, "expression");
             // The factory returns a raw pointer, and pybind11 takes ownership of it for the new
             // Python object.
             return new Quarnel(expression, precision, imaginary_unit, case_insensitive);
           }),
           py::arg("expression"), py::arg("precision") = 24u, py::arg("imaginary_unit") = 'i',
           py::arg("case_insensitive") = false)
      .def("get_precision", &Quarnel::get_precision)
      .def("set_precision", &Quarnel::set_precision)
      .def_property("precision", &Quarnel::get_precision, &Quarnel::set_precision,
                    "Precision with which the calculations will be performed.")
      .def("get_expression", &Quarnel::get_expression)
      .def("set_expression", set_expression)
      .def_property("expression", &Quarnel::get_expression, set_expression,
                    "Quarnel expression that is ready for calculations.")
      .def("copy", &Quarnel::copy, "Create copy of the Quarnel object.",
           py::return_value_policy::take_ownership)
      .def("variables", &Quarnel::variables, "Parsed variables from the expression.",
           py::return_value_policy::automatic)
      .def(
          "get",
          [](const Quarnel& self, const TextValues& variables_to_values, long digits,
             unsigned format) {
            // Both names and value texts are checked. The default empty map passes with no check.
            text_arguments::check_utf8_entries(variables_to_values);
            return self.get(variables_to_values, digits, format);
          },
          "Calculate the value of the parsed quarnel string using the passed string values of "
          "the variables.",
          py::arg("variables_to_values") = TextValues(), py::arg("digits") = 0L,
          py::arg("format") = 0u)
      .def(
          "get_derivative",
          [](const Quarnel& self, const std::string& variable,
             const TextValues& variables_to_values, long digits, unsigned format) {
            // The variable is checked on its own because it is an argument separate from the map.
            check_utf8(variable, "variable name");
            text_arguments::check_utf8_entries(variables_to_values);
            return self.get_derivative(variable, variables_to_values, digits, format);
          },
          "Calculate the value of the partial derivative of the quarnel.", py::arg("variable"),
          py::arg("variables_to_values") = TextValues(), py::arg("digits") = 0L,
          py::arg("format") = 0u)
      .def(
          "get_from_float",
          [](const Quarnel& self, const FloatValues& variables_to_values, long digits,
             unsigned format) {
            // Only the names are text here. The values arrive as doubles, so the float overload of
            // `get` receives them unchecked.
            text_arguments::check_utf8_keys(variables_to_values);
            return self.get(variables_to_values, digits, format);
          },
          "Calculate the value of the parsed quarnel string using the passed real values of the "
          "variables.",
          py::arg("variables_to_values") = FloatValues(), py::arg("digits") = 0L,
          py::arg("format") = 0u);

  // Exposes the 24-digit real type directly, built from text and written back as text.
  py::class_<mp_real_24>(m, "mp_real_24")
      // Read exactly as a variable's value text is, with the same errors.
      .def(py::init([](const std::string& text) {
        check_utf8(text, "value text");
        // Uses the same reader as a variable's value text, so a bad number raises the same error
        // here as in `get`.
        return cseval_detail::read_value<mp_real_24>(text);
      }))
      // Bound through a wrapper: the library's str takes the stream flag
      // type, which no Python int converts to, and an unchecked count can
      // hang or corrupt memory.
      .def(
          "str",
          [](const mp_real_24& self, long digits, unsigned f) {
            // A negative count, or one above `kMaxDigits`, throws before any text is built.
            // `number_text` then also bounds the length that fixed notation would produce.
            check_digits(digits);
            // `f` goes through `to_fmtflags`, so the Python int becomes the stream flag type via
            // its underlying integer type.
            return number_text(self, digits, f);
          },
          py::arg("digits") = 0L, py::arg("f") = 0u,
          "Returns the number formatted as a string, with at least precision digits.");

  // Passed in by the build from the project version.
  m.attr("__version__") = QUARNEL_VERSION;
}
