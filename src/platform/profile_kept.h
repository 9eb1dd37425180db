// The kept files of the profile function: what a later request on the
// same profile can need, gathered while the profile is read for a first
// request (its digest), so that a settled profile is read once.
//
// - kMaxDigestBytes: the bound on what is kept of one profile.
// - DigestKeeper: fills a ProfileDigest from the lines as they come (every
//   section line, and the key lines of the first section of each name);
//   a section whose key lines pass the bound is named as partial, and a
//   profile whose section lines alone pass it is not kept at all.
// ProfileDigest's own answers (CanAnswer, Answer) are in profile_kept.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/profile.h"

namespace rivo::platform::ini {

// The most bytes of section and key lines a digest keeps; a profile with
// more is read again for each request instead.
inline constexpr size_t kMaxDigestBytes = size_t{1} << 20;

class DigestKeeper {
  public:
    // Starts `digest` afresh; a null digest keeps nothing.
    explicit DigestKeeper(ProfileDigest* digest);

    // Whether lines are still being kept.
    bool Keeping() const { return digest_ && digest_->sectionsKept; }
    // Whether lines that open no section are kept now.
    bool WantsPlainLines() const { return Keeping() && keeping_; }
    // Keeps what of a line a later request can need.
    void Keep(std::string_view line);

  private:
    bool Add(std::string_view kept);
    void Forget();

    // What one kept line costs beyond its bytes.
    static constexpr size_t kPerLine = sizeof(std::string);

    ProfileDigest* digest_;
    std::unordered_set<std::string> seen_;  // folded names of the sections met
    bool keeping_ = false;
    size_t sectionStart_ = 0;  // the first line after the current section's
};

}  // namespace rivo::platform::ini
