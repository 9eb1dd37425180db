// The T-SQL tokenizer of the embedded engine's statement translator: a
// statement's text as words, quoted names, literals, variables, operators
// and blanks, as SQL Server reads them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rivo::ado::tsql {

// Refuses a statement the engine cannot run (the provider's statement error).
[[noreturn]] void RefuseStatement(const std::u16string& reason);

bool IsAsciiLetter(char16_t c);
bool IsDigit(char16_t c);

enum class Kind { Word, Quoted, String, Number, Variable, Operator, Dot, Semicolon, Blank, End };

struct Token {
    Kind kind = Kind::End;
    size_t begin = 0;
    size_t end = 0;
    // Identifier value, literal as written, or operator as emitted: a view of
    // the statement text, of a constant, or of the lexer's own storage.
    std::u16string_view text;
};

// The tokens of a statement, the last one End. Their text views the
// statement, a constant, or `storage` (names whose quotes were doubled, at
// addresses that stay put when the Tokens move).
struct Tokens {
    std::vector<Token> list;
    std::vector<std::unique_ptr<std::u16string>> storage;
};

// Splits a statement into tokens; refuses text SQL Server would not read.
Tokens Tokenize(std::u16string_view text);

}  // namespace rivo::ado::tsql
