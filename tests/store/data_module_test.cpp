// The data module over real installed folders: opening, refusing a folder
// it cannot use, writing every field of every table through to the disk.
#include "store/data_module.h"
#include "testing/scripted_prompter.h"
#include "testing/store_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using orv::paradox::FieldType;
using orv::paradox::Status;
using orv::store::TableId;
using orv::store::TDataModuleORV;
using orv::test::InstalledDir;
using orv::test::ScriptedPrompter;
using orv::test::TempDir;

// Sets an environment variable for one test and puts it back afterwards.
class EnvGuard {
public:
    // The value is copied into a string because a later setenv may invalidate the pointer getenv
    // returned. The name is kept as a bare pointer, so it must outlive the guard; the tests pass
    // literals.
    explicit EnvGuard(const char* name) : name_(name)
    {
        // A null result leaves old_ empty, which keeps "was not set" apart from "was set to an
        // empty string".
        if (const char* v = std::getenv(name))
            old_ = v;
    }
    // Runs when the test body is left, also when a failing ASSERT returns early, so the next test
    // sees the environment as it was.
    ~EnvGuard()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// fs::remove returns false for a path that does not exist instead of throwing, so a table lacking
// some of these extensions needs no special handling.
void removeTableFiles(const std::string& dir, const std::string& stem)
{
    for (const char* ext : {".DB", ".PX", ".MB", ".XG0", ".YG0"})
        fs::remove(dir + "/" + stem + ext);
}

TEST(Alias, AGivenFolderIsUsedUnchanged)
{
    EnvGuard g("ORV_ALIAS_DB");
    setenv("ORV_ALIAS_DB", "/somewhere/else/ORV", 1);
    EXPECT_EQ(orv::store::resolveAlias("DB"), "/somewhere/else/ORV");
    // The alias name is matched without regard to case: "db" reaches the same ORV_ALIAS_DB
    // variable.
    EXPECT_EQ(orv::store::resolveAlias("db"), "/somewhere/else/ORV");
}

TEST(Alias, WithoutOneTheHomeFolderIsRegisteredForTheProcess)
{
    // ORV_ALIAS_DB is guarded although the test only clears it, because resolveAlias itself sets
    // it below and that would otherwise leak into later tests.
    EnvGuard g("ORV_ALIAS_DB"), h("HOME");
    unsetenv("ORV_ALIAS_DB");
    setenv("HOME", "/home/clerk", 1);
    // With the variable absent the folder is derived from HOME plus "/ORV2005", and the same call
    // stores it in the environment.
    EXPECT_EQ(orv::store::resolveAlias(), "/home/clerk/ORV2005");
    ASSERT_NE(std::getenv("ORV_ALIAS_DB"), nullptr);
    EXPECT_STREQ(std::getenv("ORV_ALIAS_DB"), "/home/clerk/ORV2005");
    // Once registered, a later change of home does not move it.
    setenv("HOME", "/home/other", 1);
    EXPECT_EQ(orv::store::resolveAlias(), "/home/clerk/ORV2005");
}

TEST(DataModule, OpensTheAliasFolderWithEveryTable)
{
    InstalledDir dir;
    EnvGuard g("ORV_ALIAS_DB");
    setenv("ORV_ALIAS_DB", dir.path.c_str(), 1);
    ScriptedPrompter p;
    TDataModuleORV dm(p);
    // Without an argument open() takes the folder from the alias, so the variable has to be set
    // first.
    ASSERT_TRUE(dm.open());
    EXPECT_TRUE(dm.isOpen());
    EXPECT_EQ(dm.folder(), dir.path);
    for (const auto& s : orv::store::schema()) {
        EXPECT_TRUE(dm.table(s.id).isOpen()) << s.name;
        EXPECT_TRUE(dm.table(s.id).isEmpty()) << s.name;
    }
    // Field lookup returns the module's own table object, hence the comparison of addresses. V0819
    // lives in the second table of its block, tbl0511A, not in tbl0511.
    EXPECT_EQ(&dm.TabelaDoCampo("V0819"), &dm.tbl0511A());
    EXPECT_EQ(&dm.TabelaDoCampo("V021"), &dm.tblCad());
    dm.close();
    EXPECT_FALSE(dm.isOpen());
    EXPECT_FALSE(dm.tblCad().isOpen());
}

TEST(DataModule, RefusesAFolderItCannotUseAndClosesWhatItOpened)
{
    struct Case {
        const char* what;
        // Damages a freshly installed folder before the module opens it. The second argument lets
        // a case keep a table open beyond the call; the other cases ignore it.
        std::function<void(const std::string&, std::vector<std::unique_ptr<orv::paradox::Table>>&)> spoil;
        Status::Code code;
        std::vector<std::string> inMessage;
    };
    const std::vector<Case> cases{
        {"missing folder",
         [](const std::string& d, auto&) { fs::remove_all(d); },
         Status::Code::NotFound,
         {"orv instala"}},
        {"missing table",
         [](const std::string& d, auto&) { removeTableFiles(d, "T_1416"); },
         Status::Code::NotFound,
         {"T_1416", "orv instala"}},
        {"missing last table",
         [](const std::string& d, auto&) { removeTableFiles(d, "T_1213A"); },
         Status::Code::NotFound,
         {"T_1213"}},
        {"other fields",
         [](const std::string& d, auto&) {
             // The old files go first, then the table is created again from a copy of its
             // definition with the last field dropped. The folder is complete by name, and only
             // the comparison of fields can refuse it.
             removeTableFiles(d, "T_0104");
             orv::paradox::TableDef def = orv::store::tableSchema(TableId::T0104).def;
             def.fields.pop_back();
             ASSERT_TRUE(orv::paradox::Table::create(d, def));
         },
         Status::Code::SchemaMismatch,
         {"T_0104"}},
        {"other width",
         [](const std::string& d, auto&) {
             removeTableFiles(d, "T_1720");
             orv::paradox::TableDef def = orv::store::tableSchema(TableId::T1720).def;
             def.fields[2].size = 14; // V028 is wider in this table
             ASSERT_TRUE(orv::paradox::Table::create(d, def));
         },
         Status::Code::SchemaMismatch,
         {"T_1720"}},
        {"table in use",
         [](const std::string& d, auto& held) {
             // The table is handed to the caller's vector so that it stays open, and the files
             // stay locked, while the module tries to open them. A local table would release them
             // on return.
             held.push_back(std::make_unique<orv::paradox::Table>());
             ASSERT_TRUE(held.back()->open(d, "T_2124"));
         },
         Status::Code::Locked,
         {"T_2124"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstalledDir dir;
        // Declared before the module, so it is destroyed after it and the foreign table remains
        // open through every check below.
        std::vector<std::unique_ptr<orv::paradox::Table>> held;
        c.spoil(dir.path, held);
        ScriptedPrompter p;
        TDataModuleORV dm(p);
        const Status st = dm.open(dir.path);
        ASSERT_FALSE(st);
        EXPECT_EQ(st.code(), c.code) << st.message();
        for (const auto& text : c.inMessage)
            EXPECT_NE(st.message().find(text), std::string::npos) << st.message();
        EXPECT_FALSE(dm.isOpen());
        // Tables opened before the failing one must be closed again, so each is checked, not only
        // the spoiled one.
        for (const auto& s : orv::store::schema())
            EXPECT_FALSE(dm.table(s.id).isOpen()) << s.name;
        EXPECT_TRUE(p.shown.empty()); // failures are returned, never shown by the module
    }
}

// A value for every field that fills its width: texts of full width with
// characters beyond ASCII, numbers whole and fractional, a memo longer than
// the part kept in the record.
std::string textFor(const orv::paradox::FieldDef& f, std::size_t i)
{
    // Strings rather than chars, since an accented letter takes more than one byte in UTF-8. The
    // width is therefore counted in characters, not bytes.
    static const std::string alphabet[] = {"Á", "b", "Ç", "d", "é", "0", "1", "ã", "9", "-"};
    std::string s;
    const std::size_t n = f.type == FieldType::Memo ? 1000 : static_cast<std::size_t>(f.size);
    // Starting at offset i gives neighbouring fields different texts, so values swapped between
    // them would show. Memos also get a line break at k = 79, 159 and so on, twelve in 1000
    // characters.
    for (std::size_t k = 0; k < n; ++k)
        s += (f.type == FieldType::Memo && k % 80 == 79) ? "\n" : alphabet[(k + i) % 10];
    return s;
}

// Index 0 gives 0.25, 1 gives 1007, 2 gives 2.25 and 3 gives 3007. Quarters and whole numbers of
// this size are exact in a double, so the test can compare with EXPECT_EQ.
double numberFor(std::size_t i) { return i % 2 ? static_cast<double>(i * 1000 + 7) : i + 0.25; }

TEST(DataModule, EveryFieldOfEveryTableSurvivesCloseAndReopen)
{
    InstalledDir dir;
    ScriptedPrompter p;
    {
        // The block ends this module's life before the second one opens the same folder; a table
        // still held would be refused as locked.
        TDataModuleORV dm(p);
        ASSERT_TRUE(dm.open(dir.path));
        dm.setChecksOn(false); // storage only; the checks have their own test
        for (const auto& s : orv::store::schema()) {
            orv::paradox::Table& t = dm.table(s.id);
            ASSERT_TRUE(t.append()) << s.name;
            for (std::size_t i = 0; i < s.def.fields.size(); ++i) {
                const auto& f = s.def.fields[i];
                const Status st =
                    f.type == FieldType::Number ? t.setFloat(f.name, numberFor(i)) : t.setString(f.name, textFor(f, i));
                ASSERT_TRUE(st) << s.name << "." << f.name << ": " << st.message();
            }
            ASSERT_TRUE(t.post()) << s.name;
        }
    }
    TDataModuleORV dm(p);
    ASSERT_TRUE(dm.open(dir.path));
    for (const auto& s : orv::store::schema()) {
        orv::paradox::Table& t = dm.table(s.id);
        // Exactly one record was posted per table, and the reads below rely on a newly opened
        // table standing on it.
        ASSERT_EQ(t.recordCount(), 1) << s.name;
        for (std::size_t i = 0; i < s.def.fields.size(); ++i) {
            const auto& f = s.def.fields[i];
            if (f.type == FieldType::Number)
                EXPECT_EQ(t.asFloat(f.name), numberFor(i)) << s.name << "." << f.name;
            else
                EXPECT_EQ(t.asString(f.name), textFor(f, i)) << s.name << "." << f.name;
        }
    }
    EXPECT_TRUE(p.shown.empty());
}

TEST(DataModule, APostedRecordIsOnDiskAtOnce)
{
    InstalledDir dir;
    ScriptedPrompter p;
    TDataModuleORV dm(p);
    ASSERT_TRUE(dm.open(dir.path));
    ASSERT_TRUE(dm.tblCad().append());
    ASSERT_TRUE(dm.tblCad().setString("NUMCAD", "0211000001"));
    ASSERT_TRUE(dm.tblCad().setString("V021", "HOSPITAL SÃO JOSÉ"));
    ASSERT_TRUE(dm.tblCad().post());
    ASSERT_TRUE(dm.tblOBS().append());
    ASSERT_TRUE(dm.tblOBS().setString("OBS", std::string(500, 'x')));
    ASSERT_TRUE(dm.tblOBS().post());

    // A copy taken while the module still holds the tables is what a crash
    // at this moment would leave behind.
    TempDir copy;
    // The tables are opened from the copy because the originals are still held by the module.
    // Nothing is closed or flushed beforehand, so the copy contains only what post() had already
    // written.
    for (const auto& e : fs::directory_iterator(dir.path))
        if (e.is_regular_file())
            fs::copy_file(e.path(), copy.file(e.path().filename().string()));
    orv::paradox::Table cad, obs;
    ASSERT_TRUE(cad.open(copy.path, "T_CAD.db"));
    EXPECT_EQ(cad.asString("NUMCAD"), "0211000001");
    EXPECT_EQ(cad.asString("V021"), "HOSPITAL SÃO JOSÉ");
    ASSERT_TRUE(obs.open(copy.path, "T_OBS.db"));
    EXPECT_EQ(obs.asString("OBS"), std::string(500, 'x'));
}

} // namespace
