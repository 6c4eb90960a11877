// Derivative rules of the complex node class.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "cseval/cseval_complex.hpp"
#include "cseval/cseval_pi.hpp"
#include "test_operators_support.hpp"

using namespace quarnel_test;  // the tests' own helpers

namespace {

// Typed fixture with nothing of its own. Each test reads the precision N from TypeParam::value and
// builds mp_complex<N> and cseval_complex from it.
template <class P>
class ComplexRules : public ::testing::Test {};
using Precisions = ::testing::Types<std::integral_constant<unsigned, 24>, std::integral_constant<unsigned, 96>>;
// Every TYPED_TEST below runs once at each of the two precisions.
TYPED_TEST_SUITE(ComplexRules, Precisions);


// Real and imaginary parts are given as decimal text, so "-0", "nan" and "inf" can be written and
// every digit is read at the test's precision.
struct Parts {
  const char* re;
  const char* im;
};

// One-argument rules are still called with b, and they must ignore it.
struct Case {
  const char* rule;
  Parts a;
  Parts b;
  Parts expected;
};

// Used only for trace labels. A negative imaginary part shows as "1+-2i".
std::string show(const Parts& p) {
  return std::string(p.re) + "+" + p.im + "i";
}

// Gives, for example, "sqrt_d(3+4i, 0+0i)" in a failure report.
std::string trace(const Case& c) {
  return std::string(c.rule) + "(" + show(c.a) + ", " + show(c.b) + ")";
}

template <unsigned N>
mp_complex<N> value(const Parts& p) {
  // Parts are parsed by the shared cplx helper at precision N.
  return cplx<N>(p.re, p.im);
}

// Reference digits from mpmath. A negative real base or a real argument
// beyond +-1 gives finite complex values where the real rules give NaN; on
// the cut the sign of the zero imaginary part picks the side, as it does for
// asin and acos themselves.
const std::vector<Case> kValues = {
    {"pow1", {"2.5", "0"}, {"2", "0"}, {"5", "0"}},
    {"pow1", {"-8", "0"}, {"1.5", "0"}, {"0", "4.242640687119285146405066172629094235709015626130844219530039213972197435386321116551162602982924718"}},
    {"pow1", {"1", "2"}, {"0.5", "-1.5"}, {"-5.516731708482568611098606817182270708306111681690196783376203468932693772692878618259345151478398119", "-0.731873127851506197500228294519899122456052338817166412374698717960039475721198432486781243137076682"}},
    {"pow2", {"-2", "0"}, {"2", "0"}, {"2.77258872223978123766892848583270627230200053744102101648272003797357448787877886242345330798567475", "12.56637061435917295385057353311801153678867759750042328389977836923126562514483599451213930136846827"}},
    {"pow2", {"1", "2"}, {"0.5", "-1.5"}, {"10.32592080407930095601513394077089614585796105322472630853157784268310272514426982601064653346296549", "3.067668429897598847588086051250714600103974287726598219547652676507676862948041820650187813237694869"}},
    {"sin_d", {"0", "1"}, {"0", "0"}, {"1.543080634815243778477905620757061682601529112365863704737402214710769063049223698964264726435543036", "0"}},
    {"sin_d", {"0.5", "-2"}, {"0", "0"}, {"3.301637332914094557493879237471366148751984106341908358805099758176515237476051858866918557434486384", "1.738809504474316334378999966860672420415210762304981067849946675928152510231915824991885780783503066"}},
    {"cos_d", {"0", "1"}, {"0", "0"}, {"0", "-1.175201193643801456882381850595600815155717981334095870229565413013307567304323895607117452089623392"}},
    {"cos_d", {"0.5", "-2"}, {"0", "0"}, {"-1.803692695532181739662305512107562641402646516752581386198405853958518500685183710113702854718243078", "3.182869448337148778654690106102084285922010990436301517759784654526510308398768666521712831601500918"}},
    {"tan_d", {"0", "1"}, {"0", "0"}, {"0.419974341614026069394496739041701444917186728230770954713311440244589899524048305615694008862318726", "0"}},
    {"tan_d", {"0.5", "-2"}, {"0", "0"}, {"0.04062893646616266828355971936741636078224815718010451114781442983170426680757793054371349278772970994", "-0.05921976059922750530438630997982656465863325114628094489197925546303932284009970560022508045080702377"}},
    {"asin_d", {"2", "0"}, {"0", "0"}, {"0", "0.5773502691896257645091487805019574556476017512701268760186023264839776723029333456937153955857495252"}},
    {"asin_d", {"2", "-0"}, {"0", "0"}, {"0", "-0.5773502691896257645091487805019574556476017512701268760186023264839776723029333456937153955857495252"}},
    {"asin_d", {"-2", "0"}, {"0", "0"}, {"0", "-0.5773502691896257645091487805019574556476017512701268760186023264839776723029333456937153955857495252"}},
    {"asin_d", {"0", "1"}, {"0", "0"}, {"0.7071067811865475244008443621048490392848359376884740365883398689953662392310535194251937671638207864", "0"}},
    {"asin_d", {"0.5", "0.25"}, {"0", "0"}, {"1.07253618113199722529861031627066102811786934924747641908064726947802956715755546774933579829970429", "0.1612747206256579957180741098063106503545834041470468283969218254247038595754753428867961505918520151"}},
    {"acos_d", {"2", "0"}, {"0", "0"}, {"0", "-0.5773502691896257645091487805019574556476017512701268760186023264839776723029333456937153955857495252"}},
    {"acos_d", {"-2", "0"}, {"0", "0"}, {"0", "0.5773502691896257645091487805019574556476017512701268760186023264839776723029333456937153955857495252"}},
    {"acos_d", {"-2", "-0"}, {"0", "0"}, {"0", "-0.5773502691896257645091487805019574556476017512701268760186023264839776723029333456937153955857495252"}},
    {"acos_d", {"0", "1"}, {"0", "0"}, {"-0.7071067811865475244008443621048490392848359376884740365883398689953662392310535194251937671638207864", "0"}},
    {"atan_d", {"0.5", "0.5"}, {"0", "0"}, {"0.8", "-0.4"}},
    {"log_d", {"1", "2"}, {"0", "0"}, {"0.2", "-0.4"}},
    {"sqrt_d", {"3", "4"}, {"0", "0"}, {"0.2", "-0.1"}},
    {"exp_d", {"1", "1"}, {"0", "0"}, {"1.468693939915885157138967597326604261326956736629008722797675676310936965859512138722724497545901937", "2.287355287178842391208171906700501808955586256668355680938658114103647160189345409267344852041549276"}},
};

TYPED_TEST(ComplexRules, ValuesMatchReferenceDigits) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  for (const Case& c : kValues) {
    SCOPED_TRACE(trace(c));
    // Both parts are checked against the reference digits. For instance, sqrt_d(3+4i) is
    // 1/(2(2+i)) = (4-2i)/20 = 0.2-0.1i, and atan_d(0.5+0.5i) is 1/(1+0.5i) = 0.8-0.4i.
    EXPECT_TRUE(near(rule_named<C>(c.rule)(value<N>(c.a), value<N>(c.b)), c.expected.re, c.expected.im));
  }
}

