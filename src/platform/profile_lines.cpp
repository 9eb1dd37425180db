// The line reader: a profile's bytes, fed in pieces, become lines of code
// page 932 text handed to a sink, with nothing held but the current line.
//
// - LineBuffer: one line read character by character, kept within
//   kMaxLineBytes (the blanks that trimming drops are never kept).
// - LineSplitter::Impl: the encoding (a UTF-8 or UTF-16 byte-order mark,
//   else code page 932), UTF-16 units made a block at a time, line ends
//   (LF, a CR before it dropped), whole lines taken in one step, lines the
//   sink has no use for skipped, and each line taken to code page 932.
#include "platform/profile_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <type_traits>

#include "util/cp932.h"
#include "util/text.h"

namespace rivo::platform::ini {

namespace {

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

}  // namespace

class LineSplitter::Impl {
  public:
    explicit Impl(LineSink& sink) : sink_(sink) {}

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
        const bool more = sink_.Line(line);
        if (!more) stopped_ = true;
        return more;
    }

    LineSink& sink_;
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

LineSplitter::LineSplitter(LineSink& sink) : impl_(std::make_unique<Impl>(sink)) {}

LineSplitter::~LineSplitter() = default;

bool LineSplitter::Feed(std::string_view bytes) {
    return impl_->Feed(bytes);
}

void LineSplitter::Finish() {
    impl_->Finish();
}

}  // namespace rivo::platform::ini
