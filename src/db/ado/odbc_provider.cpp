// The ODBC provider: one environment and one connection handle per open
// connection, one statement handle per command. A command that yields rows
// hands out a cursor that reads them from its statement on demand; when the
// connection is needed for the next command (or a transaction call) the
// cursor still reading is drained into memory first, because many drivers
// (FreeTDS among them) serve one pending result per connection only.
#include "db/ado/odbc_provider.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>
#ifndef _WIN32
#include <langinfo.h>
#include <locale.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "util/currency.h"
#include "util/decimal.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide characters must be UTF-16 units");

namespace {

// The Microsoft SQL Server drivers' statement attribute that tells whether
// NOCOUNT is on (odbcss.h: SQL_SOPT_SS_BASE 1225 + 6), and its "on" value.
constexpr SQLINTEGER kSqlSoptSsNocountStatus = 1231;
constexpr SQLLEN kSqlNcOn = 1;

// ODBC's wide-character functions take non-const buffers even for input.
SQLWCHAR* Wide(const std::u16string& text) {
    return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(text.c_str()));
}

SQLPOINTER IntegerAttribute(uintptr_t value) {
    return reinterpret_cast<SQLPOINTER>(value);
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Driver managers and drivers put their names in brackets before the
// message ("[unixODBC][Driver Manager]..."); the error object shows the
// message alone, as the OLE DB provider did.
std::u16string WithoutVendorTags(std::u16string message) {
    while (!message.empty() && message.front() == u'[') {
        size_t close = message.find(u']');
        if (close == std::u16string::npos) break;
        message.erase(0, close + 1);
    }
    return TrimBlanks(message);
}

struct Diagnostic {
    std::u16string state;
    std::u16string message;
};

// The first error record of a handle (a warning only when there is no error).
std::optional<Diagnostic> ReadDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle) {
    std::optional<Diagnostic> first;
    for (SQLSMALLINT record = 1; record <= 64; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLWCHAR> text(512);
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, text.data(),
                                      static_cast<SQLSMALLINT>(text.size()), &length);
        if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size())) {
            text.resize(static_cast<size_t>(length) + 1);
            rc = SQLGetDiagRecW(handleType, handle, record, state, &native, text.data(),
                                static_cast<SQLSMALLINT>(text.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc)) break;
        size_t used =
            std::min(static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)), text.size() - 1);
        Diagnostic d{std::u16string(reinterpret_cast<const char16_t*>(state), 5),
                     WithoutVendorTags(
                         std::u16string(reinterpret_cast<const char16_t*>(text.data()), used))};
        if (!StartsWith(d.state, u"01")) return d;
        if (!first) first = std::move(d);
    }
    return first;
}

// Raises the handle's diagnostic as a provider error.
[[noreturn]] void RaiseDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle, bool connecting) {
    std::optional<Diagnostic> d = ReadDiagnostic(handleType, handle);
    if (!d || d->message.empty()) {
        throw RuntimeError(
            connecting ? kErrProviderConnection : kErrProviderStatement,
            u"ODBC ドライバーがエラーを返しましたが、その内容を取得できませんでした。");
    }
    throw RuntimeError(OdbcErrorNumber(d->state, d->message, connecting), d->message);
}

void FreeHandle(SQLSMALLINT handleType, SQLHANDLE& handle) {
    if (handle != SQL_NULL_HANDLE) {
        SQLFreeHandle(handleType, handle);
        handle = SQL_NULL_HANDLE;
    }
}