// Exact results with the signs of their zero parts: a negation is ZERO minus
// the value, so +0 parts turn into -0 and -0 parts into +0.
const std::vector<Case> kExact = {
    {"one", {"nan", "1"}, {"nan", "0"}, {"1", "0"}},
    {"m_one", {"nan", "1"}, {"2", "0"}, {"-1", "0"}},
    {"mul1", {"2", "0"}, {"-0", "nan"}, {"-0", "nan"}},
    {"mul2", {"-0", "-inf"}, {"2", "0"}, {"-0", "-inf"}},
    {"truediv1", {"nan", "0"}, {"0", "1"}, {"0", "-1"}},
    {"truediv1", {"0", "0"}, {"4", "0"}, {"0.25", "0"}},
    {"truediv2", {"1", "0"}, {"0", "1"}, {"1", "0"}},
    {"truediv2", {"0", "0"}, {"2", "0"}, {"-0", "-0"}},
    {"truediv2", {"3", "0"}, {"2", "0"}, {"-0.75", "-0"}},
    // A zero exponent, with zero parts of any signs, gives ZERO.
    {"pow1", {"0", "0"}, {"0", "0"}, {"0", "0"}},
    {"pow1", {"0", "0"}, {"-0", "-0"}, {"0", "0"}},
    {"pow1", {"-3", "2"}, {"0", "-0"}, {"0", "0"}},
    {"sin_d", {"0", "0"}, {"0", "0"}, {"1", "-0"}},
    {"cos_d", {"0", "0"}, {"0", "0"}, {"-0", "-0"}},
    {"tan_d", {"0", "0"}, {"0", "0"}, {"1", "0"}},
    {"atan_d", {"0", "0"}, {"0", "0"}, {"1", "0"}},
    {"atan_d", {"1", "0"}, {"0", "0"}, {"0.5", "0"}},
    {"log_d", {"0", "1"}, {"0", "0"}, {"0", "-1"}},
    {"sqrt_d", {"4", "0"}, {"0", "0"}, {"0.25", "0"}},
    {"exp_d", {"0", "0"}, {"nan", "nan"}, {"1", "0"}},
};

