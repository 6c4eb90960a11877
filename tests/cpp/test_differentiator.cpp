// Differentiation of parsed trees: the derivative tables, the values of the
// chain rule, the order in which errors win, exponents constant in the
// variable, and the slopes of sign and abs.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "test_evaluator_support.hpp"

using namespace walk_test;

// Empty typed fixtures, so each test below is written once and runs once for every node type in
// its fixture's list. RealDerivative uses RealNodes and ComplexDerivative uses ComplexNodes.
// AnyDerivative uses the four node types listed after it.
template <class Node>
class RealDerivative : public ::testing::Test {};
template <class Node>
class ComplexDerivative : public ::testing::Test {};
template <class Node>
class AnyDerivative : public ::testing::Test {};

using AnyNodes = ::testing::Types<cseval<mp_real<24>>, cseval<mp_real<96>>, cseval_complex<mp_complex<24>>,
                                  cseval_complex<mp_complex<96>>>;
// Each suite binds its fixture to a type list. A TYPED_TEST on RealDerivative therefore never runs
// for complex nodes, and AnyDerivative tests must hold for both kinds.
TYPED_TEST_SUITE(RealDerivative, RealNodes);
TYPED_TEST_SUITE(ComplexDerivative, ComplexNodes);
TYPED_TEST_SUITE(AnyDerivative, AnyNodes);

namespace {

// A derivative case: the expression text, the name to differentiate by, and the expected real and
// imaginary parts as decimal strings. Real cases give "0.0" as the imaginary part.
struct ValueCase {
  std::string text, variable, re, im;
};

// Differentiates every case at the same point and compares with near, not equality. The reference
// strings carry more digits than the 24- or 96-parameter types hold, so only closeness can be
// asked for.
template <class Node>
void check_values(const std::vector<ValueCase>& cases) {
  using T = number_t<Node>;
  // The fixed point for every value case. An expression that names any other variable fails with
  // the evaluator's missing-value error, not with a wrong number.
  const Texts values = {{"x", "0.7"}, {"y", "-1.3"}};
  for (const auto& c : cases) {
    // The message names the text and the variable, because one suite call checks many cases.
    EXPECT_TRUE(near(diff<Node>(c.text, c.variable, values), make<T>(c.re, c.im))) << c.text << " by " << c.variable;
  }
}

// An error case carries its own values, so a case can leave a variable out on purpose and expect
// the missing-value message instead of a derivative error.
struct ErrorCase {
  std::string text, variable;
  Texts values;
  std::string message;
};

// Each case must throw std::invalid_argument with exactly the given message. A different type or
// any other wording fails the case.
template <class Node>
void check_errors(const std::vector<ErrorCase>& cases) {
  for (const auto& c : cases) {
    // The trace tags any failure that expect_error reports with the case's text and variable.
    SCOPED_TRACE(c.text + " by " + c.variable);
    expect_error<std::invalid_argument>([&] { diff<Node>(c.text, c.variable, c.values); }, c.message);
  }
}

// The message the tests expect when a quotient's rule divides by zero. It is raised even when the
// variable does not occur in the quotient (OtherRulesStillRunWhenTheirFactorIsZero).
const std::string kLeftPath = "Division by zero during the computation the left path of the derivative";
// The message the tests expect when log's rule meets a zero argument.
const std::string kLogZero = "Division by zero during the computation of the natural logarithm derivative";

}  // namespace

// ---------------------------------------------------------------------------
// Derivative tables

