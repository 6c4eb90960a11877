#pragma once

// Building values (NaN, infinities and signed zeros included) and comparing results with
// reference digits, for the tests of the operator functions and the
// derivative rules.

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "core/decimal_conversion.hpp"
#include "core/numbers.hpp"

namespace quarnel_test {

// Enough digits in a failure message to see where a result goes wrong.
constexpr unsigned kShownDigits = 110;

template <class Z>
using part_t = typename boost::multiprecision::component_type<Z>::type;

// The text readers normalise "-0" to +0 and ignore the sign of "-nan", so the
// signed ones are built by negation.
template <class F>
F from_text(const std::string& text) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string magnitude = negative ? text.substr(1) : text;
  F v;
  if (magnitude == "nan") {
    v = std::numeric_limits<F>::quiet_NaN();
  } else if (magnitude == "inf") {
    v = std::numeric_limits<F>::infinity();
  } else if (magnitude == "0") {
    v = F(0);
  } else {
    return F(text);
  }
  return negative ? F(-v) : v;
}

template <unsigned N>
mp_real<N> real(const std::string& text) {
  return from_text<mp_real<N>>(text);
}

template <unsigned N>
mp_complex<N> cplx(const std::string& re, const std::string& im) {
  using P = part_t<mp_complex<N>>;
  return mp_complex<N>(from_text<P>(re), from_text<P>(im));
}

// The sign flag, which the number types' signbit does not show for every
// backend (cpp_dec_float reports none for a zero or a NaN through it).
template <unsigned N>
bool sign_flag(const mp_real<N>& v) {
  return v.backend().isneg();
}

template <class F>
bool sign_flag(const F& v) {
  return boost::multiprecision::signbit(v) != 0;
}

// Reference digits are correct to 100 places; a result may lose a few of its
// N digits to rounding inside the library.
template <class F>
F tolerance(const F& scale, unsigned digits) {
  const F unit = pow(F(10), -static_cast<int>(digits) + 5);
  return scale == 0 ? unit : F(abs(scale) * unit);
}

