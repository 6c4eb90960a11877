#pragma once

#include <string>
#include <typeinfo>

#include <pybind11/pybind11.h>

#include "core/numbers.hpp"
#include "module/facade.hpp"

// An object made by __new__ alone has no C++ value, and the binding's
// conversion of `self` then lends out freshly allocated, never constructed
// memory (it allocates it lazily for a later __init__): Quarnel's methods
// would follow garbage pointers and mp_real_24 would print garbage digits.
// The conversion of both classes refuses such an object before that
// allocation happens. A constructed object has its holder constructed.
namespace pybind11::detail {

template <class T>
class constructed_only_caster : public type_caster_base<T> {
 public:
  bool load(handle src, bool convert) {
    if (src && isinstance<T>(src)) {
      auto* inst = reinterpret_cast<instance*>(src.ptr());
      if (!inst->get_value_and_holder(get_type_info(typeid(T))).holder_constructed()) {
        throw type_error(std::string(Py_TYPE(src.ptr())->tp_name) +
                         " object is not initialised: its __init__ has not run");
      }
    }
    return type_caster_base<T>::load(src, convert);
  }
};

template <>
class type_caster<Quarnel> : public constructed_only_caster<Quarnel> {};

template <>
class type_caster<mp_real_24> : public constructed_only_caster<mp_real_24> {};

}  // namespace pybind11::detail