// Exact decimal text ("-12.3456", "7", ".5") as currency, rounding a fifth
// decimal and beyond to the nearest 0.0001 with ties to even. Text in any
// other form (an exponent) is read as a floating-point number.
Currency ParseCurrency(const std::u16string& text) {
    std::u16string t = TrimBlanks(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
    // The magnitude, unsigned: 2^63 (the smallest amount's) must fit.
    constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
    uint64_t scaled = 0;
    int fractionDigits = 0;
    bool seenPoint = false, seenDigit = false, roundUp = false, tie = false, beyondTie = false;
    bool exact = true;
    for (; i < t.size(); ++i) {
        char16_t c = t[i];
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else if (c >= u'0' && c <= u'9') {
            seenDigit = true;
            int digit = c - u'0';
            if (!seenPoint || fractionDigits < 4) {
                // Digits only ever make the magnitude larger, so one beyond
                // the limit can never come back into range.
                if (scaled > (kLimit - digit) / 10) RaiseError(kErrOverflow);
                scaled = scaled * 10 + digit;
                if (seenPoint) ++fractionDigits;
            } else if (fractionDigits == 4) {
                roundUp = digit > 5;
                tie = digit == 5;
                ++fractionDigits;
            } else if (digit != 0) {
                beyondTie = true;
            }
        } else {
            exact = false;
            break;
        }
    }
    if (!exact || !seenDigit) {
        std::string narrow = ToUtf8(t);
        char* end = nullptr;
        double value = std::strtod(narrow.c_str(), &end);
        if (end == narrow.c_str()) throw RuntimeError(kErrTypeMismatch, ErrorDescription(13));
        return Currency::FromDouble(value);
    }
    for (; fractionDigits < 4; ++fractionDigits) {
        if (scaled > kLimit / 10) RaiseError(kErrOverflow);
        scaled *= 10;
    }
    if (tie) {
        if (beyondTie || (scaled & 1) != 0) roundUp = true;
    }
    if (roundUp) scaled += 1;
    if (scaled > (negative ? kLimit : kLimit - 1)) RaiseError(kErrOverflow);
    return Currency::FromScaled(negative ? static_cast<int64_t>(0 - scaled)
                                         : static_cast<int64_t>(scaled));
}

#ifndef _WIN32
// unixODBC hands text to a driver without wide-character entry points (the
// SQLite driver is one) in the character set of the locale in force when the
// connection is made. Under the plain C locale that is ASCII, and every
// Japanese character would be lost on the way: the connection is made under
// a UTF-8 character type then, for this thread only.
class Utf8CharacterScope {
  public:
    Utf8CharacterScope() {
        const char* codeset = nl_langinfo(CODESET);
        if (!codeset || (std::strcmp(codeset, "ANSI_X3.4-1968") != 0 &&
                         std::strcmp(codeset, "ASCII") != 0 && *codeset != '\0')) {
            return;
        }
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            utf8_ = newlocale(LC_CTYPE_MASK, name, nullptr);
            if (utf8_) break;
        }
        if (utf8_) previous_ = uselocale(utf8_);
    }
    ~Utf8CharacterScope() {
        if (utf8_) {
            uselocale(previous_);
            freelocale(utf8_);
        }
    }
    Utf8CharacterScope(const Utf8CharacterScope&) = delete;
    Utf8CharacterScope& operator=(const Utf8CharacterScope&) = delete;

  private:
    locale_t utf8_ = nullptr;
    locale_t previous_ = nullptr;
};
#endif

// How an exact number column is read. SQL Server's money and smallmoney
// arrive as Currency, numeric and decimal as Decimal, as the ADO library
// delivers them over SQL Server's OLE DB provider. Drivers report money as
// SQL_DECIMAL with the type name "money" (precision 19, scale 4; smallmoney
// 10, 4); the SQLite driver reports a declared DECIMAL, NUMERIC or MONEY
// column as text or floating point, so the type name decides first.
enum class ExactKind : uint8_t { None, Decimal, Money };

ExactKind ExactKindOf(SQLSMALLINT type, std::u16string_view typeName, SQLULEN precision,
                      SQLSMALLINT scale) {
    std::u16string name = AsciiLower(typeName);
    for (std::u16string_view stem : {u"money", u"smallmoney"}) {
        if (StartsWith(name, stem)) return ExactKind::Money;
    }
    for (std::u16string_view stem : {u"decimal", u"numeric"}) {
        if (StartsWith(name, stem)) return ExactKind::Decimal;
    }
    if (type == SQL_DECIMAL || type == SQL_NUMERIC) {
        bool moneyShape = scale == 4 && (precision == 19 || precision == 10);
        return name.empty() && moneyShape ? ExactKind::Money : ExactKind::Decimal;
    }
    return ExactKind::None;
}

