#pragma once

// Bounds that keep hostile input from exhausting the stack or reaching
// library code that misbehaves on extreme arguments.

// Largest number of nodes on any root-to-leaf path of a parsed tree. Every
// recursive walk (parse, copy, destruction, variable collection) stays within
// it, and evaluation and differentiation walk with heap stacks of this depth.
constexpr unsigned long kMaxDepth = 20000;

// Largest digit count a result text may be asked for.
constexpr long kMaxDigits = 100000;
