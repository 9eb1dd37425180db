// The INI rules of the profile function: which lines open sections and
// hold keys, how names compare and what a value is, and the answer to one
// request found from the lines as they come.
//
// - Names: blanks and tabs around them dropped, ASCII letter case ignored,
//   double-byte characters compared whole (a trail byte that looks like
//   "]" or a letter is never taken for one).
// - Lines: "[name]" opens a section (the name runs to the last "]"),
//   "key=value" splits at the first "=", a first non-blank ";" marks a
//   comment (never listed as a key, though a lookup still finds it).
// - Values: cut at a NUL byte, a matching pair of quotes dropped.
// - ProfileQuery: only the first section of a name is searched, the first
//   key of a name wins; a null section or key asks for the list of names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/profile.h"
#include "platform/profile_buffer.h"

namespace rivo::platform::ini {

inline bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// Text without the blanks and tabs around it.
inline std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Equality without regard to ASCII letter case; the bytes of a double-byte
// character compare exactly.
bool NamesEqual(std::string_view a, std::string_view b);

// The name as NamesEqual compares it: equal names give equal texts.
std::string FoldedName(std::string_view name);

// The section name a line opens, if it opens one.
bool SectionName(std::string_view line, std::string_view& name);

// Whether a line is a comment (its first non-blank character is ";").
bool CommentLine(std::string_view line);

// The key and raw value of a line, if it holds a key.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value);

// A value as the caller receives it: up to a NUL byte, without a matching
// pair of surrounding quotes.
std::string_view CleanValue(std::string_view value);

// One request answered from the lines of a profile as they come.
class ProfileQuery {
  public:
    explicit ProfileQuery(const ProfileRequest& r);

    // Takes the next line; false once the answer is known.
    bool Line(std::string_view line);

    // Whether lines that open no section can change the answer now.
    bool SkipsPlainLines() const { return done_ || !request_.appName || !inside_; }

    // Writes the answer into the caller's buffer and returns its length.
    uint32_t Answer();

  private:
    bool Done() {
        done_ = true;
        return false;
    }

    ProfileRequest request_;
    ListWriter list_;
    bool listing_;
    std::string_view section_;
    std::string_view key_;
    bool inside_ = false;
    bool seen_ = false;
    bool found_ = false;
    bool done_ = false;
    std::string value_;  // the answer, kept while the rest is read
};

}  // namespace rivo::platform::ini
