// UTF-16 text as Windows' wide-character strings and back. wchar_t is a
// 16-bit UTF-16 code unit on Windows, so the conversion copies code units
// unchanged; only the Windows implementations of the platform layer use it.
#pragma once

#include <string>
#include <string_view>

namespace rivo::platform {

inline std::wstring Wide(std::u16string_view text) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16");
    return std::wstring(text.begin(), text.end());
}

inline std::u16string FromWide(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace rivo::platform
