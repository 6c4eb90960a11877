// Derivative rules of the real node class.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "cseval/cseval.hpp"
#include "cseval/cseval_pi.hpp"
#include "test_operators_support.hpp"

using namespace quarnel_test;  // the tests' own helpers

namespace {

template <class P>
class RealRules : public ::testing::Test {};
using Precisions = ::testing::Types<std::integral_constant<unsigned, 24>, std::integral_constant<unsigned, 96>>;
TYPED_TEST_SUITE(RealRules, Precisions);

template <class R>
typename R::FunctionTwoArgs rule(const std::string& name) {
  return name == "sign_d" ? &R::_sign_d : rule_named<R>(name);
}

struct Case {
  const char* rule;
  const char* a;
  const char* b;
  const char* expected;  // "nan", "inf", "-inf" or digits
};

std::string trace(const Case& c) {
  return std::string(c.rule) + "(" + c.a + ", " + c.b + ")";
}

// Reference digits from mpmath; values with an exact result are compared to
// the last bit, the others to the working precision.
const std::vector<Case> kValues = {
    {"pow1", "2.5", "1.5", "2.371708245126284498999170158324538900289666354493912620143128639594445828979428666008186081284475221"},
    {"pow2", "2.5", "1.5", "3.621957139531218644194324255918198393801548570632802241467562580573622217508302996602389337137467997"},
    {"pow2", "2", "0", "0.6931471805599453094172321214581765680755001343602552541206800094933936219696947156058633269964186875"},
    {"sin_d", "1", "0", "0.5403023058681397174009366074429766037323104206179222276700972553811003947744717645179518560871830893"},
    {"cos_d", "1", "0", "-0.8414709848078965066525023216302989996225630607983710656727517099919104043912396689486397435430526959"},
    {"tan_d", "1", "0", "3.425518820814759760941678933541136648053747432057384765868514767742661363311928271819965466372966104"},
    {"tan_d", "-2.25", "0", "2.534198371672987621926641781889976030261600922012674016346661203098013517744496988744030178526400732"},
    {"asin_d", "0.5", "0", "1.15470053837925152901829756100391491129520350254025375203720465296795534460586669138743079117149905"},
    {"asin_d", "-0.6", "0", "1.25"},
    {"acos_d", "0.5", "0", "-1.15470053837925152901829756100391491129520350254025375203720465296795534460586669138743079117149905"},
    {"acos_d", "0.6", "0", "-1.25"},
    {"atan_d", "0.3", "0", "0.9174311926605504587155963302752293577981651376146788990825688073394495412844036697247706422018348624"},
    {"log_d", "3", "0", "0.3333333333333333333333333333333333333333333333333333333333333333333333333333333333333333333333333333"},
    {"sqrt_d", "2", "0", "0.3535533905932737622004221810524245196424179688442370182941699344976831196155267597125968835819103932"},
    {"exp_d", "1", "0", "2.718281828459045235360287471352662497757247093699959574966967627724076630353547594571382178525166427"},
    {"exp_d", "-2.25", "0", "0.1053992245618643367832176892406980972684910733772778671488440914098830973188506887932967385354427367"},
    // Large arguments are reduced exactly, as in the functions themselves.
    {"sin_d", "1e22", "0", "0.5232147853951389454975944733847094921409199724393879535272113921042982473767106232834226326630657037"},
    {"cos_d", "1e22", "0", "0.8522008497671888017727058937530293682617621504100436562565093260259103119920962015354362801803790896"},
    {"tan_d", "1e22", "0", "3.652918508211157981684612475636709684146354967580372520428112200790854449409456706212665187779998071"},
};

TYPED_TEST(RealRules, ValuesMatchReferenceDigits) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  for (const Case& c : kValues) {
    SCOPED_TRACE(trace(c));
    EXPECT_TRUE(near(rule<R>(c.rule)(real<N>(c.a), real<N>(c.b)), c.expected));
  }
}

