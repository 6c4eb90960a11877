// MPFR's exponent range and flags are the module's only while one of its
// handles is alive on the thread, and come back as they were afterwards.

#include <gtest/gtest.h>

#include <mpfr.h>

#include "core/library_values.hpp"

namespace {

using quarnel_numbers::mpfr_value;

struct foreign_range {
  foreign_range() {
    emin = mpfr_get_emin();
    emax = mpfr_get_emax();
    mpfr_set_emin(-1000);
    mpfr_set_emax(1000);
  }
  ~foreign_range() {
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
  }
  mpfr_exp_t emin, emax;
};

TEST(MpfrThreadScope, NestedHandlesRestoreTheRangeOnceTheLastEnds) {
  foreign_range range;
  {
    mpfr_value outer(64);
    {
      mpfr_value inner(64);
      EXPECT_EQ(mpfr_get_emin(), mpfr_get_emin_min());
    }
    EXPECT_EQ(mpfr_get_emax(), mpfr_get_emax_max());
  }
  EXPECT_EQ(mpfr_get_emin(), -1000);
  EXPECT_EQ(mpfr_get_emax(), 1000);
}

// A leave without its enter would wrap the depth, and the next handle would
// then neither take the range over nor give it back.
TEST(MpfrThreadScope, StrayLeaveIsRefused) {
  foreign_range range;
  quarnel_numbers::detail::mpfr_thread_scope::leave();
  {
    mpfr_value value(64);
    EXPECT_EQ(mpfr_get_emin(), mpfr_get_emin_min());
    EXPECT_EQ(mpfr_get_emax(), mpfr_get_emax_max());
  }
  EXPECT_EQ(mpfr_get_emin(), -1000);
  EXPECT_EQ(mpfr_get_emax(), 1000);
}

}  // namespace
