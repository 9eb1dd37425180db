// The profile lookup rules of kernel32's GetPrivateProfileStringA, applied
// to a profile's bytes as they are read, line by line: nothing holds more
// than the current line and the answer, whatever the size of the file. A
// UTF-8 or UTF-16 byte-order mark means that encoding and each line is taken
// to code page 932 first, otherwise the bytes are code page 932 already.
// Lines end at LF (a CR before it is dropped). "[name]" opens a section, the
// name running to the last "]" of the line; "key=value" splits at the first
// "="; a line whose first non-blank character is ";" is a comment; blanks
// and tabs around names and values do not count; names match without regard
// to ASCII letter case. Only the first section of a name is searched and the
// first key of a name wins. Scans step over double-byte characters whole, so
// a trail byte that looks like "]" or a letter is never taken for one.
#include "platform/profile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "util/cp932.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::platform {

namespace {

// The most bytes of a line kept in memory. Blanks that trimming would drop
// anyway (before and after the line, around the "=" of a key line) are
// never kept, so a line of any length whose names and value start within
// this bound reads as Windows reads it; of a longer value, the part beyond
// the bound is never needed, since no caller's buffer comes near it.
constexpr size_t kMaxLineBytes = size_t{1} << 20;

// The most bytes of section and key lines a digest keeps; a profile with
// more is read again for each request instead.
constexpr size_t kMaxDigestBytes = size_t{1} << 20;

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

size_t CharLength(std::string_view s, size_t i) {
    return IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Equality without regard to ASCII letter case; the bytes of a double-byte
// character compare exactly.
bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    size_t i = 0;
    while (i < a.size()) {
        size_t n = CharLength(a, i);
        if (n == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
        } else if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
        i += n;
    }
    return true;
}

// The name as NamesEqual compares it: equal names give equal texts.
std::string FoldedName(std::string_view name) {
    std::string out(name);
    for (size_t i = 0; i < out.size(); i += CharLength(out, i)) {
        if (CharLength(out, i) == 1) out[i] = AsciiLower(out[i]);
    }
    return out;
}

// The position of the last "]" of line that is a character of its own.
size_t LastCloseBracket(std::string_view line) {
    // Without a double-byte character every "]" is one.
    if (std::none_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; })) {
        return line.rfind(']');
    }
    size_t found = std::string_view::npos;
    for (size_t i = 0; i < line.size(); i += CharLength(line, i)) {
        if (line[i] == ']') found = i;
    }
    return found;
}

// The section name a line opens, if it opens one.
bool SectionName(std::string_view line, std::string_view& name) {
    std::string_view t = TrimSpaces(line);
    if (t.empty() || t.front() != '[') return false;
    size_t close = LastCloseBracket(t);
    if (close == std::string_view::npos) return false;
    name = TrimSpaces(t.substr(1, close - 1));
    return true;
}

// Whether a line is a comment (its first non-blank character is ";"): it is
// never listed as a key, though a direct lookup of its key finds it, as
// Windows' function does.
bool CommentLine(std::string_view line) {
    std::string_view t = TrimSpaces(line);
    return !t.empty() && t.front() == ';';
}

// The key and raw value of a line, if it holds a key.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    size_t eq = line.find('=');  // "=" is never a trail byte
    if (eq == std::string_view::npos) return false;
    key = TrimSpaces(line.substr(0, eq));
    value = TrimSpaces(line.substr(eq + 1));
    return true;
}

