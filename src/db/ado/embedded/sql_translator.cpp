// The embedded engine's statement translator: a T-SQL tokenizer and the
// rewriting of names that SQLite cannot reach by themselves.
#include "db/ado/embedded/sql_translator.h"

#include <array>
#include <memory>

#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado {

namespace {

[[noreturn]] void Refuse(const std::u16string& reason) {
    throw RuntimeError(kErrProviderStatement,
                       u"組み込みエンジンでは実行できない SQL 文です: " + reason);
}

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}
// Blanks outside ASCII are not blanks to SQL Server; they are refused rather
// than taken into an identifier.
bool IsOddBlank(char16_t c) {
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}
bool IsIdentStart(char16_t c) {
    return IsAsciiLetter(c) || c == u'_' || (c >= 0x80 && !IsOddBlank(c));
}
bool IsIdentPart(char16_t c) {
    return IsIdentStart(c) || IsDigit(c) || c == u'@' || c == u'#' || c == u'$';
}

enum class Kind { Word, Quoted, String, Number, Variable, Operator, Dot, Semicolon, Blank, End };

struct Token {
    Kind kind = Kind::End;
    size_t begin = 0;
    size_t end = 0;
    // Identifier value, literal as written, or operator as emitted: a view of
    // the statement text, of a constant, or of the lexer's own storage.
    std::u16string_view text;
};

class Lexer {
  public:
    explicit Lexer(std::u16string_view s) : s_(s) {}

    std::vector<Token> All() {
        std::vector<Token> tokens;
        tokens.reserve(s_.size() / 3 + 8);
        for (;;) {
            tokens.push_back(Next());
            if (tokens.back().kind == Kind::End) return tokens;
        }
    }