// Which rule a name has is judged by its values (below, and against mpmath
// in tests/python/test_derivative.py); here, that none is missing or stray.
TYPED_TEST(AnyDerivative, EveryFunctionHasARuleAndEveryArithmeticOperatorTwo) {
  using N = TypeParam;
  // One-argument functions by name.
  const auto& functions = N::functionsOneArg;
  // Two-operand operators by symbol.
  const auto& operators = N::functionsTwoArgs;
  // Rules by name, for both one-argument functions and operators. A function's single rule is
  // filed here.
  const auto& left = N::functionsTwoArgsDLeft;
  // Rules for the right operand; these exist only for operators.
  const auto& right = N::functionsTwoArgsDRight;
  ASSERT_FALSE(functions.empty());
  // Every function needs exactly one rule in the left table, and none in the right table, since it
  // has no second operand.
  for (const auto& [name, function] : functions) {
    EXPECT_EQ(left.count(name), 1u) << name;
    EXPECT_EQ(right.count(name), 0u) << name << " has one operand";
  }
  // logical operators and comparisons yield 0 or 1: no derivative
  const std::string arithmetic = "+-*/^";
  // Each of the five arithmetic symbols must be in the operator table.
  for (const char op : arithmetic) EXPECT_EQ(operators.count(std::string(1, op)), 1u) << op;
  // The arithmetic operators need one rule in each table. Every other operator (logical and
  // comparison) must have none, so differentiating it reports missing_derivative.
  for (const auto& [op, function] : operators) {
    const bool differentiable = arithmetic.find(op) != std::string::npos;
    EXPECT_EQ(left.count(op), differentiable ? 1u : 0u) << op;
    EXPECT_EQ(right.count(op), differentiable ? 1u : 0u) << op;
  }
  // a rule for a name that cannot be evaluated would never be reached
  for (const auto& [name, rule] : left) {
    // A sum of 1 rules out a stray rule with no evaluator behind it. It also rules out a name
    // present as both a function and an operator, which would count 2.
    EXPECT_EQ(functions.count(name) + operators.count(name), 1u) << name;
    // A rule present under a name but null would fail only when that name is differentiated; this
    // catches it for every name at once.
    EXPECT_NE(rule, nullptr) << name;
  }
  // Right-operand rules belong only to operators, never to one-argument functions.
  for (const auto& [op, rule] : right) {
    EXPECT_EQ(operators.count(op), 1u) << op;
    EXPECT_NE(rule, nullptr) << op;
  }
}

// A rule filed under the wrong name (cos's under "sin", the right rule of /
// under "*") shows here for every name the tables will ever hold: each rule
// against a central difference of the function the same table name
// evaluates, with steps of 10^-(D/3), which leave about 2D/3 digits.
template <class N>
void expect_slope(const std::string& text, const std::string& variable, std::map<std::string, number_t<N>> values) {
  using T = number_t<N>;
  using R = real_t<T>;
  // Sets the step and the tolerance from the type's decimal digits using integer division. With
  // digits10 = 24 the step is 10^-8 and the bound 10^-12 times max(|slope|, 1). The central
  // difference's truncation error (about h^2 = 10^-16) and its rounding error (about 10^-24 /
  // 10^-8 = 10^-16) both stay well inside that bound.
  const int digits = std::numeric_limits<R>::digits10;
  const T step = T(pow(R(10), -digits / 3));
  // `values` is taken by value, so moving the variable back and forth leaves the caller's map
  // untouched.
  const T point = values[variable];
  values[variable] = point + step;
  const T above = calc<N>(text, values);
  values[variable] = point - step;
  const T below = calc<N>(text, values);
  // The variable is restored before diff, so the rule is evaluated at the point itself, not at
  // point - step.
  values[variable] = point;
  // Central difference (f(p+h) - f(p-h)) / (2h), with h = step.
  const T slope = (above - below) / (step * 2);
  const T rule = diff<N>(text, variable, values);
  const R error = abs(rule - slope);
  // The bound is relative above |slope| = 1 and absolute below it. A slope near zero then does not
  // demand more digits than the type holds.
  const R bound = R(std::max(R(abs(slope)), R(1)) * pow(R(10), -digits / 2));
  EXPECT_LE(error, bound) << text << " by " << variable << ": rule " << rule.str(digits)
                          << ", central difference " << slope.str(digits);
}

// Texts are built from the table keys, so a rule filed under the wrong name is compared with the
// wrong function's slope and fails. This covers names added to the tables later as well.
TYPED_TEST(AnyDerivative, EachRuleIsTheSlopeOfWhatItsNameEvaluates) {
  using N = TypeParam;
  using T = number_t<N>;
  // inside every domain, away from the cuts and the kink of abs
  const T x = is_complex_node<N> ? make<T>("0.625", "0.25") : make<T>("0.625");
  // The points lie inside every domain: 0.625 is within asin's and acos's [-1, 1] and positive for
  // log and sqrt. Complex nodes shift both points off the real axis, away from the branch cuts.
  const T y = is_complex_node<N> ? make<T>("1.5", "-0.5") : make<T>("1.5");
  // Each one-argument function is checked as name(x) by x.
  for (const auto& [name, function] : N::functionsOneArg) {
    // complex abs has a rule, which raises (AbsAndSignHaveNoComplexDerivative)
    if (is_complex_node<N> && name == "abs") continue;
    // One-element map {x: point}; expect_slope copies it and moves x by ±step.
    expect_slope<N>(name + "(x)", "x", {{"x", x}});
  }
  // The right table holds exactly the arithmetic operators (checked above). Each one is
  // differentiated by its left operand and by its right operand.
  for (const auto& [op, rule] : N::functionsTwoArgsDRight) {
    expect_slope<N>("x" + op + "y", "x", {{"x", x}, {"y", y}});
    expect_slope<N>("x" + op + "y", "y", {{"x", x}, {"y", y}});
  }
}

