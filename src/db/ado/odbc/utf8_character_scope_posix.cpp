// The UTF-8 character scope on POSIX: a thread-local locale (uselocale) with a
// UTF-8 character type, taken only when the process runs under ASCII.
#include "db/ado/odbc/utf8_character_scope.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace rivo::ado::odbc {

struct Utf8CharacterScope::Locales {
    locale_t utf8 = nullptr;
    locale_t previous = nullptr;
};

Utf8CharacterScope::Utf8CharacterScope() {
    const char* codeset = nl_langinfo(CODESET);
    if (!codeset || (std::strcmp(codeset, "ANSI_X3.4-1968") != 0 &&
                     std::strcmp(codeset, "ASCII") != 0 && *codeset != '\0')) {
        return;
    }
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        locale_t utf8 = newlocale(LC_CTYPE_MASK, name, nullptr);
        if (!utf8) continue;
        locales_ = std::make_unique<Locales>();
        locales_->utf8 = utf8;
        locales_->previous = uselocale(utf8);
        break;
    }
}

Utf8CharacterScope::~Utf8CharacterScope() {
    if (locales_) {
        uselocale(locales_->previous);
        freelocale(locales_->utf8);
    }
}

}  // namespace rivo::ado::odbc
