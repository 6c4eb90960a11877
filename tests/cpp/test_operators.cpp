// Operator functions of the real node class.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "cseval/cseval.hpp"
#include "test_operators_support.hpp"

using namespace quarnel_test;  // the tests' own helpers

namespace {

// The exact text every division by a zero must raise; invalid_argument_text returns the message,
// and the comparison is of the whole string, so a change to the operator's wording has to be
// copied here.
const char* const kDivisionMessage = "Division by zero during the '/' operation";

// An empty typed fixture: TypeParam is an integral_constant whose value is the digit count N, so
// each test reads N as TypeParam::value and builds its types from it. Logic is run at 24 and at
// 8192 digits, a narrow and a very wide precision.
template <class P>
class RealOperatorLogic : public ::testing::Test {};
using LogicPrecisions = ::testing::Types<std::integral_constant<unsigned, 24>, std::integral_constant<unsigned, 8192>>;
TYPED_TEST_SUITE(RealOperatorLogic, LogicPrecisions);

// Function tests run at 24 and 96 digits, both well under the 256 digits of Reference and the 1024
// of Wide, which the correct-rounding checks need in order to have far more digits than the result
// they judge.
template <class P>
class RealFunctions : public ::testing::Test {};
using FunctionPrecisions = ::testing::Types<std::integral_constant<unsigned, 24>, std::integral_constant<unsigned, 96>>;
TYPED_TEST_SUITE(RealFunctions, FunctionPrecisions);

// ZERO and ONE must match the parsed literals, and ZERO must also have its sign flag clear, so
// that a negative zero cannot stand in for it.
TYPED_TEST(RealOperatorLogic, ConstantsAreExactPositiveZeroAndOne) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  EXPECT_TRUE(identical(R::ZERO, real<N>("0")));
  EXPECT_FALSE(sign_flag(R::ZERO));
  EXPECT_TRUE(identical(R::ONE, real<N>("1")));
}

// A literal and whether the logic operators must treat it as true.
struct Truth {
  const char* value;
  bool is_true;
};

// NaN is true (it equals nothing, ZERO included); only zeros are false.
const std::vector<Truth> kTruths = {
    {"0", false},    {"-0", false},  {"0.5", true},  {"-3", true},    {"1e-1000", true},
    {"nan", true},   {"-nan", true}, {"inf", true},  {"-inf", true},
};

// All 81 ordered pairs of the nine kTruths entries are tried, so each mix of zeros, NaNs and
// infinities is seen in both operand orders; the result must be exactly ONE or ZERO, never the
// operand itself.
TYPED_TEST(RealOperatorLogic, OrAndGiveOneOrZeroByTruth) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  for (const Truth& a : kTruths) {
    for (const Truth& b : kTruths) {
      SCOPED_TRACE(std::string(a.value) + " , " + b.value);
      const mp_real<N> x = real<N>(a.value);
      const mp_real<N> y = real<N>(b.value);
      EXPECT_TRUE(identical(R::_or(x, y), (a.is_true || b.is_true) ? R::ONE : R::ZERO));
      EXPECT_TRUE(identical(R::_and(x, y), (a.is_true && b.is_true) ? R::ONE : R::ZERO));
    }
  }
}

// Expected outcomes of _eq, _gt and _lt for a against b; at most one is true, and in these cases
// all three are false exactly when a NaN takes part.
struct Comparison {
  const char* a;
  const char* b;
  bool eq, gt, lt;
};

// "0.1" against "0.10" checks equality by value rather than by the digits written, "-0" against
// "0" checks that signed zeros are equal, and "inf" against "1e100000" checks that infinity
// exceeds even a huge finite value.
const std::vector<Comparison> kComparisons = {
    {"1", "1", true, false, false},        {"0.1", "0.10", true, false, false},
    {"-0", "0", true, false, false},       {"2", "1", false, true, false},
    {"-2", "1", false, false, true},       {"-inf", "inf", false, false, true},
    {"inf", "inf", true, false, false},    {"inf", "1e100000", false, true, false},
    {"nan", "nan", false, false, false},   {"nan", "1", false, false, false},
    {"1", "nan", false, false, false},     {"-nan", "-inf", false, false, false},
};

