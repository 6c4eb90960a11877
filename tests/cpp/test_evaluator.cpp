// Evaluation of parsed trees: the operator tables, the walk's order and
// errors, and the reading of value texts and doubles.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "test_evaluator_support.hpp"

using namespace walk_test;

// Typed tests that run each evaluation check over real and complex node types at 24 and 96 digits.
// Most checks go through calc, which parses a text and calculates it with the node type's own
// two-operand and one-operand tables. The tests pin down four things: the exact contents of those
// tables, results against long reference digits within the relative bound of near, which error
// wins when several could arise during the walk, and how the value map is read. The value map may
// be strings or doubles, and it is read in full before the walk begins.
template <class Node>
class RealEvaluation : public ::testing::Test {};
template <class Node>
class ComplexEvaluation : public ::testing::Test {};
template <class Node>
class AnyEvaluation : public ::testing::Test {};

using AnyNodes = ::testing::Types<cseval<mp_real<24>>, cseval<mp_real<96>>, cseval_complex<mp_complex<24>>,
                                  cseval_complex<mp_complex<96>>>;
// Binds each fixture to its type list, so every TYPED_TEST below runs once per listed node type.
TYPED_TEST_SUITE(RealEvaluation, RealNodes);
TYPED_TEST_SUITE(ComplexEvaluation, ComplexNodes);
TYPED_TEST_SUITE(AnyEvaluation, AnyNodes);

// ---------------------------------------------------------------------------
// Operator tables

TYPED_TEST(AnyEvaluation, TablesHoldExactlyTheLanguagesOperatorsAndFunctions) {
  using N = TypeParam;
  // The expected two-operand table, keyed by operator text; the real-only comparisons are added
  // below.
  std::map<std::string, typename N::FunctionTwoArgs> two = {
      {"|", &N::_or},  {"&", &N::_and}, {"=", &N::_eq},      {"+", &N::_add},
      {"-", &N::_sub}, {"*", &N::_mul}, {"/", &N::_truediv}, {"^", &N::_pow}};
  std::map<std::string, typename N::FunctionOneArg> one = {
      {"sin", &N::_sin}, {"asin", &N::_asin}, {"cos", &N::_cos},   {"acos", &N::_acos},
      {"tan", &N::_tan}, {"atan", &N::_atan}, {"log", &N::_log},   {"sqrt", &N::_sqrt},
      {"exp", &N::_exp}, {"abs", &N::_abs}};
  // complex values have no order and no sign
  if constexpr (!is_complex_node<N>) {
    // Only real nodes get ordering; for complex nodes any extra ">" or "<" entry in the table
    // makes the map comparison fail.
    two.insert({{">", &N::_gt}, {"<", &N::_lt}});
    one.insert({"sign", &N::_sign});
  }
  // Comparing whole maps checks every key and every bound function pointer, so a missing, extra or
  // rebound entry fails.
  EXPECT_EQ(N::functionsTwoArgs, two);
  EXPECT_EQ(N::functionsOneArg, one);
}

// Each precision is a distinct instantiation, so its tables must point at that instantiation's own
// functions and not a shared one.
TEST(OperatorTables, EachPrecisionHasItsOwnFunctions) {
  EXPECT_EQ(cseval<mp_real<24>>::functionsTwoArgs.at("+"), &cseval<mp_real<24>>::_add);
  EXPECT_EQ(cseval<mp_real<96>>::functionsTwoArgs.at("+"), &cseval<mp_real<96>>::_add);
  // The two pointers have different types (24- and 96-digit arguments), so both are cast to const
  // void* before their addresses can be compared.
  EXPECT_NE(reinterpret_cast<const void*>(cseval<mp_real<24>>::functionsOneArg.at("sin")),
            reinterpret_cast<const void*>(cseval<mp_real<96>>::functionsOneArg.at("sin")));
}

// ---------------------------------------------------------------------------
// Every operator and function through the walk, against reference digits
// (110 significant digits, from an independent arbitrary-precision library)