// A numeric or decimal column's text as a Decimal. SQL Server's numeric holds
// up to 38 digits, a Decimal 96 bits (28 or 29 digits): a value whose whole
// part does not fit becomes a Double, which keeps its magnitude and never
// fails the read (the tool reads no such column; the catalog's log sequence
// numbers are numeric(25,0) and fit). Text in any other form (an exponent
// from a driver that renders decimals as floating point) is read as a
// Double too.
Value DecimalFromText(const std::u16string& text) {
    if (std::optional<Decimal> d = Decimal::Parse(text)) return Value::FromDecimal(*d);
    std::string narrow = ToUtf8(TrimBlanks(text));
    double value = 0;
    auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (ec != std::errc() || end != narrow.data() + narrow.size()) {
        throw RuntimeError(kErrTypeMismatch, ErrorDescription(kErrTypeMismatch));
    }
    return Value::Double(value);
}

// One column of a fetched row as the driver gave it. Every column is taken
// from the driver when the row is fetched (drivers without SQL_GD_ANY_ORDER
// hand out columns once each, in ascending order), but an exact number is
// kept as the driver's text and turned into a Value only when the caller
// reads the field: a column nobody reads can never fail a read.
struct RawField {
    ExactKind exact = ExactKind::None;
    Value value;          // the field, unless it is an exact number's text
    std::u16string text;  // an exact number as the driver wrote it

    Value Read() const {
        switch (exact) {
            case ExactKind::Decimal:
                return DecimalFromText(text);
            case ExactKind::Money:
                return Value::FromCurrency(ParseCurrency(text));
            case ExactKind::None:
                break;
        }
        return value;
    }
};

using RawRow = std::vector<RawField>;

class OdbcCursor;

// The handles of one open connection. The provider and every cursor it
// handed out share it, so a cursor may outlive the provider safely; closing
// frees the handles at once and leaves the cursors reading from memory.
class OdbcSession {
  public:
    OdbcSession() = default;
    OdbcSession(const OdbcSession&) = delete;
    OdbcSession& operator=(const OdbcSession&) = delete;
    ~OdbcSession() { Close(); }

    void Open(const std::u16string& connectionString, int32_t loginTimeout);
    void Close() noexcept;
    // The number of records the statement's current result changed, or -1.
    int32_t RecordCount(SQLHSTMT statement, SQLLEN rowCount) const;
    bool IsOpen() const { return connected_; }
    SQLHDBC Dbc() const { return dbc_; }
    // Whether the connection reached SQL Server (its counts may be hidden).
    bool SqlServer() const { return sqlServer_; }

    SQLHSTMT NewStatement(int32_t queryTimeout);
    void SetActive(OdbcCursor* cursor) { active_ = cursor; }
    void Release(OdbcCursor* cursor) {
        if (active_ == cursor) active_ = nullptr;
    }
    // Drains the cursor still reading from the connection into memory.
    void Settle();

    bool inTransaction = false;

  private:
    void SetUp();

    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
    bool sqlServer_ = false;
    OdbcCursor* active_ = nullptr;
};

struct ColumnInfo {
    std::u16string name;
    SQLSMALLINT type = SQL_UNKNOWN_TYPE;
    ExactKind exact = ExactKind::None;
};

class OdbcCursor final : public ProviderCursor {
  public:
    OdbcCursor(std::shared_ptr<OdbcSession> session, SQLHSTMT statement,
               std::vector<ColumnInfo> columns)
        : session_(std::move(session)), statement_(statement), columns_(std::move(columns)) {
        for (const auto& c : columns_) names_.push_back(c.name);
    }
    ~OdbcCursor() override { Finish(); }

    const std::vector<std::u16string>& Names() const override { return names_; }

    bool Advance() override {
        if (!buffered_.empty()) {
            current_ = std::move(buffered_.front());
            buffered_.pop_front();
            return true;
        }
        if (pending_) {
            RuntimeError error = *pending_;
            pending_.reset();
            throw error;
        }
        if (detached_) RaiseError(kErrObjectClosed);
        if (statement_ == SQL_NULL_HSTMT) return false;
        if (!FetchRow(current_)) {
            Finish();
            return false;
        }
        return true;
    }

