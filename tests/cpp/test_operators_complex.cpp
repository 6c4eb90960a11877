// Operator functions of the complex node class.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <boost/math/constants/constants.hpp>

#include "cseval/cseval_complex.hpp"
#include "test_operators_support.hpp"

using namespace quarnel_test;  // the tests' own helpers

namespace {

// A typed fixture with no members: gtest runs each TYPED_TEST of this suite once for each entry in
// LogicPrecisions, and the test reads the entry back as TypeParam::value to pick N for
// mp_complex<N>.
template <class P>
class ComplexOperatorLogic : public ::testing::Test {};
using LogicPrecisions = ::testing::Types<std::integral_constant<unsigned, 24>, std::integral_constant<unsigned, 8192>>;
// Registers the suite. The operators below are run at both listed values of N, 24 and 8192, so
// each expectation must hold at either setting.
TYPED_TEST_SUITE(ComplexOperatorLogic, LogicPrecisions);

// Second suite for the elementary functions, at N of 24 and 96. The reference strings carry about
// a hundred decimal digits, so the same text serves both settings and near decides how many digits
// count.
template <class P>
class ComplexFunctions : public ::testing::Test {};
using FunctionPrecisions = ::testing::Types<std::integral_constant<unsigned, 24>, std::integral_constant<unsigned, 96>>;
TYPED_TEST_SUITE(ComplexFunctions, FunctionPrecisions);

// Decimal text of a real and an imaginary part, turned into mp_complex<N> by cplx<N>. Text lets a
// case spell out values such as "-0", "nan" and "inf", whose signs a double literal can drop.
struct Parts {
  const char* re;
  const char* im;
};

// ZERO and ONE are what _or, _and and _eq return, so a negative-zero imaginary part in them would
// flow into later branch-cut choices. The check therefore looks at the sign flags of the zero
// parts as well as at identity.
TYPED_TEST(ComplexOperatorLogic, ConstantsHavePositiveZeroImaginaryParts) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  EXPECT_TRUE(identical(C::ZERO, cplx<N>("0", "0")));
  EXPECT_FALSE(sign_flag(C::ZERO.real()));
  EXPECT_FALSE(sign_flag(C::ZERO.imag()));
  EXPECT_TRUE(identical(C::ONE, cplx<N>("1", "0")));
  EXPECT_FALSE(sign_flag(C::ONE.imag()));
}

// One row of the truth table: an operand, and whether the operators treat it as true.
struct Truth {
  Parts value;
  bool is_true;
};

// False only when both parts are zeros, of any signs.
const std::vector<Truth> kTruths = {
    {{"0", "0"}, false},   {{"-0", "0"}, false},  {{"0", "-0"}, false}, {{"-0", "-0"}, false},
    {{"0", "1"}, true},    {{"-2", "0"}, true},   {{"nan", "0"}, true}, {{"0", "nan"}, true},
    {{"inf", "0"}, true},  {{"0", "-inf"}, true},
};

// Crosses every row with every row, giving 10 x 10 = 100 ordered pairs. For example, a = -0-0i
// (false) and b = nan+0i (true) must give exactly ONE for _or and exactly ZERO for _and. NaN and
// infinite parts count as true because they are non-zero.
TYPED_TEST(ComplexOperatorLogic, OrAndGiveOneOrZeroByTruth) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  for (const Truth& a : kTruths) {
    for (const Truth& b : kTruths) {
      // Names the pair in any failure message, since one test body covers all hundred pairs.
      SCOPED_TRACE(std::string(a.value.re) + "+" + a.value.im + "i , " + b.value.re + "+" + b.value.im + "i");
      const mp_complex<N> x = cplx<N>(a.value.re, a.value.im);
      const mp_complex<N> y = cplx<N>(b.value.re, b.value.im);
      // identical compares the whole value, so the result has to be the ONE or ZERO constant bit
      // for bit, including the +0 imaginary part, and not just equal in value.
      EXPECT_TRUE(identical(C::_or(x, y), (a.is_true || b.is_true) ? C::ONE : C::ZERO));
      EXPECT_TRUE(identical(C::_and(x, y), (a.is_true && b.is_true) ? C::ONE : C::ZERO));
    }
  }
}

// One _eq case: two operands and whether they count as equal.
struct Equality {
  Parts a;
  Parts b;
  bool equal;
};

// Equality is judged part by part: -0 equals +0 in each part. A NaN in either part makes the pair
// unequal, even when both sides hold the same text.
const std::vector<Equality> kEqualities = {
    {{"0", "1"}, {"0", "1"}, true},      {{"0", "1"}, {"1", "0"}, false},
    {{"-0", "0"}, {"0", "-0"}, true},    {{"2", "3"}, {"2", "-3"}, false},
    {{"inf", "0"}, {"inf", "0"}, true},  {{"nan", "0"}, {"nan", "0"}, false},
    {{"1", "nan"}, {"1", "nan"}, false}, {{"1", "nan"}, {"1", "0"}, false},
};