// ---------------------------------------------------------------------------
// Values of the chain rule, against reference digits (110 significant
// digits, numerical derivatives of an independent arbitrary-precision
// library) at x = 0.7, y = -1.3

TYPED_TEST(RealDerivative, EachOperatorByEachOperandAndEachFunction) {
  // Worked check of the last case, -x^3+2*x*y by x: -3x^2 + 2y = -3(0.49) + 2(-1.3) = -1.47 - 2.6
  // = -4.07. Likewise x*y by x gives y = -1.3, and abs(y) by y at -1.3 gives -1.
  check_values<TypeParam>({
      {"x+y", "x", "1.0", "0.0"},
      {"x+y", "y", "1.0", "0.0"},
      {"x-y", "x", "1.0", "0.0"},
      {"x-y", "y", "-1.0", "0.0"},
      {"x*y", "x", "-1.3", "0.0"},
      {"x*y", "y", "0.7", "0.0"},
      {"x/y", "x", "-0.76923076923076923076923076923076923076923076923076923076923076923076923076923076923076923076923076923076923077", "0.0"},
      {"x/y", "y", "-0.41420118343195266272189349112426035502958579881656804733727810650887573964497041420118343195266272189349112426", "0.0"},
      {"x^y", "x", "-2.9526900480221102687753128322228370950438307393422607067811862244864706341653137063086655297575152529644792171", "0.0"},
      {"x^y", "y", "-0.5670810693405518746758714426794162760871997437795073103365499314467293070658318225075837428633910105013686377", "0.0"},
      {"sin(x)", "x", "0.76484218728448842625585999019186490926821055037370335607293245825206587504371016303120190005266833274117721096", "0.0"},
      {"asin(x)", "x", "1.4002800840280098035292940806602480938757198352750458496487119377972196875372591933841153359868275329871548299", "0.0"},
      {"cos(x)", "x", "-0.64421768723769105367261435139872018306581384457368964474396308809382997544967566471462669216875770535830322938", "0.0"},
      {"acos(x)", "x", "-1.4002800840280098035292940806602480938757198352750458496487119377972196875372591933841153359868275329871548299", "0.0"},
      {"tan(x)", "x", "1.7094497158631172765647243021491215259059560199418715564217822130301869085402381184732429255751491778924193263", "0.0"},
      {"atan(x)", "x", "0.67114093959731543624161073825503355704697986577181208053691275167785234899328859060402684563758389261744966443", "0.0"},
      {"log(x)", "x", "1.4285714285714285714285714285714285714285714285714285714285714285714285714285714285714285714285714285714285714", "0.0"},
      {"sqrt(x)", "x", "0.5976143046671968199844085898465624924234395494990515712937082450574419804245121498791533656892510972609987849", "0.0"},
      {"exp(x)", "x", "2.0137527074704765216245493885830652700175423941458673115689893008797813008588679406324379355851788044338331898", "0.0"},
      {"abs(y)", "y", "-1.0", "0.0"},
      {"exp(sin(x)*y)/x", "x", "-1.4980184475006478758262600958874149195379821733742175486604898828917972868221875899956097553914726855723962062", "0.0"},
      {"exp(sin(x)*y)/x", "y", "0.39830922194282303584471386978018327904335676160066968381503040155277211781186848217805550744057352455527818414", "0.0"},
      {"-x^3+2*x*y", "x", "-4.07", "0.0"},
  });
}

