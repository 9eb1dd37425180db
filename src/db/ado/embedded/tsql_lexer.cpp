// The T-SQL tokenizer: one pass over the statement text.
#include "db/ado/embedded/tsql_lexer.h"

#include <array>
#include <cstdint>
#include <utility>

#include "util/runtime_error.h"

namespace rivo::ado::tsql {

// Every refusal raises the provider's statement error, with the reason after a fixed prefix.
void RefuseStatement(const std::u16string& reason) {
    throw RuntimeError(kErrProviderStatement,
                       u"組み込みエンジンでは実行できない SQL 文です: " + reason);
}

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}
// Blanks outside ASCII are not blanks to SQL Server; they are refused rather
// than taken into an identifier.
bool IsOddBlank(char16_t c) {
    // IsIdentStart and IsIdentPart both reject these, so such a character falls to the end of Next
    // and is refused.
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}
// Which ASCII characters start a name, and which continue one; every other
// character from 0x80 on does both unless it is an odd blank. Looked up for
// every character of every name, so ASCII is answered from a table.
enum : uint8_t { kStartsName = 1, kContinuesName = 2 };

// Built at compile time: letters and underscore start and continue a name; digits, @, # and $ only
// continue one.
constexpr std::array<uint8_t, 128> kNameChars = [] {
    std::array<uint8_t, 128> table{};
    for (int c = 0; c < 128; ++c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter || c == '_') table[c] = kStartsName | kContinuesName;
        if ((c >= '0' && c <= '9') || c == '@' || c == '#' || c == '$') table[c] = kContinuesName;
    }
    return table;
}();

bool IsIdentStart(char16_t c) {
    // Characters from 0x80 on count as name characters unless they are odd blanks, so names in any
    // script read as words.
    return c < 0x80 ? (kNameChars[c] & kStartsName) != 0 : !IsOddBlank(c);
}
bool IsIdentPart(char16_t c) {
    return c < 0x80 ? (kNameChars[c] & kContinuesName) != 0 : !IsOddBlank(c);
}

class Lexer {
  public:
    explicit Lexer(std::u16string_view s) : s_(s) {}

    // The list always ends with exactly one End token, which the translator's scans rely on.
    std::vector<Token> All() {
        std::vector<Token> tokens;
        tokens.reserve(s_.size() / 3 + 8);
        for (;;) {
            tokens.push_back(Next());
            if (tokens.back().kind == Kind::End) return tokens;
        }
    }

    // The names whose quotes were doubled, which the tokens view.
    std::vector<std::unique_ptr<std::u16string>> TakeStorage() { return std::move(storage_); }

  private:
    // Reading past the end gives NUL, so lookahead such as At(p_ + 1) needs no bounds check; a
    // real NUL inside literals and names is refused separately.
    char16_t At(size_t i) const { return i < s_.size() ? s_[i] : u'\0'; }
    bool More(size_t i) const { return i < s_.size(); }

    // end is taken from p_, so Make must be called after the token has been consumed.
    Token Make(Kind kind, size_t begin, std::u16string_view text) {
        Token t;
        t.kind = kind;
        t.begin = begin;
        t.end = p_;
        t.text = text;
        return t;
    }

    Token Next() {
        size_t begin = p_;
        if (!More(p_)) return Make(Kind::End, begin, u"");
        char16_t c = s_[p_];
        // One Blank token, with text " ", covers a whole run of blanks and comments.
        if (IsBlank(c) || (c == u'-' && At(p_ + 1) == u'-') || (c == u'/' && At(p_ + 1) == u'*')) {
            SkipBlanksAndComments();
            return Make(Kind::Blank, begin, u" ");
        }
        if (c == u'\'') return StringLiteral(begin, p_);
        // For N'...', begin covers the N while the token's text starts at the quote.
        if ((c == u'N' || c == u'n') && At(p_ + 1) == u'\'') return StringLiteral(begin, p_ + 1);
        if (c == u'[') return QuotedIdentifier(begin, u']');
        if (c == u'"') return QuotedIdentifier(begin, u'"');
        // One or two @ followed by name characters form one token, so @@VERSION is a single
        // Variable.
        if (c == u'@') {
            ++p_;
            if (At(p_) == u'@') ++p_;
            while (More(p_) && IsIdentPart(s_[p_])) ++p_;
            return Make(Kind::Variable, begin, s_.substr(begin, p_ - begin));
        }
        if (c == u'#') RefuseStatement(u"一時テーブル (#) は使えません。");
        if (IsIdentStart(c)) {
            while (More(p_) && IsIdentPart(s_[p_])) ++p_;
            return Make(Kind::Word, begin, s_.substr(begin, p_ - begin));
        }
        // A dot followed by a digit starts a number such as .5; any other dot is a Dot token.
        if (IsDigit(c) || (c == u'.' && IsDigit(At(p_ + 1)))) return Number(begin);
        // Advanced before the switch, so Make's end covers the one-character tokens.
        ++p_;
        switch (c) {
            case u'.':
                return Make(Kind::Dot, begin, u".");
            case u';':
                return Make(Kind::Semicolon, begin, u";");
            case u'<':
                if (At(p_) == u'>' || At(p_) == u'=') {
                    ++p_;
                    return Make(Kind::Operator, begin, s_.substr(begin, 2));
                }
                return Make(Kind::Operator, begin, u"<");
            case u'>':
                if (At(p_) == u'=') {
                    ++p_;
                    return Make(Kind::Operator, begin, u">=");
                }
                return Make(Kind::Operator, begin, u">");
            // The results are always SQLite operators: != gives <>, !< gives >= and !> gives <=.
            case u'!':
                // T-SQL's "not less than" and "not greater than".
                if (At(p_) == u'=') {
                    ++p_;
                    return Make(Kind::Operator, begin, u"<>");
                }
                if (At(p_) == u'<') {
                    ++p_;
                    return Make(Kind::Operator, begin, u">=");
                }
                if (At(p_) == u'>') {
                    ++p_;
                    return Make(Kind::Operator, begin, u"<=");
                }
                // RefuseStatement throws, so control never falls into the next case.
                RefuseStatement(u"演算子 '!' は使えません。");
            case u'=':
            case u'(':
            case u')':
            case u',':
            case u'*':
            case u'+':
            case u'-':
            case u'/':
            case u'%':
            case u'&':
            case u'|':
            case u'^':
            case u'~':
                return Make(Kind::Operator, begin, s_.substr(begin, 1));
            default:
                break;
        }
        // Control characters get their own message; any other character not handled above is
        // refused with itself shown.
        if (c < 0x20 || c == 0x7F) RefuseStatement(u"制御文字が含まれています。");
        RefuseStatement(u"使えない文字 '" + std::u16string(1, c) + u"' が含まれています。");
    }