// Runs each case both ways round, so _eq must give the same answer whichever operand comes first.
TYPED_TEST(ComplexOperatorLogic, EqualityNeedsBothPartsEqual) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  for (const Equality& e : kEqualities) {
    SCOPED_TRACE(std::string(e.a.re) + "+" + e.a.im + "i = " + e.b.re + "+" + e.b.im + "i");
    const mp_complex<N> x = cplx<N>(e.a.re, e.a.im);
    const mp_complex<N> y = cplx<N>(e.b.re, e.b.im);
    // Here, too, the result must be one of the two constants exactly.
    EXPECT_TRUE(identical(C::_eq(x, y), e.equal ? C::ONE : C::ZERO));
    EXPECT_TRUE(identical(C::_eq(y, x), e.equal ? C::ONE : C::ZERO));
  }
}

// Worked numbers: (1+2i)(3-4i) = 3 - 4i + 6i - 8i^2 = 11+2i, and (1+2i)/(3-4i) = (1+2i)(3+4i)/25 =
// (-5+10i)/25 = -0.2+0.4i.
TYPED_TEST(ComplexOperatorLogic, ArithmeticIsTheLibrarysComplexArithmetic) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  EXPECT_TRUE(identical(C::_add(cplx<N>("1", "2"), cplx<N>("3", "-4")), cplx<N>("4", "-2")));
  EXPECT_TRUE(identical(C::_sub(cplx<N>("1", "2"), cplx<N>("3", "-4")), cplx<N>("-2", "6")));
  EXPECT_TRUE(identical(C::_mul(cplx<N>("1", "2"), cplx<N>("3", "-4")), cplx<N>("11", "2")));
  EXPECT_TRUE(identical(C::_mul(cplx<N>("0", "1"), cplx<N>("0", "1")), cplx<N>("-1", "0")));
  // The quotients use near, not identical, because -0.2 and 0.4, and the round trip 1/3*3, need
  // not come out exact in the part type.
  EXPECT_TRUE(near(C::_truediv(cplx<N>("1", "2"), cplx<N>("3", "-4")), "-0.2", "0.4"));
  EXPECT_TRUE(near(C::_mul(C::_truediv(C::ONE, cplx<N>("3", "0")), cplx<N>("3", "0")), "1", "0"));
}

// Each of the four signed zero divisors is paired with each of three dividends. Even 0/0 and a
// dividend with a NaN part must raise instead of giving NaN, so the zero test has to run before
// any arithmetic.
TYPED_TEST(ComplexOperatorLogic, DivisionByZeroPartsOfAnySignsRaises) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  const std::vector<Parts> zeros = {{"0", "0"}, {"-0", "0"}, {"0", "-0"}, {"-0", "-0"}};
  const std::vector<Parts> dividends = {{"1", "0"}, {"0", "0"}, {"nan", "1"}};
  for (const Parts& divisor : zeros) {
    for (const Parts& dividend : dividends) {
      // The trace names only the divisor, because the divisor alone decides this outcome.
      SCOPED_TRACE(std::string(divisor.re) + "+" + divisor.im + "i");
      // invalid_argument_text runs the lambda. The exact message text is compared, so any change
      // to the wording breaks this test.
      EXPECT_EQ(invalid_argument_text([&] {
                  C::_truediv(cplx<N>(dividend.re, dividend.im), cplx<N>(divisor.re, divisor.im));
                }),
                "Division by zero during the '/' operation");
    }
  }
  // A double -0.0 read as a complex value has a negative-zero real part.
  EXPECT_EQ(invalid_argument_text([&] { C::_truediv(C::ONE, mp_complex<N>(-0.0)); }),
            "Division by zero during the '/' operation");
}

// Only a divisor whose two parts are both zeros is rejected. 1/i gives -i, and a NaN part in the
// divisor yields NaN in the quotient rather than an exception.
TYPED_TEST(ComplexOperatorLogic, DivisorsWithANonZeroOrNaNPartAreDivided) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  EXPECT_TRUE(near(C::_truediv(C::ONE, cplx<N>("0", "1")), "0", "-1"));
  const mp_complex<N> by_nan = C::_truediv(C::ONE, cplx<N>("nan", "0"));
  EXPECT_TRUE(isnan(by_nan.real()));
  const mp_complex<N> by_nan_imag = C::_truediv(C::ONE, cplx<N>("0", "nan"));
  // Either part may carry the NaN when it sits in the divisor's imaginary part, so the check
  // accepts both.
  EXPECT_TRUE(isnan(by_nan_imag.real()) || isnan(by_nan_imag.imag()));
}

