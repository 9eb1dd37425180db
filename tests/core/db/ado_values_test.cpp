// How the embedded engine reads date texts and declared column types.
#include <gtest/gtest.h>

#include "db/ado/embedded/sqlite_values.h"

namespace rivo::ado {
namespace {

TEST(EmbeddedValues, DateTexts) {
    struct Case {
        const char* text;
        std::optional<DateTime> date;
    } cases[] = {
        {"2019/10/01", DateTime{2019, 10, 1}},
        {"2019-10-01", DateTime{2019, 10, 1}},
        {"2019/9/5", DateTime{2019, 9, 5}},
        {"2019/10/01 08:30:15", DateTime{2019, 10, 1, 8, 30, 15}},
        {"2019-10-01T08:30:15.123", DateTime{2019, 10, 1, 8, 30, 15}},
        {"2019/10/01 8:30", DateTime{2019, 10, 1, 8, 30, 0}},
        {"2019/10/01  ", DateTime{2019, 10, 1}},
        {"13:45:00", DateTime{1899, 12, 30, 13, 45, 0}},
        {"2019/02/29", std::nullopt},
        {"2019/13/01", std::nullopt},
        {"2019/10-01", std::nullopt},
        {"2019/10/01 25:00", std::nullopt},
        {"2019/10/01x", std::nullopt},
        {"20191001", std::nullopt},
        {"", std::nullopt},
        {"not a date", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDateText(c.text), c.date) << c.text;
}

TEST(EmbeddedValues, DeclaredTypes) {
    EXPECT_EQ(ColumnKindOf(nullptr), ColumnKind::Plain);
    EXPECT_EQ(ColumnKindOf("INTEGER"), ColumnKind::Plain);
    EXPECT_EQ(ColumnKindOf("smallint"), ColumnKind::SmallInt);
    EXPECT_EQ(ColumnKindOf("DATETIME"), ColumnKind::DateTime);
    EXPECT_EQ(ColumnKindOf("SmallDateTime"), ColumnKind::DateTime);
    EXPECT_EQ(ColumnKindOf("TIME"), ColumnKind::DateTime);
    EXPECT_EQ(ColumnKindOf("MONEY"), ColumnKind::Money);
    EXPECT_EQ(ColumnKindOf("smallmoney"), ColumnKind::Money);
    EXPECT_EQ(ColumnKindOf("DECIMAL(19,4)"), ColumnKind::Decimal);
    EXPECT_EQ(ColumnKindOf("numeric(25,0)"), ColumnKind::Decimal);
    EXPECT_EQ(ColumnKindOf("TINYINT"), ColumnKind::SmallInt);
    EXPECT_EQ(ColumnKindOf("bit"), ColumnKind::Bit);
    EXPECT_EQ(ColumnKindOf("BITMAP"), ColumnKind::Plain);
    EXPECT_EQ(ColumnKindOf("UNIQUEIDENTIFIER"), ColumnKind::Plain);
    EXPECT_EQ(ColumnKindOf("TEXT"), ColumnKind::Plain);
}

}  // namespace
}  // namespace rivo::ado
