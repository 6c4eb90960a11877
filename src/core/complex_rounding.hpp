#pragma once

// Ziv's strategy for complex results put together from MPFR's correctly
// rounded pieces, where MPC's loops would raise their working precision with
// the exponents of the parts: each part is computed at a working precision
// with a stated error bound, and leaves once that bound proves its rounding
// to the part's bits. The last of a few wider tries is kept whatever the test
// says, so no argument holds a call for long; only a result on or next to a
// midpoint between two values of the part type reaches it, and there it is
// within 2^-(4 bits) of the truth, so within an ulp.
//
//   rounds_certainly     the rounding test on one approximation
//   complex_from_parts   the loop over working precisions

#include <mpfr.h>

#include "core/binary_conversion.hpp"
#include "core/library_values.hpp"

namespace quarnel_numbers {

// Whether every value within 2^(EXP(x) - correct) of x rounds to nearest at
// `bits` as x does. Zeros, infinities and NaN are taken as they are: a
// computation reports one only where it is the value itself. No inexact flag
// is passed on, so an exact result need not be told from one beside it
// (MPFR's bits + 1 idiom would send every exact result through all the tries).
inline bool rounds_certainly(mpfr_srcptr x, mpfr_exp_t correct, mpfr_prec_t bits) {
  if (!mpfr_regular_p(x)) return true;
  return correct > 0 && mpfr_can_round(x, correct, MPFR_RNDN, MPFR_RNDN, bits) != 0;
}

// compute(re, im) sets both parts at the working precision and returns the
// bits it may lose: each regular part is within 2^(EXP(part) - work + lost)
// of the true value. The tries, at bits + 32, 2 bits + 64 and 4 bits + 64,
// cost at most a few times the first, which fails only within about 2^-24 of
// an ulp from a midpoint; 32 spare bits rather than 64 keep it a limb
// narrower at the lowest precisions (a quarter of the cost of asin and acos
// at 24 digits).
template <class T, class Compute>
T complex_from_parts(Compute compute) {
  using Part = complex_part_t<T>;
  constexpr mpfr_prec_t bits = binary_bits<Part>();
  constexpr int tries = 3;
  for (int attempt = 0;; ++attempt) {
    const mpfr_prec_t work = (bits << attempt) + (attempt == 0 ? 32 : 64);
    mpfr_value re(work), im(work);
    const mpfr_prec_t lost = compute(re.get(), im.get());
    const mpfr_exp_t correct = work - lost;
    if (attempt + 1 == tries ||
        (rounds_certainly(re.get(), correct, bits) && rounds_certainly(im.get(), correct, bits))) {
      mpfr_value re_out(bits), im_out(bits);
      mpfr_set(re_out.get(), re.get(), MPFR_RNDN);
      mpfr_set(im_out.get(), im.get(), MPFR_RNDN);
      return T(binary_from_mpfr<Part>(re_out.get()), binary_from_mpfr<Part>(im_out.get()));
    }
  }
}

}  // namespace quarnel_numbers