// Reference digits from mpmath: principal values, and on the branch cuts
// (with a +0 imaginary part) the upper side, the limit from Im z > 0.
struct FunctionCase {
  // name picks the function through function_named. The two rows named "pow -8" and "pow i" are
  // special: the loop handles them itself and uses argument as the exponent of a fixed base.
  const char* name;
  Parts argument;
  Parts expected;
};

// Each row gives an argument and the expected parts. The three ordinary arguments, 0.5+0.25i, -2+i
// and 3-4i, lie off every branch cut. The cut rows use a +0 imaginary part, so they expect the
// value from the upper side.
const std::vector<FunctionCase> kFunctionCases = {
    {"sin", {"0.5", "0.25"}, {"0.4944857809331949946589494874209973384205503160758009880350015701057779134495783597229197760921631586", "0.221688164149574804019229944973507428701960059880042241030222393574716518021071047516786597696725136"}},
    {"sin", {"-2", "1"}, {"-1.403119250622040588019490859767712944070947553407072439773952793174582773197765970078968056285701988", "-0.4890562590412936735864545685485159211585108846785949657028814663844496261898300473229428500575362561"}},
    {"sin", {"3", "-4"}, {"3.853738037919377321617528940463730667068274946989034956763346803317838585207899050385464301460315524", "27.01681325800393448809754375499215226336386568976518470594798897425063415478434990691671779691472675"}},
    {"cos", {"0.5", "0.25"}, {"0.90515015055960670269846780581311498118264880961240638896923650286150069436666966103852792341918923", "-0.1211087960438116535377607227151213570971169114626136740369204459309987643515715347303619665094848197"}},
    {"cos", {"-2", "1"}, {"-0.6421481247155199648448006869622787894703571111479307845148404440320522904203961287241209152584221609", "1.068607421382778339597440033783951588665242815833935744426806042103256887613545233999751294149867248"}},
    {"cos", {"3", "-4"}, {"-27.03494560307422464769480266827091348467753695567661661019265514673434246483988229429946831870519301", "3.851153334811777536563337123053124569704160846091637003157728595256494186490481089994453362578315815"}},
    {"tan", {"0.5", "0.25"}, {"0.5045007026985639844170787040662338150058795738578028878517989942657305304402915419413233858744941044", "0.3124206925025888086202999301278818679000678333529413689588962826436298897007397385136268149701470421"}},
    {"tan", {"-2", "1"}, {"0.2434582011857252527026103886521516014553780150127758179184036756820731768518513048670370314543418406", "1.166736257240919881810070397144984248593850892314387135322734899451639340858544527352795397762291689"}},
    {"tan", {"3", "-4"}, {"-0.0001873462046294784262242556377282181042124242427296606263580802232052224832174311687842725259181727521", "-0.999355987381473141391649630320133061564888502813538492831975736449817934886606595872269877324879992"}},
    {"asin", {"0.5", "0.25"}, {"0.501608853275500763214178637747339321858811869279571362086806546113326758912368583513382527918806774", "0.2813960562452927692500244938565588244644154794247427695775111639236042063906098055555939114163093983"}},
    {"asin", {"-2", "1"}, {"-1.063440023577752056189491997089551002851842408627904818166349826031828072918949101665581008681565617", "1.46935174436818527325584431736164761678780335733478817287791383660247827070972225786540325297256556"}},
    {"asin", {"3", "-4"}, {"0.6339838656391767163187971150641425256114034706732080871830243719859002728749749993086379445432366107", "-2.305509031243476942041835938133430897329082346127664344272444037895023877157677213805198168856890747"}},
    {"acos", {"0.5", "0.25"}, {"1.06918747351939585601714305389241212023977283040798154840066575004058144423073591580063488475225176", "-0.2813960562452927692500244938565588244644154794247427695775111639236042063906098055555939114163093983"}},
    {"acos", {"-2", "1"}, {"2.634236350372648675420813688729302444950427108315457728653822122185736276062053600979598421352624151", "-1.46935174436818527325584431736164761678780335733478817287791383660247827070972225786540325297256556"}},
    {"acos", {"3", "-4"}, {"0.9368124611557199029125245765756089164871812290143448233044479241680079302681295000053794681278219233", "2.305509031243476942041835938133430897329082346127664344272444037895023877157677213805198168856890747"}},
    {"atan", {"0.5", "0.25"}, {"0.484254490329966218774599498717759266049556479857012595651176415080060294711155783141587162197057079", "0.2005866181312343227824461476991482501723112422906342406256562102448290284533605384734481128443417335"}},
    {"atan", {"-2", "1"}, {"-1.1780972450961724644234912687298135815739385247656646828656042221154311523573283744855130595032939", "0.1732867951399863273543080303645441420188750335900638135301700023733484054924236789014658317491046719"}},
    {"atan", {"3", "-4"}, {"1.448306995231464542145280451034113536641512650496960876923784338820230643349283451026750333836707538", "-0.1589971916799991743647610360070187815733054742350614709569622676518259973409283367912158396025096925"}},
    {"log", {"0.5", "0.25"}, {"-0.5815754049028404315340845763032593163881995915862516472850360732496977500855605488966597149462475697", "0.4636476090008061162142562314612144020285370542861202638109330887201978641657417053006002839848878926"}},
    {"log", {"-2", "1"}, {"0.8047189562170501873003796666130938197628006771342588609563239457370894938538288823150669390465898054", "2.677945044588987122248387151818288482168632345088985557164011503587618542120467293327434541357229175"}},
    {"log", {"3", "-4"}, {"1.609437912434100374600759333226187639525601354268517721912647891474178987707657764630133878093179611", "-0.9272952180016122324285124629224288040570741085722405276218661774403957283314834106012005679697757851"}},
    {"sqrt", {"0.5", "0.25"}, {"0.7276733451126774040613309198548485349274151534048219984376767235929059816304563174929878623890891473", "0.1717803748612562320692828719572792842363573384077849368600259925553977382698102223133033383318768063"}},
    {"sqrt", {"-2", "1"}, {"0.3435607497225124641385657439145585684727146768155698737200519851107954765396204446266066766637536126", "1.455346690225354808122661839709697069854830306809643996875353447185811963260912634985975724778178295"}},
    {"sqrt", {"3", "-4"}, {"2", "-1"}},
    {"exp", {"0.5", "0.25"}, {"1.597466519119912699304665444321674063317163516870388776386918413309635977201596822498589577703945977", "0.4079001700783597732449252303999644335661933568774051310205921545793420849267524107611656256312710076"}},
    {"exp", {"-2", "1"}, {"0.07312196559805963236599139851015598529567024645419272314332313575190559706853048190935401089747297082", "0.1138807140643680892286189302968000854906731501581492876259499889184326535795106652519087123611341851"}},
    {"exp", {"3", "-4"}, {"-13.12878308146215808032755514537412835753215574240448127295635264279578805720048094055734821835278198", "15.20078446306795456220348102334273780594479306362442843237621553091015697783414531025905834915880418"}},
    // Branch cuts.
    {"sqrt", {"-4", "0"}, {"0", "2"}},
    {"log", {"-4", "0"}, {"1.386294361119890618834464242916353136151000268720510508241360018986787243939389431211726653992837375", "3.141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117068"}},
    {"asin", {"2", "0"}, {"1.570796326794896619231321691639751442098584699687552910487472296153908203143104499314017412671058534", "1.316957896924816708625046347307968444026981971467516479768472256920460185416443976074219013450101784"}},
    {"asin", {"-2", "0"}, {"-1.570796326794896619231321691639751442098584699687552910487472296153908203143104499314017412671058534", "1.316957896924816708625046347307968444026981971467516479768472256920460185416443976074219013450101784"}},
    {"acos", {"2", "0"}, {"0", "-1.316957896924816708625046347307968444026981971467516479768472256920460185416443976074219013450101784"}},
    {"acos", {"-2", "0"}, {"3.141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117068", "-1.316957896924816708625046347307968444026981971467516479768472256920460185416443976074219013450101784"}},
    {"atan", {"0", "2"}, {"1.570796326794896619231321691639751442098584699687552910487472296153908203143104499314017412671058534", "0.5493061443340548456976226184612628523237452789113747258673471668187471466093044834368078774068660444"}},
    // Powers take the principal value.
    {"pow -8", {"0.3333333333333333333333333333333333333333333333333333333333333333333333333333333333333333333333333333333333333333", "0"}, {"1", "1.732050807568877293527446341505872366942805253810380628055806979451933016908800037081146186757248576"}},
    {"pow i", {"0", "1"}, {"0.2078795763507619085469556198349787700338778416317696080751358830554198772854821397886002778654260353", "0"}},
};


