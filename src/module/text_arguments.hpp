#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include <boost/format.hpp>

#include "core/shown_text.hpp"

// The binding converts `bytes` as readily as `str` into a text argument, and
// takes such bytes as they are. Every text that the module returns or quotes
// is cut from its arguments, so one that is not valid UTF-8 would make a
// result or a message that Python cannot decode; it is refused here, before
// any call. A text that came as `str` is always valid and passes unchanged.
namespace text_arguments {

inline void check_utf8(const std::string& text, const char* what) {
  const std::size_t offset = invalid_utf8_offset(text);
  if (offset != std::string::npos) {
    throw std::invalid_argument(
        (boost::format("The %s is not valid UTF-8: the byte %s at offset %s begins no valid character") %
         what % shown_text(text.substr(offset, 1)) % offset)
            .str());
  }
}

template <class V>
void check_utf8_keys(const std::map<std::string, V>& variables_to_values) {
  for (const auto& entry : variables_to_values) check_utf8(entry.first, "variable name");
}

inline void check_utf8_entries(const std::map<std::string, std::string>& variables_to_values) {
  for (const auto& entry : variables_to_values) {
    check_utf8(entry.first, "variable name");
    check_utf8(entry.second, "value text");
  }
}

}  // namespace text_arguments
