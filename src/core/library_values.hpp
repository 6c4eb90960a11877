#pragma once

// Owning handles of GNU MPFR and GNU MPC values, and the MPFR state that
// every computation with them relies on.
//
// MPFR keeps its exponent range, its flags and its caches per thread, and
// other users of the library in the process (another extension, a library
// the host loaded) share them. The module takes that state over only while
// one of its handles is alive: the first handle a thread constructs saves
// the thread's range and flags and sets the widest range the library allows
// (MPFR's default, about 2^(+-2^30), is narrower than the binary part type's
// 2^(+-2^31)); when the last one is destroyed the saved range and flags come
// back, so no range or flag the module's work set is left for anyone else.
// Every MPFR operation of the module has a handle as operand or result, so
// all of them run inside that scope. No handle may outlive the call that
// made it (none is kept in a static), or the thread's state would stay the
// module's.
//
// MPFR's caches (pi, log 2, ... to the largest precision asked for, megabytes
// after a huge trigonometric argument) live as long as the thread; a thread
// that constructed a handle frees them when it ends.

#include <gmp.h>
#include <mpc.h>
#include <mpfr.h>

namespace quarnel_numbers {

namespace detail {

class mpfr_thread_scope {
 public:
  // Trivially destructible, so a thread-local instance needs no guard.
  struct saved_state {
    unsigned depth;
    mpfr_exp_t emin;
    mpfr_exp_t emax;
    mpfr_flags_t flags;
  };

  static void enter() {
    saved_state& s = state();
    if (s.depth++ != 0) return;
    cache_owner();
    s.emin = mpfr_get_emin();
    s.emax = mpfr_get_emax();
    s.flags = mpfr_flags_save();
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
  }

  // A leave without its enter would wrap the depth and keep the module's
  // state for good; it is refused.
  static void leave() {
    saved_state& s = state();
    if (s.depth == 0 || --s.depth != 0) return;
    mpfr_set_emin(s.emin);
    mpfr_set_emax(s.emax);
    mpfr_flags_restore(s.flags, MPFR_FLAGS_ALL);
  }

 private:
  static saved_state& state() {
    thread_local saved_state s{0, 0, 0, 0};
    return s;
  }

  struct cache_release {
    ~cache_release() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
  };

  // Constructed on a thread's first handle, so its destructor runs when a
  // thread that used MPFR through the module ends.
  static void cache_owner() {
    thread_local cache_release owner;
    (void)owner;
  }
};

}  // namespace detail

class mpfr_value {
 public:
  explicit mpfr_value(mpfr_prec_t bits) {
    detail::mpfr_thread_scope::enter();
    mpfr_init2(value_, bits);
  }
  ~mpfr_value() {
    mpfr_clear(value_);
    detail::mpfr_thread_scope::leave();
  }
  mpfr_value(const mpfr_value&) = delete;
  mpfr_value& operator=(const mpfr_value&) = delete;

  mpfr_ptr get() { return value_; }
  mpfr_srcptr get() const { return value_; }

 private:
  mpfr_t value_;
};

class mpc_value {
 public:
  explicit mpc_value(mpfr_prec_t bits) {
    detail::mpfr_thread_scope::enter();
    mpc_init2(value_, bits);
  }
  ~mpc_value() {
    mpc_clear(value_);
    detail::mpfr_thread_scope::leave();
  }
  mpc_value(const mpc_value&) = delete;
  mpc_value& operator=(const mpc_value&) = delete;

  mpc_ptr get() { return value_; }
  mpc_srcptr get() const { return value_; }
  mpfr_ptr real() { return mpc_realref(value_); }
  mpfr_ptr imag() { return mpc_imagref(value_); }

 private:
  mpc_t value_;
};

// A GNU MP integer, freed with its scope. GMP's own state is not per
// thread, so it needs no scope of its own.
struct owned_integer {
  mpz_t value;
  owned_integer() { mpz_init(value); }
  ~owned_integer() { mpz_clear(value); }
  owned_integer(const owned_integer&) = delete;
  owned_integer& operator=(const owned_integer&) = delete;
};

}  // namespace quarnel_numbers