// Each comparison is checked as a number, ONE or ZERO, as the expression evaluator would use it.
TYPED_TEST(RealOperatorLogic, ComparisonsGiveOneOrZeroAndNaNComparesFalse) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  for (const Comparison& c : kComparisons) {
    SCOPED_TRACE(std::string(c.a) + " , " + c.b);
    const mp_real<N> x = real<N>(c.a);
    const mp_real<N> y = real<N>(c.b);
    EXPECT_TRUE(identical(R::_eq(x, y), c.eq ? R::ONE : R::ZERO));
    EXPECT_TRUE(identical(R::_gt(x, y), c.gt ? R::ONE : R::ZERO));
    EXPECT_TRUE(identical(R::_lt(x, y), c.lt ? R::ONE : R::ZERO));
  }
}

// Operands are built with the T constructor here, so the expectations are whatever that parse
// gives; _add, _sub, _mul and _truediv must reproduce them exactly.
TYPED_TEST(RealOperatorLogic, ArithmeticIsTheLibrarysDecimalArithmetic) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  using T = mp_real<N>;
  // Decimal digits: 0.1 + 0.2 is exactly 0.3 here, unlike in binary.
  EXPECT_TRUE(identical(R::_add(T("0.1"), T("0.2")), T("0.3")));
  EXPECT_TRUE(identical(R::_sub(T("1"), T("1.5")), T("-0.5")));
  EXPECT_TRUE(identical(R::_mul(T("-1.5"), T("4")), T("-6")));
  EXPECT_TRUE(identical(R::_truediv(T("1"), T("4")), T("0.25")));
  // 1/3 is not finite in decimal, so 1/3 times 3 is only near 1 and cannot be checked with
  // identical.
  EXPECT_TRUE(near(R::_mul(R::_truediv(T("1"), T("3")), T("3")), "1"));
  // Integer exponents give exact powers: 2^10 = 1024 and, with the sign of an odd exponent, (-8)^3
  // = -512.
  EXPECT_TRUE(identical(R::_pow(T("2"), T("10")), T("1024")));
  EXPECT_TRUE(identical(R::_pow(T("-8"), T("3")), T("-512")));
  // inf + -inf and NaN times zero are NaN without raising; only division checks its operands.
  EXPECT_TRUE(isnan(R::_add(real<N>("inf"), real<N>("-inf"))));
  EXPECT_TRUE(isnan(R::_mul(real<N>("nan"), R::ZERO)));
}

// Divisors are positive zero, "-0" parsed, and -0.0 converted from a double, two routes to a
// negative zero; dividends 0, NaN and -inf raise too, so the zero test on the divisor is made
// before the dividend matters.
TYPED_TEST(RealOperatorLogic, DivisionByAZeroOfEitherSignRaisesWhateverTheDividend) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  for (const char* dividend : {"1", "0", "nan", "-inf"}) {
    for (const mp_real<N>& divisor : {real<N>("0"), real<N>("-0"), mp_real<N>(-0.0)}) {
      SCOPED_TRACE(dividend);
      EXPECT_EQ(invalid_argument_text([&] { R::_truediv(real<N>(dividend), divisor); }), kDivisionMessage);
    }
  }
}

// Only a zero divisor raises: a NaN divisor gives NaN, 1/inf must be identical to ZERO, and 0/2
// likewise.
TYPED_TEST(RealOperatorLogic, NaNAndInfiniteDivisorsAreDivided) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  EXPECT_TRUE(isnan(R::_truediv(real<N>("1"), real<N>("nan"))));
  EXPECT_TRUE(identical(R::_truediv(real<N>("1"), real<N>("inf")), R::ZERO));
  EXPECT_TRUE(identical(R::_truediv(R::ZERO, real<N>("2")), R::ZERO));
}

// Two operand literals and the expected result literal, shared by the NaN and negative-base
// tables.
struct EdgeCase {
  const char* a;
  const char* b;
  const char* expected;
};

