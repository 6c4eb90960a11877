#pragma once

// The scanner: bracket groups and operator positions of an expression text,
// shared by both node classes (their members isThereSymbolsOutsideParentheses
// and operations_outside_parentheses forward here) and by the parser.
//
// Its executable definition is `reference::scan` (and, for the parser built
// on it, `reference::parse`) in tests/cpp/test_parser_reference.hpp: a
// literal rendering that copies texts, strips brackets one character at a
// time and scans a whole text per node. The tests compare the two on every
// short text and on random ones; when a rule here is unclear, read it there.
//
// This code gives the same answers without copying or rescanning. A text is
// indexed once; the operator positions of any range of it are then answered
// by binary searches instead of a walk over the range. The parser asks for
// the positions of one range per tree level, and deep trees would otherwise
// cost a walk over most of the text per level. Read the parts in order:
//
//   cseval_scan_source.hpp  the one pass that indexes a text (`scan_source`)
//   cseval_scan_ranges.hpp  a range of it (`scan_range`), its bracket groups
//   cseval_scan_signs.hpp   the operator positions of a range, and the sign
//                           rules that make '+' and '-' the hard part

#include "cseval/cseval_scan_source.hpp"
#include "cseval/cseval_scan_ranges.hpp"
#include "cseval/cseval_scan_signs.hpp"
