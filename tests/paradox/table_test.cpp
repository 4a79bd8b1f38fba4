// Round trips through real files: what a table posts, a fresh open reads back.
#include "paradox/table.h"
#include "paradox/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace paradox;
using paradox_test::TempDir;

namespace {

TableDef cadDef()
{
    TableDef def;
    def.name = "T_CAD";
    def.fields = {{"NUMCAD", FieldType::Alpha, 10}, {"V028", FieldType::Alpha, 14},
                  {"V021", FieldType::Alpha, 60},   {"V024", FieldType::Number, 8}};
    def.primaryKeyFields = 1;
    return def;
}

} // namespace

TEST(TableRoundTrip, AlphaAndNumberSurviveReopen)
{
    TempDir dir;
    ASSERT_TRUE(Table::create(dir.path, cadDef()));
    {
        Table t;
        ASSERT_TRUE(t.open(dir.path, "T_CAD.db"));
        EXPECT_TRUE(t.isEmpty());
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.setString("NUMCAD", "0000012345"));
        ASSERT_TRUE(t.setString("v021", "Hospital São José – Ação"));
        ASSERT_TRUE(t.setString("V024", "-12.5"));
        ASSERT_TRUE(t.post());
    }
    Table t;
    ASSERT_TRUE(t.open(dir.path, "t_cad"));
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.asString("NUMCAD"), "0000012345");
    EXPECT_EQ(t.asString("V021"), "Hospital São José – Ação");
    EXPECT_EQ(t.asString("V024"), "-12.5");
    EXPECT_TRUE(t.isNull("V028"));
    EXPECT_EQ(t.asString("V028"), "");
}