// IEEE 754: a NaN operand makes a NaN, however infinite the other one; only
// 1^y and x^0 are exact whatever the other operand is.
const std::vector<EdgeCase> kNaNSums = {
    {"inf", "nan", "nan"}, {"-inf", "nan", "nan"}, {"nan", "inf", "nan"}, {"1", "nan", "nan"}, {"nan", "-inf", "nan"},
};
// Only 1^NaN, NaN^0 and NaN^-0 come out as exactly 1; every other pair with a NaN, 0^NaN and
// inf^NaN included, must be NaN.
const std::vector<EdgeCase> kNaNPowers = {
    {"-inf", "nan", "nan"}, {"inf", "nan", "nan"}, {"-2", "nan", "nan"}, {"0", "nan", "nan"},
    {"nan", "2", "nan"},    {"1", "nan", "1"},     {"nan", "0", "1"},    {"nan", "-0", "1"},
};

TYPED_TEST(RealOperatorLogic, NaNOperandsPropagateButForExactPowers) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  // Sums and differences are checked with isnan only, so the NaN's sign flag is left open here.
  for (const EdgeCase& c : kNaNSums) {
    SCOPED_TRACE(std::string(c.a) + " +- " + c.b);
    EXPECT_TRUE(isnan(R::_add(real<N>(c.a), real<N>(c.b))));
    EXPECT_TRUE(isnan(R::_sub(real<N>(c.a), real<N>(c.b))));
  }
  // Powers are compared with identical against the parsed expectation, so the exact 1 results must
  // be exactly one.
  for (const EdgeCase& c : kNaNPowers) {
    SCOPED_TRACE(std::string(c.a) + " ^ " + c.b);
    EXPECT_TRUE(identical(R::_pow(real<N>(c.a), real<N>(c.b)), real<N>(c.expected)));
  }
}

// A negative base with an integer exponent is the power of its magnitude with
// the sign of the exponent's parity, however large the exponent; past 2^64
// the library took such exponents for fractional ones. Zeros keep that sign.
const std::vector<EdgeCase> kNegativeBases = {
    {"-1", "1e20", "1"},
    {"-1", "100000000000000000001", "-1"},
    {"-1", "-1e22", "1"},
    {"-1", "-100000000000000000001", "-1"},
    {"-1", "18446744073709551617", "-1"},
    {"-inf", "100000000000000000001", "-inf"},
    {"-inf", "1e20", "inf"},
    {"-inf", "-3", "-0"},
    {"-0.5", "100000000000000000001", "-0"},
    {"-2", "-100000000000000000001", "-0"},
    {"-3", "100000000000000000001", "-inf"},
    {"-2", "3", "-8"},
    {"-2", "-2", "0.25"},
    {"-1", "2.5", "nan"},
    {"-1", "inf", "1"},
    {"-2", "-inf", "0"},
};

// Worked from kNegativeBases: (-1)^100000000000000000001 is odd, so -1; (-0.5) to that power
// underflows in magnitude to zero and keeps the odd sign, giving -0; (-3) to it overflows to -inf;
// (-1)^2.5 is not an integer power, so NaN; (-2)^-inf is 0.
TYPED_TEST(RealFunctions, NegativeBaseWithAnIntegerExponentTakesTheParitysSign) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  for (const EdgeCase& c : kNegativeBases) {
    SCOPED_TRACE(std::string(c.a) + " ^ " + c.b);
    EXPECT_TRUE(identical(R::_pow(real<N>(c.a), real<N>(c.b)), real<N>(c.expected)));
  }
}

// An odd integer whose digits fill the type: halving it in the working
// precision drops the half, which would make it look even.
TYPED_TEST(RealOperatorLogic, ParityOfAnIntegerThatFillsEveryDigit) {
  // N is the digit count of the precision under test.
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  using T = mp_real<N>;
  // max_digits10 is the longest decimal integer the test builds; the ASSERT below checks that T
  // really holds it.
  const int digits = std::numeric_limits<T>::max_digits10;
  // "2", then digits - 2 zeros, then "1": with digits = 5 this is 20001, odd and of full length.
  const T odd(("2" + std::string(digits - 2, '0') + "1").c_str());
  // odd + 1 is the even neighbour, e.g. 20002.
  const T even = odd + 1;
  // Subtracting 2 followed by digits - 1 zeros (20000 in the example) must leave exactly 1; if T
  // had rounded odd, the parity checks below would test some other number.
  ASSERT_TRUE(odd - T(("2" + std::string(digits - 1, '0')).c_str()) == 1) << "the integer must be held exactly";
  // (-1)^odd must be exactly -1 and (-1)^even exactly 1, which needs the parity taken from every
  // digit.
  EXPECT_TRUE(identical(R::_pow(T(-1), odd), T(-1)));
  EXPECT_TRUE(identical(R::_pow(T(-1), even), T(1)));
}

