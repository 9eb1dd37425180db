// Statement texts in tests are written with "·" for each blank, so that
// runs of blanks can be counted; Blanks turns them back into blanks.
#pragma once

#include <string>

namespace rivo::test {

inline std::u16string Blanks(std::u16string text) {
    for (auto& c : text) {
        if (c == u'·') c = u' ';
    }
    return text;
}

}  // namespace rivo::test
