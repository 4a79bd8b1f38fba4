// Tables of received archives decoded by position against the general
// engine path: the same answers for the engine's own files, and every file
// that is not exactly the engine's handed to the general path, which keeps
// all of its checks.
#include "archive/zip_reader.h"
#include "paradox/format.h"
#include "receive/fast_tables.h"
#include "receive/questionnaire.h"
#include "store/schema.h"
#include "testing/received_archives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using orv::archive::readDirectory;
using orv::check::Answers;
using Files = std::map<std::string, std::string>;

Files questionnaire(const std::string& tipo, int variant)
{
    paradox_test::TempDir tmp;
    orv::test::Answers a = orv::test::identified(tipo, "021100000" + std::to_string(variant));
    a["V021"] = variant % 2 ? "Clínica São João Ãé" : "Hospital";
    a["V031"] = "1";
    for (const char* f : {"V0501", "V0502", "V0801", "V1201", "V1401", "V1701", "V2101"})
        a[f] = std::to_string(3 * variant + 1) + (variant % 2 ? ".25" : "");
    a["V1001"] = "T";
    a["V0801"] = variant % 2 ? "-2.5" : "-7"; // negatives too, encoded apart from positives
    a["V1201"] = "0";
    // Long enough to live in the memo file, not in the record's leader.
    a["T_OBS.OBS"] = std::string(300, 'o') + " observação " + std::to_string(variant);
    orv::test::writeQuestionnaire(tmp.file("q"), a);
    return orv::test::tableFiles(tmp.file("q"));
}

struct Read {
    std::string refused;
    Answers answers;
    std::vector<bool> byPosition;      // per table
    std::vector<std::string> inflated; // the entries that had to be inflated
};

Read readBoth(const std::string& zip, bool general)
{
    Read r;
    auto dir = readDirectory(zip, 0, zip.size());
    EXPECT_TRUE(dir.ok) << dir.reason;
    for (const auto& t : orv::store::schema()) {
        bool empty = false, fast = false;
        r.refused = general ? orv::receive::readTableGeneral(t, zip, dir.archive, r.answers, empty)
                            : orv::receive::readTable(t, zip, dir.archive, r.answers, empty, &fast);
        r.byPosition.push_back(fast);
        if (!r.refused.empty())
            break;
    }
    for (const auto& e : dir.archive.entries)
        if (e.inflated)
            r.inflated.push_back(e.name);
    return r;
}

TEST(FastTables, GiveTheGeneralPathsAnswersAndTakeThePositionalPathForTheEnginesOwnFiles)
{
    for (const char* tipo : {"H", "D", "S"})
        for (int variant = 0; variant < 2; ++variant) {
            const std::string zip = orv::test::zipFiles(questionnaire(tipo, variant));
            const Read fast = readBoth(zip, false), general = readBoth(zip, true);
            ASSERT_EQ(fast.refused, "") << tipo << variant;
            ASSERT_EQ(general.refused, "") << tipo << variant;
            for (const auto& t : orv::store::schema()) {
                EXPECT_TRUE(fast.byPosition[static_cast<std::size_t>(t.id)]) << tipo << variant << " " << t.name;
                for (int c = 0; c < Answers::columns(t.id); ++c)
                    EXPECT_EQ(fast.answers.at(t.id, c), general.answers.at(t.id, c))
                        << tipo << variant << " " << t.name << "." << t.def.fields[c].name;
            }
            // The indexes are known good by their stored CRC-32 alone.
            for (const std::string& name : fast.inflated)
                EXPECT_TRUE(name.ends_with(".DB") || name.ends_with(".MB")) << tipo << variant << " " << name;
            EXPECT_EQ(fast.answers.textIn("T_CAD", "V021"), variant % 2 ? "Clínica São João Ãé" : "Hospital");
            EXPECT_EQ(fast.answers.textIn("T_0511", "V0501"), variant % 2 ? "4.25" : "1");
            EXPECT_EQ(fast.answers.text("V0801"), variant % 2 ? "-2.5" : "-7");
            EXPECT_EQ(fast.answers.text("V1201"), "0");
            EXPECT_EQ(fast.answers.textIn("T_OBS", "OBS").size(), 300 + std::strlen(" observação 0"));
        }
}

