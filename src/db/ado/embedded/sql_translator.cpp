// The embedded engine's statement translator: the rewriting of names that
// SQLite cannot reach by themselves, over the tokens of tsql_lexer.
#include "db/ado/embedded/sql_translator.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "db/ado/embedded/tsql_lexer.h"

#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado {

namespace {

using namespace tsql;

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
    // Scans only what AppendUtf8 added. Inserting at i and then stepping i puts i on the original
    // quote, which the loop's ++i then passes, so no quote is doubled twice. Example: a"b becomes
    // "a""b".
    for (size_t i = start; i < out.size(); ++i) {
        if (out[i] == '"') out.insert(i++, 1, '"');
    }
    out += '"';
}

// Appends a name part as SQLite should read it: plain ASCII words as
// written (they may be keywords), everything else as a quoted identifier.
void AppendPart(std::string& out, const Token& t) {
    // Copies an ASCII word byte for byte into space sized for it. At the first character that is
    // not a letter, digit or underscore, it shrinks the output back to `at` and quotes the whole
    // word instead. Example: Orders stays Orders, while a word holding $ or a non-ASCII letter is
    // quoted.
    if (t.kind == Kind::Word) {
        const size_t at = out.size();
        out.resize(at + t.text.size());
        size_t i = 0;
        for (; i < t.text.size(); ++i) {
            const char16_t c = t.text[i];
            if (!(IsAsciiLetter(c) || IsDigit(c) || c == u'_')) break;
            out[at + i] = static_cast<char>(c);
        }
        if (i == t.text.size()) return;
        out.resize(at);
    }
    AppendQuotedName(out, t.text);
}

// Translates one statement. Run tokenizes the text and checks the verb, then walks the tokens with
// Step, which hands each name to Name. Name resolves databases through Resolve and writes tables
// and catalog names, while Begin keeps the spacing between output tokens. Run moves out_ away, so
// each Translator runs once.
class Translator {
  public:
    Translator(std::u16string_view text, const TranslatorCatalog& catalog)
        : text_(text), catalog_(catalog) {}

    TranslatedStatement Run() {
        // lexed_ stays a member because a quoted name with doubled quotes is a view into its
        // storage, which tokens_ still points into after the list is moved out.
        lexed_ = Tokenize(text_);
        tokens_ = std::move(lexed_.list);
        size_t first = 0;
        while (tokens_[first].kind == Kind::Blank) ++first;
        // Only the End token can follow the blanks here, so an empty text or one holding nothing
        // but comments is refused before any output is built.
        if (tokens_[first].kind == Kind::End) RefuseStatement(u"SQL 文が空です。");
        const Token& verb = tokens_[first];
        // The verb is matched only as a bare word: a quoted [select] is a name, and a statement
        // that opens with anything but SELECT, UPDATE, INSERT, DELETE or WITH is refused.
        if (!(Is(verb, u"select") || Is(verb, u"update") || Is(verb, u"insert") ||
              Is(verb, u"delete") || Is(verb, u"with"))) {
            RefuseStatement(u"SELECT / UPDATE / INSERT / DELETE 以外の文は実行できません。");
        }
        // Leaves room for the quotes and spaces that translation adds around names.
        out_.sql.reserve(text_.size() + text_.size() / 2 + 32);
        // Step returns the index of the next token to read, so Name can consume several tokens at
        // once and a semicolon can jump straight to End.
        for (size_t i = first; tokens_[i].kind != Kind::End;) i = Step(i);
        // The catalog rows answer the statement only when it is a plain SELECT * FROM that one
        // database's sys.database_files; any other statement runs as translated.
        if (filesOf_ && Is(verb, u"select") && ReadsOnlyTheFiles(first)) {
            out_.allDatabaseFilesOf = ToUtf8(filesOf_->name);
        }
        return std::move(out_);
    }

  private:
    // What was written last; Begin uses it to decide on a separating space, and Dot lets the
    // following word attach with no space.
    enum class Last { None, Blank, WordLike, Operator, Dot };
    static constexpr size_t kMostParts = 4;

    // The first token at or after i that is not a blank (or a comment).
    size_t Solid(size_t i) const {
        while (tokens_[i].kind == Kind::Blank) ++i;
        return i;
    }