// The operands are shifted by constants (0.5i and -2i) so they are truly complex. The product's
// derivative by x is then y - 2i = -1.3 - 2i, and by y it is x + 0.5i = 0.7 + 0.5i.
TYPED_TEST(ComplexDerivative, EachOperatorByEachOperandAndEachFunction) {
  check_values<TypeParam>({
      {"(x+0.5*i)+(y-2*i)", "x", "1.0", "0.0"},
      {"(x+0.5*i)-(y-2*i)", "y", "-1.0", "0.0"},
      {"(x+0.5*i)*(y-2*i)", "x", "-1.3", "-2.0"},
      {"(x+0.5*i)*(y-2*i)", "y", "0.7", "0.5"},
      {"(x+0.5*i)/(y-2*i)", "x", "-0.22847100175746924428822495606326889279437609841827768014059753954305799648506151142355008787346221441124780316", "0.35149384885764499121265377855887521968365553602811950790861159929701230228471001757469244288224956063268892794"},
      {"(x+0.5*i)/(y-2*i)", "y", "-0.030361902761605011103869829905393175830319278727209268565392372768801677780832157054123257588159166792788507572", "0.14810307603448222608652678982335735310923798728074104045885699636460228378340813130673552404397070678679643317"},
      {"(x+0.5*i)^(y-2*i)", "x", "-11.559568355246039513094070513630612287654950635901091628552275543066565791764177721259652778307860052222424554", "1.5235856640389485201309582403841192124406550246317861878888773435392592768710914721549491514611498820445854217"},
      {"(x+0.5*i)^(y-2*i)", "y", "0.70831938524811155303022313834578611881497324225879228925079201620266664075106131696277642345763712284110042639", "2.5885683375204150870609033886878546863557420178552032145937832136881891722749597997405685569025182396177516506"},
      {"sin(x+0.5*i)", "x", "0.86245590966723072237401174534509728895680365884691753989847417825843395191618406511342637512861609089609535218", "-0.33569881253560001049341328059793816978001065572897059293548961958515023782264696960124768690686289152819723223"},
      {"asin(x+0.5*i)", "x", "0.91643319841633368672990393033515962752781297933804805236139694598170837942274973173152738408675419143161713321", "0.35773272093656847194867921173805733213066240396782744789986184697137987870801514302224753720007723010437081961"},
      {"cos(x+0.5*i)", "x", "-0.72643659137442371091818596358706496556276611950842858879566851785459082309534384588575346345491354924571153727", "-0.39855567323751643027800866385168388727437625052927725912042557428129389935099846883492428772123156993942121971"},
      {"acos(x+0.5*i)", "x", "-0.91643319841633368672990393033515962752781297933804805236139694598170837942274973173152738408675419143161713321", "-0.35773272093656847194867921173805733213066240396782744789986184697137987870801514302224753720007723010437081961"},
      {"tan(x+0.5*i)", "x", "0.86028893909371071962733184409820330884706696083824576688366220434634453419730090344112394982739995356192047165", "0.78929207597769056654949084322790797573420181790671616221325721119647815573111360166615424428661955072471033454"},
      {"atan(x+0.5*i)", "x", "0.61156046557506411521010061156046557506411521010061156046557506411521010061156046557506411521010061156046557506", "-0.3452357466956007101992503452357466956007101992503452357466956007101992503452357466956007101992503452357466956"},
      {"log(x+0.5*i)", "x", "0.94594594594594594594594594594594594594594594594594594594594594594594594594594594594594594594594594594594594595", "-0.67567567567567567567567567567567567567567567567567567567567567567567567567567567567567567567567567567567567568"},
      {"sqrt(x+0.5*i)", "x", "0.51337392967798563905782931864965476959886925677221499742251331056541626783138240721166371919065581745128271644", "-0.16451840379280020728754965686154123654275732883280176261250540422927603939718787161979204374614721984855339125"},
      {"exp(x+0.5*i)", "x", "1.7672342600356150854746479550742071770584855295790528561439430104780854850229729369766180107721817573070295451", "0.96544447639470525315833686988349780746098561126158245255337751917685450612063304725890681304273456788343108047"},
  });
}

// Leaves differentiate without any values: the variable gives 1, and any other name or a constant
// gives 0. Names must match exactly, so "X" and "x " are different names from "x".
TYPED_TEST(AnyDerivative, LeavesNeedNoValuesAndNamesMatchExactly) {
  using N = TypeParam;
  using T = number_t<N>;
  // Exact equality is used where no rounding can occur. The sin(x*y) case uses near: y·cos(xy) at
  // (1, 2) is 2cos 2 ≈ -0.8323.
  const T one = make<T>("1");
  const T zero = make<T>("0");
  EXPECT_EQ(diff<N>("x", "x", Texts{}), one);
  EXPECT_EQ(diff<N>("x", "y", Texts{}), zero);
  EXPECT_EQ(diff<N>("2.5", "x", Texts{}), zero);
  EXPECT_EQ(diff<N>("pi", "x", Texts{}), zero);
  EXPECT_EQ(diff<N>("x", "X", Texts{}), zero);
  EXPECT_EQ(diff<N>("x", "x ", Texts{}), zero);
  EXPECT_EQ(diff<N>("X*x", "x", Texts{{"x", "2"}, {"X", "5"}}), make<T>("5"));
  EXPECT_EQ(diff<N>("-x", "x", Texts{{"x", "2"}}), make<T>("-1"));
  EXPECT_EQ(diff<N>("x*y+3", "z", Texts{{"x", "2"}, {"y", "3"}}), zero);
  EXPECT_TRUE(near(diff<N>("sin(x*y)", "x", Texts{{"x", "1"}, {"y", "2"}}),
                   make<T>("-0.8322936730942847739951364590015243795320015421510897815102999475639298722481583381"
                           "49063555720338280734734")));
}

