// Tables read from files held in memory: the same values as from the
// folder, names matched without regard to case, read only, and an index that
// disagrees with the data refused (it cannot be rebuilt there).
#include "paradox/memory_folder.h"
#include "paradox/table.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>

using namespace orv::paradox;
using paradox_test::readBytes;
using paradox_test::TempDir;
using Code = Status::Code;

namespace {

TableDef cadDef()
{
    TableDef def;
    def.name = "T_CAD";
    def.fields = {{"NUMCAD", FieldType::Alpha, 10},
                  {"V012", FieldType::Number, 8},
                  {"V021", FieldType::Alpha, 60},
                  {"OBS", FieldType::Memo, 10}};
    def.secondaryIndex = {"V012"};
    return def;
}

// The table's files as bytes, named in lower case as an archive may hold them.
std::map<std::string, std::string> filledTable(const TempDir& dir, const std::string& memo)
{
    EXPECT_TRUE(Table::create(dir.path, cadDef()));
    Table t;
    EXPECT_TRUE(t.open(dir.path, "T_CAD"));
    EXPECT_TRUE(t.append());
    EXPECT_TRUE(t.setString("NUMCAD", "0211000001"));
    EXPECT_TRUE(t.setInteger("V012", 42));
    EXPECT_TRUE(t.setString("V021", "Hospital São José"));
    EXPECT_TRUE(t.setString("OBS", memo));
    EXPECT_TRUE(t.post());
    t.close();
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
        std::string name = e.path().filename().string();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        files[name] = readBytes(e.path().string());
    }
    return files;
}

MemoryFolder folderOf(const std::map<std::string, std::string>& files)
{
    MemoryFolder folder("HOSP.ZIP");
    for (const auto& [name, bytes] : files)
        folder.add(name, bytes);
    return folder;
}

} // namespace

TEST(MemoryFolder, ReadsWhatTheFolderHoldsAndRefusesChanges)
{
    TempDir dir;
    const std::string memo = "observação " + std::string(9000, 'x');
    const auto files = filledTable(dir, memo);
    const MemoryFolder folder = folderOf(files);
    EXPECT_EQ(folder.find("T_CAD.DB"), "t_cad.db");
    EXPECT_EQ(folder.find("T_CAD.XG1"), "");

    Table t;
    const std::vector<FieldDef> expected = cadDef().fields;
    const Status s = t.open(folder, "T_CAD", &expected);
    ASSERT_TRUE(s) << s.message();
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.asString("NUMCAD"), "0211000001");
    EXPECT_EQ(t.asInteger("V012"), 42);
    EXPECT_EQ(t.asString("V021"), "Hospital São José");
    EXPECT_EQ(t.asString("OBS"), memo);
    EXPECT_EQ(t.notice(), "");
    EXPECT_EQ(t.edit().code(), Code::ReadOnly);
    EXPECT_EQ(t.append().code(), Code::ReadOnly);
    EXPECT_EQ(t.remove().code(), Code::ReadOnly);

    // Nothing is held by the open table: another one opens the same bytes.
    Table again;
    EXPECT_TRUE(again.open(folder, "t_cad.db"));
    EXPECT_EQ(again.asString("OBS"), memo);
}

// Every memo fits its record: the memo file holds nothing and may be absent.
TEST(MemoryFolder, AMemoFileNoMemoNeedsMayBeAbsent)
{
    TempDir dir;
    auto files = filledTable(dir, "curto");
    ASSERT_EQ(files.erase("t_cad.mb"), 1u);
    const MemoryFolder folder = folderOf(files);
    Table t;
    const Status s = t.open(folder, "T_CAD", cadDef());
    ASSERT_TRUE(s) << s.message();
    EXPECT_EQ(t.asString("OBS"), "curto");
}

// Knowing the table's definition, an archive without both secondary index
// files is refused; without it, nothing tells that the table had them.
TEST(MemoryFolder, BothSecondaryIndexFilesGoneAreNoticedFromTheDefinition)
{
    TempDir dir;
    auto files = filledTable(dir, "curto");
    files.erase("t_cad.xg0");
    files.erase("t_cad.yg0");
    const MemoryFolder folder = folderOf(files);
    Table t;
    const Status s = t.open(folder, "T_CAD", cadDef());
    EXPECT_EQ(s.code(), Code::NotFound) << s.message();
    EXPECT_NE(s.message().find(".XG0"), std::string::npos) << s.message();
    EXPECT_NE(s.message().find("HOSP.ZIP"), std::string::npos) << s.message();
}

TEST(MemoryFolder, MissingOrDisagreeingFilesAreRefusedNamingTheFile)
{
    TempDir dir;
    const auto files = filledTable(dir, "curto");
    TempDir other;
    const auto otherFiles = [&] {
        EXPECT_TRUE(Table::create(other.path, cadDef()));
        Table t;
        EXPECT_TRUE(t.open(other.path, "T_CAD"));
        EXPECT_TRUE(t.append());
        EXPECT_TRUE(t.setString("NUMCAD", "0999999999"));
        EXPECT_TRUE(t.setInteger("V012", 7));
        EXPECT_TRUE(t.post());
        t.close();
        std::map<std::string, std::string> f;
        for (const char* n : {"T_CAD.PX", "T_CAD.XG0", "T_CAD.YG0"})
            f[n] = readBytes(other.file(n));
        return f;
    }();
    const struct {
        const char* name;
        const char* drop;    // a file left out
        const char* swap;    // a file taken from another questionnaire
        const char* garbage; // a file replaced by junk
        Code code;
        const char* file;
    } cases[] = {
        {"data file gone", "t_cad.db", nullptr, nullptr, Code::NotFound, "t_cad.db"},
        {"primary index gone", "t_cad.px", nullptr, nullptr, Code::NotFound, "t_cad.px"},
        {"secondary index gone", "t_cad.xg0", nullptr, nullptr, Code::NotFound, "t_cad.xg0"},
        {"stale primary index", nullptr, "T_CAD.PX", nullptr, Code::Corrupt, "t_cad.px"},
        {"stale secondary index", nullptr, "T_CAD.XG0", nullptr, Code::Corrupt, "t_cad.xg0"},
        {"stale secondary tree", nullptr, "T_CAD.YG0", nullptr, Code::Corrupt, "t_cad.yg0"},
        {"junk index", nullptr, nullptr, "t_cad.yg0", Code::Corrupt, "t_cad.yg0"},
    };
    const TableDef def = cadDef();
    for (const auto& c : cases) {
        auto copy = files;
        if (c.drop && copy.erase(c.drop) == 1 && std::string(c.drop) == "t_cad.db")
            copy.clear(); // no file of the table at all
        if (c.swap) {
            std::string lower = c.swap;
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            copy[lower] = otherFiles.at(c.swap);
        }
        if (c.garbage)
            copy[c.garbage] = std::string(4096, 'z');
        const MemoryFolder folder = folderOf(copy);
        Table t;
        const Status s = t.open(folder, "T_CAD", def);
        EXPECT_EQ(s.code(), c.code) << c.name << ": " << s.message();
        std::string lower = s.message();
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_NE(lower.find(c.file), std::string::npos) << c.name << ": " << s.message();
        EXPECT_FALSE(t.isOpen()) << c.name;
    }
}