// Reference digits from mpmath.
struct FunctionCase {
  // A function name, or "pow B" with the base B after the space.
  const char* name;
  // The argument, or for "pow B" the exponent.
  const char* argument;
  // Expected value as a decimal literal, compared by near.
  const char* expected;
};

const std::vector<FunctionCase> kFunctionCases = {
    {"sin", "0.5", "0.4794255386042030002732879352155713880818033679406006751886166131255350002878148322096312746843482691"},
    {"sin", "-2.25", "-0.7780731968879212414109666755877573208044607429102214174525278020426422391909948645813881152197261158"},
    {"sin", "10", "-0.5440211108893698134047476618513772816836430129162238915741840126167572096404934257070756738949832162"},
    {"cos", "0.5", "0.8775825618903727161162815826038296519916451971097440529976108683159507632742139474057941840846822584"},
    {"cos", "-2.25", "-0.6281736227227390889133890573964033067888152811922332881344150955986975206781852254758238670774952324"},
    {"cos", "10", "-0.8390715290764524522588639478240648345199301651331685468359537310487925868662707684009337127604221389"},
    {"tan", "0.5", "0.5463024898437905132551794657802853832975517201797912461640913859329075105180258157151806482706562186"},
    {"tan", "-2.25", "1.238627616224096475286573358483115818987811679840895892063010057942989763968416082248247538779346115"},
    {"tan", "10", "0.6483608274590866712591249330098086768168743429837249756336279673958556003746239008717172062971522862"},
    {"asin", "0.5", "0.5235987755982988730771072305465838140328615665625176368291574320513027343810348331046724708903528447"},
    {"asin", "-0.9", "-1.119769514998634186686677055845399615895162186403302882375681863914437537106533336673567440030887832"},
    {"acos", "0.5", "1.047197551196597746154214461093167628065723133125035273658314864102605468762069666209344941780705689"},
    {"acos", "-0.9", "2.690565841793530805917998747485151057993746886090855792863154160068345740249637835987584852701946366"},
    {"atan", "0.5", "0.4636476090008061162142562314612144020285370542861202638109330887201978641657417053006002839848878926"},
    {"atan", "-2.25", "-1.15257199721566751804014986261275137974947275095300497222270433084534957074362602920773482438700389"},
    {"atan", "10", "1.471127674303734591852875571761730851855306377183238262471963519343880455695553844893404788236772162"},
    {"log", "0.5", "-0.6931471805599453094172321214581765680755001343602552541206800094933936219696947156058633269964186875"},
    {"log", "3", "1.098612288668109691395245236922525704647490557822749451734694333637494293218608966873615754813732089"},
    {"log", "1e10", "23.02585092994045684017991454684364207601101488628772976033327900967572609677352480235997205089598298"},
    {"sqrt", "0.5", "0.7071067811865475244008443621048490392848359376884740365883398689953662392310535194251937671638207864"},
    {"sqrt", "3", "1.732050807568877293527446341505872366942805253810380628055806979451933016908800037081146186757248576"},
    {"sqrt", "1e10", "1e5"},
    {"exp", "0.5", "1.648721270700128146848650787814163571653776100710148011575079311640661021194215608632776520056366643"},
    {"exp", "-2.25", "0.1053992245618643367832176892406980972684910733772778671488440914098830973188506887932967385354427367"},
    {"exp", "10", "22026.4657948067165169579006452842443663535126185567810742354263552252028185707925751991209681645259"},
    {"pow 2", "0.5", "1.414213562373095048801688724209698078569671875376948073176679737990732478462107038850387534327641573"},
    {"pow 2.5", "1.5", "3.952847075210474164998616930540898167149443924156521033571881065990743048299047776680310135474125369"},
    {"pow 10", "-2", "0.01"},
};