// Sets a Number field's 8 bytes in the one record of a data file.
void setNumberBits(std::string& db, const std::string& field, const char* bits8)
{
    orv::paradox::fmt::Header h;
    ASSERT_FALSE(orv::paradox::fmt::parseHeader(db, h));
    std::size_t at = h.headerSize + orv::paradox::fmt::kBlockHeader;
    for (const auto& f : h.fields) {
        if (f.name == field) {
            std::memcpy(db.data() + at, bits8, 8);
            return;
        }
        at += f.size;
    }
    FAIL() << field;
}

struct Damage {
    const char* what;
    std::function<void(Files&)> edit;
    std::string said; // a part of the refusal
};

TEST(FastTables, HandFilesThatAreNotTheEnginesToTheGeneralPathWhichRefusesDamage)
{
    const Files good = questionnaire("H", 1);
    // clang-format off
    const std::vector<Damage> cases = {
        {"junk secondary index", [](Files& f) { f["T_CAD.XG0"] = std::string(4096, 'j'); }, "T_CAD.XG0"},
        {"junk second-level index", [](Files& f) { f["T_CAD.YG0"] = std::string(2048, '\x7f'); }, "T_CAD.YG0"},
        {"primary index of another key", [](Files& f) {
             std::string& px = f["T_0104.PX"];
             px[px.rfind("0211000001") + 9] = '7';
         }, "T_0104.PX"},
        {"primary index cut", [](Files& f) { f["T_1213.PX"].resize(100); }, "T_1213.PX"},
        {"memo file zeroed", [](Files& f) { f["T_OBS.MB"] = std::string(f["T_OBS.MB"].size(), '\0'); }, "T_OBS.MB"},
        {"a number that is no number", [](Files& f) { setNumberBits(f["T_0511.DB"], "V0501", "\xff\xf0\0\0\0\0\0\0"); },
         "V0501"},
        {"data file cut in its record", [](Files& f) { f["T_0104.DB"].resize(f["T_0104.DB"].size() - 2000); },
         "T_0104.DB"},
    };
    // clang-format on
    for (const Damage& c : cases) {
        Files files = good;
        c.edit(files);
        const std::string zip = orv::test::zipFiles(files);
        auto dir = readDirectory(zip, 0, zip.size());
        ASSERT_TRUE(dir.ok) << c.what;
        Answers answers;
        const std::string refused = orv::receive::loadQuestionnaire(zip, dir.archive, answers);
        EXPECT_NE(refused.find(c.said), std::string::npos) << c.what << ": " << refused;
        EXPECT_EQ(refused.find("não foi encontrado"), std::string::npos) << c.what << ": " << refused;
        // The general path alone says the same.
        const Read general = readBoth(zip, true);
        EXPECT_EQ(general.refused, refused) << c.what;
    }
}

TEST(FastTables, ReadAnotherWritersHeaderThroughTheGeneralPath)
{
    Files files = questionnaire("D", 0);
    // A byte of the header that our engine never sets differently, and
    // that the general reading does not look at: the file is then not the
    // engine's own, and is read the general way with the same answers.
    std::string& db = files["T_1720.DB"];
    orv::paradox::fmt::Header h;
    ASSERT_FALSE(orv::paradox::fmt::parseHeader(db, h));
    db[h.headerSize - 1] = static_cast<char>(db[h.headerSize - 1] ^ 0x55);
    const std::string zip = orv::test::zipFiles(files);
    const Read fast = readBoth(zip, false), general = readBoth(zip, true);
    ASSERT_EQ(general.refused, "");
    ASSERT_EQ(fast.refused, "");
    EXPECT_FALSE(fast.byPosition[static_cast<std::size_t>(orv::store::TableId::T1720)]);
    EXPECT_TRUE(fast.byPosition[static_cast<std::size_t>(orv::store::TableId::T0104)]);
    for (int c = 0; c < Answers::columns(orv::store::TableId::T1720); ++c)
        EXPECT_EQ(fast.answers.at(orv::store::TableId::T1720, c), general.answers.at(orv::store::TableId::T1720, c));
}

} // namespace