    Value Column(size_t index) const override { return current_[index].Read(); }

    bool Next(std::vector<Value>& row) override {
        if (!Advance()) return false;
        row.clear();
        for (const RawField& field : current_) row.push_back(field.Read());
        return true;
    }

    // Reads the remaining rows into memory and gives the statement back. An
    // error on the way is kept for the row where it happened.
    void Drain() {
        try {
            RawRow row;
            while (FetchRow(row)) buffered_.push_back(std::move(row));
        } catch (const RuntimeError& e) {
            pending_ = e;
        }
        Finish();
    }

    // The connection closes under the cursor: its unread rows are gone.
    void Detach() {
        Finish();
        detached_ = true;
    }

  private:
    void Finish() {
        if (statement_ != SQL_NULL_HSTMT) {
            SQLHANDLE handle = statement_;
            FreeHandle(SQL_HANDLE_STMT, handle);
            statement_ = SQL_NULL_HSTMT;
            session_->Release(this);
        }
    }

    // Fetches a row and takes each of its columns from the driver, in
    // ascending order.
    bool FetchRow(RawRow& row) {
        SQLRETURN rc = SQLFetch(statement_);
        if (rc == SQL_NO_DATA) return false;
        if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_STMT, statement_, false);
        row.clear();
        row.reserve(columns_.size());
        for (size_t i = 0; i < columns_.size(); ++i) {
            row.push_back(ReadColumn(static_cast<SQLUSMALLINT>(i + 1), columns_[i]));
        }
        return true;
    }

    // Calls SQLGetData for a fixed-size C type; false for NULL.
    template <typename T>
    bool GetFixed(SQLUSMALLINT column, SQLSMALLINT cType, T& out) {
        SQLLEN indicator = 0;
        SQLRETURN rc = SQLGetData(statement_, column, cType, &out, sizeof out, &indicator);
        if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_STMT, statement_, false);
        return indicator != SQL_NULL_DATA;
    }

    // Character data as UTF-16, read in pieces as long as the driver has more.
    std::optional<std::u16string> GetText(SQLUSMALLINT column) {
        constexpr size_t kUnits = 2048;
        constexpr SQLLEN kBytes = kUnits * sizeof(SQLWCHAR);
        if (piece_.size() != kUnits) piece_.assign(kUnits, 0);
        std::u16string text;
        for (;;) {
            SQLLEN indicator = 0;
            SQLRETURN rc =
                SQLGetData(statement_, column, SQL_C_WCHAR, piece_.data(), kBytes, &indicator);
            if (rc == SQL_NO_DATA) break;
            if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_STMT, statement_, false);
            if (indicator == SQL_NULL_DATA) return std::nullopt;
            bool truncated = rc == SQL_SUCCESS_WITH_INFO &&
                             (indicator == SQL_NO_TOTAL || indicator > kBytes - 2);
            size_t units = kUnits - 1;
            if (!truncated && indicator == SQL_NO_TOTAL) {
                units = 0;
                while (units < kUnits - 1 && piece_[units] != 0) ++units;
            } else if (!truncated) {
                units = std::min(static_cast<size_t>(indicator) / sizeof(SQLWCHAR), kUnits - 1);
            }
            text.append(reinterpret_cast<const char16_t*>(piece_.data()), units);
            if (!truncated) break;
        }
        return text;
    }

    RawField ReadColumn(SQLUSMALLINT column, const ColumnInfo& info) {
        RawField field;
        if (info.exact != ExactKind::None) {
            std::optional<std::u16string> text = GetText(column);
            if (!text) {
                field.value = Value::Null();
            } else {
                field.exact = info.exact;
                field.text = std::move(*text);
            }
        } else {
            field.value = ReadValue(column, info.type);
        }
        return field;
    }

    // A column of a fixed-size or character type, read as its own C type.
    Value ReadValue(SQLUSMALLINT column, SQLSMALLINT type) {
        switch (type) {
            case SQL_BIT: {
                SQLINTEGER v = 0;
                return GetFixed(column, SQL_C_SLONG, v) ? Value::Boolean(v != 0) : Value::Null();
            }
            case SQL_TINYINT:
            case SQL_SMALLINT:
            case SQL_INTEGER:
            case SQL_BIGINT: {
                SQLBIGINT v = 0;
                if (!GetFixed(column, SQL_C_SBIGINT, v)) return Value::Null();
                bool small = type == SQL_TINYINT || type == SQL_SMALLINT;
                if (small && v >= INT16_MIN && v <= INT16_MAX) {
                    return Value::Integer(static_cast<int16_t>(v));
                }
                if (v >= INT32_MIN && v <= INT32_MAX) return Value::Long(static_cast<int32_t>(v));
                return Value::Double(static_cast<double>(v));
            }
            case SQL_REAL:
            case SQL_FLOAT:
            case SQL_DOUBLE: {
                SQLDOUBLE v = 0;
                return GetFixed(column, SQL_C_DOUBLE, v) ? Value::Double(v) : Value::Null();
            }
            case SQL_TYPE_DATE:
            case SQL_DATE: {
                SQL_DATE_STRUCT d{};
                if (!GetFixed(column, SQL_C_TYPE_DATE, d)) return Value::Null();
                return Value::Date(DateTime{d.year, d.month, d.day, 0, 0, 0});
            }
            case SQL_TYPE_TIME:
            case SQL_TIME: {
                // A time of day alone is a date on the platform's day zero.
                SQL_TIME_STRUCT t{};
                if (!GetFixed(column, SQL_C_TYPE_TIME, t)) return Value::Null();
                return Value::Date(DateTime{1899, 12, 30, t.hour, t.minute, t.second});
            }
            case SQL_TYPE_TIMESTAMP:
            case SQL_TIMESTAMP: {
                SQL_TIMESTAMP_STRUCT ts{};
                if (!GetFixed(column, SQL_C_TYPE_TIMESTAMP, ts)) return Value::Null();
                return Value::Date(
                    DateTime{ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second});
            }
            default: {
                std::optional<std::u16string> text = GetText(column);
                return text ? Value::String(std::move(*text)) : Value::Null();
            }
        }
    }

    std::shared_ptr<OdbcSession> session_;
    SQLHSTMT statement_;
    std::vector<ColumnInfo> columns_;
    std::vector<std::u16string> names_;
    RawRow current_;
    std::deque<RawRow> buffered_;
    std::optional<RuntimeError> pending_;
    std::vector<SQLWCHAR> piece_;
    bool detached_ = false;
};