// Maps "sign" straight to R::_sign and every other name through function_named, returning a
// FunctionOneArg that is called on one argument.
template <class R>
typename R::FunctionOneArg one_arg(const std::string& name) {
  return name == "sign" ? &R::_sign : function_named<R>(name);
}

TYPED_TEST(RealFunctions, ValuesMatchReferenceDigits) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  using T = mp_real<N>;
  for (const FunctionCase& c : kFunctionCases) {
    const std::string name = c.name;
    SCOPED_TRACE(name + "(" + c.argument + ")");
    // Names starting with "pow " take the base from after the prefix: "pow 2.5" with argument
    // "1.5" computes 2.5^1.5, and "pow 10" with "-2" gives 0.01.
    if (name.compare(0, 4, "pow ") == 0) {
      EXPECT_TRUE(near(R::_pow(T(name.substr(4)), T(c.argument)), c.expected));
    } else {
      EXPECT_TRUE(near(one_arg<R>(name)(T(c.argument)), c.expected));
    }
  }
}

// Arguments beyond pi, reduced modulo pi/2 with as many digits of pi as their
// exponent needs: every working digit is right, where the working precision's
// pi loses one per decimal of the exponent and gives 0 or 1 past 10^N.
const std::vector<FunctionCase> kLargeArguments = {
    {"sin", "1e22", "-0.8522008497671888017727058937530293682617621504100436562565093260259103119920962015354362801803790896"},
    {"sin", "-1e22", "0.8522008497671888017727058937530293682617621504100436562565093260259103119920962015354362801803790896"},
    {"sin", "7e99", "-0.9354660143780474264010900502293658527514448532940908175768308940821105447989471800561162685978236112"},
    {"sin", "123456789.123456789", "0.9998509308719309246478000800260099289625660958845691036188395766389946401881352599352354527727927178"},
    {"sin", "710", "0.00006028870669158526593348379992276719303406020523742197328854706550342864305942338563076424306923322752"},
    {"cos", "1e22", "0.5232147853951389454975944733847094921409199724393879535272113921042982473767106232834226326630657037"},
    {"cos", "1e16", "-0.6261681981330861717627850735825612313590700882380234077136149213940566988516211409150505644643262491"},
    {"cos", "7e99", "-0.3534166605349141795044053877799533454374592637001924737909223498088739773934523541107590428969921958"},
    {"cos", "123456789.123456789", "0.01726603702455220122046498342095737850287723709558428209030604435423240928426804056889720360786541016"},
    {"cos", "-3.5", "-0.9364566872907963376986576266717604630199577657819592516209884633446400307158137151444402845150187508"},
    {"tan", "1e22", "-1.628778225606898878549375936939548513545151168170217170863461279668446122091288916290343828829217804"},
    {"tan", "-1e16", "1.245173435718406421680091294516097637813176767410301413279736936115644445107952821950652764995488645"},
    {"tan", "7e99", "2.646921095802817558818037293759926295331045013893502944834741048158491257535890938053606139227246591"},
    {"tan", "123456789.123456789", "57.90853624662966321327578139130820563401247108553244649038873709988735471304702598267032928846687285"},
    // Within 3e-26 of a multiple of pi/2: the cancellation takes 26 of the
    // extra digits, none of the working ones.
    {"sin", "157079632679489661923.13216916397514420985847", "3.12447089512527703846091796856895500685982587328941415172126573368473752977636979478353788710400416e-26"},
    {"cos", "157079632679489661923.13216916397514420985847", "0.999999999999999999999999999999999999999999999999999511884081275752502700921904404100612053243024525"},
    {"tan", "157079632679489661923.13216916397514420985847", "3.124470895125277038460917968568955006859825873289415676825247234931290340740852741289665492316111288e-26"},
};

// Each large argument goes through the same one-argument path as the small ones; near must hold at
// both precisions.
TYPED_TEST(RealFunctions, LargeTrigonometricArgumentsKeepEveryDigit) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  using T = mp_real<N>;
  for (const FunctionCase& c : kLargeArguments) {
    SCOPED_TRACE(std::string(c.name) + "(" + c.argument + ")");
    EXPECT_TRUE(near(one_arg<R>(c.name)(T(c.argument)), c.expected));
  }
}