TYPED_TEST(RealEvaluation, OperatorsAndFunctionsMatchReferenceDigits) {
  using T = number_t<TypeParam>;
  // Values enter as decimal texts, so 0.7 and -1.3 are read exactly to the type's precision rather
  // than as doubles.
  const Texts values = {{"x", "0.7"}, {"y", "-1.3"}};
  // Logical operators give 1 or 0: "x|y" is 1 because both are nonzero, while "(x-x)|0" and
  // "x&(x-x)" are 0 because an operand is zero.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x+y", "-0.6"},
      {"x-y", "2.0"},
      {"x*y", "-0.91"},
      {"x/y", "-0.53846153846153846153846153846153846153846153846153846153846153846153846153846153846153846153846153846153846154"},
      {"x^2.5", "0.40996341300169701850930429263474186980247953095634937790748385610940519857121533481709920886282625272104516644"},
      {"2^y", "0.40612619817811776130485469138764082564260248721607972126624685652711037171750744281236806490801441372667766789"},
      {"sin(x)", "0.64421768723769105367261435139872018306581384457368964474396308809382997544967566471462669216875770535830322938"},
      {"asin(x)", "0.77539749661075306374035335271498711355578873864116199359771996373272021188071119886541090349437287648129472101"},
      {"cos(x)", "0.76484218728448842625585999019186490926821055037370335607293245825206587504371016303120190005266833274117721096"},
      {"acos(x)", "0.79539883018414355549096833892476432854279596104639091688975233242118799126239330044860650917668565750977932225"},
      {"tan(x)", "0.84228838046307944812813500221293771718722125080419899879692251366850254064390433197242880280173540450816528064"},
      {"atan(x)", "0.61072596438920861654375887649023609381850306612882761584286773000023152429051752592445665000452832950428011235"},
      {"log(x)", "-0.35667494393873237891263871124118447796401675904691178757393775102999274692528321244833870650172677134890608984"},
      {"sqrt(x)", "0.83666002653407554797817202578518748939281536929867219981119154308041877259431700983081471196495153616539829887"},
      {"exp(x)", "2.0137527074704765216245493885830652700175423941458673115689893008797813008588679406324379355851788044338331898"},
      {"sign(y)", "-1"},
      {"abs(y)", "1.3"},
      {"pi*x", "2.1991148575128552669238503682956520189380185795625740746824612146154714844003462990396243777394819475875036606"},
      {"x|y", "1"},
      {"(x-x)|0", "0"},
      {"x&(x-x)", "0"},
      {"x&y", "1"},
      {"x=x", "1"},
      {"x=y", "0"},
      {"x>y", "1"},
      {"x<y", "0"},
      {"(2>1)*5", "5"},
  };
  for (const auto& c : cases) {
    // near accepts an error of a few units in the last digit relative to the expected value, so
    // the same 110-digit reference serves both precisions.
    EXPECT_TRUE(near(calc<TypeParam>(c.first, values), T(c.second))) << c.first;
  }
}