// Loops over the whole table and compares each result with its reference digits through near.
TYPED_TEST(ComplexFunctions, ValuesMatchReferenceDigits) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  for (const FunctionCase& c : kFunctionCases) {
    const std::string name = c.name;
    SCOPED_TRACE(name + "(" + c.argument.re + "+" + c.argument.im + "i)");
    const mp_complex<N> z = cplx<N>(c.argument.re, c.argument.im);
    // (-8)^(1/3), with the exponent given as 1/3 to more digits than either setting holds. The
    // principal value is 1+1.732...i, not the real root -2.
    if (name == "pow -8") {
      EXPECT_TRUE(near(C::_pow(cplx<N>("-8", "0"), z), c.expected.re, c.expected.im));
    } else if (name == "pow i") {
      // i^i has a purely real principal value, so the expected imaginary part is "0".
      EXPECT_TRUE(near(C::_pow(cplx<N>("0", "1"), z), c.expected.re, c.expected.im));
    } else {
      // Every other name is looked up as a one-argument function of C and applied to z.
      EXPECT_TRUE(near(function_named<C>(name)(z), c.expected.re, c.expected.im));
    }
  }
}

// Where the real class gives NaN, the complex one leaves the real line, on
// the side of the cut that the sign of the zero imaginary part picks (C99
// annex G): -0 gives the lower root.
TYPED_TEST(ComplexFunctions, NegativeRealArgumentsGiveImaginaryRoots) {
  // sqrt(-4+0i) = 2i, and sqrt(-4-0i) = -2i. The sign of a zero imaginary part alone picks the
  // root.
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  EXPECT_TRUE(identical(C::_sqrt(cplx<N>("-4", "0")), cplx<N>("0", "2")));
  // Building from the double -4.0 must give the same bits as "-4","0", so the constructor from a
  // real value sets a +0 imaginary part.
  EXPECT_TRUE(identical(C::_sqrt(mp_complex<N>(-4.0)), cplx<N>("0", "2")));
  EXPECT_TRUE(identical(C::_sqrt(cplx<N>("-4", "-0")), cplx<N>("0", "-2")));
  // The sign of zero survives at the origin too: sqrt(-0-0i) is +0-0i. And sqrt(-inf-0i) is
  // 0-inf*i.
  EXPECT_TRUE(identical(C::_sqrt(cplx<N>("-0", "-0")), cplx<N>("0", "-0")));
  EXPECT_TRUE(identical(C::_sqrt(cplx<N>("-inf", "-0")), cplx<N>("0", "-inf")));
}