// i is a constant. x*i by x is exactly 0 + 1i for x = 0, -3.5 and 1e30 alike.
TYPED_TEST(ComplexDerivative, TheUnitIsAConstant) {
  using N = TypeParam;
  using T = number_t<N>;
  EXPECT_EQ(diff<N>("i", "x", Texts{}), make<T>("0"));
  for (const std::string x : {"0", "-3.5", "1e30"}) {
    EXPECT_EQ(diff<N>("x*i", "x", Texts{{"x", x}}), make<T>("0", "1")) << x;
  }
}

// ---------------------------------------------------------------------------
// Exponents constant in the variable, rules whose factor is zero, the slopes
// of sign and abs

TYPED_TEST(AnyDerivative, AConstantExponentContributesNothing) {
  using N = TypeParam;
  using T = number_t<N>;
  // For complex node types the square carries a +0*i term. That term's derivative is zero, so the
  // expected values are the same for both kinds.
  const std::string square = quarnel_numbers::is_complex_v<T> ? "x^2+0*i" : "x^2";
  // 2x at x = 3 is 6 and at x = -3 is -6.
  EXPECT_TRUE(near(diff<N>(square, "x", Texts{{"x", "3"}}), make<T>("6")));
  EXPECT_TRUE(near(diff<N>(square, "x", Texts{{"x", "-3"}}), make<T>("-6")));
  // At x = 0 the result must be exactly 0: the exponent 2 is constant in x, so no log(0) term
  // enters.
  EXPECT_EQ(diff<N>(square, "x", Texts{{"x", "0"}}), make<T>("0"));
  EXPECT_EQ(diff<N>(square, "y", Texts{{"x", "0"}}), make<T>("0"));
  // x^2 by y contributes nothing even at x = 0, and y^2 at y = 1 gives 2.
  EXPECT_EQ(diff<N>("x^2+y^2", "y", Texts{{"x", "0"}, {"y", "1"}}), make<T>("2"));
  // x^y by y is x^y·ln x = 8·ln 2 ≈ 5.5452 at (2, 3).
  EXPECT_TRUE(near(diff<N>("x^y", "y", Texts{{"x", "2"}, {"y", "3"}}),
                   make<T>("5.545177444479562475337856971665412544604001074882042032965440075947148975757557724"
                           "84690661597134950033601")));
}

// With a variable exponent, the power rule multiplies by log of the base even when the exponent's
// derivative could vanish, so a negative base yields NaN.
TYPED_TEST(RealDerivative, AVariableExponentStillGoesThroughThePowerRule) {
  // the exponent's derivative decides, not its value: the logarithm of a
  // negative base is NaN
  EXPECT_TRUE(isnan(diff<TypeParam>("x^y", "y", Texts{{"x", "-2"}, {"y", "2"}})));
  // Here the exponent x+1 depends on x, so log(-2) enters and the result is NaN.
  EXPECT_TRUE(isnan(diff<TypeParam>("x^(x+1)", "x", Texts{{"x", "-2"}})));
  // while an exponent that is constant in the variable does not
  EXPECT_EQ(diff<TypeParam>("x^(2*y)", "x", Texts{{"x", "-2"}, {"y", "1"}}), -4);
}

// The variable is y, so each quotient's or log's contribution is multiplied by zero. The rules
// still run and raise their division-by-zero messages instead of being skipped.
TYPED_TEST(AnyDerivative, OtherRulesStillRunWhenTheirFactorIsZero) {
  using N = TypeParam;
  check_errors<N>({
      {"1/x", "y", {{"x", "0"}}, kLeftPath},
      {"log(x)", "y", {{"x", "0"}}, kLogZero},
      {"x/y", "x", {{"x", "1"}, {"y", "0"}}, kLeftPath},
      {"x/y", "y", {{"x", "1"}, {"y", "0"}}, kLeftPath},
  });
}

