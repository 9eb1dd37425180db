// The profile function's lookup on a profile's bytes: the rules of
// kernel32's GetPrivateProfileStringA applied line by line as the profile
// is read, nothing held but the current line and the answer, whatever the
// size of the file. The function is made of these parts:
//
// - profile_lines:      the line reader (encodings, line ends, bounded lines)
// - profile_rules:      the INI rules (sections, keys, quotes, comments) and
//                       the answer to one request
// - profile_buffer:     the caller's-buffer rules (cutting, lists, default)
// - profile_read_ahead: several keys of one section found in one pass
// - profile_kept:       the digest kept of a profile for later requests
// - profile_posix/_win: the file itself (opening beneath drive C, reading in
//                       pieces, the files kept); Windows' own function
//
// This file: ProfileScan (one request over a profile fed in pieces,
// keeping its digest on the way when asked to) and ProfileStringFromContent.
#include "platform/profile.h"

#include <new>

#include "platform/profile_kept.h"
#include "platform/profile_lines.h"
#include "platform/profile_rules.h"
#include "util/runtime_error.h"

namespace rivo::platform {

class ProfileScan::Impl : public ini::LineSink {
  public:
    Impl(const ProfileRequest& request, ProfileDigest* digest)
        : query_(request), keeper_(digest), splitter_(*this) {}

    bool Line(std::string_view line) override {
        const bool wanted = query_.Line(line);
        keeper_.Keep(line);
        return wanted || keeper_.Keeping();
    }

    bool SkipsPlainLines() const override {
        return query_.SkipsPlainLines() && !keeper_.WantsPlainLines();
    }

    bool Feed(std::string_view piece) { return splitter_.Feed(piece); }

    uint32_t Finish() {
        splitter_.Finish();
        return query_.Answer();
    }

  private:
    ini::ProfileQuery query_;
    ini::DigestKeeper keeper_;
    ini::LineSplitter splitter_;
};

ProfileScan::ProfileScan(const ProfileRequest& request, ProfileDigest* digest)
    : impl_(std::make_unique<Impl>(request, digest)) {}

ProfileScan::~ProfileScan() = default;

bool ProfileScan::Feed(std::string_view piece) {
    return impl_->Feed(piece);
}

uint32_t ProfileScan::Finish() {
    return impl_->Finish();
}

uint32_t ProfileStringFromContent(std::string_view content, const char* appName,
                                  const char* keyName, const char* defaultValue, char* returned,
                                  uint32_t size) {
    const ProfileRequest request{appName, keyName, defaultValue, returned, size};
    try {
        ProfileScan scan(request, nullptr);
        scan.Feed(content);
        return scan.Finish();
    } catch (const std::bad_alloc&) {
        // Out of memory on the way is no missing key.
        RaiseError(kErrOutOfMemory);
    }
}

}  // namespace rivo::platform