// Parts are rounded once, correctly: results that the part type holds are
// exact, whatever route the library's own complex functions would take.
TYPED_TEST(ComplexFunctions, RepresentableResultsAreExact) {
  // Each result is exact, so identical is used with no tolerance. For example, (1+2i)^2 = 1 - 4 +
  // 4i = -3+4i, so sqrt(-3+4i) must be 1+2i to the last bit, and (1+i)^4 = (2i)^2 = -4.
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  EXPECT_TRUE(identical(C::_sqrt(cplx<N>("-3", "4")), cplx<N>("1", "2")));
  EXPECT_TRUE(identical(C::_sqrt(cplx<N>("0", "2")), cplx<N>("1", "1")));
  EXPECT_TRUE(identical(C::_pow(cplx<N>("0", "1"), cplx<N>("2", "0")), cplx<N>("-1", "0")));
  EXPECT_TRUE(identical(C::_pow(cplx<N>("-2", "0"), cplx<N>("2", "0")), cplx<N>("4", "0")));
  EXPECT_TRUE(identical(C::_pow(cplx<N>("1", "1"), cplx<N>("4", "0")), cplx<N>("-4", "0")));
  // 4^0.5 must be exactly 2, with a +0 imaginary part.
  EXPECT_TRUE(identical(C::_pow(cplx<N>("4", "0"), cplx<N>("0.5", "0")), cplx<N>("2", "0")));
  EXPECT_TRUE(identical(C::_log(cplx<N>("1", "0")), cplx<N>("0", "0")));
  EXPECT_TRUE(identical(C::_exp(cplx<N>("0", "0")), cplx<N>("1", "0")));
  // |5-12i| = 13, returned as a complex value with a zero imaginary part.
  EXPECT_TRUE(identical(C::_abs(cplx<N>("5", "-12")), cplx<N>("13", "0")));
}

