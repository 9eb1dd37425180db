// The UTF-8 character scope on Windows: nothing to do, since the driver
// manager converts wide-character calls for a narrow driver by itself.
#include "db/ado/odbc/utf8_character_scope.h"

namespace rivo::ado::odbc {

struct Utf8CharacterScope::Locales {};

Utf8CharacterScope::Utf8CharacterScope() = default;
Utf8CharacterScope::~Utf8CharacterScope() = default;

}  // namespace rivo::ado::odbc
