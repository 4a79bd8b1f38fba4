// The data module over a questionnaire held in memory (a received archive's
// entries): the ten tables open read only with the values on disk, and a
// missing or damaged file is refused by name, without installer advice.
#include "paradox/memory_folder.h"
#include "store/data_module.h"
#include "store/quiet_prompter.h"
#include "testing/store_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

using orv::test::InstalledDir;
using orv::test::readBytes;

// Writes the test data through a real installation on disk: one record in each of the schema's
// tables, then the bytes of the folder's regular files keyed by bare file name, which is how the
// tests later hand them to a memory folder.
std::map<std::string, std::string> filledQuestionnaire(const InstalledDir& dir)
{
    orv::store::QuietPrompter quiet;
    orv::store::TDataModuleORV dm(quiet);
    EXPECT_TRUE(dm.open(dir.path));
    for (const auto& s : orv::store::schema()) {
        orv::paradox::Table& t = dm.table(s.id);
        EXPECT_TRUE(t.append());
        EXPECT_TRUE(t.setString("NUMCAD", "0211000001"));
        EXPECT_TRUE(t.post()) << s.name;
    }
    // At over 7000 characters the text far exceeds the memo field's declared size of 240, so it
    // cannot fit in the record and reading it back also exercises T_OBS.MB.
    EXPECT_TRUE(dm.tblOBS().edit());
    EXPECT_TRUE(dm.tblOBS().setString("OBS", "observação " + std::string(7000, 'o')));
    EXPECT_TRUE(dm.tblOBS().post());
    // The module lets go of its tables before the files are read as plain bytes.
    dm.close();
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        if (e.is_regular_file())
            files[e.path().filename().string()] = readBytes(e.path().string());
    return files;
}

} // namespace

TEST(MemoryModule, TheTenTablesOpenReadOnlyFromMemory)
{
    InstalledDir dir;
    const auto files = filledQuestionnaire(dir);
    orv::paradox::MemoryFolder folder("HOSP.ZIP");
    for (const auto& [name, bytes] : files)
        folder.add(name, bytes);
    orv::store::QuietPrompter quiet;
    orv::store::TDataModuleORV dm(quiet);
    const auto st = dm.open(folder);
    ASSERT_TRUE(st) << st.message();
    for (const auto& s : orv::store::schema())
        EXPECT_EQ(dm.table(s.id).asString("NUMCAD"), "0211000001") << s.name;
    EXPECT_EQ(dm.tblOBS().asString("OBS"), "observação " + std::string(7000, 'o'));
    // Reading works, but the first step of a change, edit(), is already refused.
    EXPECT_EQ(dm.tblCad().edit().code(), orv::paradox::Status::Code::ReadOnly);
}

TEST(MemoryModule, AMissingOrDamagedFileIsRefusedByName)
{
    InstalledDir dir;
    const auto files = filledQuestionnaire(dir);
    // With drop true the file is left out of the folder; with drop false it is present under its
    // right name but holds junk.
    const struct {
        const char* name;
        const char* file;
        bool drop;
    } cases[] = {{"a table missing", "T_1416.DB", true},
                 {"an index missing", "T_0104.PX", true},
                 {"a memo file damaged", "T_OBS.MB", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        orv::paradox::MemoryFolder folder("HOSP.ZIP");
        const std::string junk(8192, 'z');
        for (const auto& [name, bytes] : files) {
            if (name == c.file && c.drop)
                continue;
            folder.add(name, name == c.file ? std::string_view(junk) : std::string_view(bytes));
        }
        orv::store::QuietPrompter quiet;
        orv::store::TDataModuleORV dm(quiet);
        const auto st = dm.open(folder);
        EXPECT_FALSE(st);
        // The message has to carry the file's name and not the phrase that sends a user to the
        // installer, since these files came from no installation.
        EXPECT_NE(st.message().find(c.file), std::string::npos) << st.message();
        EXPECT_EQ(st.message().find("orv instala"), std::string::npos) << st.message();
        // One bad file among good ones leaves the whole module closed, not partly open.
        EXPECT_FALSE(dm.isOpen());
    }
}
