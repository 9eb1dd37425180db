// The profile function: reads one value of a Windows profile (.ini) file the
// way kernel32's GetPrivateProfileStringA does. Texts go in and come out as
// code page 932 bytes. It never writes past the caller's buffer, whatever
// the file holds, and off Windows throws nothing but a run-time error: 57
// when the system cannot read the file (an I/O error, no descriptor left),
// 7 when memory runs out. No answer is made from half a profile, and a
// failure of the system is never taken for a missing file or key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rivo::platform {

// Copies the value of key `keyName` in section `appName` of profile file
// `fileName` into `returned` (at most size - 1 bytes, never half a
// double-byte character, NUL-terminated; the rest of the buffer is left as
// it was) and returns the number of bytes copied before the NUL. When the
// file, the section or the key is missing, `defaultValue` without its
// trailing blanks is copied instead. A file name without a path is looked
// up in the Windows directory. With a null appName the section names, and
// with a null keyName the key names of the section, are copied, each ended
// by a NUL, the list ended by one more.
uint32_t GetPrivateProfileStringA(const char* appName, const char* keyName,
                                  const char* defaultValue, char* returned, uint32_t size,
                                  const char* fileName);

// The same lookup on the bytes of a profile already in memory (content as
// the file holds it, byte-order mark included).
uint32_t ProfileStringFromContent(std::string_view content, const char* appName,
                                  const char* keyName, const char* defaultValue, char* returned,
                                  uint32_t size);

// The arguments of one call of the profile function, file name aside.
struct ProfileRequest {
    const char* appName;
    const char* keyName;
    const char* defaultValue;
    char* returned;
    uint32_t size;
};

// What a later request on the same profile can need (its section lines and
// the key lines of the first section of each name), kept so that a profile
// is read once however many values are read from it. Memory is bounded: the
// key lines of a section that would pass the bound are not kept (that
// section is named in `partial`), and when even the section lines would,
// nothing is (`sectionsKept` is false).
struct ProfileDigest {
    bool sectionsKept = false;
    size_t bytes = 0;
    std::vector<std::string> lines;
    std::vector<std::string> partial;  // sections without their key lines (folded names)

    // Whether the request can be answered from what was kept.
    bool CanAnswer(const ProfileRequest& request) const;
    // The answer to a request, as a scan of the whole profile gives it.
    uint32_t Answer(const ProfileRequest& request) const;
};

// Answers one request from a profile read in pieces (as the file holds it,
// byte-order mark included), holding no more than the current line and the
// answer; fills `digest` on the way when one is given.
class ProfileScan {
  public:
    ProfileScan(const ProfileRequest& request, ProfileDigest* digest);
    ~ProfileScan();
    ProfileScan(const ProfileScan&) = delete;
    ProfileScan& operator=(const ProfileScan&) = delete;

    // Takes the next piece; false once nothing more is needed.
    bool Feed(std::string_view piece);
    // The end of the profile: writes the answer and returns its length.
    uint32_t Finish();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The answer when there is no profile to read: the default.
uint32_t AnswerDefault(const ProfileRequest& request);

// The value of one key as a scan of the whole profile finds it: the value
// the caller receives (at most kMostPreloadedBytes of it, `cut` when it is
// longer), or none when the section or the key is missing.
inline constexpr size_t kMostPreloadedBytes = 4096;
struct PreloadedValue {
    bool found = false;
    bool cut = false;
    std::string value;
};

// The answer to a request whose key was preloaded: its value, or the
// default when it was missing. False when the value was cut and the
// caller's buffer could take more of it (then the profile must be read).
bool AnswerPreloaded(const ProfileRequest& request, const PreloadedValue& value, uint32_t& answer);

// Whether two section or key names are the same to the profile function
// (blanks around them dropped, ASCII letter case ignored).
bool SameProfileName(std::string_view a, std::string_view b);

// GetPrivateProfileStringA that first reads the values of the keys
// `keysAhead` of section `appName` in one pass, through the same open of the
// file, when they are not kept yet, and keeps them with the file's identity:
// the profile function then answers those keys without reading the file
// again while it is unchanged, whatever the profile's shape or size. On
// Windows, kernel32's function alone: it keeps its profiles itself.
uint32_t GetPrivateProfileStringAhead(const char* appName, const char* keyName,
                                      const char* defaultValue, char* returned, uint32_t size,
                                      const char* fileName,
                                      const std::vector<std::string>& keysAhead);

// Finds several keys of one section in one pass over a profile read in
// pieces (byte-order mark included), holding no more than the current line
// and the values found.
class ProfileKeysScan {
  public:
    ProfileKeysScan(std::string_view section, const std::vector<std::string>& keys);
    ~ProfileKeysScan();
    ProfileKeysScan(const ProfileKeysScan&) = delete;
    ProfileKeysScan& operator=(const ProfileKeysScan&) = delete;

    // Takes the next piece; false once every key is found.
    bool Feed(std::string_view piece);
    // The end of the profile: the value of each key, in the order given.
    std::vector<PreloadedValue> Finish();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rivo::platform