void OdbcSession::Open(const std::u16string& connectionString, int32_t loginTimeout) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
        env_ = SQL_NULL_HENV;
        throw RuntimeError(kErrProviderConnection,
                           u"ODBC ドライバー マネージャーを利用できません。");
    }
    if (!SQL_SUCCEEDED(
            SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, IntegerAttribute(SQL_OV_ODBC3), 0))) {
        RaiseDiagnostic(SQL_HANDLE_ENV, env_, true);
    }
#ifndef _WIN32
    Utf8CharacterScope utf8;
#endif
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
        dbc_ = SQL_NULL_HDBC;
        RaiseDiagnostic(SQL_HANDLE_ENV, env_, true);
    }
    // A driver that cannot honour the login time-out still connects.
    SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT,
                      IntegerAttribute(static_cast<uintptr_t>(std::max(loginTimeout, 0))), 0);
    if (connectionString.size() > static_cast<size_t>(std::numeric_limits<SQLSMALLINT>::max())) {
        throw RuntimeError(kErrProviderConnection, u"接続文字列が長すぎます。");
    }
    SQLRETURN rc = SQLDriverConnectW(dbc_, nullptr, Wide(connectionString),
                                     static_cast<SQLSMALLINT>(connectionString.size()), nullptr, 0,
                                     nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_DBC, dbc_, true);
    connected_ = true;
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, IntegerAttribute(SQL_AUTOCOMMIT_ON), 0);
    SetUp();
}