  private:
    char16_t At(size_t i) const { return i < s_.size() ? s_[i] : u'\0'; }
    bool More(size_t i) const { return i < s_.size(); }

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
        if (IsBlank(c) || (c == u'-' && At(p_ + 1) == u'-') || (c == u'/' && At(p_ + 1) == u'*')) {
            SkipBlanksAndComments();
            return Make(Kind::Blank, begin, u" ");
        }
        if (c == u'\'') return StringLiteral(begin, p_);
        if ((c == u'N' || c == u'n') && At(p_ + 1) == u'\'') return StringLiteral(begin, p_ + 1);
        if (c == u'[') return QuotedIdentifier(begin, u']');
        if (c == u'"') return QuotedIdentifier(begin, u'"');
        if (c == u'@') {
            ++p_;
            if (At(p_) == u'@') ++p_;
            while (More(p_) && IsIdentPart(s_[p_])) ++p_;
            return Make(Kind::Variable, begin, s_.substr(begin, p_ - begin));
        }
        if (c == u'#') Refuse(u"一時テーブル (#) は使えません。");
        if (IsIdentStart(c)) {
            while (More(p_) && IsIdentPart(s_[p_])) ++p_;
            return Make(Kind::Word, begin, s_.substr(begin, p_ - begin));
        }
        if (IsDigit(c) || (c == u'.' && IsDigit(At(p_ + 1)))) return Number(begin);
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
                Refuse(u"演算子 '!' は使えません。");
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
        if (c < 0x20 || c == 0x7F) Refuse(u"制御文字が含まれています。");
        Refuse(u"使えない文字 '" + std::u16string(1, c) + u"' が含まれています。");
    }

    void SkipBlanksAndComments() {
        for (;;) {
            if (More(p_) && IsBlank(s_[p_])) {
                ++p_;
            } else if (At(p_) == u'-' && At(p_ + 1) == u'-') {
                while (More(p_) && s_[p_] != u'\n') ++p_;
            } else if (At(p_) == u'/' && At(p_ + 1) == u'*') {
                // T-SQL block comments nest.
                int depth = 0;
                do {
                    if (!More(p_)) Refuse(u"コメントが閉じていません。");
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

    Token StringLiteral(size_t begin, size_t quote) {
        p_ = quote + 1;
        for (;;) {
            if (!More(p_)) Refuse(u"文字列が閉じていません。");
            char16_t c = s_[p_++];
            if (c == u'\0') Refuse(u"文字列に NUL 文字が含まれています。");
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

    Token QuotedIdentifier(size_t begin, char16_t close) {
        std::u16string name;
        bool escaped = false;
        p_ = begin + 1;
        for (;;) {
            if (!More(p_)) Refuse(u"引用符で囲まれた名前が閉じていません。");
            char16_t c = s_[p_++];
            if (c == u'\0') Refuse(u"名前に NUL 文字が含まれています。");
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
        if (name.empty()) Refuse(u"長さ 0 の名前は使えません。");
        if (!escaped) return Make(Kind::Quoted, begin, s_.substr(begin + 1, p_ - begin - 2));
        storage_.push_back(std::make_unique<std::u16string>(std::move(name)));
        return Make(Kind::Quoted, begin, *storage_.back());
    }

    Token Number(size_t begin) {
        // 0x... is binary data to SQL Server but an integer to SQLite.
        if (At(p_) == u'0' && (At(p_ + 1) == u'x' || At(p_ + 1) == u'X')) {
            Refuse(u"16 進数のリテラル (0x...) は使えません。");
        }
        while (IsDigit(At(p_))) ++p_;
        if (At(p_) == u'.') {
            ++p_;
            while (IsDigit(At(p_))) ++p_;
        }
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

bool Is(const Token& t, std::u16string_view word) {
    return t.kind == Kind::Word && EqualsIgnoreAsciiCase(t.text, word);
}

bool IsNamePart(const Token& t) {
    return t.kind == Kind::Word || t.kind == Kind::Quoted;
}

// Appends a quoted identifier holding `name`.
void AppendQuotedName(std::string& out, std::u16string_view name) {
    out += '"';
    size_t start = out.size();
    AppendUtf8(out, name);
    for (size_t i = start; i < out.size(); ++i) {
        if (out[i] == '"') out.insert(i++, 1, '"');
    }
    out += '"';
}

// Appends a name part as SQLite should read it: plain ASCII words as
// written (they may be keywords), everything else as a quoted identifier.
void AppendPart(std::string& out, const Token& t) {
    if (t.kind == Kind::Word) {
        bool plain = true;
        for (char16_t c : t.text) {
            if (!(IsAsciiLetter(c) || IsDigit(c) || c == u'_')) plain = false;
        }
        if (plain) {
            for (char16_t c : t.text) out += static_cast<char>(c);
            return;
        }
    }
    AppendQuotedName(out, t.text);
}

class Translator {
  public:
    Translator(std::u16string_view text, const TranslatorCatalog& catalog)
        : text_(text), catalog_(catalog), lexer_(text) {}

    TranslatedStatement Run() {
        tokens_ = lexer_.All();
        size_t first = 0;
        while (tokens_[first].kind == Kind::Blank) ++first;
        if (tokens_[first].kind == Kind::End) Refuse(u"SQL 文が空です。");
        const Token& verb = tokens_[first];
        if (!(Is(verb, u"select") || Is(verb, u"update") || Is(verb, u"insert") ||
              Is(verb, u"delete") || Is(verb, u"with"))) {
            Refuse(u"SELECT / UPDATE / INSERT / DELETE 以外の文は実行できません。");
        }
        out_.sql.reserve(text_.size() + text_.size() / 2 + 32);
        for (size_t i = first; tokens_[i].kind != Kind::End;) i = Step(i);
        return std::move(out_);
    }

  private:
    enum class Last { None, Blank, WordLike, Operator, Dot };
    static constexpr size_t kMostParts = 4;

    // Starts a token of the output: SQLite must read the token stream as we
    // do, so two words or two operators never run together.
    std::string& Begin(Last kind) {
        if ((kind == Last::WordLike && last_ == Last::WordLike) ||
            (kind == Last::Operator && last_ == Last::Operator)) {
            out_.sql += ' ';
        }
        last_ = kind;
        return out_.sql;
    }

    size_t Step(size_t i) {
        const Token& t = tokens_[i];
        switch (t.kind) {
            case Kind::Blank:
                if (last_ != Last::Blank) Begin(Last::Blank) += ' ';
                return i + 1;
            case Kind::Semicolon:
                for (size_t j = i + 1; tokens_[j].kind != Kind::End; ++j) {
                    if (tokens_[j].kind != Kind::Blank) {
                        Refuse(u"複数の文は一度に実行できません。");
                    }
                }
                return tokens_.size() - 1;
            case Kind::String:
            case Kind::Number:
                AppendUtf8(Begin(Last::WordLike), t.text);
                return i + 1;
            case Kind::Variable:
                if (EqualsIgnoreAsciiCase(t.text, u"@@version")) {
                    Begin(Last::WordLike) += SqlQuote(catalog_.versionText);
                    return i + 1;
                }
                Refuse(u"変数 '" + std::u16string(t.text) + u"' は使えません。");
            case Kind::Operator:
                AppendUtf8(Begin(Last::Operator), t.text);
                return i + 1;
            case Kind::Dot:
                Refuse(u"'.' の前に名前がありません。");
            case Kind::Word:
            case Kind::Quoted:
                return Name(i);
            case Kind::End:
                break;
        }
        return i + 1;
    }

    // A multi-part name starting at token i; returns the token after it.
    size_t Name(size_t i) {
        std::array<const Token*, kMostParts> parts{};
        size_t count = 0;
        bool tooMany = false;
        auto add = [&](const Token* part) {
            if (count < kMostParts) {
                parts[count] = part;
            } else {
                tooMany = true;
            }
            ++count;
        };
        add(&tokens_[i]);
        size_t j = i + 1;
        while (tokens_[j].kind == Kind::Dot) {
            if (IsNamePart(tokens_[j + 1])) {
                add(&tokens_[j + 1]);
                j += 2;
            } else if (tokens_[j + 1].kind == Kind::Dot) {
                add(nullptr);  // "DB..TABLE": the default schema
                j += 1;
            } else {
                break;
            }
        }
        auto original = [&] {
            return std::u16string(
                text_.substr(tokens_[i].begin, tokens_[j - 1].end - tokens_[i].begin));
        };
        // "G.*": the name is followed by a dot and an asterisk; any other
        // dot there leaves the name unfinished.
        bool star = false;
        if (tokens_[j].kind == Kind::Dot) {
            const Token& next = tokens_[j + 1];
            if (next.kind != Kind::Operator || next.text != u"*") {
                Refuse(u"名前 '" +
                       std::u16string(text_.substr(tokens_[i].begin, next.end - tokens_[i].begin)) +
                       u"' が正しくありません。");
            }
            star = true;
        }
        if (tooMany) Refuse(u"名前 '" + original() + u"' は部分が多すぎます。");
        if (parts[count - 1] == nullptr) Refuse(u"名前 '" + original() + u"' が正しくありません。");
        for (size_t k = 2; k + 1 < count; ++k) {
            if (parts[k] == nullptr) Refuse(u"名前 '" + original() + u"' が正しくありません。");
        }
        auto isPart = [&](size_t k, std::u16string_view word) {
            return parts[k] != nullptr && EqualsIgnoreAsciiCase(parts[k]->text, word);
        };
        auto isDbo = [&](size_t k) { return parts[k] == nullptr || isPart(k, u"dbo"); };

        switch (count) {
            case 1:
                AppendPart(Begin(Last::WordLike), *parts[0]);
                break;
            case 2:
                if (isPart(0, u"sys")) {
                    if (!isPart(1, u"database_files")) {
                        Refuse(u"カタログ '" + original() + u"' はサポートされていません。");
                    }
                    EmitDatabaseFiles(catalog_.databases.front());
                } else if (isPart(0, u"dbo")) {
                    EmitTable("main", *parts[1], original());
                } else {
                    std::string& out = Begin(Last::WordLike);
                    AppendPart(out, *parts[0]);
                    out += '.';
                    AppendPart(out, *parts[1]);
                }
                break;
            case 3:
                if (isDbo(1) && isPart(0, u"master") && isPart(2, u"sysdatabases")) {
                    Begin(Last::WordLike) += std::string("temp.") + kCatalogSysdatabases;
                } else if (isDbo(1)) {
                    EmitTable(Resolve(parts[0]->text, original()).schema, *parts[2], original());
                } else if (isPart(1, u"sys") && isPart(2, u"database_files")) {
                    EmitDatabaseFiles(Resolve(parts[0]->text, original()));
                } else {
                    Refuse(u"名前 '" + original() + u"' のスキーマはサポートされていません。");
                }
                break;
            default:  // 4: DB.dbo.TABLE.COLUMN
                if (!isDbo(1)) {
                    Refuse(u"名前 '" + original() + u"' のスキーマはサポートされていません。");
                }
                EmitTable(Resolve(parts[0]->text, original()).schema, *parts[2], original());
                Begin(Last::Dot) += '.';
                AppendPart(Begin(Last::WordLike), *parts[3]);
                break;
        }
        if (star) {
            Begin(Last::Dot) += '.';
            Begin(Last::Operator) += '*';
            return j + 2;
        }
        return j;
    }

    const CatalogDatabase& Resolve(std::u16string_view database, const std::u16string& original) {
        for (const CatalogDatabase& db : catalog_.databases) {
            if (EqualsIgnoreAsciiCase(db.name, database)) {
                if (!db.broken.empty()) throw RuntimeError(db.brokenNumber, db.broken);
                return db;
            }
        }
        throw RuntimeError(kErrProviderInvalidObject,
                           u"オブジェクト名 '" + original + u"' が無効です。");
    }

    void EmitTable(const std::string& schema, const Token& table, std::u16string original) {
        std::string& out = Begin(Last::WordLike);
        out += SqlQuoteIdentifier(schema);
        out += '.';
        AppendQuotedName(out, table.text);
        out_.tables.push_back({schema, std::u16string(table.text), std::move(original)});
    }

    void EmitDatabaseFiles(const CatalogDatabase& db) {
        Begin(Last::WordLike) += std::string("(SELECT ") + kDatabaseFilesColumns + " FROM temp." +
                                 kCatalogDatabaseFiles +
                                 " WHERE db = " + SqlQuote(ToUtf8(db.name)) + ")";
    }

    std::u16string_view text_;
    const TranslatorCatalog& catalog_;
    Lexer lexer_;
    std::vector<Token> tokens_;
    TranslatedStatement out_;
    Last last_ = Last::None;
};

}  // namespace

TranslatedStatement TranslateStatement(std::u16string_view text, const TranslatorCatalog& catalog) {
    if (catalog.databases.empty()) Refuse(u"データベースが開かれていません。");
    return Translator(text, catalog).Run();
}

std::string SqlQuote(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

std::string SqlQuoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace rivo::ado