    void SkipBlanksAndComments() {
        for (;;) {
            // Each pass eats one blank, one line comment or one block comment. A line comment
            // stops before its newline, which the next pass takes as a blank; at the end of the
            // text it simply ends.
            if (More(p_) && IsBlank(s_[p_])) {
                ++p_;
            } else if (At(p_) == u'-' && At(p_ + 1) == u'-') {
                while (More(p_) && s_[p_] != u'\n') ++p_;
            } else if (At(p_) == u'/' && At(p_ + 1) == u'*') {
                // T-SQL block comments nest.
                int depth = 0;
                do {
                    if (!More(p_)) RefuseStatement(u"コメントが閉じていません。");
                    if (At(p_) == u'/' && At(p_ + 1) == u'*') {
                        ++depth;
                        p_ += 2;
                    } else if (At(p_) == u'*' && At(p_ + 1) == u'/') {
                        --depth;
                        p_ += 2;
                    } else {
                        ++p_;
                    }
                } while (depth > 0);
            } else {
                return;
            }
        }
    }

    // quote is the index of the opening quote. A doubled quote stays inside the literal. The text
    // keeps both quotes, with inner quotes still doubled, so the translator can copy it unchanged.
    Token StringLiteral(size_t begin, size_t quote) {
        p_ = quote + 1;
        for (;;) {
            if (!More(p_)) RefuseStatement(u"文字列が閉じていません。");
            char16_t c = s_[p_++];
            if (c == u'\0') RefuseStatement(u"文字列に NUL 文字が含まれています。");
            if (c == u'\'') {
                if (At(p_) == u'\'') {
                    ++p_;
                    continue;
                }
                break;
            }
        }
        return Make(Kind::String, begin, s_.substr(quote, p_ - quote));
    }

    // close is ] for [ and " for ". A doubled close is kept once in name. Example: [a]]b] gives
    // a]b.
    Token QuotedIdentifier(size_t begin, char16_t close) {
        std::u16string name;
        bool escaped = false;
        p_ = begin + 1;
        for (;;) {
            if (!More(p_)) RefuseStatement(u"引用符で囲まれた名前が閉じていません。");
            char16_t c = s_[p_++];
            if (c == u'\0') RefuseStatement(u"名前に NUL 文字が含まれています。");
            if (c == close) {
                if (At(p_) == close) {
                    ++p_;
                    escaped = true;
                    name += c;
                    continue;
                }
                break;
            }
            name += c;
        }
        if (name.empty()) RefuseStatement(u"長さ 0 の名前は使えません。");
        // Without doubling, the token views the source between the delimiters. With doubling, the
        // unescaped name lives in storage_, whose heap strings do not move when the vector grows.
        if (!escaped) return Make(Kind::Quoted, begin, s_.substr(begin + 1, p_ - begin - 2));
        storage_.push_back(std::make_unique<std::u16string>(std::move(name)));
        return Make(Kind::Quoted, begin, *storage_.back());
    }

    Token Number(size_t begin) {
        // 0x... is binary data to SQL Server but an integer to SQLite.
        if (At(p_) == u'0' && (At(p_ + 1) == u'x' || At(p_ + 1) == u'X')) {
            RefuseStatement(u"16 進数のリテラル (0x...) は使えません。");
        }
        while (IsDigit(At(p_))) ++p_;
        if (At(p_) == u'.') {
            ++p_;
            while (IsDigit(At(p_))) ++p_;
        }
        // An exponent is taken only when digits follow it: 2e gives Number 2 and then a Word e.
        if (At(p_) == u'e' || At(p_) == u'E') {
            size_t q = p_ + 1;
            if (At(q) == u'+' || At(q) == u'-') ++q;
            if (IsDigit(At(q))) {
                p_ = q;
                while (IsDigit(At(p_))) ++p_;
            }
        }
        return Make(Kind::Number, begin, s_.substr(begin, p_ - begin));
    }

    std::u16string_view s_;
    size_t p_ = 0;
    // Names whose quotes were doubled, at addresses that stay put.
    std::vector<std::unique_ptr<std::u16string>> storage_;
};

}  // namespace

// The storage moves into Tokens beside the list, so the tokens' views stay valid for as long as
// the Tokens lives.
Tokens Tokenize(std::u16string_view text) {
    Lexer lexer(text);
    Tokens tokens;
    tokens.list = lexer.All();
    tokens.storage = lexer.TakeStorage();
    return tokens;
}

}  // namespace rivo::ado::tsql