TYPED_TEST(ComplexEvaluation, OperatorsAndFunctionsMatchReferenceDigits) {
  using T = number_t<TypeParam>;
  const Texts values = {{"x", "0.7"}, {"y", "-1.3"}};
  struct Case {
    std::string text, re, im;
  };
  // Worked case: (0.7+0.5i)(-1.3-2i) = -0.91 - 1.4i - 0.65i + 1 = 0.09 - 2.05i. With y+0*i the
  // imaginary part is +0, so log gives +pi and sqrt gives a positive imaginary root.
  const std::vector<Case> cases = {
      {"(x+0.5*i)+(y-2*i)", "-0.6", "-1.5"},
      {"(x+0.5*i)-(y-2*i)", "2.0", "2.5"},
      {"(x+0.5*i)*(y-2*i)", "0.09", "-2.05"},
      {"(x+0.5*i)/(y-2*i)", "-0.33567662565905096660808435852372583479789103690685413005272407732864674868189806678383128295254833040421792619", "0.13181019332161687170474516695957820738137082601054481546572934973637961335676625659050966608084358523725834798"},
      {"(x+0.5*i)^(y-2*i)", "3.6794527786451184674712576451223866537944577233914315236587325623203332521293955788206897966559139346592955768", "-2.0351010342265239557593467705371927788229989585188981265873396104498962324511279442461673924466944312604528244"},
      {"sin(x+0.5*i)", "0.72643659137442371091818596358706496556276611950842858879566851785459082309534384588575346345491354924571153727", "0.39855567323751643027800866385168388727437625052927725912042557428129389935099846883492428772123156993942121971"},
      {"asin(x+0.5*i)", "0.63658730712537344686881851164478084131602920609579060459315801754996109501479356534197117023594372428663576017", "0.58742022866413161755955988779408282016692722588362612361284423216139933704728693091429637844675280272806602071"},
      {"cos(x+0.5*i)", "0.86245590966723072237401174534509728895680365884691753989847417825843395191618406511342637512861609089609535218", "-0.33569881253560001049341328059793816978001065572897059293548961958515023782264696960124768690686289152819723223"},
      {"acos(x+0.5*i)", "0.93420901966952317236250317999497060078255549359176230589431427860394710812831093397204624243511480970443828308", "-0.58742022866413161755955988779408282016692722588362612361284423216139933704728693091429637844675280272806602071"},
      {"tan(x+0.5*i)", "0.5752610889245908423923084197771284033108206766567939216882266603463119446774402478806784137704645177065103186", "0.68602943183000195033724790223976780971929592286520299785416402584827765631758499416552752074634167181553668085"},
      {"atan(x+0.5*i)", "0.69358700031280823766043501678325697244068252840802079474652363880340361715291954601254339324350367961349726059", "0.32726575329597511773677361423710455666576439671923228785134033995928890796813082033649447776606356201966934676"},
      {"log(x+0.5*i)", "-0.15055254639196080712532755843955234161331262786482726715053155562438092519732458973355477475530462418006256739", "0.62024948598282147133653255617593226705090568937874863622570171806580843939174710818212156843682915910554045757"},
      {"sqrt(x+0.5*i)", "0.88324190534198010196851070297105791398117428831390275900402403902085881436112324171612125061306536428034919426", "0.28304816436806534885525979904349703843900899640629252976500574464442981267531938694395485794604970966330796869"},
      {"exp(x+0.5*i)", "1.7672342600356150854746479550742071770584855295790528561439430104780854850229729369766180107721817573070295451", "0.96544447639470525315833686988349780746098561126158245255337751917685450612063304725890681304273456788343108047"},
      {"abs(3+4*i)", "5", "0"},
      {"sqrt(y+0*i)", "0", "1.1401754250991379791360490255667544790760053109164103752974694172495612236230353623201994337923995960092016609"},
      {"log(y+0*i)", "0.26236426446749105203549598688095439720416645613143414038571760969589205764705769916357745835089119042729040805", "3.1415926535897932384626433832795028841971693993751058209749445923078164062862089986280348253421170679821480865"},
      {"i|0", "1", "0"},
      {"(i-i)&1", "0", "0"},
      {"i=i", "1", "0"},
      {"i=1", "0", "0"},
  };
  for (const auto& c : cases) {
    // make builds the expected complex value from its real and imaginary texts.
    EXPECT_TRUE(near(calc<TypeParam>(c.text, values), make<T>(c.re, c.im))) << c.text;
  }
}

// ---------------------------------------------------------------------------
// The walk: leaves, repeated and unused names, and which error wins

