#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include <boost/variant.hpp>

#include "core/numbers.hpp"
#include "cseval/cseval_instances.hpp"

// A variant of one shared root pointer per ladder precision: alternative k
// points to the node class at kPrecisions[k]. A default-constructed variant
// holds alternative 0 with a null pointer.
template <template <class> class Node, template <unsigned> class Number, class Indices>
struct LadderVariant;

template <template <class> class Node, template <unsigned> class Number, std::size_t... k>
struct LadderVariant<Node, Number, std::index_sequence<k...>> {
  using type = boost::variant<std::shared_ptr<Node<Number<kPrecisions[k]>>>...>;
};

using CsevalVariant =
    LadderVariant<cseval, mp_real, std::make_index_sequence<kPrecisionsLength>>::type;
using CsevalComplexVariant =
    LadderVariant<cseval_complex, mp_complex, std::make_index_sequence<kPrecisionsLength>>::type;