template <unsigned N>
::testing::AssertionResult near(const mp_real<N>& got, const std::string& expected) {
  const mp_real<N> want(expected);
  if (abs(got - want) <= tolerance(want, N)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << got.str(kShownDigits) << ", want " << expected;
}

// Correct rounding against a reference W that holds the exact value to far
// more digits: the error is at most half a unit of the last of the decimal
// type's limbs, plus 2^-16 units for the binary rounding that comes before
// the decimal one (and a little for the reference's own last digits).
template <unsigned N, class W>
::testing::AssertionResult correctly_rounded(const mp_real<N>& got, const W& exact) {
  if (exact == 0 || !isfinite(got) || got == 0) {
    if (got == exact) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.str(kShownDigits) << ", want " << exact.str(kShownDigits);
  }
  const auto fields = quarnel_numbers::decimal_fields_of(got);
  const long last_limb = static_cast<long>(fields.limbs.size()) - 1;
  const W unit(("1e" + std::to_string(fields.exponent - quarnel_numbers::kDecimalLimbDigits * last_limb)).c_str());
  // Every digit the value holds, so the text is exact.
  const W held(got.str(std::numeric_limits<mp_real<N>>::max_digits10 + 8, std::ios_base::scientific));
  const W error = abs(held - exact);
  if (error <= unit * (W(0.5) + W(1) / 16384)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << got.str(kShownDigits) << ", want " << exact.str(kShownDigits)
                                       << ", off by " << W(error / unit).str(6) << " units in the last place";
}

// Each part within the tolerance of the modulus: a part far smaller than the
// other carries only the absolute accuracy of the whole value.
template <unsigned N>
::testing::AssertionResult near(const mp_complex<N>& got, const std::string& re, const std::string& im) {
  using P = part_t<mp_complex<N>>;
  const P want_re(re);
  const P want_im(im);
  const P scale = (abs(want_re) > abs(want_im)) ? P(abs(want_re)) : P(abs(want_im));
  const P tol = tolerance(scale, N);
  if (abs(got.real() - want_re) <= tol && abs(got.imag() - want_im) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << got.str(kShownDigits) << ", want (" << re << "," << im << ")";
}

// The same value to the last bit, with the sign flags of zeros; a NaN only
// matches a NaN.
template <unsigned N>
::testing::AssertionResult identical(const mp_real<N>& got, const mp_real<N>& want) {
  const bool same = (isnan(got) && isnan(want)) || (got == want && sign_flag(got) == sign_flag(want));
  if (same) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << got.str(kShownDigits) << (sign_flag(got) ? " (sign flag set)" : "")
                                       << ", want " << want.str(kShownDigits) << (sign_flag(want) ? " (sign flag set)" : "");
}

template <class P>
bool identical_part(const P& got, const P& want) {
  return (isnan(got) && isnan(want)) || (got == want && sign_flag(got) == sign_flag(want));
}

template <unsigned N>
::testing::AssertionResult identical(const mp_complex<N>& got, const mp_complex<N>& want) {
  if (identical_part(got.real(), want.real()) && identical_part(got.imag(), want.imag())) {
    return ::testing::AssertionSuccess();
  }
  auto show = [](const mp_complex<N>& z) {
    return "(" + z.real().str(kShownDigits) + (sign_flag(z.real()) ? "[-]" : "") + "," + z.imag().str(kShownDigits) +
           (sign_flag(z.imag()) ? "[-]" : "") + ")";
  };
  return ::testing::AssertionFailure() << "got " << show(got) << ", want " << show(want);
}

// The guards' texts, the same in both node classes (the first with its
// missing "of").
inline const char* const kLeftPath = "Division by zero during the computation the left path of the derivative";
inline const char* const kRightPath = "Division by zero during the computation of right path of the derivative";
inline const char* const kLogarithm = "Division by zero during the computation of the natural logarithm derivative";
inline const char* const kArcsin = "Division by zero during the computation of the arcsin derivative";
inline const char* const kArccos = "Division by zero during the computation of the arccos derivative";
inline const char* const kSqrt = "Division by zero during the computation of the sqrt derivative";

// The operator functions and derivative rules that both node classes have,
// by name; the real class's sign and sign rule are left to its own tests.
template <class Node>
typename Node::FunctionOneArg function_named(const std::string& name) {
  if (name == "sin") return &Node::_sin;
  if (name == "asin") return &Node::_asin;
  if (name == "cos") return &Node::_cos;
  if (name == "acos") return &Node::_acos;
  if (name == "tan") return &Node::_tan;
  if (name == "atan") return &Node::_atan;
  if (name == "log") return &Node::_log;
  if (name == "sqrt") return &Node::_sqrt;
  if (name == "exp") return &Node::_exp;
  if (name == "abs") return &Node::_abs;
  ADD_FAILURE() << "no function " << name;
  return nullptr;
}

template <class Node>
typename Node::FunctionTwoArgs rule_named(const std::string& name) {
  if (name == "one") return &Node::_one;
  if (name == "m_one") return &Node::_m_one;
  if (name == "mul1") return &Node::_mul1;
  if (name == "mul2") return &Node::_mul2;
  if (name == "truediv1") return &Node::_truediv1;
  if (name == "truediv2") return &Node::_truediv2;
  if (name == "pow1") return &Node::_pow1;
  if (name == "pow2") return &Node::_pow2;
  if (name == "sin_d") return &Node::_sin_d;
  if (name == "cos_d") return &Node::_cos_d;
  if (name == "tan_d") return &Node::_tan_d;
  if (name == "asin_d") return &Node::_asin_d;
  if (name == "acos_d") return &Node::_acos_d;
  if (name == "atan_d") return &Node::_atan_d;
  if (name == "log_d") return &Node::_log_d;
  if (name == "sqrt_d") return &Node::_sqrt_d;
  if (name == "exp_d") return &Node::_exp_d;
  if (name == "abs_d") return &Node::_abs_d;
  ADD_FAILURE() << "no rule " << name;
  return nullptr;
}

// The text of the std::invalid_argument that f raises; any other exception
// escapes and fails the test.
template <class F>
std::string invalid_argument_text(F&& f) {
  try {
    f();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "<nothing raised>";
}

}  // namespace quarnel_test