// The part that sin, cos and tan reduce by pi/2 is the real one, for exp the
// imaginary one, and for a power the angle Im(w log z): from 2^2097152 on
// the result is NaN in both parts, just below it a value of modulus one
// where the reduced part alone decides the modulus.
TYPED_TEST(ComplexFunctions, ArgumentsBeyondTheReductionBoundGiveNaN) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  using P = part_t<mp_complex<N>>;
  // The bound is built by setting the backend exponent directly, as the inline comment says, since
  // it lies far outside any double's range.
  P bound(1);
  bound.backend().exponent() = 2097152;  // exactly 2^2097152
  // Every bit set, just below the bound.
  P below = P(1) - ldexp(P(1), -static_cast<int>(P::backend_type::bit_count));
  below.backend().exponent() = 2097151;
  // Guards the construction before any expectations run. ASSERT_TRUE ends the test if below is not
  // in (0.99*bound, bound).
  ASSERT_TRUE(below < bound && below > bound * P(0.99));
  // The check needs both parts to be NaN, not just one.
  auto is_nan = [](const mp_complex<N>& z) { return isnan(z.real()) && isnan(z.imag()); };
  // The bound itself, its negative and a value three times past it, each placed in the part that
  // is reduced. The other part is varied among 0, 1 and -1 so that it cannot matter.
  for (const P& x : {bound, P(-bound), P(bound * 3)}) {
    EXPECT_TRUE(is_nan(C::_sin(mp_complex<N>(x, P(0)))));
    EXPECT_TRUE(is_nan(C::_cos(mp_complex<N>(x, P(1)))));
    EXPECT_TRUE(is_nan(C::_tan(mp_complex<N>(x, P(-1)))));
    EXPECT_TRUE(is_nan(C::_exp(mp_complex<N>(P(0), x))));
  }
  // A huge imaginary part of sin, cos and tan, and a huge real part of exp,
  // are not reduced: they overflow or tend to a limit as usual.
  EXPECT_FALSE(is_nan(C::_tan(mp_complex<N>(P(1), bound))));
  EXPECT_FALSE(is_nan(C::_exp(mp_complex<N>(P(-bound), P(1)))));
  // Just below the bound the reduction still works: |exp(i*below)|^2 must be near 1.
  const mp_complex<N> e = C::_exp(mp_complex<N>(P(0), below));
  EXPECT_TRUE(near(mp_complex<N>(P(e.real() * e.real() + e.imag() * e.imag()), P(0)), "1", "0"));
  // Likewise sin^2 + cos^2 of the real value below must be near 1, so the two results are reduced
  // to the same angle.
  const mp_complex<N> s = C::_sin(mp_complex<N>(below, P(0)));
  const mp_complex<N> c = C::_cos(mp_complex<N>(below, P(0)));
  EXPECT_TRUE(near(mp_complex<N>(P(s.real() * s.real() + c.real() * c.real()), P(0)), "1", "0"));
  // 2^(i y) turns by y log 2: past the bound for y = 2^2097153, well within
  // it for y = 2^10000. A real integer exponent needs no angle at all.
  P over(1);
  over.backend().exponent() = 2097153;
  P under(1);
  under.backend().exponent() = 10000;
  // 2^(i*over) must be NaN in both parts.
  EXPECT_TRUE(is_nan(C::_pow(cplx<N>("2", "0"), mp_complex<N>(P(0), over))));
  const mp_complex<N> turn = C::_pow(cplx<N>("2", "0"), mp_complex<N>(P(0), under));
  EXPECT_TRUE(near(mp_complex<N>(P(turn.real() * turn.real() + turn.imag() * turn.imag()), P(0)), "1", "0"));
  // 1 raised to the huge real exponent over must give exactly 1+0i, with no NaN from an angle.
  EXPECT_TRUE(identical(C::_pow(cplx<N>("1", "0"), mp_complex<N>(over, P(0))), cplx<N>("1", "0")));
}

// The modulus comes back with a +0 imaginary part and an exact real part: 3-4-5 gives 5 for any
// signs, and |-0-0i| is +0+0i.
TYPED_TEST(ComplexFunctions, AbsIsTheModulusAsAPurelyRealValue) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  EXPECT_TRUE(identical(C::_abs(cplx<N>("3", "4")), cplx<N>("5", "0")));
  EXPECT_TRUE(identical(C::_abs(cplx<N>("-3", "-4")), cplx<N>("5", "0")));
  EXPECT_TRUE(identical(C::_abs(cplx<N>("-0", "-0")), cplx<N>("0", "0")));
  EXPECT_TRUE(identical(C::_abs(cplx<N>("-2.5", "0")), cplx<N>("2.5", "0")));
}

// The modulus goes through Boost.Math hypot, whose overflow error reaches the
// caller unchanged when a part is infinite, whatever the other part holds.
TYPED_TEST(ComplexFunctions, AbsOfAnInfinitePartRaisesOverflow) {
  // Every case holds an infinite part, including next to NaN, and each must throw
  // std::overflow_error rather than return a value.
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  const std::vector<Parts> infinite = {{"inf", "0"}, {"-inf", "1"}, {"0", "inf"}, {"nan", "-inf"}, {"inf", "nan"}};
  for (const Parts& p : infinite) {
    SCOPED_TRACE(std::string(p.re) + "+" + p.im + "i");
    EXPECT_THROW(C::_abs(cplx<N>(p.re, p.im)), std::overflow_error);
  }
}

