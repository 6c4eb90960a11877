// Quoted texts must come out as valid UTF-8 without NUL, showing every
// offending byte the way Python shows it, and leave valid text alone.

#include <gtest/gtest.h>

#include <string>

#include "core/shown_text.hpp"

namespace {

using namespace std::string_literals;

struct Case {
  std::string text;
  std::string shown;
  std::size_t invalid_at;
};

const Case kCases[] = {
    {"", "", std::string::npos},
    {"x+1", "x+1", std::string::npos},
    {"sin(x)\u20ac \u03bb \U0001F600", "sin(x)\u20ac \u03bb \U0001F600", std::string::npos},
    {"a\0b"s, "a\\0b", std::string::npos},
    {"\0"s, "\\0", std::string::npos},
    {"a)\xce", "a)\\xce", 2},                          // half of a two-byte character
    {"\xe2\x82", "\\xe2\\x82", 0},                     // two thirds of a three-byte one
    {"x\xff+1", "x\\xff+1", 1},                        // never a UTF-8 byte
    {"\x80z", "\\x80z", 0},                            // a continuation byte alone
    {"\xc0\xaf", "\\xc0\\xaf", 0},                     // overlong form of '/'
    {"\xed\xa0\x80", "\\xed\\xa0\\x80", 0},            // a surrogate
    {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", 0},   // beyond U+10FFFF
    {"\xce\xbb\xce", "\xce\xbb\\xce", 2},              // a whole character kept
    {"\xce\0"s, "\\xce\\0", 0},
};

TEST(ShownText, EscapesNulAndInvalidBytesOnly) {
  for (const Case& c : kCases) {
    EXPECT_EQ(shown_text(c.text), c.shown) << c.shown;
    EXPECT_EQ(invalid_utf8_offset(c.text), c.invalid_at) << c.shown;
    EXPECT_EQ(invalid_utf8_offset(shown_text(c.text)), std::string::npos) << c.shown;
  }
}

}  // namespace