// sign's derivative is 0 everywhere, including 0 and 1e-30, and 3*x does not change that. abs
// follows the sign of x: -1, 0 and 1.
TYPED_TEST(RealDerivative, SignIsFlatAndAbsFollowsTheSign) {
  using N = TypeParam;
  using T = number_t<N>;
  for (const std::string x : {"-2", "0", "5", "1e-30"}) {
    EXPECT_EQ(diff<N>("sign(3*x)", "x", Texts{{"x", x}}), T(0)) << x;
    EXPECT_EQ(diff<N>("sign(x)", "x", Texts{{"x", x}}), T(0)) << x;
  }
  EXPECT_EQ(diff<N>("abs(x)", "x", Texts{{"x", "-2"}}), T(-1));
  EXPECT_EQ(diff<N>("abs(x)", "x", Texts{{"x", "0"}}), T(0));
  EXPECT_EQ(diff<N>("abs(x)", "x", Texts{{"x", "5"}}), T(1));
}

// ---------------------------------------------------------------------------
// Which error wins: at every node the left operand's value, its derivative,
// the right operand's value, its derivative, the look-ups, the left rule,
// the right rule

TYPED_TEST(AnyDerivative, ErrorsSurfaceInTheOrderOfTheChainRule) {
  using N = TypeParam;
  // Each case pins which of two possible errors is reported first. For example, "(x=1)+y" with no
  // y raises the missing rule for "=" and not the missing y. Once nested one level deeper,
  // "((x=1)+y)*2", the operand's value is computed first and the missing y wins.
  check_errors<N>({
      // every operand is evaluated, even where its rule ignores it
      {"x+y", "x", {{"x", "1"}}, missing_value("y")},
      // a quotient inside an operand fails in its evaluation
      {"(1/x)+1", "x", {{"x", "0"}}, kDivisionByZero},
      {"(1/0)+y", "x", {}, kDivisionByZero},
      {"y+1/0", "x", {}, missing_value("y")},
      // no rule for logical operators, after both operands
      {"x=y", "x", {{"x", "1"}, {"y", "2"}}, missing_derivative("=")},
      {"x&y", "x", {{"x", "1"}, {"y", "2"}}, missing_derivative("&")},
      {"x|y", "x", {{"x", "1"}, {"y", "2"}}, missing_derivative("|")},
      {"x=y", "x", {{"x", "1"}}, missing_value("y")},
      // a name without a rule: the derivative's message at the node being
      // differentiated, the evaluator's when it sits in an operand
      {"foo(x)", "x", {{"x", "1"}}, missing_derivative("foo")},
      {"foo(x)", "x", {}, missing_value("x")},
      {"foo(x)+1", "x", {{"x", "1"}}, missing_function("foo")},
      {"SIN(x)", "x", {{"x", "1"}}, missing_derivative("SIN")},
      {"sin(x,y)", "x", {{"x", "1"}, {"y", "2"}}, missing_derivative("sin")},
      // the left operand's derivative error before the right operand's value error
      {"(x=1)+y", "x", {{"x", "1"}}, missing_derivative("=")},
      {"(x=1)+(1/0)", "x", {{"x", "1"}}, missing_derivative("=")},
      // ... but every value error of an operand before any of its derivative errors
      {"((x=1)+y)*2", "x", {{"x", "1"}}, missing_value("y")},
      {"((x=1)+(1/0))+1", "x", {{"x", "1"}}, kDivisionByZero},
      {"(foo(x)+(x=1))*2", "x", {{"x", "1"}}, missing_function("foo")},
      // the left operand's derivative error before the right one's
      {"log(x)*(y=1)", "x", {{"x", "0"}, {"y", "1"}}, kLogZero},
      // the operands' derivative errors before the node's own rules
      {"x/(y=1)", "x", {{"x", "1"}, {"y", "2"}}, missing_derivative("=")},
      {"1/(x*(y=1))", "x", {{"x", "1"}, {"y", "2"}}, missing_derivative("=")},
  });
}

// Comparisons exist only for real nodes. They raise a missing rule, but only after both operands
// have values.
TYPED_TEST(RealDerivative, ComparisonsHaveNoRule) {
  check_errors<TypeParam>({
      {"x<1", "x", {{"x", "1"}}, missing_derivative("<")},
      {"x>1", "x", {{"x", "1"}}, missing_derivative(">")},
      {"x<y", "x", {{"x", "1"}}, missing_value("y")},
  });
}