// Every function is correctly rounded for the decimal argument itself:
// within half a unit in the last place of the exact value, which comes from
// the number library's own functions at far more digits. Small arguments,
// arguments near the points where a function is ill-conditioned (1 for log,
// +-1 for asin and acos, multiples of pi/2 for the trigonometric ones) and
// huge trigonometric arguments, reduced with every digit of pi they need.
struct RoundingCase {
  // A function name; "pow" takes a second operand.
  const char* name;
  const char* argument;
  // Empty for every name but "pow"; reference returns before parsing it for those.
  const char* exponent;  // powers only
};

const std::vector<RoundingCase> kRoundingCases = {
    {"sin", "0.5", ""},      {"sin", "-0.999", ""},   {"sin", "1.5", ""},        {"sin", "-3.14", ""},
    {"sin", "1e-30", ""},    {"sin", "355", ""},      {"cos", "0.5", ""},        {"cos", "-3.14", ""},
    {"cos", "1.5707963", ""}, {"cos", "1e-30", ""},   {"tan", "0.5", ""},        {"tan", "-1.5707963", ""},
    {"tan", "1e-30", ""},    {"asin", "0.3", ""},     {"asin", "-0.9999999", ""}, {"asin", "1e-40", ""},
    {"acos", "-0.7", ""},    {"acos", "0.9999999", ""}, {"atan", "12.5", ""},    {"atan", "-1e-25", ""},
    {"atan", "1e30", ""},    {"log", "12.5", ""},     {"log", "1.0000001", ""},  {"log", "1e-300", ""},
    {"sqrt", "2", ""},       {"sqrt", "1e-301", ""},  {"exp", "12.5", ""},       {"exp", "-1e-20", ""},
    {"exp", "-700.25", ""},  {"pow", "2.5", "1.5"},   {"pow", "0.999", "-12345.5"}, {"pow", "7", "-0.3"},
    {"pow", "-3", "41"},
    // 40 digits, which every precision here holds, within 10^-40 of pi/2
    // and of 1.
    {"cos", "1.570796326794896619231321691639751442099", ""},
    {"tan", "-1.570796326794896619231321691639751442099", ""},
    {"log", "1.000000000000000000000000000000000000001", ""},
    {"log", "0.9999999999999999999999999999999999999999", ""},
    {"asin", "0.9999999999999999999999999999999999999999", ""},
    {"acos", "-0.9999999999999999999999999999999999999999", ""},
};

using Reference = mp_real<256>;

// The exact value for a rounding case: the argument is parsed at 256 digits and passed to the
// number library's own function. Any name other than the nine checked is computed as a power,
// using c.exponent.
Reference reference(const RoundingCase& c) {
  const std::string name = c.name;
  const Reference x(c.argument);
  if (name == "sin") return sin(x);
  if (name == "cos") return cos(x);
  if (name == "tan") return tan(x);
  if (name == "asin") return asin(x);
  if (name == "acos") return acos(x);
  if (name == "atan") return atan(x);
  if (name == "log") return log(x);
  if (name == "sqrt") return sqrt(x);
  if (name == "exp") return exp(x);
  return pow(x, Reference(c.exponent));
}

// The result at N digits is judged against the 256-digit reference; correctly_rounded compares the
// two.
TYPED_TEST(RealFunctions, ResultsAreCorrectlyRounded) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  using T = mp_real<N>;
  for (const RoundingCase& c : kRoundingCases) {
    const std::string name = c.name;
    // The trace shows the exponent too for powers, so a failing case names both operands.
    SCOPED_TRACE(name + "(" + c.argument + (name == "pow" ? std::string(", ") + c.exponent : "") + ")");
    const T got = name == "pow" ? R::_pow(T(c.argument), T(c.exponent)) : one_arg<R>(name)(T(c.argument));
    EXPECT_TRUE(correctly_rounded(got, reference(c)));
  }
}