// The signed zeros and infinities of the inverse functions and tan: a zero
// part picks its side of a cut, and infinite or NaN parts give the values
// that the C99 standard's annex G gives, which make these functions
// conjugate-symmetric and asin, atan and tan odd. "pi/2" and the like stand
// for the part type's multiple of pi; other finite non-zero values are
// compared to the last digits, zeros, infinities and NaN exactly.
struct SpecialCase {
  // name is looked up through function_named. The expected parts are texts that special_part
  // interprets: symbolic multiples of pi, signed "0", "inf" and "nan", or decimal digits.
  const char* name;
  Parts argument;
  Parts expected;
};

// kAcosh2 is the same text as the imaginary part of asin(2+0i) in the reference table. Its
// negative appears on the lower side of the cut.
const char* const kAcosh2 = "1.316957896924816708625046347307968444026981971467516479768472256920460185416443976074219013450101784";
const char* const kMinusAcosh2 = "-1.316957896924816708625046347307968444026981971467516479768472256920460185416443976074219013450101784";
const char* const kAtanhHalf = "0.5493061443340548456976226184612628523237452789113747258673471668187471466093044834368078774068660444";
const char* const kMinusAtanhHalf = "-0.5493061443340548456976226184612628523237452789113747258673471668187471466093044834368078774068660444";

// Pairs of rows show the zero sign choosing the side of a cut. For example, asin(2+0i) earlier
// gives pi/2 + 1.3169...i, while asin(2-0i) here gives pi/2 - 1.3169...i.
const std::vector<SpecialCase> kSpecialCases = {
    {"asin", {"0", "0"}, {"0", "0"}},
    {"asin", {"-0", "-0"}, {"-0", "-0"}},
    {"asin", {"1", "0"}, {"pi/2", "0"}},
    {"asin", {"2", "-0"}, {"pi/2", kMinusAcosh2}},
    {"asin", {"-2", "-0"}, {"-pi/2", kMinusAcosh2}},
    {"asin", {"0.5", "-0"}, {"0.5235987755982988730771072305465838140328615665625176368291574320513027343810348331046724708903528446", "-0"}},
    {"asin", {"inf", "0"}, {"pi/2", "inf"}},
    {"asin", {"inf", "-1"}, {"pi/2", "-inf"}},
    {"asin", {"-inf", "1"}, {"-pi/2", "inf"}},
    {"asin", {"1", "inf"}, {"0", "inf"}},
    {"asin", {"-1", "-inf"}, {"-0", "-inf"}},
    {"asin", {"inf", "inf"}, {"pi/4", "inf"}},
    {"asin", {"-inf", "-inf"}, {"-pi/4", "-inf"}},
    {"asin", {"nan", "inf"}, {"nan", "inf"}},
    {"asin", {"0", "nan"}, {"0", "nan"}},
    {"asin", {"nan", "0"}, {"nan", "nan"}},
    {"asin", {"1", "nan"}, {"nan", "nan"}},
    {"acos", {"0", "0"}, {"pi/2", "-0"}},
    {"acos", {"-0", "-0"}, {"pi/2", "0"}},
    {"acos", {"1", "0"}, {"0", "-0"}},
    {"acos", {"-1", "-0"}, {"pi", "0"}},
    {"acos", {"2", "-0"}, {"0", kAcosh2}},
    {"acos", {"-2", "-0"}, {"pi", kAcosh2}},
    {"acos", {"0", "nan"}, {"pi/2", "nan"}},
    {"acos", {"1", "inf"}, {"pi/2", "-inf"}},
    {"acos", {"-inf", "1"}, {"pi", "-inf"}},
    {"acos", {"inf", "1"}, {"0", "-inf"}},
    {"acos", {"-inf", "inf"}, {"3pi/4", "-inf"}},
    {"acos", {"inf", "-inf"}, {"pi/4", "inf"}},
    {"acos", {"nan", "inf"}, {"nan", "-inf"}},
    {"acos", {"nan", "1"}, {"nan", "nan"}},
    {"atan", {"0", "0"}, {"0", "0"}},
    {"atan", {"-0", "-0"}, {"-0", "-0"}},
    {"atan", {"-0", "2"}, {"-pi/2", kAtanhHalf}},
    {"atan", {"0", "-2"}, {"pi/2", kMinusAtanhHalf}},
    {"atan", {"-0", "-2"}, {"-pi/2", kMinusAtanhHalf}},
    {"atan", {"0", "0.5"}, {"0", kAtanhHalf}},
    {"atan", {"0", "1"}, {"0", "inf"}},
    {"atan", {"-0", "-1"}, {"-0", "-inf"}},
    {"atan", {"inf", "1"}, {"pi/2", "0"}},
    {"atan", {"-inf", "-1"}, {"-pi/2", "-0"}},
    {"atan", {"1", "inf"}, {"pi/2", "0"}},
    {"atan", {"inf", "-inf"}, {"pi/2", "-0"}},
    {"atan", {"nan", "inf"}, {"nan", "0"}},
    {"atan", {"nan", "0"}, {"nan", "0"}},
    {"atan", {"1", "nan"}, {"nan", "nan"}},
    {"tan", {"0", "0"}, {"0", "0"}},
    {"tan", {"-0", "-0"}, {"-0", "-0"}},
    {"tan", {"1", "inf"}, {"0", "1"}},
    {"tan", {"-1", "-inf"}, {"-0", "-1"}},
    {"tan", {"nan", "inf"}, {"0", "1"}},
    {"tan", {"0", "1e100000"}, {"0", "1"}},
    {"tan", {"-0", "-1e100000"}, {"-0", "-1"}},
    {"tan", {"inf", "1"}, {"nan", "nan"}},
    {"tan", {"nan", "0"}, {"nan", "nan"}},
    {"tan", {"0", "nan"}, {"0", "nan"}},
    {"tan", {"1", "nan"}, {"nan", "nan"}},
};

