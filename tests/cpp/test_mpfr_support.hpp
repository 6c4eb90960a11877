#pragma once

// Small helpers of the tests that compare MPFR values bit for bit.

#include <string>

#include <gmp.h>
#include <mpfr.h>

namespace quarnel_test {

// The value with `digits` significant digits, a -0 with its sign.
inline std::string text(mpfr_srcptr v, int digits = 40) {
  char* s = nullptr;
  mpfr_asprintf(&s, "%.*Rg", digits, v);
  std::string out(s);
  mpfr_free_str(s);
  if (mpfr_zero_p(v) && mpfr_signbit(v)) out = "-" + out;
  return out;
}

// Equal, zeros with the same sign.
inline bool identical(mpfr_srcptr a, mpfr_srcptr b) {
  return mpfr_equal_p(a, b) && mpfr_signbit(a) == mpfr_signbit(b);
}

// GMP's random state with a fixed seed, so that a failure repeats.
struct random_state {
  explicit random_state(unsigned long seed) {
    gmp_randinit_default(state);
    gmp_randseed_ui(state, seed);
  }
  ~random_state() { gmp_randclear(state); }
  random_state(const random_state&) = delete;
  random_state& operator=(const random_state&) = delete;
  gmp_randstate_t state;
};

}  // namespace quarnel_test