// The reference's own reduction keeps 1000 digits less the argument's
// exponent, still far more than either precision here needs.
TYPED_TEST(RealFunctions, HugeTrigonometricArgumentsAreCorrectlyRounded) {
  // Wide keeps 1024 digits, so by the reduction rule above -3e300 still has about 700 digits after
  // reduction, and 123456789012345678901234567890e270, about 1.2e299, about 701.
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  using T = mp_real<N>;
  using Wide = mp_real<1024>;
  for (const char* argument : {"1e100", "-3e300", "123456789012345678901234567890e270"}) {
    SCOPED_TRACE(argument);
    const Wide x(argument);
    EXPECT_TRUE(correctly_rounded(R::_sin(T(argument)), Wide(sin(x))));
    EXPECT_TRUE(correctly_rounded(R::_cos(T(argument)), Wide(cos(x))));
    EXPECT_TRUE(correctly_rounded(R::_tan(T(argument)), Wide(tan(x))));
  }
}

// Correct rounding makes every representable result exact.
const std::vector<FunctionCase> kExactResults = {
    {"sqrt", "1e10", "1e5"},   {"sqrt", "0.25", "0.5"},    {"sqrt", "1e-300", "1e-150"},
    {"log", "1", "0"},         {"exp", "0", "1"},          {"exp", "-0", "1"},
    {"sin", "0", "0"},         {"tan", "0", "0"},          {"cos", "0", "1"},
    {"asin", "0", "0"},        {"acos", "1", "0"},         {"atan", "0", "0"},
    {"pow 4", "0.5", "2"},     {"pow 1e10", "0.5", "1e5"}, {"pow 10", "-2", "0.01"},
    {"pow 2", "-3", "0.125"},  {"pow 0.5", "10", "0.0009765625"}, {"pow 3", "40", "12157665459056928801"},
    {"pow 0.01", "1.5", "0.001"}, {"pow 16", "0.25", "2"},
};

// Each case is evaluated like ValuesMatchReferenceDigits, but the result must be identical to the
// literal, not merely near it.
TYPED_TEST(RealFunctions, RepresentableResultsAreExact) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  using T = mp_real<N>;
  for (const FunctionCase& c : kExactResults) {
    const std::string name = c.name;
    SCOPED_TRACE(name + "(" + c.argument + ")");
    const T got = name.compare(0, 4, "pow ") == 0 ? R::_pow(T(name.substr(4)), T(c.argument))
                                                  : one_arg<R>(name)(real<N>(c.argument));
    // Exactness is checkable because every expected value fits in 24 digits: 3^40 =
    // 12157665459056928801 has 20, and 0.5^10 = 0.0009765625 has 10 significant digits.
    EXPECT_TRUE(identical(got, real<N>(c.expected)));
  }
}

// 2^2097152 is about 4.5443e631305. Below it every bit of the argument
// counts, which sin(2x) = 2 sin(x) cos(x) at two such arguments checks (a
// reduction with too few digits of pi gives unrelated values); from it on
// the result is NaN.
TYPED_TEST(RealFunctions, TrigonometricArgumentsBeyondTheReductionBoundGiveNaN) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  using T = mp_real<N>;
  // 4.6e631305 lies just above the bound 2^2097152, about 4.5443e631305; the others are far past
  // it, in both signs.
  for (const char* argument : {"4.6e631305", "-4.6e631305", "1e700000", "-7.77e67108863"}) {
    SCOPED_TRACE(argument);
    EXPECT_TRUE(isnan(R::_sin(T(argument))));
    EXPECT_TRUE(isnan(R::_cos(T(argument))));
    EXPECT_TRUE(isnan(R::_tan(T(argument))));
  }
  // x and twice lie just below the bound, and twice is exactly 2x in decimal, since 2 times 2.27
  // is 4.54, so the double-angle identity must hold between them.
  const T x("2.27e631305");
  const T twice("4.54e631305");
  const T s = R::_sin(x);
  const T c = R::_cos(x);
  const T s2 = R::_sin(twice);
  ASSERT_TRUE(isfinite(s) && isfinite(c) && isfinite(s2));
  // s2.str(N + 10) writes s2 with more digits than T holds, so near gets its full value as the
  // expected text.
  EXPECT_TRUE(near(T(2 * s * c), s2.str(N + 10)));
  // The identity sin^2 + cos^2 = 1 catches a sine and cosine reduced with different errors.
  EXPECT_TRUE(near(T(s * s + c * c), "1"));
  // tan must agree with sin / cos at the same argument.
  EXPECT_TRUE(near(R::_tan(x), T(s / c).str(N + 10)));
}