TYPED_TEST(AnyEvaluation, LeavesAndNamesAreTakenAsTheyStand) {
  using N = TypeParam;
  using T = number_t<N>;
  const Texts none;
  // A numeric leaf is read as decimal text, so 2.5 is exact and can be compared with EXPECT_EQ.
  EXPECT_EQ(calc<N>("2.5", none), make<T>("2.5"));
  EXPECT_TRUE(near(calc<N>("pi", none), make<T>(kPiDigits)));
  // A name used several times is looked up each time: 3*3-3 = 6.
  EXPECT_EQ(calc<N>("x*x-x", Texts{{"x", "3"}}), make<T>("6"));
  // Lookup is by exact key. Entries with other keys, including the empty key and "X", are ignored.
  EXPECT_EQ(calc<N>("x", Texts{{"x", "4"}, {"", "5"}, {"X", "6"}, {"unused", "7"}}), make<T>("4"));
  expect_error<std::invalid_argument>([] { calc<N>("x", Texts{}); }, missing_value("x"));
  // Keys are case-sensitive, so "X" does not supply x.
  expect_error<std::invalid_argument>([] { calc<N>("x", Texts{{"X", "1"}}); }, missing_value("x"));
  // Keys are not trimmed, so "x " does not supply x.
  expect_error<std::invalid_argument>([] { calc<N>("x", Texts{{"x ", "1"}}); }, missing_value("x"));
}

TYPED_TEST(AnyEvaluation, OperandsAreEvaluatedLeftThenRightBeforeTheLookup) {
  using N = TypeParam;
  struct Case {
    std::string text;
    Texts values;
    std::string message;
  };
  // Each case names the single error expected. It shows that the left operand is walked before the
  // right, that a node evaluates its operands before looking up its own function, and that a
  // failure stops the walk at once.
  const std::vector<Case> cases = {
      {"x+y", {}, missing_value("x")},
      {"x+y", {{"x", "1"}}, missing_value("y")},
      {"(1/0)+y", {}, kDivisionByZero},
      {"y+1/0", {}, missing_value("y")},
      // no short-circuit: the left operand alone would decide
      {"x&y", {{"x", "0"}}, missing_value("y")},
      {"0&(1/0)", {}, kDivisionByZero},
      {"1|1/0", {}, kDivisionByZero},
      // the operand's error before the node's own missing function
      {"foo(x)", {}, missing_value("x")},
      {"foo(x)", {{"x", "1"}}, missing_function("foo")},
      {"foo(1/0)", {}, kDivisionByZero},
      {"foo(bar(x))+y", {{"x", "1"}}, missing_function("bar")},
      // the table is chosen by the number of operands, not by the name
      {"sin(a,b)", {{"a", "1"}, {"b", "2"}}, missing_function("sin")},
      {"sin(a,b)", {{"a", "1"}}, missing_value("b")},
      {"SIN(x)", {{"x", "1"}}, missing_function("SIN")},
  };
  // SCOPED_TRACE tags any failure with the expression text, since every case shares one
  // expectation line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    expect_error<std::invalid_argument>([&] { calc<N>(c.text, c.values); }, c.message);
  }
}

TYPED_TEST(AnyEvaluation, MalformedNodesRaiseBeforeAnythingBelowIsEvaluated) {
  using N = TypeParam;
  // Both names have values, so only the damaged node can cause the error.
  const Texts values = {{"x", "1"}, {"y", "2"}};
  {
    auto tree = parse<N>("x+y");
    // Changing the right leaf's kind to kKindEmpty makes it a node the walk cannot handle; the
    // runtime_error reports that node's id and kind.
    tree->right->kind = kKindEmpty;
    expect_error<std::runtime_error>(
        [&] { tree->calculate(values, N::functionsTwoArgs, N::functionsOneArg); },
        "Unknown error during the calculation of the expression, id: y, kind: e");
  }
  {
    // A function node without its left operand: the right one (made
    // unevaluable here) is never visited.
    auto tree = parse<N>("x+y");
    // The left child is freed and the pointer cleared, so the tree holds no pointer to the freed
    // node.
    delete tree->left;
    tree->left = nullptr;
    // The right leaf is also damaged. Because the expected error is the missing "+" function and
    // not the runtime_error, the right operand is shown never to be visited.
    tree->right->kind = kKindEmpty;
    expect_error<std::invalid_argument>([&] { tree->calculate(values, N::functionsTwoArgs, N::functionsOneArg); },
                                        missing_function("+"));
  }
}

