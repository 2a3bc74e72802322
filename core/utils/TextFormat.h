// Composite formats for the texts players read: "{0}" stands for the first argument, "{1}" for the
// second, "{0:D3}" pads an integer to three digits, "{{" and "}}" are literal braces. Numbers come
// out in plain decimal whatever the locale. Labels and counters format their numbers through it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Core {

struct TextFormat {
    // Writes `format` with its placeholders replaced into `out`. False, with an account in `error`
    // and `out` unspecified, when a placeholder names a missing argument, has a specifier other
    // than D or Dn, or a brace is unbalanced. Arguments the format does not name are ignored.
    static bool TryFormat(std::string_view format, std::initializer_list<int64_t> args, std::string& out,
                          std::string& error);
    // The same, failing with std::invalid_argument that quotes the format and says what is wrong.
    static std::string Format(std::string_view format, std::initializer_list<int64_t> args);
};

} // namespace Core
