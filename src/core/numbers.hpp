#pragma once

#include <array>
#include <cstdint>

#include <boost/multiprecision/complex_adaptor.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_dec_float.hpp>

// The precision ladder in decimal digits. Position k is the index used by
// the façade's variants and by init_eval<k>.
constexpr std::array<std::uint32_t, 18> kPrecisions = {
    16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 2048, 3072, 4096, 6144, 8192};

constexpr unsigned long kPrecisionsLength = kPrecisions.size();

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