// Checks one part against the expected text. A leading '-' is stripped and applied again after the
// magnitude is parsed. For example, "-pi/2" becomes the part type's pi, halved, then negated.
template <unsigned N>
::testing::AssertionResult special_part(const part_t<mp_complex<N>>& got, const std::string& want) {
  using P = part_t<mp_complex<N>>;
  const bool negative = want[0] == '-';
  const std::string magnitude = negative ? want.substr(1) : want;
  // Pi is taken from Boost.Math at the part type's own precision, so the symbolic cases are
  // compared against a correctly formed value, not a rounded decimal.
  const P pi = boost::math::constants::pi<P>();
  P value;
  if (magnitude == "pi") {
    value = pi;
  } else if (magnitude == "pi/2") {
    value = pi / 2;
  } else if (magnitude == "pi/4") {
    value = pi / 4;
  } else if (magnitude == "3pi/4") {
    value = pi * 3 / 4;
  } else if (magnitude == "0" || magnitude == "inf" || magnitude == "nan") {
    // Zeros, infinities and NaN are compared bit for bit with the full signed text, so "-0"
    // demands a negative zero. The failure message adds "[-]" when got's sign flag is set, so a
    // wrong zero sign is visible.
    return identical_part(got, from_text<P>(want)) ? ::testing::AssertionSuccess()
                                                   : ::testing::AssertionFailure() << "part " << got.str(kShownDigits)
                                                                                   << (sign_flag(got) ? "[-]" : "") << ", want " << want;
  } else {
    // Any other magnitude is decimal digits parsed straight into the part type.
    value = P(magnitude);
  }
  if (negative) {
    value = -value;
  }
  // Finite non-zero values pass within tolerance(value, N), not exactly.
  if (abs(got - value) <= tolerance(value, N)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "part " << got.str(kShownDigits) << ", want " << want;
}

// Each special case is applied through function_named, and its real and imaginary parts are
// checked separately, so a failure names the part that is wrong.
TYPED_TEST(ComplexFunctions, SignedZerosAndInfinitiesFollowTheConventions) {
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  for (const SpecialCase& c : kSpecialCases) {
    SCOPED_TRACE(std::string(c.name) + "(" + c.argument.re + "+" + c.argument.im + "i)");
    const mp_complex<N> got = function_named<C>(c.name)(cplx<N>(c.argument.re, c.argument.im));
    EXPECT_TRUE(special_part<N>(got.real(), c.expected.re));
    EXPECT_TRUE(special_part<N>(got.imag(), c.expected.im));
  }
}

// Where the cosine of the real part rounds to zero, the real tangent is
// infinite; the complex one is still i*coth(y) off the real axis.
TYPED_TEST(ComplexFunctions, TangentWhereTheRealCosineRoundsToZero) {
  // tan(pi/2 + i) = i*coth(1), so the real part must be near zero and the imaginary part must
  // match the 1.3130... digits.
  constexpr unsigned N = TypeParam::value;
  using C = cseval_complex<mp_complex<N>>;
  using P = part_t<mp_complex<N>>;
  const P half_pi = boost::math::constants::half_pi<P>();
  const mp_complex<N> got = C::_tan(mp_complex<N>(half_pi, P(1)));
  // The real part is bounded by the tolerance taken at 1, because its expected value is zero and a
  // relative tolerance around zero would admit nothing.
  EXPECT_TRUE(abs(got.real()) <= tolerance(P(1), N));
  EXPECT_TRUE(special_part<N>(got.imag(), "1.313035285499331303636161246930847832912013941240452655543152967567084270461874382674679241480856303"));
  // On the axis itself, the only demand is a result with no NaN in either part.
  const mp_complex<N> on_axis = C::_tan(mp_complex<N>(half_pi, P(0)));
  EXPECT_TRUE(!isnan(on_axis.real()) && !isnan(on_axis.imag()));
}

}  // namespace