void OdbcSession::SetUp() {
    SQLWCHAR name[128] = {};
    SQLSMALLINT bytes = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(dbc_, SQL_DBMS_NAME, name, sizeof name, &bytes))) return;
    name[127] = 0;
    const std::u16string dbms(reinterpret_cast<const char16_t*>(name));
    sqlServer_ = IsSqlServer(dbms);
    for (const std::u16string& text : OdbcSessionSetup(dbms)) {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &statement))) return;
        // A set-up the server refuses leaves the counts as they were; a count
        // it then hides still reads as unknown, never as "no row".
        SQLExecDirectW(statement, Wide(text), static_cast<SQLINTEGER>(text.size()));
        SQLHANDLE handle = statement;
        FreeHandle(SQL_HANDLE_STMT, handle);
    }
}

int32_t OdbcSession::RecordCount(SQLHSTMT statement, SQLLEN rowCount) const {
    bool nocountOn = false;
    if (rowCount == 0 && sqlServer_) {
        // Drivers without the attribute refuse it; their 0 stands.
        SQLLEN status = 0;
        if (SQL_SUCCEEDED(SQLGetStmtAttr(statement, kSqlSoptSsNocountStatus, &status, sizeof status,
                                         nullptr))) {
            nocountOn = status == kSqlNcOn;
        }
    }
    return OdbcRecordCount(rowCount, nocountOn);
}

void OdbcSession::Close() noexcept {
    if (active_) {
        OdbcCursor* cursor = active_;
        active_ = nullptr;
        cursor->Detach();
    }
    if (connected_) {
        // An unfinished transaction ends with the connection, without effect.
        if (inTransaction) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        SQLDisconnect(dbc_);
        connected_ = false;
    }
    inTransaction = false;
    SQLHANDLE dbc = dbc_;
    FreeHandle(SQL_HANDLE_DBC, dbc);
    dbc_ = SQL_NULL_HDBC;
    SQLHANDLE env = env_;
    FreeHandle(SQL_HANDLE_ENV, env);
    env_ = SQL_NULL_HENV;
}

SQLHSTMT OdbcSession::NewStatement(int32_t queryTimeout) {
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &statement))) {
        RaiseDiagnostic(SQL_HANDLE_DBC, dbc_, false);
    }
    // 0 waits without limit, as ADO's CommandTimeout 0 does. A driver that
    // cannot honour the time-out still runs the command.
    SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT,
                   IntegerAttribute(static_cast<uintptr_t>(std::max(queryTimeout, 0))), 0);
    return statement;
}

void OdbcSession::Settle() {
    if (active_) {
        OdbcCursor* cursor = active_;
        active_ = nullptr;
        cursor->Drain();
    }
}

// Frees a statement handle on every path out of Execute unless a cursor
// took it over.
class StatementGuard {
  public:
    explicit StatementGuard(SQLHSTMT statement) : statement_(statement) {}
    ~StatementGuard() {
        SQLHANDLE handle = statement_;
        FreeHandle(SQL_HANDLE_STMT, handle);
    }
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;
    SQLHSTMT Get() const { return statement_; }
    SQLHSTMT Release() { return std::exchange(statement_, SQLHSTMT{}); }

  private:
    SQLHSTMT statement_;
};

std::vector<ColumnInfo> DescribeColumns(SQLHSTMT statement, SQLSMALLINT count) {
    std::vector<ColumnInfo> columns;
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
        std::vector<SQLWCHAR> name(256);
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;  // the precision of an exact number, digits its scale
        SQLRETURN rc =
            SQLDescribeColW(statement, i, name.data(), static_cast<SQLSMALLINT>(name.size()),
                            &nameLength, &type, &size, &digits, &nullable);
        if (SQL_SUCCEEDED(rc) && nameLength >= static_cast<SQLSMALLINT>(name.size())) {
            name.resize(static_cast<size_t>(nameLength) + 1);
            rc = SQLDescribeColW(statement, i, name.data(), static_cast<SQLSMALLINT>(name.size()),
                                 &nameLength, &type, &size, &digits, &nullable);
        }
        if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_STMT, statement, false);
        size_t used =
            std::min(static_cast<size_t>(std::max<SQLSMALLINT>(nameLength, 0)), name.size() - 1);
        // The declared type name; a driver that cannot tell leaves it empty.
        SQLWCHAR typeName[64] = {};
        SQLSMALLINT typeNameBytes = 0;
        if (!SQL_SUCCEEDED(SQLColAttributeW(statement, i, SQL_DESC_TYPE_NAME, typeName,
                                            sizeof typeName, &typeNameBytes, nullptr))) {
            typeName[0] = 0;
        }
        typeName[63] = 0;
        columns.push_back(
            {std::u16string(reinterpret_cast<const char16_t*>(name.data()), used), type,
             ExactKindOf(type, reinterpret_cast<const char16_t*>(typeName), size, digits)});
    }
    return columns;
}

