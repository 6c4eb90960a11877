#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <boost/multiprecision/complex_adaptor.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_dec_float.hpp>

// The precision ladder in decimal digits, written only here: kPrecisions and
// kPrecisionsLength are made from it, the node classes are instantiated over
// it, and the build reads it to generate one translation unit per rung. The
// build reads nothing but the definition between the two marker lines and
// stops with an error if anything other than X(digits) entries is found there.
// precision-ladder-begin
#define QUARNEL_FOR_EACH_PRECISION(X) \
  X(16) X(24) X(32) X(48) X(64) X(96) X(128) X(192) X(256) X(384) X(512) X(768) \
  X(1024) X(2048) X(3072) X(4096) X(6144) X(8192)
// precision-ladder-end

#define QUARNEL_LADDER_COUNT(N) +1
constexpr std::size_t kPrecisionsLength = 0 QUARNEL_FOR_EACH_PRECISION(QUARNEL_LADDER_COUNT);
#undef QUARNEL_LADDER_COUNT

#define QUARNEL_LADDER_ENTRY(N) N,
// Position k is the index used by the façade's variants and by init_eval<k>.
constexpr std::array<std::uint32_t, kPrecisionsLength> kPrecisions = {
    QUARNEL_FOR_EACH_PRECISION(QUARNEL_LADDER_ENTRY)};
#undef QUARNEL_LADDER_ENTRY

// The façade rounds a request up to the first rung not below it.
constexpr bool ladder_rises() {
  for (std::size_t k = 1; k < kPrecisions.size(); ++k) {
    if (kPrecisions[k - 1] >= kPrecisions[k]) return false;
  }
  return kPrecisions[0] > 0;
}
static_assert(ladder_rises(), "the precision ladder must rise strictly, one entry per rung");

// No allocator in either backend: a value keeps its digits inline, so copying
// one never allocates and never fails.
template <unsigned N>
using mp_real = boost::multiprecision::number<
    boost::multiprecision::cpp_dec_float<N, int, void>, boost::multiprecision::et_off>;

// The decimal backend keeps its constants (limits, powers of two, ...) in
// function-local statics that build themselves on first use, and has a static
// member of each type call them all at load as well, so that they would be
// complete before a second thread could race to build them. For the wide
// rungs that costs tens of milliseconds of every import, mostly
// multiplications at full width to convert the double limits. Local statics
// are built thread-safely since C++11, so the ladder's types leave that member
// empty and a constant is built when it is first asked for. An explicit
// specialization must come before any use of the type, hence here.
#define QUARNEL_DECIMAL_CONSTANTS_ON_FIRST_USE(N)                                       \
  template <>                                                                           \
  inline boost::multiprecision::backends::cpp_dec_float<N, int, void>::initializer::    \
      initializer() {}                                                                  \
  template <>                                                                           \
  inline boost::multiprecision::backends::cpp_dec_float<N, int, void>::                 \
      long_double_initializer::long_double_initializer() {}
QUARNEL_FOR_EACH_PRECISION(QUARNEL_DECIMAL_CONSTANTS_ON_FIRST_USE)
#undef QUARNEL_DECIMAL_CONSTANTS_ON_FIRST_USE

template <unsigned N>
using mp_complex_part_backend =
    boost::multiprecision::cpp_bin_float<N, boost::multiprecision::digit_base_10, void, int>;

template <unsigned N>
using mp_complex = boost::multiprecision::number<
    boost::multiprecision::complex_adaptor<mp_complex_part_backend<N>>,
    boost::multiprecision::et_off>;

using mp_real_24 = mp_real<24>;