// Results that are exact, NaN, infinite or signed, to the last bit.
const std::vector<Case> kExact = {
    {"one", "nan", "nan", "1"},        {"one", "-7", "inf", "1"},
    {"m_one", "nan", "nan", "-1"},     {"m_one", "3", "2", "-1"},
    {"mul1", "2", "nan", "nan"},       {"mul1", "nan", "3", "3"},
    {"mul1", "1", "-inf", "-inf"},     {"mul2", "2", "nan", "2"},
    {"mul2", "-0", "5", "0"},
    {"truediv1", "nan", "4", "0.25"},  {"truediv1", "1", "nan", "nan"},
    {"truediv1", "1", "inf", "0"},     {"truediv1", "1", "-8", "-0.125"},
    {"truediv2", "3", "2", "-0.75"},   {"truediv2", "0", "2", "0"},
    {"truediv2", "nan", "2", "nan"},   {"truediv2", "1", "nan", "nan"},
    // b*a^(b-1): the library's power returns the base itself for exponent 1
    // and 1 for 0^0; a negative base with a fractional exponent is NaN.
    {"pow1", "2.5", "2", "5"},         {"pow1", "-2", "3", "12"},
    {"pow1", "0", "2", "0"},           {"pow1", "0", "1", "1"},
    {"pow1", "-8", "1.5", "nan"},
    // A negative base with an integer exponent past 2^64 keeps its parity.
    {"pow1", "-1", "1e20", "-1e20"},   {"pow1", "-1", "100000000000000000001", "100000000000000000001"},
    // A zero exponent: a^0 is constant, so the derivative is 0 even at a = 0,
    // where b*a^(b-1) would be 0*inf.
    {"pow1", "0", "0", "0"},           {"pow1", "0", "-0", "0"},
    {"pow1", "5", "0", "0"},           {"pow1", "nan", "0", "0"},
    {"pow2", "0", "2", "nan"},         {"pow2", "-2", "2", "nan"},
    {"sin_d", "0", "nan", "1"},        {"sin_d", "-0", "0", "1"},
    {"sin_d", "nan", "0", "nan"},      {"sin_d", "inf", "0", "nan"},
    {"sin_d", "-inf", "0", "nan"},
    {"cos_d", "0", "0", "0"},          {"cos_d", "-0", "0", "0"},
    {"cos_d", "nan", "0", "nan"},      {"cos_d", "inf", "0", "nan"},
    {"cos_d", "-inf", "0", "nan"},
    {"tan_d", "0", "nan", "1"},        {"tan_d", "nan", "0", "nan"},
    {"tan_d", "inf", "0", "nan"},      {"tan_d", "-inf", "0", "nan"},
    {"asin_d", "0", "0", "1"},         {"asin_d", "-0", "0", "1"},
    {"acos_d", "0", "0", "-1"},        {"acos_d", "-0", "0", "-1"},
    {"asin_d", "2", "0", "nan"},       {"asin_d", "-2", "0", "nan"},
    {"acos_d", "2", "0", "nan"},       {"acos_d", "-2", "0", "nan"},
    {"asin_d", "nan", "0", "nan"},     {"asin_d", "inf", "0", "nan"},
    {"acos_d", "-inf", "0", "nan"},
    {"atan_d", "0", "nan", "1"},       {"atan_d", "1", "0", "0.5"},
    {"atan_d", "-1", "0", "0.5"},      {"atan_d", "-2", "0", "0.2"},
    {"atan_d", "inf", "0", "0"},       {"atan_d", "-inf", "0", "0"},
    {"atan_d", "nan", "0", "nan"},
    {"log_d", "-2", "nan", "-0.5"},    {"log_d", "nan", "0", "nan"},
    {"log_d", "4", "0", "0.25"},
    {"sqrt_d", "4", "nan", "0.25"},    {"sqrt_d", "-4", "0", "nan"},
    {"sqrt_d", "inf", "0", "0"},       {"sqrt_d", "-inf", "0", "nan"},
    {"sqrt_d", "nan", "0", "nan"},
    {"exp_d", "0", "nan", "1"},        {"exp_d", "nan", "0", "nan"},
    {"exp_d", "-inf", "0", "0"},       {"exp_d", "inf", "0", "inf"},
    // The sign of a, NaN and infinities by their sign flag.
    {"abs_d", "2.5", "0", "1"},        {"abs_d", "-3", "0", "-1"},
    {"abs_d", "0", "0", "0"},          {"abs_d", "-0", "0", "0"},
    {"abs_d", "inf", "0", "1"},        {"abs_d", "-inf", "0", "-1"},
    {"abs_d", "nan", "0", "1"},        {"abs_d", "-nan", "0", "-1"},
    // sign is flat wherever it has a derivative; 0 at 0 as well.
    {"sign_d", "2", "0", "0"},         {"sign_d", "-3", "0", "0"},
    {"sign_d", "0", "0", "0"},         {"sign_d", "nan", "nan", "0"},
};