class OdbcProvider final : public Provider {
  public:
    OdbcProvider(std::u16string driver, std::u16string options)
        : driver_(std::move(driver)), options_(std::move(options)) {}
    ~OdbcProvider() override { Close(); }

    void Open(const ConnectionParams& params) override {
        Close();
        auto session = std::make_shared<OdbcSession>();
        session->Open(OdbcConnectionString(driver_, params, options_), params.connectionTimeout);
        session_ = std::move(session);
        commandTimeout_ = params.commandTimeout;
    }

    void Close() override {
        if (session_) {
            session_->Close();
            session_.reset();
        }
    }

    std::unique_ptr<ProviderCursor> Execute(const std::u16string& text,
                                            int32_t* affected) override {
        OdbcSession& session = RequireOpen();
        session.Settle();
        StatementGuard statement(session.NewStatement(commandTimeout_));
        if (text.size() > static_cast<size_t>(std::numeric_limits<SQLINTEGER>::max())) {
            throw RuntimeError(kErrProviderStatement, u"コマンド テキストが長すぎます。");
        }
        SQLRETURN rc =
            SQLExecDirectW(statement.Get(), Wide(text), static_cast<SQLINTEGER>(text.size()));
        // A searched UPDATE or DELETE that matches no row answers SQL_NO_DATA
        // (unless the server hid the count).
        if (rc == SQL_NO_DATA) {
            if (affected) *affected = session.RecordCount(statement.Get(), 0);
            return nullptr;
        }
        if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_STMT, statement.Get(), false);

        // A batch may put row counts before its rows: the first result with
        // columns is the record set, the counts before it add up.
        std::vector<int32_t> counts;
        for (;;) {
            SQLSMALLINT columns = 0;
            if (!SQL_SUCCEEDED(SQLNumResultCols(statement.Get(), &columns))) {
                RaiseDiagnostic(SQL_HANDLE_STMT, statement.Get(), false);
            }
            if (columns > 0) {
                std::vector<ColumnInfo> info = DescribeColumns(statement.Get(), columns);
                auto cursor =
                    std::make_unique<OdbcCursor>(session_, statement.Release(), std::move(info));
                session.SetActive(cursor.get());
                if (affected) *affected = -1;
                return cursor;
            }
            SQLLEN rowCount = -1;
            if (!SQL_SUCCEEDED(SQLRowCount(statement.Get(), &rowCount))) rowCount = -1;
            counts.push_back(session.RecordCount(statement.Get(), rowCount));
            rc = SQLMoreResults(statement.Get());
            if (rc == SQL_NO_DATA) break;
            if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_STMT, statement.Get(), false);
        }
        if (affected) *affected = OdbcBatchRecordCount(counts);
        return nullptr;
    }

    void BeginTrans() override {
        OdbcSession& session = RequireOpen();
        if (session.inTransaction) {
            throw RuntimeError(kErrProviderStatement, u"トランザクションは既に開始されています。");
        }
        session.Settle();
        SetAutocommit(session, false);
        session.inTransaction = true;
    }

    void CommitTrans() override { EndTransaction(SQL_COMMIT); }
    void RollbackTrans() override { EndTransaction(SQL_ROLLBACK); }

    void SetCommandTimeout(int32_t seconds) override { commandTimeout_ = seconds; }

  private:
    OdbcSession& RequireOpen() const {
        if (!session_ || !session_->IsOpen()) RaiseError(kErrObjectClosed);
        return *session_;
    }

    static void SetAutocommit(OdbcSession& session, bool on) {
        SQLRETURN rc =
            SQLSetConnectAttr(session.Dbc(), SQL_ATTR_AUTOCOMMIT,
                              IntegerAttribute(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0);
        if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_DBC, session.Dbc(), false);
    }

    void EndTransaction(SQLSMALLINT completion) {
        OdbcSession& session = RequireOpen();
        if (!session.inTransaction) {
            throw RuntimeError(kErrProviderStatement, u"トランザクションが開始されていません。");
        }
        session.Settle();
        SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, session.Dbc(), completion);
        if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_DBC, session.Dbc(), false);
        session.inTransaction = false;
        SetAutocommit(session, true);
    }

    std::u16string driver_;
    std::u16string options_;  // may hold secrets: never in a message or the trace
    std::shared_ptr<OdbcSession> session_;
    int32_t commandTimeout_ = 30;
};

}  // namespace

