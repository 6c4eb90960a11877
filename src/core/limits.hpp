#pragma once

// Bounds that keep hostile input from exhausting the stack or reaching
// library code that misbehaves on extreme arguments.

// Largest number of nodes on any root-to-leaf path of a parsed tree. No walk
// over a tree recurses per level, so the bound is on heap memory and time,
// not on the caller's stack: the walks keep at most this many pending nodes
// in heap vectors (release needs none).
constexpr unsigned long kMaxDepth = 20000;

// Largest digit count a result text may be asked for.
constexpr long kMaxDigits = 100000;

// Largest binary exponent of a trigonometric argument (the real part for
// complex sin, cos and tan, the imaginary part for complex exp): |x| below
// 2^2097152, about 4.5e631305. Reducing such an argument by pi/2 takes pi to
// as many bits, about half a second the first time in a thread and a few
// hundredths after; larger ones give NaN at once.
constexpr long kMaxTrigonometricExponent = 1L << 21;

// The same for the angle Im(w log z) of a complex power z^w, real integer
// exponents included: the whole quarter turns of w times the nearest axis or
// diagonal of z are removed exactly, whatever their size, and the rest,
// Re w times the angle of z from that line plus Im w log |z|, is reduced by
// pi/2 with every digit while each of its two terms is below 2^131072
// (about 4.0e39456), about 0.2 s near the bound; beyond it the power is NaN
// at once (so are the modulus's terms Re w log |z| and Im w arg z, unless the
// modulus certainly leaves the range, where only the signs are wanted).
constexpr long kMaxPowerAngleExponent = 1L << 17;