// Out of the domain the library's NaN and infinities are the results, and
// nothing raises.
TYPED_TEST(RealFunctions, DomainErrorsGiveNaNOrInfinity) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  // Square roots of negatives, log of -1, asin and acos outside [-1, 1], and a negative base to a
  // fractional power all give NaN rather than raising.
  EXPECT_TRUE(isnan(R::_sqrt(real<N>("-4"))));
  EXPECT_TRUE(isnan(R::_sqrt(real<N>("-inf"))));
  EXPECT_TRUE(isnan(R::_log(real<N>("-1"))));
  EXPECT_TRUE(isnan(R::_asin(real<N>("2"))));
  EXPECT_TRUE(isnan(R::_acos(real<N>("-1.5"))));
  EXPECT_TRUE(isnan(R::_pow(real<N>("-8"), real<N>("0.5"))));
  // Log of either zero gives exactly -inf.
  for (const char* zero : {"0", "-0"}) {
    EXPECT_TRUE(identical(R::_log(real<N>(zero)), real<N>("-inf")));
  }
  // exp(-inf) must be identical to ZERO, and exp(inf) stays inf.
  EXPECT_TRUE(identical(R::_exp(real<N>("-inf")), R::ZERO));
  EXPECT_TRUE(identical(R::_exp(real<N>("inf")), real<N>("inf")));
}

TYPED_TEST(RealFunctions, NaNPropagatesThroughEveryFunctionButSign) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  // "sign" is left out because it maps a NaN to 1 or -1, as kSignCases shows.
  for (const char* name : {"sin", "asin", "cos", "acos", "tan", "atan", "log", "sqrt", "exp", "abs"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(isnan(one_arg<R>(name)(real<N>("nan"))));
  }
  // Infinite arguments have no defined sine, cosine or tangent, so each gives NaN.
  for (const char* name : {"sin", "cos", "tan"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(isnan(one_arg<R>(name)(real<N>("inf"))));
    EXPECT_TRUE(isnan(one_arg<R>(name)(real<N>("-inf"))));
  }
}

// An argument literal with the expected sign and absolute value, as literals.
struct SignCase {
  // Parsed with real<N>, so "nan" and "-nan" differ only in the sign flag.
  const char* argument;
  const char* sign;
  const char* abs;
};

// A NaN takes its sign from its sign flag; a bare NaN (as sqrt(-1) makes)
// has none and counts as positive.
const std::vector<SignCase> kSignCases = {
    {"-2.5", "-1", "2.5"}, {"7", "1", "7"},     {"0", "0", "0"},         {"-0", "0", "0"},
    {"inf", "1", "inf"},   {"-inf", "-1", "inf"}, {"nan", "1", "nan"}, {"-nan", "-1", "nan"},
};

// Sign must be exactly -1, 0 or 1 by identical; both zeros give "0", and abs drops the sign of
// every case, a NaN's included.
TYPED_TEST(RealFunctions, SignIsExactlyMinusOneZeroOrOneAndAbsDropsTheSign) {
  constexpr unsigned N = TypeParam::value;
  using R = cseval<mp_real<N>>;
  for (const SignCase& c : kSignCases) {
    SCOPED_TRACE(c.argument);
    EXPECT_TRUE(identical(R::_sign(real<N>(c.argument)), real<N>(c.sign)));
    EXPECT_TRUE(identical(R::_abs(real<N>(c.argument)), real<N>(c.abs)));
  }
  // sqrt(-1) makes a NaN with no sign flag, so its sign is ONE.
  EXPECT_TRUE(identical(R::_sign(R::_sqrt(real<N>("-1"))), R::ONE));
  // log(ZERO) is -inf, whose sign is -1.
  EXPECT_TRUE(identical(R::_sign(R::_log(R::ZERO)), real<N>("-1")));
}

}  // namespace