// Complex abs has a rule that always raises "Not implemented". Complex sign is not a function at
// all: it is missing_function inside an operand and missing_derivative at the node being
// differentiated.
TYPED_TEST(ComplexDerivative, AbsAndSignHaveNoComplexDerivative) {
  using N = TypeParam;
  const std::string not_implemented = "Not implemented: abs() derivative";
  check_errors<N>({
      {"abs(x)+i", "x", {{"x", "1"}}, not_implemented},
      {"abs(i*x)", "x", {{"x", "1"}}, not_implemented},
      {"abs(x)+i", "x", {}, missing_value("x")},
      {"abs(x=i)+i", "x", {{"x", "1"}}, missing_derivative("=")},
      {"sign(x*i)", "x", {{"x", "1"}}, missing_derivative("sign")},
      {"sign(x)+i", "x", {{"x", "1"}}, missing_function("sign")},
  });
}

// Value texts are parsed before the tree is touched. An unused variable with an unreadable value
// wins over a division by zero and a missing y. Real and complex nodes word the message
// differently.
TYPED_TEST(AnyDerivative, UnreadableTextsRaiseBeforeAnything) {
  using N = TypeParam;
  const std::string message = is_complex_node<N>
                                  ? "Unable to parse string as a valid floating point number."
                                  : "Unable to parse the string \"abc\" as a floating point value.";
  expect_error<std::runtime_error>([&] { diff<N>("x", "x", Texts{{"q", "abc"}}); }, message);
  expect_error<std::runtime_error>([&] { diff<N>("1/0+y", "x", Texts{{"q", "abc"}}); }, message);
  // The length 2 keeps the NUL inside the std::string. Both node kinds then report it with the
  // same message.
  expect_error<std::runtime_error>([&] { diff<N>("x", "x", Texts{{"x", std::string("1\0", 2)}}); },
                                   "Unable to parse the string \"1\\0\" as a floating point value: it contains a NUL "
                                   "character.");
}

// Nodes are damaged after parsing to reach the error branches that the parser never produces.
TYPED_TEST(AnyDerivative, MalformedNodes) {
  using N = TypeParam;
  const Texts values = {{"x", "1"}, {"y", "2"}};
  // Calls calculate_derivative directly with the stock tables, skipping diff's own value parsing.
  const auto differentiate = [&](const N& tree) {
    tree.calculate_derivative("x", values, N::functionsTwoArgs, N::functionsOneArg, N::functionsTwoArgsDLeft,
                              N::functionsTwoArgsDRight);
  };
  {
    auto tree = parse<N>("x");
    // An empty-kind root gives the derivative's unknown-error message, which names the node's id
    // and kind.
    tree->kind = kKindEmpty;
    expect_error<std::runtime_error>([&] { differentiate(*tree); },
                                     "Unknown error during the calculation of the derivative, id: x, kind: e");
  }
  {
    // inside an operand the evaluation meets it first
    auto tree = parse<N>("(x+y)*2");
    // The damaged y sits inside an operand, so the evaluation meets it first and the message says
    // "expression".
    tree->left->right->kind = kKindEmpty;
    expect_error<std::runtime_error>([&] { differentiate(*tree); },
                                     "Unknown error during the calculation of the expression, id: y, kind: e");
  }
  {
    auto tree = parse<N>("x+y");
    // The left child is freed and unlinked, so "+" has one operand. The derivative then reports no
    // rule for "+" before the empty right operand is looked at.
    delete tree->left;
    tree->left = nullptr;
    tree->right->kind = kKindEmpty;
    expect_error<std::invalid_argument>([&] { differentiate(*tree); }, missing_derivative("+"));
  }
  {
    auto tree = parse<N>("(x+y)*2");
    // The same damage inside an operand is met by the evaluation, which reports "+" as a missing
    // function.
    delete tree->left->left;
    tree->left->left = nullptr;
    expect_error<std::invalid_argument>([&] { differentiate(*tree); }, missing_function("+"));
  }
}

// ---------------------------------------------------------------------------
// Cost: each value is computed once per request, not once for every level
// above it

template <class Node>
struct CountingAdd {
  // The counter is static and shared by all tests of the same Node, so it must be reset right
  // before it is measured.
  static inline long calls = 0;
  // Matches the operator table's entry type and forwards to Node::_add, counting each call.
  static number_t<Node> add(number_t<Node> a, number_t<Node> b) {
    ++calls;
    return Node::_add(a, b);
  }
};

