#pragma once

// Which kind of number a type is, for code written once for both kinds.

#include <limits>

#include <boost/multiprecision/number.hpp>

namespace quarnel_numbers {

// mp_complex<N>: a real and an imaginary part.
template <class T>
constexpr bool is_complex_v =
    boost::multiprecision::number_category<T>::value == boost::multiprecision::number_kind_complex;

// A part of mp_complex<N>, a binary floating-point number.
template <class T>
constexpr bool is_binary_part_v =
    boost::multiprecision::number_category<T>::value == boost::multiprecision::number_kind_floating_point &&
    std::numeric_limits<T>::radix == 2;

}  // namespace quarnel_numbers
