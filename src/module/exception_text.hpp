#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include <pybind11/pybind11.h>

#include "core/shown_text.hpp"

// The binding's own translation of C++ exceptions hands e.what() to a strict
// UTF-8 decoder: a message quoting half of a multi-byte character would come
// out as UnicodeDecodeError, its text lost. This translator keeps the
// standard mapping of exception types and escapes such bytes first.
// Exceptions of the binding itself go on to its own translator.
namespace exception_text {

inline void raise(PyObject* type, const std::exception& e) {
  const std::string message = shown_text(e.what());
  if (PyErr_Occurred()) {
    pybind11::raise_from(type, message.c_str());
  } else {
    PyErr_SetString(type, message.c_str());
  }
}

inline void translate(std::exception_ptr p) {
  try {
    if (p) std::rethrow_exception(p);
  } catch (const pybind11::error_already_set&) {
    throw;
  } catch (const pybind11::builtin_exception&) {
    throw;
  } catch (const std::bad_alloc& e) {
    raise(PyExc_MemoryError, e);
  } catch (const std::domain_error& e) {
    raise(PyExc_ValueError, e);
  } catch (const std::invalid_argument& e) {
    raise(PyExc_ValueError, e);
  } catch (const std::length_error& e) {
    raise(PyExc_ValueError, e);
  } catch (const std::out_of_range& e) {
    raise(PyExc_IndexError, e);
  } catch (const std::range_error& e) {
    raise(PyExc_ValueError, e);
  } catch (const std::overflow_error& e) {
    raise(PyExc_OverflowError, e);
  } catch (const std::exception& e) {
    raise(PyExc_RuntimeError, e);
  }
}

}  // namespace exception_text