TYPED_TEST(ComplexRules, ExactResultsKeepTheLibrarysSignedZeros) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  for (const Case& c : kExact) {
    SCOPED_TRACE(trace(c));
    // The comparison must tell +0 from -0 here. truediv2(3, 2) is -3/4 = -0.75, and its zero
    // imaginary part comes out as -0.
    EXPECT_TRUE(identical(rule_named<C>(c.rule)(value<N>(c.a), value<N>(c.b)), value<N>(c.expected)));
  }
}

// On the cut of the root the sign of a's zero imaginary part picks the side
// (C99 annex G): sqrt(-4 + 0i) = 2i and sqrt(-4 - 0i) = -2i, so the
// derivatives 1/(2 sqrt(a)) are -0.25i and +0.25i.
TYPED_TEST(ComplexRules, NegativeRealArgumentsTakeTheSideOfTheirZerosSign) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  // sqrt_d takes one argument, so C::ZERO fills the second. The result is 1/(2*2i) = 1/(4i) =
  // -0.25i.
  EXPECT_TRUE(near(C::_sqrt_d(value<N>({"-4", "0"}), C::ZERO), "0", "-0.25"));
  // With -0 the root is -2i, and the derivative 1/(-4i) flips to +0.25i.
  EXPECT_TRUE(near(C::_sqrt_d(value<N>({"-4", "-0"}), C::ZERO), "0", "0.25"));
}

TYPED_TEST(ComplexRules, NaNOrInfiniteResultsAreReturnedNotRaised) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  // True when either part is NaN or infinite. Reaching this check at all shows that the rule
  // returned rather than threw.
  auto has_non_finite_part = [](const mp_complex<N>& z) {
    return !isfinite(z.real()) || !isfinite(z.imag());
  };
  // a*a + 1 is zero at +-i; the library divides by it all the same.
  EXPECT_TRUE(has_non_finite_part(C::_atan_d(value<N>({"0", "1"}), C::ZERO)));
  // (-i)^2 + 1 is zero too, so the conjugate point is no better.
  EXPECT_TRUE(has_non_finite_part(C::_atan_d(value<N>({"0", "-1"}), C::ZERO)));
  // NaN in only one part leaves the other part non-zero, so no both-parts-zero guard can fire.
  for (const Parts& a : {Parts{"nan", "0"}, Parts{"1", "nan"}}) {
    SCOPED_TRACE(show(a));
    for (const char* name : {"truediv1", "truediv2", "tan_d", "asin_d", "acos_d", "log_d", "sqrt_d"}) {
      SCOPED_TRACE(name);
      // a is passed as both arguments, so the divisor of truediv1 and truediv2 carries the NaN,
      // not a zero, and the NaN travels into the result.
      EXPECT_TRUE(has_non_finite_part(rule_named<C>(name)(value<N>(a), value<N>(a))));
    }
  }
}

TYPED_TEST(ComplexRules, OneArgumentRulesIgnoreTheirSecondArgument) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  // abs_d is left out because it raises for every argument; see kAbs below.
  for (const char* name : {"sin_d", "cos_d", "tan_d", "asin_d", "acos_d", "atan_d", "log_d", "sqrt_d", "exp_d"}) {
    SCOPED_TRACE(name);
    const mp_complex<N> a = value<N>({"0.375", "-1.25"});
    const mp_complex<N> with_zero = rule_named<C>(name)(a, C::ZERO);
    // A NaN part and an infinite part would show up in the result if the rule read b at all.
    for (const Parts& b : {Parts{"nan", "0"}, Parts{"-inf", "2"}}) {
      // The result is compared bit for bit against the call with C::ZERO, so even a changed zero
      // sign fails the check.
      EXPECT_TRUE(identical(rule_named<C>(name)(a, value<N>(b)), with_zero));
    }
  }
}

// message is the expected what() text of the std::invalid_argument the call must raise.
struct Guard {
  const char* rule;
  Parts a;
  Parts b;
  const char* message;
};

// abs_d raises this for every argument, finite, zero or NaN alike, unlike the real rule.
const char* const kAbs = "Not implemented: abs() derivative";