TYPED_TEST(AnyDerivative, ValuesAreComputedAConstantNumberOfTimes) {
  using N = TypeParam;
  // A copy, so replacing "+" does not affect the stock table used by other tests.
  auto functionsTwoArgs = N::functionsTwoArgs;
  functionsTwoArgs["+"] = &CountingAdd<N>::add;
  // "x+x+…+x" has 300 operators and 301 leaves, so the derivative is 301.
  const int operators = 300;
  std::string text = "x";
  for (int i = 0; i < operators; ++i) text += "+x";
  const auto tree = parse<N>(text);
  std::map<std::string, number_t<N>> values = {{"x", make<number_t<N>>("2")}};
  // Reset just before the call. The expected 299 additions (300 - 1) would grow much larger if
  // each operand's value were recomputed at every level above it.
  CountingAdd<N>::calls = 0;
  const auto derivative = tree->calculate_derivative("x", values, functionsTwoArgs, N::functionsOneArg,
                                                     N::functionsTwoArgsDLeft, N::functionsTwoArgsDRight);
  EXPECT_EQ(derivative, make<number_t<N>>(std::to_string(operators + 1)));
  // each value below the root once; the root's own value is not needed
  EXPECT_EQ(CountingAdd<N>::calls, operators - 1);
}

// The chain rule skips multiplications by an exact one where the library's
// product is known; it must give the library's product bit for bit, signed
// zeros and infinities included.
// (signbit does not show the sign flag of a decimal zero or NaN)
template <unsigned D>
bool sign_flag(const mp_real<D>& v) {
  // For mp_real the sign is read from the backend, which shows the sign of zeros and NaNs (see the
  // comment above).
  return v.backend().isneg();
}

template <class R>
bool sign_flag(const R& v) {
  // Other real types rely on signbit.
  return signbit(v) != 0;
}

template <class T>
std::string bits(const T& v) {
  // A complex value is rendered as its two parts, each with its own sign flag.
  if constexpr (quarnel_numbers::is_complex_v<T>) {
    return bits(v.real()) + " " + bits(v.imag());
  } else {
    // the library leaves the sign of some NaN products to chance
    if (isnan(v)) return "nan";
    // The sign flag is written explicitly, so +0 and -0 give different strings even where str
    // prints both the same.
    return (sign_flag(v) ? "-" : "+") + v.str(0, std::ios_base::scientific);
  }
}

template <class T>
std::vector<T> special_values() {
  using R = real_t<T>;
  const R inf = std::numeric_limits<R>::infinity();
  const R nan = std::numeric_limits<R>::quiet_NaN();
  // Ten parts: ±3, ±0, ±inf, ±NaN, 1e-9000 and -1e9000. Real types get these 10 values; complex
  // types get all 100 pairs.
  const std::vector<R> parts = {R(3), R(-3), R(0), -R(0), inf, -inf, nan, -nan, R("1e-9000"), R("-1e9000")};
  std::vector<T> values;
  for (const R& re : parts) {
    if constexpr (quarnel_numbers::is_complex_v<T>) {
      for (const R& im : parts) values.push_back(T(re, im));
    } else {
      values.push_back(re);
    }
  }
  return values;
}

TYPED_TEST(AnyDerivative, ProductsWithOneAreTheLibrarysProducts) {
  using N = TypeParam;
  using T = number_t<N>;
  // Complex nodes also test 1 - 0i, because the sign of the zero imaginary part changes the signs
  // of products' zero parts.
  std::vector<T> ones = {N::ONE};
  if constexpr (is_complex_node<N>) ones.push_back(T(real_t<T>(1), -real_t<T>(0)));
  for (const T& one : ones) {
    for (const T& v : special_values<T>()) {
      // Both operand orders must render the same as the library's own product.
      EXPECT_EQ(bits(cseval_detail::chain_product<N>(one, v)), bits(T(one * v))) << bits(one) << " " << bits(v);
      EXPECT_EQ(bits(cseval_detail::chain_product<N>(v, one)), bits(T(v * one))) << bits(one) << " " << bits(v);
    }
  }
  // A factor other than one (-2) checks that chain_product's ordinary path also matches the
  // library.
  for (const T& v : special_values<T>()) {
    EXPECT_EQ(bits(cseval_detail::chain_product<N>(v, make<T>("-2"))), bits(T(v * make<T>("-2")))) << bits(v);
  }
}
