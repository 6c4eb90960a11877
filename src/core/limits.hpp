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
