// The kept files (see profile_kept.h): a profile's digest gathered while it
// is read, and the answers given from it.
//
// - DigestKeeper: what is kept of each line, within kMaxDigestBytes.
// - ProfileDigest::CanAnswer, ProfileDigest::Answer: a request answered
//   from the kept lines exactly as a scan of the whole profile answers it.
#include "platform/profile_kept.h"

#include <algorithm>
#include <vector>

#include "platform/profile_rules.h"

namespace rivo::platform {

namespace ini {

DigestKeeper::DigestKeeper(ProfileDigest* digest) : digest_(digest) {
    if (digest_) {
        digest_->lines.clear();
        digest_->partial.clear();
        digest_->bytes = 0;
        digest_->sectionsKept = true;
    }
}

// Keeps the lines a later request can need: every section line, and the
// key lines of the first section of each name.
void DigestKeeper::Keep(std::string_view line) {
    if (!Keeping()) return;
    std::string_view name, k, v;
    const std::string_view kept = TrimSpaces(line);
    if (SectionName(line, name)) {
        std::string folded = FoldedName(name);
        keeping_ = seen_.insert(folded).second;
        if (keeping_) digest_->bytes += folded.size() + kPerLine;
        sectionStart_ = digest_->lines.size() + 1;
        if (!Add(kept)) Forget();
        return;
    }
    if (!keeping_ || !KeyLine(line, k, v)) return;
    if (Add(kept)) return;
    // This section's key lines pass the bound: drop them, and read the file
    // again for a request on it.
    while (digest_->lines.size() > sectionStart_) {
        digest_->bytes -= digest_->lines.back().size() + kPerLine;
        digest_->lines.pop_back();
    }
    std::string_view header;
    SectionName(digest_->lines.back(), header);
    digest_->partial.push_back(FoldedName(header));
    digest_->bytes += digest_->partial.back().size() + kPerLine;
    keeping_ = false;
    if (digest_->bytes > kMaxDigestBytes) Forget();
}

bool DigestKeeper::Add(std::string_view kept) {
    if (digest_->bytes + kept.size() + kPerLine > kMaxDigestBytes) return false;
    digest_->bytes += kept.size() + kPerLine;
    digest_->lines.emplace_back(kept);
    return true;
}

// Even the section lines pass the bound: keep nothing.
void DigestKeeper::Forget() {
    digest_->sectionsKept = false;
    std::vector<std::string>().swap(digest_->lines);
    std::vector<std::string>().swap(digest_->partial);
    std::unordered_set<std::string>().swap(seen_);
    keeping_ = false;
}

}  // namespace ini

bool ProfileDigest::CanAnswer(const ProfileRequest& request) const {
    if (!sectionsKept) return false;
    if (request.appName == nullptr) return true;
    const std::string folded = ini::FoldedName(ini::TrimSpaces(request.appName));
    return std::find(partial.begin(), partial.end(), folded) == partial.end();
}

uint32_t ProfileDigest::Answer(const ProfileRequest& request) const {
    ini::ProfileQuery query(request);
    for (const std::string& line : lines) {
        if (!query.Line(line)) break;
    }
    return query.Answer();
}

}  // namespace rivo::platform