std::u16string OdbcQuoteValue(std::u16string_view value) {
    bool braced = !value.empty() && (value.front() == u' ' || value.back() == u' ');
    for (char16_t c : value) {
        if (c == u';' || c == u'{' || c == u'}' || c == u'=') braced = true;
    }
    if (!braced) return std::u16string(value);
    std::u16string out = u"{";
    for (char16_t c : value) {
        out += c;
        if (c == u'}') out += u'}';
    }
    out += u'}';
    return out;
}

std::u16string OdbcConnectionString(std::u16string_view driver, const ConnectionParams& params,
                                    std::u16string_view options) {
    // The driver name is always braced: most carry blanks ("SQL Server").
    std::u16string out = u"DRIVER={";
    for (char16_t c : driver) {
        out += c;
        if (c == u'}') out += u'}';
    }
    out += u"};SERVER=" + OdbcQuoteValue(params.server) + u";UID=" + OdbcQuoteValue(params.uid) +
           u";PWD=" + OdbcQuoteValue(params.pwd) + u";DATABASE=" + OdbcQuoteValue(params.database) +
           u";";
    out += TrimBlanks(std::u16string(options));
    return out;
}

int32_t OdbcErrorNumber(std::u16string_view sqlState, std::u16string_view message,
                        bool connecting) {
    if (sqlState == u"28000") return kErrProviderLogin;
    if (connecting || StartsWith(sqlState, u"08")) return kErrProviderConnection;
    if (sqlState == u"HYT00" || sqlState == u"HYT01" || sqlState == u"S1T00") {
        return kErrProviderTimeout;
    }
    if (sqlState == u"42S02" || sqlState == u"S0002") return kErrProviderInvalidObject;
    // A deadlock victim (SQL Server's error 1205) comes through the OLE DB
    // provider as the unspecified error, not as a statement error.
    if (sqlState == u"40001") return kErrProviderConnection;
    // The SQLite driver reports every failure as a general error; its text
    // still tells a missing table apart.
    if ((sqlState == u"HY000" || sqlState == u"S1000") &&
        message.find(u"no such table") != std::u16string_view::npos) {
        return kErrProviderInvalidObject;
    }
    return kErrProviderStatement;
}

bool IsSqlServer(std::u16string_view dbmsName) {
    return dbmsName.find(u"SQL Server") != std::u16string_view::npos;
}

std::vector<std::u16string> OdbcSessionSetup(std::u16string_view dbmsName) {
    if (IsSqlServer(dbmsName)) return {u"SET NOCOUNT OFF"};
    return {};
}

int32_t OdbcRecordCount(int64_t rowCount, bool nocountOn) {
    if (rowCount < 0 || (rowCount == 0 && nocountOn)) return -1;
    return static_cast<int32_t>(std::min<int64_t>(rowCount, std::numeric_limits<int32_t>::max()));
}

int32_t OdbcBatchRecordCount(const std::vector<int32_t>& counts) {
    if (counts.empty()) return -1;
    int64_t total = 0;
    for (int32_t count : counts) {
        if (count < 0) return -1;
        total += count;
    }
    return static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
}

std::unique_ptr<Provider> MakeOdbcProvider(const std::u16string& driver,
                                           const std::u16string& options) {
    return std::make_unique<OdbcProvider>(driver, options);
}

}  // namespace rivo::ado
