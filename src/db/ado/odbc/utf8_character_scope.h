// The character set in which the driver manager hands text to a driver
// without wide-character entry points, held at UTF-8 while a connection is
// made (one implementation per system).
#pragma once

#include <memory>

namespace rivo::ado::odbc {

// unixODBC hands text to a driver without wide-character entry points (the
// SQLite driver is one) in the character set of the locale in force when the
// connection is made. Under the plain C locale that is ASCII, and every
// Japanese character would be lost on the way: while this object lives, the
// thread runs under a UTF-8 character type then. On Windows the driver
// manager converts by itself and the scope does nothing.
class Utf8CharacterScope {
  public:
    Utf8CharacterScope();
    ~Utf8CharacterScope();
    Utf8CharacterScope(const Utf8CharacterScope&) = delete;
    Utf8CharacterScope& operator=(const Utf8CharacterScope&) = delete;

  private:
    struct Locales;
    std::unique_ptr<Locales> locales_;
};

}  // namespace rivo::ado::odbc
