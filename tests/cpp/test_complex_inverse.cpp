// Complex asin, acos and atan put together from MPFR's pieces give MPC's
// correctly rounded results bit for bit, zero signs included, wherever MPC
// itself is quick: on a grid of parts of both signs (zeros, the branch
// points, the cut's ends, B and A next to the regions' thresholds, points
// next to the unit circle, to the hyperbola x^2 - y^2 = 1 and to +-1 and
// +-i, and gaps of up to 40 digits between the parts).

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "core/complex_inverse_functions.hpp"
#include "core/numbers.hpp"

namespace {

using namespace quarnel_numbers;

template <class P>
class ComplexInverse : public ::testing::Test {};
using Precisions = ::testing::Types<std::integral_constant<unsigned, 16>, std::integral_constant<unsigned, 96>>;
TYPED_TEST_SUITE(ComplexInverse, Precisions);

template <class Part>
Part part(const char* text) {
  mpfr_value value(binary_bits<Part>());
  mpfr_set_str(value.get(), text, 10, MPFR_RNDN);
  return binary_from_mpfr<Part>(value.get());
}

template <class Part>
std::vector<Part> magnitudes() {
  std::vector<Part> values;
  for (const char* text : {"0",        "0.5",    "0.6417", "0.64",    "0.65",   "0.7",    "1",     "1.25",
                           "1.5",      "2",      "3",      "1e-40",   "1e-20",  "1e20",   "1e40",  "0.75",
                           "0.999999", "1.000001"}) {
    values.push_back(part<Part>(text));
  }
  // next to the unit circle, the hyperbola and +-1, +-i
  values.push_back(Part(1) - part<Part>("1e-30"));
  values.push_back(Part(1) + part<Part>("1e-30"));
  values.push_back(part<Part>("0.6") + part<Part>("1e-25"));
  values.push_back(part<Part>("0.8"));
  return values;
}

template <class Part>
bool same_part(const Part& a, const Part& b) {
  if (isnan(a) || isnan(b)) return isnan(a) && isnan(b);
  return a == b && signbit(a) == signbit(b);
}

template <class C>
bool identical(const C& a, const C& b) {
  return same_part(a.real(), b.real()) && same_part(a.imag(), b.imag());
}

TYPED_TEST(ComplexInverse, MatchesTheLibraryWhereItIsQuick) {
  using C = mp_complex<TypeParam::value>;
  using Part = complex_part_t<C>;
  const std::vector<Part> values = magnitudes<Part>();
  int checked = 0;
  for (const Part& a : values) {
    for (const Part& b : values) {
      for (int signs = 0; signs < 4; ++signs) {
        const C z(signs & 1 ? Part(-a) : a, signs & 2 ? Part(-b) : b);
        // MPC's own asin and acos do not finish on the hyperbola
        if (a == 0 || b == 0 || abs(a * a - b * b) != Part(1)) {
          EXPECT_TRUE(identical(complex_asin(z), complex_function(mpc_asin, z))) << "asin " << z;
          EXPECT_TRUE(identical(complex_acos(z), complex_function(mpc_acos, z))) << "acos " << z;
        }
        if (!(a == 0 && b == 1)) {
          EXPECT_TRUE(identical(complex_atan(z), complex_function(mpc_atan, z))) << "atan " << z;
        }
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 4 * static_cast<int>(values.size() * values.size()));
}

TYPED_TEST(ComplexInverse, InfiniteAndNanPartsAreTheLibrarys) {
  using C = mp_complex<TypeParam::value>;
  using Part = complex_part_t<C>;
  const Part inf = std::numeric_limits<Part>::infinity();
  const Part nan = std::numeric_limits<Part>::quiet_NaN();
  for (const C& z : {C(inf, Part(1)), C(Part(-1), -inf), C(nan, Part(0)), C(Part(0), nan), C(-inf, inf)}) {
    for (auto pair : {std::make_pair(complex_asin<C>, mpc_asin), std::make_pair(complex_acos<C>, mpc_acos),
                      std::make_pair(complex_atan<C>, mpc_atan)}) {
      const C got = pair.first(z), want = complex_function(pair.second, z);
      EXPECT_TRUE(identical(got, want)) << z;
    }
  }
}

}  // namespace