TYPED_TEST(ComplexEvaluation, SignAndOrderHaveNoComplexFunction) {
  using N = TypeParam;
  // Complex tables have no "sign", so the lookup fails once z has a value.
  expect_error<std::invalid_argument>([] { calc<N>("sign(z)+i", Texts{{"z", "1"}}); }, missing_function("sign"));
  // Without z, the operand's value error comes before the missing function.
  expect_error<std::invalid_argument>([] { calc<N>("sign(z)+i", Texts{}); }, missing_value("z"));
}

TYPED_TEST(RealEvaluation, NonFiniteValuesPassThroughUnchanged) {
  using N = TypeParam;
  using T = number_t<N>;
  // NaN propagates through arithmetic without raising an error.
  EXPECT_TRUE(isnan(calc<N>("x+1", Texts{{"x", "nan"}})));
  // NaN counts as nonzero, so x|0 yields 1.
  EXPECT_EQ(calc<N>("x|0", Texts{{"x", "nan"}}), T(1));
  // NaN is unequal to itself, so x=x yields 0.
  EXPECT_EQ(calc<N>("x=x", Texts{{"x", "nan"}}), T(0));
  EXPECT_TRUE(isnan(calc<N>("1/x", Texts{{"x", "nan"}})));
  EXPECT_EQ(calc<N>("x*2", Texts{{"x", "-inf"}}), -std::numeric_limits<T>::infinity());
  // A real square root of a negative number gives NaN rather than an error.
  EXPECT_TRUE(isnan(calc<N>("sqrt(x)", Texts{{"x", "-4"}})));
}

// ---------------------------------------------------------------------------
// Reading value texts and doubles

TYPED_TEST(RealEvaluation, UnreadableTextsRaiseTheLibrarysErrorFirstInKeyOrder) {
  using N = TypeParam;
  // This wording is the real number type's parse error, which quotes the text.
  const auto unreadable = [](const std::string& text) {
    return "Unable to parse the string \"" + text + "\" as a floating point value.";
  };
  // read before the walk, even when unused and even when the walk would fail
  expect_error<std::runtime_error>([&] { calc<N>("1/0", Texts{{"unused", "abc"}}); }, unreadable("abc"));
  // The map is read first, so an unreadable value raises even though the walk would fail on the
  // missing y.
  expect_error<std::runtime_error>([&] { calc<N>("y", Texts{{"x", "1e"}}); }, unreadable("1e"));
  // the first unreadable entry by byte order of the names
  expect_error<std::runtime_error>([&] { calc<N>("1", Texts{{"b", "p"}, {"a", "q"}}); }, unreadable("q"));
  // Keys are ordered by byte value; "B" sorts before "a", so q is read and reported first.
  expect_error<std::runtime_error>([&] { calc<N>("1", Texts{{"a", "p"}, {"B", "q"}}); }, unreadable("q"));
  // Surrounding spaces, complex notations and the empty string are all refused by the real reader.
  for (const std::string text : {" 1", "1 ", "2i", "1+2i", "(1,2)", ""}) {
    expect_error<std::runtime_error>([&] { calc<N>("x", Texts{{"x", text}}); }, unreadable(text));
  }
}

TYPED_TEST(ComplexEvaluation, UnreadableTextsRaiseTheLibrarysError) {
  using N = TypeParam;
  // The complex number type's parse message does not quote the offending text.
  const std::string message = "Unable to parse string as a valid floating point number.";
  // Again the map is read before the walk, so this error wins over the division by zero of
  // 1/(i-i).
  expect_error<std::runtime_error>([&] { calc<N>("1/(i-i)", Texts{{"unused", "abc"}}); }, message);
  for (const std::string text : {"2i", "1+2i", "(1,2)", " 1"}) {
    expect_error<std::runtime_error>([&] { calc<N>("x+i", Texts{{"x", text}}); }, message);
  }
}