// A guard fires only when both parts are zero, each of either sign; abs has
// no complex derivative at all.
const std::vector<Guard> kGuards = {
    {"truediv1", {"1", "0"}, {"0", "0"}, kLeftPath},    {"truediv1", {"nan", "0"}, {"-0", "0"}, kLeftPath},
    {"truediv1", {"1", "0"}, {"0", "-0"}, kLeftPath},   {"truediv2", {"1", "0"}, {"-0", "-0"}, kRightPath},
    {"truediv2", {"0", "0"}, {"0", "0"}, kRightPath},   {"log_d", {"0", "0"}, {"0", "0"}, kLogarithm},
    {"log_d", {"-0", "-0"}, {"nan", "0"}, kLogarithm},  {"asin_d", {"1", "0"}, {"0", "0"}, kArcsin},
    {"asin_d", {"-1", "-0"}, {"0", "0"}, kArcsin},      {"acos_d", {"1", "-0"}, {"0", "0"}, kArccos},
    {"acos_d", {"-1", "0"}, {"0", "0"}, kArccos},       {"sqrt_d", {"0", "0"}, {"0", "0"}, kSqrt},
    {"sqrt_d", {"-0", "0"}, {"0", "0"}, kSqrt},         {"sqrt_d", {"0", "-0"}, {"0", "0"}, kSqrt},
    {"sqrt_d", {"-0", "-0"}, {"0", "0"}, kSqrt},        {"abs_d", {"3", "4"}, {"0", "0"}, kAbs},
    {"abs_d", {"0", "0"}, {"0", "0"}, kAbs},            {"abs_d", {"nan", "nan"}, {"nan", "0"}, kAbs},
};

TYPED_TEST(ComplexRules, GuardsRaiseTheirOwnMessages) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  for (const Guard& g : kGuards) {
    SCOPED_TRACE(std::string(g.rule) + "(" + show(g.a) + ", " + show(g.b) + ")");
    // Comparing the message text shows which guard fired. The truediv1 and truediv2 guards have
    // different texts even though both reject a zero divisor.
    EXPECT_EQ(invalid_argument_text([&] { rule_named<C>(g.rule)(value<N>(g.a), value<N>(g.b)); }), g.message);
  }
}

// Arguments near a guard but not on it pass.
TYPED_TEST(ComplexRules, GuardsIgnoreValuesWithANonZeroPart) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  // d(a/b)/da = 1/b = 1/(2i) = -0.5i. A zero numerator does not trip the guard, and a divisor with
  // a zero real part but a non-zero imaginary part does not either.
  EXPECT_TRUE(near(C::_truediv1(C::ZERO, value<N>({"0", "2"})), "0", "-0.5"));
  // 1 - a^2 is small but not zero here, so asin's derivative is large, about 15.8 in each part,
  // instead of raising.
  EXPECT_TRUE(near(C::_asin_d(value<N>({"1", "0.001"}), C::ZERO),
                   "15.81533966498209191042616229886216753112128622676914921342418348474060753859700264744344048169914665",
                   "15.80743397206693542990675001361832877818252271973393557054747884626431489305941632972536998457090774"));
  // sqrt(4i) = sqrt(2)(1+i), so the derivative is (1-i)/(4 sqrt 2), about 0.1768 - 0.1768i.
  EXPECT_TRUE(near(C::_sqrt_d(value<N>({"0", "4"}), C::ZERO),
                   "0.1767766952966368811002110905262122598212089844221185091470849672488415598077633798562984417909551966",
                   "-0.1767766952966368811002110905262122598212089844221185091470849672488415598077633798562984417909551966"));
}

// The library's cosine of the rounded pi/2 was exactly zero; the module's is
// the small distance of the rounded value to pi/2, so the tangent's
// derivative there is its large reciprocal square, not a division by zero.
TYPED_TEST(ComplexRules, TangentDerivativeNearHalfPiIsTheReciprocalSquareOfTheCosine) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  using P = part_t<mp_complex<N>>;
  // Halving the pi digits through the module's own division rounds pi/2 to precision N, the same
  // way an expression would.
  const mp_complex<N> half_pi = C::_truediv(mp_complex<N>(P(kPiDigits), P(0)), value<N>({"2", "0"}));
  const mp_complex<N> c = C::_cos(half_pi);
  // cos(pi/2 - d) is about d, so the real part of the cosine is the rounding distance itself.
  const P distance = c.real();
  // ASSERT stops here so that want below is never 1/0.
  ASSERT_TRUE(distance != 0);
  // The distance must lie below 10^(1-N), the size of the rounding at this precision.
  EXPECT_TRUE(abs(distance) < pow(P(10), 1 - static_cast<int>(N))) << distance;
  const mp_complex<N> steep = C::_tan_d(half_pi, C::ZERO);
  // tan'(x) = 1/cos^2(x). Only the real part of the cosine is used for this reference value.
  const P want = 1 / (distance * distance);
  // The relative error may be up to 10^(4-N), a little slack for the rounding in squaring and
  // inverting.
  EXPECT_TRUE(abs(P(steep.real()) / want - 1) < pow(P(10), 4 - static_cast<int>(N))) << steep;
}

}  // namespace
