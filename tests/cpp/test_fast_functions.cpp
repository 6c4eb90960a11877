// The fast logarithm, inverse tangent, sine and cosine and powers, on both
// number kinds they serve: the decimal real type and the binary part type of
// the complex numbers.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <boost/math/constants/constants.hpp>

#include "cseval/cseval_fast_exponential.hpp"
#include "cseval/cseval_fast_functions.hpp"
#include "test_operators_support.hpp"

using namespace quarnel_test;  // the tests' own helpers
using namespace cseval_detail;

namespace {

template <unsigned N>
using part = part_t<mp_complex<N>>;

template <class T>
class FastFunctions : public ::testing::Test {};
// The smallest precision where the fast paths run, and a high one; each on
// both kinds.
using FastTypes = ::testing::Types<mp_real<64>, part<64>, mp_real<1024>, part<1024>>;
TYPED_TEST_SUITE(FastFunctions, FastTypes);

template <class T>
T value(const std::string& text) {
  return from_text<T>(text);
}

// The library's pi, computed once per type.
template <class T>
T pi() {
  return boost::math::constants::pi<T>();
}

template <class T>
int decimal_digits() {
  return static_cast<int>(working<T>::digits10);
}

// At least P - 4 correct significant digits.
template <class T>
::testing::AssertionResult close(const T& got, const T& want, const std::string& what) {
  const T unit = pow(T(10), 4 - decimal_digits<T>());
  if (got == want || abs(got - want) <= abs(want) * unit) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << what << ": got " << got.str(kShownDigits) << ", want "
                                       << want.str(kShownDigits);
}

template <class T>
bool same(const T& got, const T& want) {
  return identical_part(got, want);
}

// Arguments across the ranges where reductions and cancellations differ:
// tiny, near 1 from both sides, moderate, large.
const std::vector<std::string> kPositive = {
    "1e-300", "3e-30", "0.001", "0.5", "0.7", "0.99999999999999999999", "1.00000000000000000001",
    "1.5",    "2",     "3.25",  "1e10", "7e45", "1e300"};

// The library is exact at these precisions but slow; at 1024 digits the
// tests check the inverse relations against its exp, tan, sin and cos.
TYPED_TEST(FastFunctions, LogInvertsExp) {
  using T = TypeParam;
  for (const std::string& text : kPositive) {
    const T x = value<T>(text);
    const T y = fast_log(x);
    if (decimal_digits<T>() <= 64) {
      EXPECT_TRUE(close(y, T(log(x)), "log " + text));
    }
    // exp(y) has the relative error of y's absolute error.
    EXPECT_TRUE(close(T(exp(y)), x, "exp(log " + text + ")"));
  }
}

// The terms d^j / j for j = 1, 1 + step, 1 + 2·step, ..., each the previous
// one's power times sign·d^step: the series of log(1 + d) (sign -1, step 1)
// and of atan d (sign -1, step 2), for d small enough that 80 powers reach
// beyond 1024 digits.
template <class T>
T power_series(const T& d, int sign, int step) {
  const T ratio = sign * (step == 1 ? d : T(d * d));
  T sum = 0;
  T power = d;
  for (int j = 1; j <= 80; j += step) {
    sum += power / j;
    power *= ratio;
  }
  return sum;
}

TYPED_TEST(FastFunctions, LogNearOneKeepsTheSmallResultsDigits) {
  using T = TypeParam;
  for (const char* d_text : {"1e-200", "-1e-200", "3e-150", "-2.5e-40"}) {
    const T d = value<T>(d_text);
    const T want = power_series(d, -1, 1);  // d - d²/2 + d³/3 - ...
    EXPECT_TRUE(close(fast_log1p(d), want, std::string("log1p ") + d_text));
    // 1 + d is rounded; its exact difference from 1 is the argument.
    const T x = 1 + d;
    EXPECT_TRUE(close(fast_log(x), power_series(T(x - 1), -1, 1), std::string("log 1+") + d_text));
  }
}

TYPED_TEST(FastFunctions, Log1pMatchesLogWhereOnePlusXIsExact) {
  using T = TypeParam;
  for (const char* text : {"-0.75", "-0.5", "-0.25", "0.25", "0.5", "1", "3", "1e20"}) {
    const T x = value<T>(text);
    EXPECT_TRUE(close(fast_log1p(x), fast_log(T(1 + x)), std::string("log1p ") + text));
  }
}

TYPED_TEST(FastFunctions, AsinhInvertsSinh) {
  using T = TypeParam;
  for (const std::string text : {"1e-300", "3e-30", "0.001", "0.5", "0.7", "2", "1e10", "7e45", "1e300"}) {
    for (const std::string sign : {"", "-"}) {
      const T x = value<T>(sign + text);
      const T y = fast_asinh(x);
      if (abs(x) < 1e100) {
        EXPECT_TRUE(close(T(sinh(y)), x, "sinh(asinh " + sign + text + ")"));
      } else {
        // asinh x = log 2|x| + 1/(4x²) - 3/(32x⁴) + ..., the rest far below
        // 1024 digits here.
        EXPECT_TRUE(close(T(abs(y)), T(fast_log(T(2 * abs(x))) + 1 / (4 * x * x)), "asinh " + sign + text));
      }
      EXPECT_EQ(y < 0, x < 0) << sign << text;
    }
  }
  EXPECT_TRUE(same(fast_asinh(value<T>("-0")), value<T>("-0")));
  EXPECT_TRUE(same(fast_asinh(value<T>("-inf")), value<T>("-inf")));
  EXPECT_TRUE(isnan(fast_asinh(value<T>("nan"))));
}

TYPED_TEST(FastFunctions, AtanInvertsTan) {
  using T = TypeParam;
  for (const std::string& text : kPositive) {
    for (const std::string sign : {"", "-"}) {
      const T x = value<T>(sign + text);
      const T y = fast_atan(x);
      if (decimal_digits<T>() <= 64) {
        EXPECT_TRUE(close(y, T(atan(x)), "atan " + sign + text));
      }
      const T a = abs(x);
      if (a < 1e6 && a > 1e-6) {
        // tan is well conditioned here; near pi/2 it is not.
        EXPECT_TRUE(close(T(tan(y)), x, "tan(atan " + sign + text + ")"));
      } else if (a >= 1e6) {
        // atan x = pi/2 - 1/x + ..., checked through the small remainder.
        const T rest = T(fast_atan(T(1 / a)));
        EXPECT_TRUE(close(T(abs(y) + rest), T(pi<T>() / 2), "atan " + sign + text + " + atan(1/x)"));
      } else {
        EXPECT_TRUE(close(y, power_series(x, -1, 2), "atan " + sign + text));  // x - x³/3 + x⁵/5 - ...
      }
    }
  }
}

TYPED_TEST(FastFunctions, AsinAndAcosInvertSinAndCos) {
  using T = TypeParam;
  const std::vector<std::string> arguments = {"1e-300", "1e-30", "0.001", "0.3", "0.5", "0.7071", "0.9", "0.999999"};
  for (const std::string& text : arguments) {
    for (const std::string sign : {"", "-"}) {
      const T x = value<T>(sign + text);
      const T s = fast_asin(x);
      const T c = fast_acos(x);
      if (decimal_digits<T>() <= 64) {
        EXPECT_TRUE(close(s, T(asin(x)), "asin " + sign + text));
        EXPECT_TRUE(close(c, T(acos(x)), "acos " + sign + text));
      }
      EXPECT_TRUE(close(T(sin(s)), x, "sin(asin " + sign + text + ")"));
      // acos x + asin x = pi/2 holds to the digits of the larger one.
      EXPECT_TRUE(close(T(c + s), T(pi<T>() / 2), "acos + asin " + sign + text));
    }
  }
}

TYPED_TEST(FastFunctions, AsinAndAcosNearOneKeepTheDistanceToOne) {
  using T = TypeParam;
  // acos(1 - 2e) = 2 asin(sqrt e), from the library's series for small
  // arguments, and asin x = pi/2 - acos x; acos of values this close to 1 is
  // tiny and must keep all its digits. e is taken from the stored x.
  const T half_pi = T(pi<T>() / 2);
  for (const char* e_text : {"1e-20", "3e-50", "1e-100", "5e-300"}) {
    const T x = 1 - 2 * value<T>(e_text);
    if (x == 1) {
      continue;  // beyond the precision
    }
    const T e = (1 - x) / 2;
    const T want = 2 * asin(sqrt(e));
    EXPECT_TRUE(close(fast_acos(x), want, std::string("acos 1-2*") + e_text));
    EXPECT_TRUE(close(fast_asin(x), T(half_pi - want), std::string("asin 1-2*") + e_text));
    EXPECT_TRUE(close(fast_acos(T(-x)), T(2 * half_pi - want), std::string("acos -(1-2*") + e_text + ")"));
  }
}

TYPED_TEST(FastFunctions, SpecialArgumentsKeepTheLibrarysResults) {
  using T = TypeParam;
  const T half_pi = T(pi<T>() / 2);
  EXPECT_TRUE(same(fast_log(value<T>("0")), value<T>("-inf")));
  EXPECT_TRUE(same(fast_log(value<T>("-0")), value<T>("-inf")));
  EXPECT_TRUE(same(fast_log(value<T>("inf")), value<T>("inf")));
  EXPECT_TRUE(same(fast_log(value<T>("1")), value<T>("0")));
  EXPECT_TRUE(isnan(fast_log(value<T>("-1"))));
  EXPECT_TRUE(isnan(fast_log(value<T>("-inf"))));
  EXPECT_TRUE(isnan(fast_log(value<T>("nan"))));

  EXPECT_TRUE(same(fast_log1p(value<T>("0")), value<T>("0")));
  EXPECT_TRUE(same(fast_log1p(value<T>("-0")), value<T>("-0")));
  EXPECT_TRUE(same(fast_log1p(value<T>("-1")), value<T>("-inf")));
  EXPECT_TRUE(same(fast_log1p(value<T>("inf")), value<T>("inf")));
  EXPECT_TRUE(isnan(fast_log1p(value<T>("-2"))));
  EXPECT_TRUE(isnan(fast_log1p(value<T>("nan"))));

  EXPECT_TRUE(same(fast_atan(value<T>("0")), value<T>("0")));
  EXPECT_TRUE(same(fast_atan(value<T>("-0")), value<T>("-0")));
  EXPECT_TRUE(close(fast_atan(value<T>("inf")), half_pi, "atan inf"));
  EXPECT_TRUE(close(fast_atan(value<T>("-inf")), T(-half_pi), "atan -inf"));
  EXPECT_TRUE(isnan(fast_atan(value<T>("nan"))));

  EXPECT_TRUE(same(fast_asin(value<T>("-0")), value<T>("-0")));
  EXPECT_TRUE(close(fast_asin(value<T>("-1")), T(-half_pi), "asin -1"));
  EXPECT_TRUE(same(fast_acos(value<T>("1")), value<T>("0")));
  EXPECT_TRUE(close(fast_acos(value<T>("-1")), T(2 * half_pi), "acos -1"));
  EXPECT_TRUE(close(fast_acos(value<T>("0")), half_pi, "acos 0"));
  for (const char* outside : {"1.5", "-1.0000001", "inf", "nan"}) {
    EXPECT_TRUE(isnan(fast_asin(value<T>(outside)))) << outside;
    EXPECT_TRUE(isnan(fast_acos(value<T>(outside)))) << outside;
  }
}

struct Quadrant {
  const char* y;
  const char* x;
  const char* quarters;  // the angle in multiples of pi/4, with the zero's sign
};

// C99 Annex F: the sign of a zero picks the side of the cut, and infinities
// give multiples of pi/4.
const std::vector<Quadrant> kQuadrants = {
    {"1", "1", "1"},       {"1", "-1", "3"},      {"-1", "-1", "-3"},    {"-1", "1", "-1"},
    {"0", "0", "0"},       {"-0", "0", "-0"},     {"0", "-0", "4"},      {"-0", "-0", "-4"},
    {"0", "2", "0"},       {"-0", "2", "-0"},     {"0", "-2", "4"},      {"-0", "-2", "-4"},
    {"3", "0", "2"},       {"3", "-0", "2"},      {"-3", "0", "-2"},     {"-3", "-0", "-2"},
    {"inf", "inf", "1"},   {"-inf", "inf", "-1"}, {"inf", "-inf", "3"},  {"-inf", "-inf", "-3"},
    {"inf", "5", "2"},     {"-inf", "-5", "-2"},  {"5", "inf", "0"},     {"-5", "inf", "-0"},
    {"5", "-inf", "4"},    {"-5", "-inf", "-4"},
};

TYPED_TEST(FastFunctions, Atan2QuadrantsAndSignedZeros) {
  using T = TypeParam;
  const T quarter_pi = T(pi<T>() / 4);
  // The decimal type has no negative zero to give: negating 0 keeps +0.
  const bool has_negative_zero = sign_flag(value<T>("-0"));
  for (const Quadrant& q : kQuadrants) {
    if (!has_negative_zero && (std::string(q.y) == "-0" || std::string(q.x) == "-0")) {
      continue;
    }
    SCOPED_TRACE(std::string("atan2(") + q.y + ", " + q.x + ")");
    const T got = fast_atan2(value<T>(q.y), value<T>(q.x));
    const T quarters = value<T>(q.quarters);
    if (quarters == 0) {
      EXPECT_TRUE(same(got, quarters));
    } else {
      EXPECT_TRUE(close(got, T(quarters * quarter_pi), "angle"));
    }
  }
  EXPECT_TRUE(isnan(fast_atan2(value<T>("nan"), value<T>("1"))));
  EXPECT_TRUE(isnan(fast_atan2(value<T>("1"), value<T>("nan"))));
  EXPECT_TRUE(isnan(fast_atan2(value<T>("-inf"), value<T>("nan"))));
}

TYPED_TEST(FastFunctions, Atan2OfFiniteArgumentsIsTheAngle) {
  using T = TypeParam;
  // Quotients far from 1 either way, in every quadrant.
  for (const char* y_text : {"1e-200", "0.3", "7", "1e200"}) {
    for (const char* x_text : {"1e-200", "0.3", "7", "1e200"}) {
      const T y = value<T>(y_text);
      const T x = value<T>(x_text);
      const T first = fast_atan(T(y / x));
      const T half_turn = pi<T>();
      const std::string what = std::string(y_text) + ", " + x_text;
      EXPECT_TRUE(close(fast_atan2(y, x), first, what));
      EXPECT_TRUE(close(fast_atan2(T(-y), x), T(-first), "-y " + what));
      EXPECT_TRUE(close(fast_atan2(y, T(-x)), T(half_turn - first), "-x " + what));
      EXPECT_TRUE(close(fast_atan2(T(-y), T(-x)), T(first - half_turn), "-y -x " + what));
    }
  }
}

TYPED_TEST(FastFunctions, PowersAgreeWithExpOfTheLogarithm) {
  using T = TypeParam;
  struct Case {
    const char* x;
    const char* y;
  };
  for (const Case& c : std::vector<Case>{{"0.7", "2.5"}, {"1.7", "1.7"}, {"2", "0.5"}, {"123.456", "-3.75"},
                                         {"1e-100", "0.125"}, {"0.6", "1e-7"}}) {
    const T x = value<T>(c.x);
    const T y = value<T>(c.y);
    const T got = fast_pow(x, y);
    EXPECT_TRUE(close(got, T(exp(T(y * fast_log(x)))), std::string("exp(y log x) for ") + c.x + "^" + c.y));
    if (decimal_digits<T>() <= 64) {
      EXPECT_TRUE(close(got, T(pow(x, y)), std::string(c.x) + "^" + c.y));
    }
  }
}

TYPED_TEST(FastFunctions, PowersWithHugeExponentsKeepTheLogarithmsGuardDigits) {
  using T = TypeParam;
  // (1 + 1/n)^n with n = 10^k: n log(1 + 1/n) = 1 - 1/(2n) + 1/(3n²) - ...,
  // so the result is e·(1 - 1/(2n) + 11/(24n²)); a logarithm with only the
  // type's digits would lose k of them here.
  for (const char* n_text : {"1e15", "1e25"}) {
    const T n = value<T>(n_text);
    const T x = 1 + 1 / n;
    // 1/n is not exact in binary: the exponent of the stored x decides.
    const T t = n * fast_log1p(T(x - 1));
    const T want = T(exp(t));
    EXPECT_TRUE(close(fast_pow(x, T(n + T("0.5"))), T(want * sqrt(x)), std::string("(1+1/n)^(n+1/2), n = ") + n_text));
  }
}

TYPED_TEST(FastFunctions, IntegerAndSpecialPowersStayTheLibrarys) {
  using T = TypeParam;
  EXPECT_TRUE(same(fast_pow(value<T>("3"), value<T>("5")), value<T>("243")));
  EXPECT_TRUE(same(fast_pow(value<T>("2"), value<T>("-2")), value<T>("0.25")));
  EXPECT_TRUE(same(fast_pow(value<T>("-2"), value<T>("3")), value<T>("-8")));
  EXPECT_TRUE(same(fast_pow(value<T>("1"), value<T>("0.3")), value<T>("1")));
  EXPECT_TRUE(same(fast_pow(value<T>("0"), value<T>("0.5")), value<T>("0")));
  EXPECT_TRUE(same(fast_pow(value<T>("5"), value<T>("0")), value<T>("1")));
  EXPECT_TRUE(isnan(fast_pow(value<T>("-8"), value<T>("0.5"))));
  EXPECT_TRUE(same(fast_pow(value<T>("0.5"), value<T>("1e30")), value<T>("0")));
  EXPECT_TRUE(same(fast_pow(value<T>("2"), value<T>("1e30")), value<T>("inf")));
}

// The binary part type's exp, sin, cos, tan, sinh and cosh against the
// library's, which is exact at these moderate arguments (it loses digits
// near multiples of pi/2 and for large ones, where the tests through the
// module compare with mpmath).
template <class T>
class FastPartFunctions : public ::testing::Test {};
using FastPartTypes = ::testing::Types<part<64>, part<1024>>;
TYPED_TEST_SUITE(FastPartFunctions, FastPartTypes);

TYPED_TEST(FastPartFunctions, ExponentialAndTrigonometryAgreeWithTheLibrary) {
  using T = TypeParam;
  for (const char* text : {"1e-40", "-0.001", "0.7", "-0.75", "1", "2.5", "-12.3", "700.25", "-3000.5"}) {
    const T x = value<T>(text);
    EXPECT_TRUE(close(fast_exp(x), T(exp(x)), std::string("exp ") + text));
    const auto sc = fast_sin_cos(x);
    EXPECT_TRUE(close(sc.first, T(sin(x)), std::string("sin ") + text));
    EXPECT_TRUE(close(sc.second, T(cos(x)), std::string("cos ") + text));
    EXPECT_TRUE(close(fast_tan(x), T(tan(x)), std::string("tan ") + text));
    EXPECT_TRUE(close(fast_sqrt(T(abs(x))), T(sqrt(T(abs(x)))), std::string("sqrt ") + text));
    EXPECT_TRUE(close(fast_hypot(x, T(x / 3)), T(boost::math::hypot(x, T(x / 3))), std::string("hypot ") + text));
    const auto hyperbolic = fast_sinh_cosh(x);
    EXPECT_TRUE(close(hyperbolic.first, T(sinh(x)), std::string("sinh ") + text));
    EXPECT_TRUE(close(hyperbolic.second, T(cosh(x)), std::string("cosh ") + text));
  }
  // Zeros keep their signs, non-finite and huge arguments the library's
  // results.
  for (const char* text : {"0", "-0", "inf", "-inf", "nan", "1e7", "-1e300"}) {
    const T x = value<T>(text);
    EXPECT_TRUE(same(fast_exp(x), T(exp(x)))) << "exp " << text;
    EXPECT_TRUE(same(fast_sinh_cosh(x).first, T(sinh(x)))) << "sinh " << text;
  }
  for (const char* text : {"0", "-0", "inf", "-inf", "nan", "1e100", "-1e300"}) {
    const T x = value<T>(text);
    EXPECT_TRUE(same(fast_sin_cos(x).first, T(sin(x)))) << "sin " << text;
    EXPECT_TRUE(same(fast_sin_cos(x).second, T(cos(x)))) << "cos " << text;
    EXPECT_TRUE(same(fast_tan(x), T(tan(x)))) << "tan " << text;
  }
}

template <class C>
class FastComplexFunctions : public ::testing::Test {};
using FastComplexTypes = ::testing::Types<mp_complex<64>, mp_complex<1024>>;
TYPED_TEST_SUITE(FastComplexFunctions, FastComplexTypes);

template <class C>
C complex_value(const std::string& re, const std::string& im) {
  using P = part_t<C>;
  return C(from_text<P>(re), from_text<P>(im));
}

TYPED_TEST(FastComplexFunctions, LogIsLogOfModulusAndArgument) {
  using C = TypeParam;
  using P = part_t<C>;
  const P half_turn = pi<P>();
  struct Case {
    const char* re;
    const char* im;
  };
  for (const Case& c : std::vector<Case>{{"0.7", "0.3"}, {"-3", "4"}, {"-1e-30", "-2"}, {"1e200", "-1e-200"}, {"2", "0"}}) {
    const C z = complex_value<C>(c.re, c.im);
    const C got = fast_complex_log(z);
    const std::string what = std::string(c.re) + "+" + c.im + "i";
    EXPECT_TRUE(close(P(got.real()), P(fast_log(P(abs(z)))), "log |z| of " + what));
    EXPECT_TRUE(close(P(got.imag()), P(fast_atan2(z.imag(), z.real())), "arg of " + what));
    // exp undoes it.
    const C back = exp(got);
    EXPECT_TRUE(close(P(abs(C(back - z)) / abs(z)) + 1, P(1), "exp(log " + what + ")"));
  }
  // The sign of a zero imaginary part picks the side of the cut.
  const C above = fast_complex_log(complex_value<C>("-2", "0"));
  const C below = fast_complex_log(complex_value<C>("-2", "-0"));
  EXPECT_TRUE(close(P(above.imag()), half_turn, "arg above the cut"));
  EXPECT_TRUE(close(P(below.imag()), P(-half_turn), "arg below the cut"));
  EXPECT_TRUE(close(P(above.real()), P(fast_log(P(2))), "log 2"));
  // On the positive real axis the imaginary part is an exact +0.
  const C real_axis = fast_complex_log(complex_value<C>("3", "-0"));
  EXPECT_TRUE(same(P(real_axis.imag()), P(0)));
}

TYPED_TEST(FastComplexFunctions, LogNearTheUnitCircleKeepsTheSmallRealPart) {
  using C = TypeParam;
  using P = part_t<C>;
  // z = 1 + i·2^-k with k a little over half the part's bits: |z|² = 1 + 2^-2k
  // rounds to 1 in the part type, so log |z| = 2^-(2k+1) survives only where
  // |z|² is formed with guard digits.
  const int k = std::numeric_limits<P>::digits / 2 + 20;
  const C z(P(1), P(ldexp(P(1), -k)));
  EXPECT_TRUE(close(P(fast_complex_log(z).real()), P(ldexp(P(1), -2 * k - 1)), "log |z|"));
}

TYPED_TEST(FastComplexFunctions, PowIsExpOfExponentTimesLog) {
  using C = TypeParam;
  using P = part_t<C>;
  const C a = complex_value<C>("0.7", "0.3");
  const C b = complex_value<C>("2.5", "0.2");
  const C got = fast_complex_pow(a, b);
  const C want = exp(C(fast_complex_log(a) * b));
  EXPECT_TRUE(close(P(abs(C(got - want))) + 1, P(1), "pow"));
  // Zero operands keep the library's conventions.
  const C zero = complex_value<C>("0", "0");
  EXPECT_TRUE(identical(fast_complex_pow(a, zero), C(pow(a, zero))));
  EXPECT_TRUE(identical(fast_complex_pow(zero, b), C(pow(zero, b))));
}

TYPED_TEST(FastComplexFunctions, ExpSinAndCosAreTheLibrarysFormulas) {
  using C = TypeParam;
  using P = part_t<C>;
  struct Case {
    const char* re;
    const char* im;
  };
  for (const Case& c : std::vector<Case>{{"0.7", "0.3"}, {"-3", "4"}, {"1e-30", "-2"}, {"700.5", "-0.25"},
                                        {"-2", "1e-30"}, {"3", "-20"}, {"0.5", "0"}, {"0", "0.5"}, {"2", "-0"}}) {
    const C z = complex_value<C>(c.re, c.im);
    const std::string what = std::string(c.re) + "+" + c.im + "i";
    const P ex = exp(z.real());
    EXPECT_TRUE(close(P(fast_complex_exp(z).real()), P(ex * cos(z.imag())), "Re exp " + what));
    EXPECT_TRUE(close(P(fast_complex_exp(z).imag()), P(ex * sin(z.imag())), "Im exp " + what));
    EXPECT_TRUE(close(P(fast_complex_sin(z).real()), P(sin(z.real()) * cosh(z.imag())), "Re sin " + what));
    EXPECT_TRUE(close(P(fast_complex_sin(z).imag()), P(cos(z.real()) * sinh(z.imag())), "Im sin " + what));
    EXPECT_TRUE(close(P(fast_complex_cos(z).real()), P(cos(z.real()) * cosh(z.imag())), "Re cos " + what));
    EXPECT_TRUE(close(P(fast_complex_cos(z).imag()), P(-(sin(z.real()) * sinh(z.imag()))), "Im cos " + what));
  }
  // A zero imaginary part of exp is +0, as the library's; the zero parts of
  // sin and cos take the signs of the library's formulas.
  const C real_axis = complex_value<C>("2", "-0");
  EXPECT_FALSE(signbit(P(fast_complex_exp(real_axis).imag())));
  EXPECT_FALSE(signbit(P(fast_complex_sin(real_axis).imag())));  // cos 2 * sinh(-0)
  EXPECT_FALSE(signbit(P(fast_complex_cos(real_axis).imag())));  // -(sin 2 * sinh(-0))
  EXPECT_TRUE(signbit(P(fast_complex_cos(complex_value<C>("-2", "-0")).imag())));
  // Signed zeros and non-finite parts: the library's results, bit for bit.
  for (const Case& c : std::vector<Case>{{"-0", "0"}, {"0", "-0"}, {"-0", "-0"}, {"inf", "1"},
                                        {"1", "nan"}, {"-inf", "0"}}) {
    const C z = complex_value<C>(c.re, c.im);
    const std::string what = std::string(c.re) + "+" + c.im + "i";
    EXPECT_TRUE(identical(fast_complex_exp(z), C(exp(z)))) << "exp " << what;
    EXPECT_TRUE(identical(fast_complex_sin(z), C(sin(z)))) << "sin " << what;
    EXPECT_TRUE(identical(fast_complex_cos(z), C(cos(z)))) << "cos " << what;
  }
}

}  // namespace
