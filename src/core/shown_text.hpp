#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <boost/locale/utf.hpp>

// Texts quoted in error messages must reach Python whole: a message passes
// through C string handling, which ends it at the first NUL, and through a
// strict UTF-8 decoder, which refuses the whole message for one stray byte
// (a multi-byte character cut in half by the parser, or a bytes argument).
// Boost.Locale's decoder rejects overlong forms, surrogates and code points
// beyond U+10FFFF, as Python's does.

namespace shown_text_detail {

using Utf8 = boost::locale::utf::utf_traits<char>;

// Decodes the character at *p and advances past it; false, with *p
// unchanged, when no valid character starts there.
inline bool next_character(const char*& p, const char* end, boost::locale::utf::code_point& c) {
  const char* q = p;
  c = Utf8::decode(q, end);
  if (c == boost::locale::utf::illegal || c == boost::locale::utf::incomplete) return false;
  p = q;
  return true;
}

}  // namespace shown_text_detail

// Offset of the first byte that does not begin a valid UTF-8 character, or
// npos when the whole text is valid.
inline std::size_t invalid_utf8_offset(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  boost::locale::utf::code_point c;
  while (p != end) {
    if (!shown_text_detail::next_character(p, end, c)) return static_cast<std::size_t>(p - text.data());
  }
  return std::string_view::npos;
}

// The text with each NUL written as \0 and each byte that begins no valid
// UTF-8 character written as \x followed by two lower-case hex digits, as
// Python shows such bytes. Valid text without NUL comes back unchanged.
inline std::string shown_text(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  const char* p = text.data();
  const char* const end = p + text.size();
  boost::locale::utf::code_point c;
  while (p != end) {
    const char* const start = p;
    if (!shown_text_detail::next_character(p, end, c)) {
      const auto byte = static_cast<unsigned char>(*p++);
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    } else if (c == 0) {
      shown += "\\0";
    } else {
      shown.append(start, p);
    }
  }
  return shown;
}