// A value as the caller receives it: up to a NUL byte, without a matching
// pair of surrounding quotes.
std::string_view CleanValue(std::string_view value) {
    size_t nul = value.find('\0');
    if (nul != std::string_view::npos) value = TrimSpaces(value.substr(0, nul));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

// Copies as much of text as fits size - 1 bytes, never half a double-byte
// character, then a NUL; returns the bytes copied.
uint32_t CopyOut(std::string_view text, char* out, uint32_t size) {
    if (out == nullptr || size == 0) return 0;
    size_t room = size - 1;
    size_t n = 0;
    while (n < text.size()) {
        size_t len = CharLength(text, n);
        if (n + len > room) break;
        n += len;
    }
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<uint32_t>(n);
}

// Writes a list of names into the caller's buffer as they come: each ended
// by a NUL, the list by one more. A list that does not fit keeps as much of
// it as fits size - 2 bytes (the last name cut, never in the middle of a
// double-byte character), ends with two NULs and answers size - 2, as the
// Windows function documents.
class ListWriter {
  public:
    ListWriter(char* out, uint32_t size) : out_(out), size_(size) {}

    void Add(std::string_view name) {
        if (out_ == nullptr || size_ == 0 || cut_) return;
        name = name.substr(0, name.find('\0'));
        if (n_ + name.size() + 1 <= size_ - 1) {
            std::memcpy(out_ + n_, name.data(), name.size());
            n_ += name.size();
            out_[n_++] = '\0';
            return;
        }
        cut_ = true;
        if (size_ < 2) return;
        const size_t room = size_ - 2;
        for (size_t i = 0; i < name.size() && n_ < room;) {
            size_t len = CharLength(name, i);
            if (n_ + len > room) break;
            std::memcpy(out_ + n_, name.data() + i, len);
            n_ += len;
            i += len;
        }
        while (n_ < size_) out_[n_++] = '\0';
    }

    uint32_t Finish() {
        if (out_ == nullptr || size_ == 0) return 0;
        if (cut_) {
            if (size_ < 2) {
                out_[0] = '\0';
                return 0;
            }
            return size_ - 2;
        }
        out_[n_] = '\0';
        return static_cast<uint32_t>(n_);
    }

  private:
    char* out_;
    uint32_t size_;
    size_t n_ = 0;
    bool cut_ = false;
};

std::string_view DefaultText(const char* defaultValue) {
    std::string_view d = defaultValue != nullptr ? defaultValue : "";
    while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
    return d;
}

// One request answered from the lines of a profile as they come.
class ProfileQuery {
  public:
    explicit ProfileQuery(const ProfileRequest& r)
        : request_(r), list_(r.returned, r.size), listing_(!r.appName || !r.keyName) {
        if (r.appName) section_ = TrimSpaces(r.appName);
        if (r.keyName) key_ = TrimSpaces(r.keyName);
    }

    // Takes the next line; false once the answer is known.
    bool Line(std::string_view line) {
        if (done_) return false;
        std::string_view name;
        if (!request_.appName) {
            if (SectionName(line, name)) list_.Add(name);
            return true;
        }
        if (SectionName(line, name)) {
            if (inside_) return Done();
            if (!seen_ && NamesEqual(name, section_)) inside_ = seen_ = true;
            return true;
        }
        std::string_view k, v;
        if (!inside_ || !KeyLine(line, k, v)) return true;
        if (!request_.keyName) {
            if (!CommentLine(line)) list_.Add(k);
            return true;
        }
        if (NamesEqual(k, key_)) {
            value_.assign(CleanValue(v));
            found_ = true;
            return Done();
        }
        return true;
    }

    // Whether lines that open no section can change the answer now.
    bool SkipsPlainLines() const { return done_ || !request_.appName || !inside_; }

    uint32_t Answer() {
        // A missing section lists nothing.
        if (listing_) return list_.Finish();
        if (!found_)
            return CopyOut(DefaultText(request_.defaultValue), request_.returned, request_.size);
        return CopyOut(value_, request_.returned, request_.size);
    }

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

// One line as it is read, one character at a time (a byte of code page 932
// or UTF-8, or a UTF-16 unit), keeping what the line's meaning needs within
// kMaxLineBytes: blanks are held back until a character follows them, and
// dropped at the start and end of the line and on both sides of the first
// "=" of a line that does not open with "[". Of a line cut at the bound, the
// last character that is not a blank (before any NUL) is kept too, so that
// a quoted value still loses its quotes.
template <typename Char>
class LineBuffer {
  public:
    bool Empty() const { return !any_; }

    // Whether a character can change how the line is kept: a blank, a CR,
    // "=" or "[". Any other character can go in with AddRun.
    static bool Special(Char c) {
        return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('=') ||
               c == Char('[');
    }

    // Adds characters none of which is Special (nor a line end).
    // The first character of the run decides about the blanks held back,
    // as Add would; the others go in as they are.
    void AddRun(const Char* run, size_t n) {
        if (n == 0) return;
        if (text_.size() + blanks_.size() + n > kMaxLineBytes) {
            for (size_t i = 0; i < n; ++i) Add(run[i]);
            return;
        }
        any_ = true;
        if (!started_) {
            started_ = true;  // a run never holds "[": bracket_ stays false
            KeepBlanks(false);
        } else {
            KeepBlanks(!afterEquals_);
        }
        afterEquals_ = false;
        text_.append(run, n);
    }

    void Add(Char c) {
        any_ = true;
        if (c == Char(' ') || c == Char('\t') || c == Char('\r')) {
            if (blanks_.size() < kMaxLineBytes) blanks_ += c;
            return;
        }
        if (!started_) {
            started_ = true;
            bracket_ = c == Char('[');
            KeepBlanks(false);
        } else if (!bracket_ && !seenEquals_ && c == Char('=')) {
            seenEquals_ = true;
            KeepBlanks(false);
            Append(c);
            afterEquals_ = true;
            return;
        } else {
            KeepBlanks(!afterEquals_);
        }
        afterEquals_ = false;
        Append(c);
    }

    // The line as kept (the blanks held back at its end dropped).
    std::basic_string_view<Char> Line() {
        if (cut_ && last_ != Char(0)) {
            text_ += last_;
            last_ = Char(0);
        }
        return text_;
    }

    // Ready for the next line; the memory stays for it.
    void Clear() {
        text_.clear();
        blanks_.clear();
        any_ = started_ = bracket_ = seenEquals_ = afterEquals_ = cut_ = nul_ = false;
        last_ = Char(0);
    }

  private:
    void Append(Char c) {
        if (text_.size() < kMaxLineBytes) {
            text_ += c;
            return;
        }
        cut_ = true;
        if (nul_) return;
        if (c == Char('\0')) {
            nul_ = true;
        } else {
            last_ = c;
        }
    }

    // Puts the blanks held back into the line, or drops them (a run with a
    // CR is kept whole: only blanks are trimmed).
    void KeepBlanks(bool keep) {
        if (blanks_.empty()) return;
        if (keep || blanks_.find(Char('\r')) != std::basic_string<Char>::npos) {
            for (Char b : blanks_) Append(b);
        }
        blanks_.clear();
    }

    std::basic_string<Char> text_;
    std::basic_string<Char> blanks_;
    bool any_ = false;
    bool started_ = false;
    bool bracket_ = false;  // the line opens with "[": its blanks all stay
    bool seenEquals_ = false;
    bool afterEquals_ = false;  // between the first "=" and the value
    bool cut_ = false;
    bool nul_ = false;
    Char last_ = Char(0);  // of a cut line: its last character not a blank
};

// Splits a profile's bytes, fed in pieces, into lines of code page 932 text
// and hands each to `sink` (which answers false to stop).
template <typename Sink>
class LineSplitter {
  public:
    explicit LineSplitter(Sink& sink) : sink_(sink) {}

    bool Feed(std::string_view bytes) {
        if (stopped_) return false;
        if (encoding_ == Encoding::Unknown) {
            // The byte-order mark needs the first three bytes.
            const size_t take = std::min(bytes.size(), size_t{3} - head_.size());
            head_.append(bytes.substr(0, take));
            bytes.remove_prefix(take);
            if (head_.size() < 3 && !finishing_) return true;
            encoding_ = Detect(head_);
            const std::string head = std::move(head_);
            head_.clear();
            std::string_view rest(head);
            rest.remove_prefix(std::min(BomLength(), rest.size()));
            if (!Take(rest)) return false;
        }
        return Take(bytes);
    }

    void Finish() {
        if (stopped_) return;
        finishing_ = true;
        if (encoding_ == Encoding::Unknown && !Feed({})) return;
        // The last line needs no line end; an odd byte of UTF-16 is dropped.
        if (!raw_.Empty() || !units_.Empty() || pendingByte_) EndLine();
    }

  private:
    enum class Encoding { Unknown, Cp932, Utf8, Utf16Le, Utf16Be };

    static Encoding Detect(std::string_view head) {
        if (head.substr(0, 3) == "\xEF\xBB\xBF") return Encoding::Utf8;
        if (head.substr(0, 2) == "\xFF\xFE") return Encoding::Utf16Le;
        if (head.substr(0, 2) == "\xFE\xFF") return Encoding::Utf16Be;
        return Encoding::Cp932;
    }

    size_t BomLength() const {
        switch (encoding_) {
            case Encoding::Utf8:
                return 3;
            case Encoding::Utf16Le:
            case Encoding::Utf16Be:
                return 2;
            default:
                return 0;
        }
    }

    bool Take(std::string_view bytes) {
        if (encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be) {
            return TakeUtf16(bytes);
        }
        return TakeRuns(raw_, bytes.data(), bytes.size());
    }

    // Hands characters to the line, ending a line at each LF. A line that
    // lies whole in the block is taken at once where it can be.
    template <typename Char>
    bool TakeRuns(LineBuffer<Char>& line, const Char* chars, size_t count) {
        size_t i = 0;
        while (i < count) {
            if (skipping_) {
                const Char* end = FindLineEnd(chars + i, count - i);
                if (end == nullptr) return true;
                skipping_ = false;
                i = static_cast<size_t>(end - chars) + 1;
                continue;
            }
            if (line.Empty()) {
                bool more = true;
                const size_t taken = TakeWholeLine(chars + i, count - i, more);
                if (!more) return false;
                if (taken > 0) {
                    i += taken;
                    continue;
                }
            }
            size_t used = 0;
            if (!TakeToLineEnd(line, chars + i, count - i, used)) return false;
            i += used;
        }
        return true;
    }

    template <typename Char>
    static const Char* FindChar(const Char* chars, size_t count, Char c) {
        if constexpr (sizeof(Char) == 1) {
            return static_cast<const Char*>(std::memchr(chars, c, count));
        } else {
            const Char* end = std::find(chars, chars + count, c);
            return end == chars + count ? nullptr : end;
        }
    }

    template <typename Char>
    static const Char* FindLineEnd(const Char* chars, size_t count) {
        return FindChar(chars, count, Char('\n'));
    }

    static bool Blank(char16_t c) { return c == u' ' || c == u'\t'; }

    // At the start of a line: a line that does not open with "[", when the
    // sink has no use for such lines, is skipped to its LF. A line that
    // lies whole in the block, with no CR but those at its end, goes to the
    // sink as LineBuffer would keep it: the blanks before it and the blanks
    // and CRs after it dropped, and unless it opens with "[" the blanks on
    // both sides of the first "=" after its first character; the rest as it
    // is. Returns the characters taken, 0 when the line must be read
    // character by character.
    template <typename Char>
    size_t TakeWholeLine(const Char* chars, size_t count, bool& more) {
        size_t first = 0;
        while (first < count && Blank(chars[first])) ++first;
        if (first == count) return 0;
        const bool section = chars[first] == Char('[');
        if (!section && sink_.SkipsPlainLines()) {
            const Char* lineEnd = FindLineEnd(chars + first, count - first);
            if (lineEnd == nullptr) {
                skipping_ = true;
                return count;
            }
            return static_cast<size_t>(lineEnd - chars) + 1;
        }
        const Char* lineEnd = FindLineEnd(chars + first, count - first);
        if (lineEnd == nullptr) return 0;
        size_t last = static_cast<size_t>(lineEnd - chars);
        if (last - first > kMaxLineBytes) return 0;
        while (last > first && (Blank(chars[last - 1]) || chars[last - 1] == Char('\r'))) --last;
        if (FindChar(chars + first, last - first, Char('\r')) != nullptr) return 0;
        std::basic_string_view<Char> kept(chars + first, last - first);
        const size_t eq = section ? kept.npos : kept.find(Char('='), 1);
        if (eq != kept.npos) {
            size_t left = eq;
            while (Blank(kept[left - 1])) --left;
            size_t right = eq + 1;
            while (right < kept.size() && Blank(kept[right])) ++right;
            if (left != eq || right != eq + 1) {
                std::basic_string<Char>& joined = Joined<Char>();
                joined.assign(kept.substr(0, left));
                joined += Char('=');
                joined.append(kept.substr(right));
                kept = joined;
            }
        }
        more = Deliver(kept);
        return static_cast<size_t>(lineEnd - chars) + 1;
    }

    template <typename Char>
    std::basic_string<Char>& Joined() {
        if constexpr (sizeof(Char) == 1) {
            return joined_;
        } else {
            return joinedUnits_;
        }
    }

    // Hands characters to the line up to and including its LF (or the end
    // of the block), runs of those that mean nothing to the line's layout in
    // one go; `used` is how many were taken.
    template <typename Char>
    bool TakeToLineEnd(LineBuffer<Char>& line, const Char* chars, size_t count, size_t& used) {
        static const std::array<bool, 128> kStops = [] {
            std::array<bool, 128> stops{};
            for (int c = 0; c < 128; ++c) {
                stops[static_cast<size_t>(c)] =
                    c == '\n' || LineBuffer<char>::Special(static_cast<char>(c));
            }
            return stops;
        }();
        size_t run = 0;
        for (size_t i = 0; i < count; ++i) {
            const auto c = static_cast<std::make_unsigned_t<Char>>(chars[i]);
            if (c >= 128 || !kStops[c]) continue;
            line.AddRun(chars + run, i - run);
            run = i + 1;
            if (c == '\n') {
                used = i + 1;
                return EndLine();
            }
            line.Add(chars[i]);
        }
        line.AddRun(chars + run, count - run);
        used = count;
        return true;
    }

    // UTF-16 bytes are made units a block at a time (a unit split between
    // two pieces is completed by the next), then taken like bytes.
    bool TakeUtf16(std::string_view bytes) {
        const bool little = encoding_ == Encoding::Utf16Le;
        auto unit = [little](unsigned char a, unsigned char b) {
            return static_cast<char16_t>(little ? a | (b << 8) : (a << 8) | b);
        };
        if (pendingByte_ && !bytes.empty()) {
            pendingByte_ = false;
            const char16_t u = unit(first_, static_cast<unsigned char>(bytes.front()));
            bytes.remove_prefix(1);
            if (!TakeRuns(units_, &u, 1)) return false;
        }
        while (bytes.size() >= 2) {
            const size_t count = std::min(bytes.size() / 2, block_.size());
            const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
            if (little && std::endian::native == std::endian::little) {
                std::memcpy(block_.data(), b, 2 * count);
            } else {
                for (size_t i = 0; i < count; ++i) block_[i] = unit(b[2 * i], b[2 * i + 1]);
            }
            bytes.remove_prefix(2 * count);
            if (!TakeRuns(units_, block_.data(), count)) return false;
        }
        if (!bytes.empty()) {
            pendingByte_ = true;
            first_ = static_cast<unsigned char>(bytes.front());
        }
        return true;
    }

    bool EndLine() {
        pendingByte_ = false;
        const bool more = encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be
                              ? Deliver(units_.Line())
                              : Deliver(raw_.Line());
        raw_.Clear();
        units_.Clear();
        return more;
    }

    // Hands a line as kept to the sink in code page 932; false once it
    // needs no more.
    bool Deliver(std::string_view kept) {
        std::string_view line = kept;
        if (encoding_ == Encoding::Utf8) {
            converted_ = ToCp932(FromUtf8(kept));
            line = converted_;
        }
        return Hand(line);
    }

    bool Deliver(std::u16string_view units) {
        // A line of ASCII characters is the same in code page 932; only
        // others go through the conversion.
        converted_.resize(units.size());
        char* __restrict out = converted_.data();
        const char16_t* __restrict in = units.data();
        unsigned any = 0;
        for (size_t i = 0; i < units.size(); ++i) {
            any |= in[i];
            out[i] = static_cast<char>(in[i]);
        }
        if (any >= 0x80) converted_ = ToCp932(units);
        return Hand(converted_);
    }

    bool Hand(std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const bool more = sink_(line);
        if (!more) stopped_ = true;
        return more;
    }

    Sink& sink_;
    Encoding encoding_ = Encoding::Unknown;
    std::string head_;
    bool finishing_ = false;
    bool stopped_ = false;
    bool skipping_ = false;       // inside a line the sink has no use for
    LineBuffer<char> raw_;        // the current line as read (code page 932 or UTF-8)
    LineBuffer<char16_t> units_;  // the current line of a UTF-16 profile
    bool pendingByte_ = false;
    unsigned char first_ = 0;
    std::array<char16_t, 4096> block_{};  // units of a UTF-16 profile made from its bytes
    std::string converted_;               // the current line taken to code page 932
    std::string joined_;                  // a whole line without the blanks around "="
    std::u16string joinedUnits_;
};

}  // namespace

// The scan of one request over a profile fed in pieces, keeping its digest
// on the way when asked to.
class ProfileScan::Impl {
  public:
    Impl(const ProfileRequest& request, ProfileDigest* digest)
        : query_(request), digest_(digest), splitter_(*this) {
        if (digest_) {
            digest_->lines.clear();
            digest_->partial.clear();
            digest_->bytes = 0;
            digest_->sectionsKept = true;
        }
    }

    bool operator()(std::string_view line) {
        const bool wanted = query_.Line(line);
        if (Keeping()) Keep(line);
        return wanted || Keeping();
    }

    bool SkipsPlainLines() const { return query_.SkipsPlainLines() && !(Keeping() && keeping_); }

    bool Feed(std::string_view piece) { return splitter_.Feed(piece); }

    uint32_t Finish() {
        splitter_.Finish();
        return query_.Answer();
    }

  private:
    bool Keeping() const { return digest_ && digest_->sectionsKept; }

    // Keeps the lines a later request can need: every section line, and
    // the key lines of the first section of each name.
    void Keep(std::string_view line) {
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
        // This section's key lines pass the bound: drop them, and read the
        // file again for a request on it.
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

    bool Add(std::string_view kept) {
        if (digest_->bytes + kept.size() + kPerLine > kMaxDigestBytes) return false;
        digest_->bytes += kept.size() + kPerLine;
        digest_->lines.emplace_back(kept);
        return true;
    }

    // Even the section lines pass the bound: keep nothing.
    void Forget() {
        digest_->sectionsKept = false;
        std::vector<std::string>().swap(digest_->lines);
        std::vector<std::string>().swap(digest_->partial);
        std::unordered_set<std::string>().swap(seen_);
        keeping_ = false;
    }

    // What one kept line costs beyond its bytes.
    static constexpr size_t kPerLine = sizeof(std::string);

    ProfileQuery query_;
    ProfileDigest* digest_;
    LineSplitter<Impl> splitter_;
    std::unordered_set<std::string> seen_;  // folded names of the sections met
    bool keeping_ = false;
    size_t sectionStart_ = 0;  // the first line after the current section's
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

bool ProfileDigest::CanAnswer(const ProfileRequest& request) const {
    if (!sectionsKept) return false;
    if (request.appName == nullptr) return true;
    const std::string folded = FoldedName(TrimSpaces(request.appName));
    return std::find(partial.begin(), partial.end(), folded) == partial.end();
}

uint32_t ProfileDigest::Answer(const ProfileRequest& request) const {
    ProfileQuery query(request);
    for (const std::string& line : lines) {
        if (!query.Line(line)) break;
    }
    return query.Answer();
}

uint32_t AnswerDefault(const ProfileRequest& request) {
    try {
        return CopyOut(DefaultText(request.defaultValue), request.returned, request.size);
    } catch (...) {
        return 0;
    }
}

bool SameProfileName(std::string_view a, std::string_view b) {
    return NamesEqual(TrimSpaces(a), TrimSpaces(b));
}

bool AnswerPreloaded(const ProfileRequest& request, const PreloadedValue& value, uint32_t& answer) {
    if (!value.found) {
        answer = AnswerDefault(request);
        return true;
    }
    if (value.cut && request.size > value.value.size()) return false;
    answer = CopyOut(value.value, request.returned, request.size);
    return true;
}

// The lines of a profile against several keys of one section: the first
// section of that name is the only one searched, the first line of each key
// wins.
class ProfileKeysScan::Impl {
  public:
    Impl(std::string_view section, const std::vector<std::string>& keys)
        : section_(TrimSpaces(section)), keys_(keys), values_(keys.size()), splitter_(*this) {
        for (std::string& key : keys_) key = std::string(TrimSpaces(key));
    }

    bool operator()(std::string_view line) {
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

    bool SkipsPlainLines() const { return !inside_; }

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
    LineSplitter<Impl> splitter_;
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
