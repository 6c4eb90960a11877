#pragma once

// Owning handles of GNU MPFR and GNU MPC values, and the exponent range that
// every conversion into them relies on.

#include <mpc.h>
#include <mpfr.h>

namespace quarnel_numbers {

// MPFR's default exponent range, about 2^(+-2^30), is narrower than the
// binary part type's (2^(+-2^31)); the widest range the library allows holds
// every value of both number types. The range is kept per thread, so each
// thread that converts sets it once.
inline void use_widest_exponent_range() {
  thread_local const bool widened = [] {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    return true;
  }();
  (void)widened;
}

class mpfr_value {
 public:
  explicit mpfr_value(mpfr_prec_t bits) {
    use_widest_exponent_range();
    mpfr_init2(value_, bits);
  }
  ~mpfr_value() { mpfr_clear(value_); }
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
    use_widest_exponent_range();
    mpc_init2(value_, bits);
  }
  ~mpc_value() { mpc_clear(value_); }
  mpc_value(const mpc_value&) = delete;
  mpc_value& operator=(const mpc_value&) = delete;

  mpc_ptr get() { return value_; }
  mpc_srcptr get() const { return value_; }
  mpfr_ptr real() { return mpc_realref(value_); }
  mpfr_ptr imag() { return mpc_imagref(value_); }

 private:
  mpc_t value_;
};

}  // namespace quarnel_numbers