    // Whether the statement after its verb is nothing but "* FROM" and the
    // name of one database's sys.database_files, a closing semicolon aside.
    bool ReadsOnlyTheFiles(size_t verb) const {
        // Compares token positions, not text: the name EmitDatabaseFiles recorded must be exactly
        // what follows FROM, and after it only blanks, the end or one semicolon may come.
        size_t k = Solid(verb + 1);
        if (tokens_[k].kind != Kind::Operator || tokens_[k].text != u"*") return false;
        k = Solid(k + 1);
        if (!Is(tokens_[k], u"from") || Solid(k + 1) != filesBegin_) return false;
        const Kind after = tokens_[Solid(filesEnd_)].kind;
        return after == Kind::End || after == Kind::Semicolon;
    }

    // Starts a token of the output: SQLite must read the token stream as we
    // do, so two words or two operators never run together.
    std::string& Begin(Last kind) {
        // Example: T-SQL's a||b lexes as two '|' operators, which are written "| |" so SQLite does
        // not read them as its concatenation operator.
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
                // A run of blanks and comments becomes one space, so no comment text ever reaches
                // SQLite.
                if (last_ != Last::Blank) Begin(Last::Blank) += ' ';
                return i + 1;
            case Kind::Semicolon:
                // Only blanks may follow a semicolon; the semicolon itself is not written, and
                // returning End's index ends the walk in Run.
                for (size_t j = i + 1; tokens_[j].kind != Kind::End; ++j) {
                    if (tokens_[j].kind != Kind::Blank) {
                        RefuseStatement(u"複数の文は一度に実行できません。");
                    }
                }
                return tokens_.size() - 1;
            case Kind::String:
            case Kind::Number:
                // Literals are copied as written; a string's text starts at its quote, so the N of
                // N'...' is dropped.
                AppendUtf8(Begin(Last::WordLike), t.text);
                return i + 1;
            case Kind::Variable:
                // @@version, in any letter case, becomes a string literal of the catalog's version
                // text; any other variable is refused.
                if (EqualsIgnoreAsciiCase(t.text, u"@@version")) {
                    Begin(Last::WordLike) += SqlQuote(catalog_.versionText);
                    return i + 1;
                }
                RefuseStatement(u"変数 '" + std::u16string(t.text) + u"' は使えません。");
            case Kind::Operator:
                AppendUtf8(Begin(Last::Operator), t.text);
                return i + 1;
            // A dot reaching Step has no name before it, because Name consumes every dot that
            // follows a name.
            case Kind::Dot:
                RefuseStatement(u"'.' の前に名前がありません。");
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
        // Up to four parts, where nullptr marks an empty part.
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
        // Each dot followed by a name part adds that part; two dots in a row add an empty part and
        // step only one token, so the second dot is read as the next separator. Example: DB..T
        // gives DB, empty, T with j left after T.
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
        // When this holds, j still points at the dot, so the return below skips both the dot and
        // the asterisk.
        if (tokens_[j].kind == Kind::Dot) {
            const Token& next = tokens_[j + 1];
            if (next.kind != Kind::Operator || next.text != u"*") {
                RefuseStatement(
                    u"名前 '" +
                    std::u16string(text_.substr(tokens_[i].begin, next.end - tokens_[i].begin)) +
                    u"' が正しくありません。");
            }
            star = true;
        }
        // This check must come before parts[count - 1] is read: with more than four parts, count -
        // 1 lies past the array.
        if (tooMany) RefuseStatement(u"名前 '" + original() + u"' は部分が多すぎます。");
        // Together with the loop below, this leaves the second part as the only one that may be
        // empty, so DB..TABLE and DB..TABLE.COLUMN are the forms that use the default schema.
        if (parts[count - 1] == nullptr)
            RefuseStatement(u"名前 '" + original() + u"' が正しくありません。");
        for (size_t k = 2; k + 1 < count; ++k) {
            if (parts[k] == nullptr)
                RefuseStatement(u"名前 '" + original() + u"' が正しくありません。");
        }
        auto isPart = [&](size_t k, std::u16string_view word) {
            return parts[k] != nullptr && EqualsIgnoreAsciiCase(parts[k]->text, word);
        };
        // An empty schema part counts as dbo.
        auto isDbo = [&](size_t k) { return parts[k] == nullptr || isPart(k, u"dbo"); };

        switch (count) {
            case 1:
                // A one-part name (a column, an alias or a table of the main schema) is written as
                // given.
                AppendPart(Begin(Last::WordLike), *parts[0]);
                break;
            case 2:
                // sys.database_files reads the connection's own database, the first in the
                // catalog. dbo.T becomes "main"."T". Any other pair, such as an alias and a
                // column, is written as A.B.
                if (isPart(0, u"sys")) {
                    if (!isPart(1, u"database_files")) {
                        RefuseStatement(u"カタログ '" + original() +
                                        u"' はサポートされていません。");
                    }
                    EmitDatabaseFiles(catalog_.databases.front(), i, j);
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
                // This test comes before the general dbo case, so master.dbo.sysdatabases or
                // master..sysdatabases reads the catalog table and master is never looked up
                // through Resolve.
                if (isDbo(1) && isPart(0, u"master") && isPart(2, u"sysdatabases")) {
                    Begin(Last::WordLike) += std::string("main.") + kCatalogSysdatabases;
                    out_.usesCatalog = true;
                } else if (isDbo(1)) {
                    EmitTable(Resolve(parts[0]->text, original()).schema, *parts[2], original());
                } else if (isPart(1, u"sys") && isPart(2, u"database_files")) {
                    EmitDatabaseFiles(Resolve(parts[0]->text, original()), i, j);
                } else {
                    RefuseStatement(u"名前 '" + original() +
                                    u"' のスキーマはサポートされていません。");
                }
                break;
            // Example: DB.dbo.T.C, with DB reached under schema DB, gives "DB"."T".C.
            default:  // 4: DB.dbo.TABLE.COLUMN
                if (!isDbo(1)) {
                    RefuseStatement(u"名前 '" + original() +
                                    u"' のスキーマはサポートされていません。");
                }
                EmitTable(Resolve(parts[0]->text, original()).schema, *parts[2], original());
                // The Dot marker keeps both the dot and the column free of a space before them.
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

    // Finds the database by name, ignoring case. A broken database raises its own error and
    // number. Each schema other than main is recorded once, in the order first used, for the
    // engine to attach. An unknown name raises the invalid object error with the name as written.
    const CatalogDatabase& Resolve(std::u16string_view database, const std::u16string& original) {
        for (const CatalogDatabase& db : catalog_.databases) {
            if (EqualsIgnoreAsciiCase(db.name, database)) {
                if (!db.broken.empty()) throw RuntimeError(db.brokenNumber, db.broken);
                if (db.schema != "main" && std::find(out_.databases.begin(), out_.databases.end(),
                                                     db.schema) == out_.databases.end()) {
                    out_.databases.push_back(db.schema);
                }
                return db;
            }
        }
        throw RuntimeError(kErrProviderInvalidObject,
                           u"オブジェクト名 '" + original + u"' が無効です。");
    }

    // The schema and the table are always quoted, even plain words, and the reference is recorded
    // under the schema it resolved to. Example: dbo.Orders gives "main"."Orders".
    void EmitTable(const std::string& schema, const Token& table, std::u16string original) {
        std::string& out = Begin(Last::WordLike);
        out += SqlQuoteIdentifier(schema);
        out += '.';
        AppendQuotedName(out, table.text);
        out_.tables.push_back({schema, std::u16string(table.text), std::move(original)});
    }

    // Names one database's sys.database_files, written in tokens [begin, end).
    void EmitDatabaseFiles(const CatalogDatabase& db, size_t begin, size_t end) {
        // Only the first occurrence is remembered for ReadsOnlyTheFiles; later ones are still
        // written as calls.
        if (!filesOf_) {
            filesOf_ = &db;
            filesBegin_ = begin;
            filesEnd_ = end;
        }
        out_.usesCatalog = true;
        // The catalog table is called with the database's name as the server knows it, as a string
        // argument: main.rivo_catalog_database_files('X').
        Begin(Last::WordLike) +=
            std::string("main.") + kCatalogDatabaseFiles + "(" + SqlQuote(ToUtf8(db.name)) + ")";
    }

    std::u16string_view text_;
    const TranslatorCatalog& catalog_;
    Tokens lexed_;  // keeps the storage the tokens may view
    std::vector<Token> tokens_;
    TranslatedStatement out_;
    Last last_ = Last::None;
    // The first sys.database_files the statement names, and where.
    const CatalogDatabase* filesOf_ = nullptr;
    size_t filesBegin_ = 0;
    size_t filesEnd_ = 0;
};

}  // namespace

TranslatedStatement TranslateStatement(std::u16string_view text, const TranslatorCatalog& catalog) {
    // Refused up front because a two-part sys.database_files reads databases.front(), which must
    // exist.
    if (catalog.databases.empty()) RefuseStatement(u"データベースが開かれていません。");
    return Translator(text, catalog).Run();
}

std::string SqlQuote(std::string_view text) {
    std::string out = "'";
    // Works byte by byte on UTF-8: no byte of a multibyte character equals a quote, so only real
    // quotes are doubled. Example: it's gives 'it''s'.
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