TYPED_TEST(RealRules, ExactNaNAndInfiniteResults) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  for (const Case& c : kExact) {
    SCOPED_TRACE(trace(c));
    EXPECT_TRUE(identical(rule<R>(c.rule)(real<N>(c.a), real<N>(c.b)), real<N>(c.expected)));
  }
}

TYPED_TEST(RealRules, OneArgumentRulesIgnoreTheirSecondArgument) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  for (const char* name : {"sin_d", "cos_d", "tan_d", "asin_d", "acos_d", "atan_d", "log_d", "sqrt_d", "exp_d",
                           "abs_d", "sign_d"}) {
    SCOPED_TRACE(name);
    const mp_real<N> a = real<N>("0.375");
    const mp_real<N> with_zero = rule<R>(name)(a, R::ZERO);
    for (const char* b : {"nan", "-inf", "12.5"}) {
      EXPECT_TRUE(identical(rule<R>(name)(a, real<N>(b)), with_zero));
    }
  }
}

struct Guard {
  const char* rule;
  const char* a;
  const char* b;
  const char* message;
};

// Every guard fires on a zero of either sign whatever else the arguments
// hold, NaN included.
const std::vector<Guard> kGuards = {
    {"truediv1", "1", "0", kLeftPath},   {"truediv1", "nan", "-0", kLeftPath},
    {"truediv1", "0", "0", kLeftPath},   {"truediv2", "1", "0", kRightPath},
    {"truediv2", "nan", "-0", kRightPath}, {"truediv2", "0", "0", kRightPath},
    {"log_d", "0", "nan", kLogarithm},   {"log_d", "-0", "0", kLogarithm},
    {"asin_d", "1", "nan", kArcsin},     {"asin_d", "-1", "0", kArcsin},
    {"acos_d", "1", "0", kArccos},       {"acos_d", "-1", "nan", kArccos},
    {"sqrt_d", "0", "0", kSqrt},         {"sqrt_d", "-0", "nan", kSqrt},
};

TYPED_TEST(RealRules, GuardsRaiseTheirOwnMessages) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  for (const Guard& g : kGuards) {
    SCOPED_TRACE(std::string(g.rule) + "(" + g.a + ", " + g.b + ")");
    EXPECT_EQ(invalid_argument_text([&] { rule<R>(g.rule)(real<N>(g.a), real<N>(g.b)); }), g.message);
  }
}

// The tangent's guard needs a cosine that is exactly zero. The cosine is
// correctly rounded, and the rounded pi/2 is not pi/2: its cosine is the
// small distance between the two, to the last digit, and the derivative
// there is its large reciprocal square, not a division by zero.
TYPED_TEST(RealRules, TangentDerivativeAtTheRoundedHalfPiIsTheReciprocalSquareOfTheCosine) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  using Wide = mp_real<1024>;
  const mp_real<N> half_pi = R::_truediv(mp_real<N>(kPiDigits), mp_real<N>(2));
  const mp_real<N> c = R::_cos(half_pi);
  // cos(pi/2 - d) = sin(d) = d to within d^3/6, far below the last digit.
  const Wide distance = Wide(kPiDigits) / 2 - Wide(half_pi.str(std::numeric_limits<mp_real<N>>::max_digits10 + 8, std::ios_base::scientific));
  EXPECT_TRUE(correctly_rounded(c, distance));
  ASSERT_TRUE(c != R::ZERO);
  EXPECT_TRUE(abs(c) < real<N>("1e-" + std::to_string(N - 1))) << c;
  const mp_real<N> steep = R::_tan_d(half_pi, R::ZERO);
  EXPECT_TRUE(abs(steep * c * c - 1) < real<N>("1e-" + std::to_string(N - 4))) << steep;
  // A cosine that is merely small passes and gives its large reciprocal square.
  const mp_real<N> near_half_pi = half_pi - real<N>("1e-10");
  const mp_real<N> near_steep = R::_tan_d(near_half_pi, R::ZERO);
  EXPECT_TRUE(near_steep > real<N>("9.9e19") && near_steep < real<N>("1.01e20")) << near_steep;
}

}  // namespace
