#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <boost/multiprecision/complex_adaptor.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_dec_float.hpp>

// The precision ladder in decimal digits, written only here: kPrecisions is
// made from it, the node classes are instantiated over it, and the build
// reads it to generate one translation unit per rung.
#define QUARNEL_FOR_EACH_PRECISION(X) \
  X(16) X(24) X(32) X(48) X(64) X(96) X(128) X(192) X(256) X(384) X(512) X(768) \
  X(1024) X(2048) X(3072) X(4096) X(6144) X(8192)

#define QUARNEL_LADDER_ENTRY(N) N,
// Position k is the index used by the façade's variants and by init_eval<k>.
constexpr std::array<std::uint32_t, 18> kPrecisions = {QUARNEL_FOR_EACH_PRECISION(QUARNEL_LADDER_ENTRY)};
#undef QUARNEL_LADDER_ENTRY

constexpr unsigned long kPrecisionsLength = kPrecisions.size();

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

template <unsigned N>
using mp_complex_part_backend =
    boost::multiprecision::cpp_bin_float<N, boost::multiprecision::digit_base_10, void, int>;

template <unsigned N>
using mp_complex = boost::multiprecision::number<
    boost::multiprecision::complex_adaptor<mp_complex_part_backend<N>>,
    boost::multiprecision::et_off>;

using mp_real_24 = mp_real<24>;