TYPED_TEST(AnyEvaluation, TextsWithANulCharacterAreRefused) {
  using N = TypeParam;
  // The message shows the NUL byte as a backslash and a zero.
  const std::string message =
      "Unable to parse the string \"5\\0junk\" as a floating point value: it contains a NUL character.";
  // The length argument keeps the embedded NUL; the C-string constructor would stop at it and give
  // just "5".
  const std::string text("5\0junk", 6);
  expect_error<std::runtime_error>([&] { calc<N>("x", Texts{{"x", text}}); }, message);
  // The NUL check applies to an unused entry too, and it comes after the readable "a".
  expect_error<std::runtime_error>([&] { calc<N>("1/0", Texts{{"a", "1"}, {"unused", text}}); }, message);
  expect_error<std::runtime_error>([&] { calc<N>("1", Texts{{"x", std::string("\0", 1)}}); },
                                   "Unable to parse the string \"\\0\" as a floating point value: it contains a NUL "
                                   "character.");
}

TYPED_TEST(AnyEvaluation, SpecialTextsAndDoublesEnterAsSuchValues) {
  using N = TypeParam;
  using T = number_t<N>;
  using R = real_t<T>;
  // Takes the real part of a complex result, or the value itself for a real result, so one set of
  // checks covers all four types.
  const auto real_part = [](const T& v) -> R {
    if constexpr (is_complex_node<N>) {
      return v.real();
    } else {
      return v;
    }
  };
  const R inf = std::numeric_limits<R>::infinity();
  EXPECT_EQ(real_part(calc<N>("x", Texts{{"x", "inf"}})), inf);
  EXPECT_EQ(real_part(calc<N>("x", Texts{{"x", "-inf"}})), -inf);
  EXPECT_TRUE(isnan(real_part(calc<N>("x", Texts{{"x", "nan"}}))));
  using Doubles = std::map<std::string, double>;
  // HUGE_VAL is a double's positive infinity, and it enters as infinity.
  EXPECT_EQ(real_part(calc<N>("x", Doubles{{"x", HUGE_VAL}})), inf);
  EXPECT_TRUE(isnan(real_part(calc<N>("x", Doubles{{"x", std::nan("")}}))));
  // 1.5 is exact in binary, so the double and decimal routes agree here.
  EXPECT_EQ(calc<N>("x*2", Doubles{{"x", 1.5}}), make<T>("3"));
  // a double enters as its binary value, a text as its decimal value
  EXPECT_NE(calc<N>("x", Doubles{{"x", 0.1}}), calc<N>("x", Texts{{"x", "0.1"}}));
  // -0.0 counts as zero
  expect_error<std::invalid_argument>([] { calc<N>("1/x", Doubles{{"x", -0.0}}); }, kDivisionByZero);
  // the double overload reads every entry before the walk, too
  expect_error<std::invalid_argument>([] { calc<N>("x+y", Doubles{{"x", 1.0}}); }, missing_value("y"));
}

TYPED_TEST(ComplexEvaluation, TextsAndDoublesAreRealWithAPositiveZeroImaginaryPart) {
  using N = TypeParam;
  // The same negative value read from text and from a double must give the same parts.
  const auto from_text = calc<N>("x", Texts{{"x", "-2"}});
  const auto from_double = calc<N>("x", std::map<std::string, double>{{"x", -2.0}});
  for (const auto& v : {from_text, from_double}) {
    EXPECT_EQ(v.real(), -2);
    EXPECT_EQ(v.imag(), 0);
    // The imaginary part is +0, not -0, even for a negative real value; signbit distinguishes the
    // two zeros.
    EXPECT_FALSE(signbit(v.imag()));
  }
  // A -0.0 double keeps its sign in the real part, but the added imaginary part is still +0.
  const auto negative_zero = calc<N>("x", std::map<std::string, double>{{"x", -0.0}});
  EXPECT_TRUE(signbit(negative_zero.real()));
  EXPECT_FALSE(signbit(negative_zero.imag()));
  // the unit comes only from the expression
  EXPECT_EQ(calc<N>("x*i", Texts{{"x", "2"}}), make<number_t<N>>("0", "2"));
}
