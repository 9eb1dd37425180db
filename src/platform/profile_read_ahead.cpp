// The read-ahead of the profile function: the values of several keys of
// one section found in one pass over a profile, so that a profile is read
// once however many of its keys are asked for, whatever its shape.
//
// - ProfileKeysScan::Impl: the lines against the keys. Only the first
//   section of the name is searched: the next section line, whatever its
//   name, ends the pass, so no key of a later section is ever taken. The
//   first line of each key wins; a value is kept up to kMostPreloadedBytes
//   (marked cut when longer).
// - ProfileKeysScan: its public face.
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/profile_lines.h"
#include "platform/profile_rules.h"

namespace rivo::platform {

using ini::CleanValue;
using ini::KeyLine;
using ini::NamesEqual;
using ini::SectionName;
using ini::TrimSpaces;

// The lines of a profile against several keys of one section: the first
// section of that name is the only one searched, the first line of each key
// wins.
class ProfileKeysScan::Impl : public ini::LineSink {
  public:
    Impl(std::string_view section, const std::vector<std::string>& keys)
        : section_(TrimSpaces(section)), keys_(keys), values_(keys.size()), splitter_(*this) {
        for (std::string& key : keys_) key = std::string(TrimSpaces(key));
    }

    bool Line(std::string_view line) override {
        std::string_view name;
        if (SectionName(line, name)) {
            if (inside_) return false;
            if (!seen_ && NamesEqual(name, section_)) inside_ = seen_ = true;
            return true;
        }
        std::string_view k, v;
        if (!inside_ || !KeyLine(line, k, v)) return true;
        for (size_t i = 0; i < keys_.size(); ++i) {
            if (values_[i].found || !NamesEqual(k, keys_[i])) continue;
            const std::string_view value = CleanValue(v);
            values_[i].found = true;
            values_[i].cut = value.size() > kMostPreloadedBytes;
            values_[i].value.assign(value.substr(0, kMostPreloadedBytes));
            ++found_;
        }
        return found_ < keys_.size();
    }

    bool SkipsPlainLines() const override { return !inside_; }

    bool Feed(std::string_view piece) { return splitter_.Feed(piece); }

    std::vector<PreloadedValue> Finish() {
        splitter_.Finish();
        return std::move(values_);
    }

  private:
    std::string section_;
    std::vector<std::string> keys_;
    std::vector<PreloadedValue> values_;
    size_t found_ = 0;
    bool inside_ = false;
    bool seen_ = false;
    ini::LineSplitter splitter_;
};

ProfileKeysScan::ProfileKeysScan(std::string_view section, const std::vector<std::string>& keys)
    : impl_(std::make_unique<Impl>(section, keys)) {}

ProfileKeysScan::~ProfileKeysScan() = default;

bool ProfileKeysScan::Feed(std::string_view piece) {
    return impl_->Feed(piece);
}

std::vector<PreloadedValue> ProfileKeysScan::Finish() {
    return impl_->Finish();
}

}  // namespace rivo::platform
