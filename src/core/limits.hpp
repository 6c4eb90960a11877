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

// The same for the angle Im(w log z) of a complex power z^w whose exponent is
// no real integer: MPC's power reduces it at a cost that grows faster, about
// half a second at 2^131072 (about 2.7e39456).
constexpr long kMaxPowerAngleExponent = 1L << 17;
