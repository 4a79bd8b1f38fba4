// `orv verifica` on a sound archive and on crafted bad ones: each is told
// apart by its exit status and names what is wrong, and nothing is left
// outside the command's own temporary folder.
#include "submit/archive.h"
#include "testing/cli_run.h"
#include "testing/tables_fixture.h"
#include "testing/temp_dir.h"
#include "testing/zip_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using orv::test::orvRun;
using paradox_test::readBytes;
using paradox_test::TempDir;
using paradox_test::writeBytes;

struct Received {
    TempDir tmp;
    std::string data = tmp.file("dados");
    std::string sound; // a sound archive written by the program
    Received()
    {
        fs::create_directories(data);
        fs::create_directories(tmp.file("envio"));
        EXPECT_TRUE(orv::check::testing::makeDataFolder(
            data, {{"TIPO_FORM", "D"}, {"NUMCAD", "0211000001"}, {"V028", "11222333000181"}, {"V021", "Clínica"}}));
        const auto r = orv::submit::writeArchive(data, tmp.file("envio"), "DIAG.ZIP");
        EXPECT_TRUE(r.ok) << r.error;
        sound = r.path;
    }
    // An archive of the data folder's files as given, renamed or replaced.
    std::string craft(const std::string& name, std::function<void(std::vector<zip_test::ZipEntry>&)> change)
    {
        std::vector<zip_test::ZipEntry> entries;
        for (const std::string& f : orv::submit::archiveFiles())
            entries.emplace_back(f, readBytes(data + "/" + f));
        change(entries);
        zip_test::ZipBuilder b;
        for (const auto& e : entries)
            b.add(e);
        const std::string path = tmp.file(name);
        writeBytes(path, b.bytes());
        return path;
    }
};

TEST(Verifica, ASoundArchiveShowsItsIdentification)
{
    Received r;
    TempDir scratch;
    ::setenv("TMPDIR", scratch.path.c_str(), 1);
    const auto o = orvRun({"verifica", r.sound});
    ::unsetenv("TMPDIR");
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    for (const char* line : {"NUMCAD: 0211000001\n", "V028: 11222333000181\n", "TIPO_FORM: D\n", "V021: Clínica\n"})
        EXPECT_NE(o.out.find(line), std::string::npos) << o.out;
    // The tables were opened in a folder of its own, removed afterwards.
    EXPECT_TRUE(fs::is_empty(scratch.path));
}

TEST(Verifica, DamagedOrIncompleteArchivesSayWhatIsWrong)
{
    Received r;
    struct Case {
        std::string what;
        std::function<std::string()> make;
        std::string said; // a piece of what is printed
    };
    const std::vector<Case> cases = {
        {"a zip-slip name", [&] { return r.craft("slip.zip", [](auto& e) { e[9].name = "../T_CAD.DB"; }); },
         "../T_CAD.DB"},
        {"an absolute name", [&] { return r.craft("abs.zip", [](auto& e) { e[0].name = "/tmp/T_0104.DB"; }); },
         "/tmp/T_0104.DB"},
        {"a truncated file",
         [&] {
             const std::string b = readBytes(r.sound);
             writeBytes(r.tmp.file("cut.zip"), b.substr(0, b.size() / 2));
             return r.tmp.file("cut.zip");
         },
         "danificado"},
        {"a bomb", [&] { return r.craft("bomb.zip", [](auto& e) { e[10].data = std::string(17u << 20, '\0'); }); },
         "T_OBS.DB"},
        {"a bad CRC", [&] { return r.craft("crc.zip", [](auto& e) { e[3].crc = 12345u; }); }, "CRC"},
        {"a missing entry", [&] { return r.craft("missing.zip", [](auto& e) { e.erase(e.begin() + 11); }); },
         "T_OBS.MB: ausente"},
        {"a damaged table inside",
         [&] { return r.craft("table.zip", [](auto& e) { e[9].data = std::string(2048, 'x'); }); }, "T_CAD: "},
    };
    for (const Case& c : cases) {
        const std::string path = c.make();
        const auto o = orvRun({"verifica", path});
        EXPECT_EQ(o.status, 1) << c.what << ": " << o.out << o.err;
        EXPECT_NE(o.out.find(c.said), std::string::npos) << c.what << ": " << o.out;
    }
    // The zip-slip entry was never written beside the archive or above it.
    EXPECT_FALSE(fs::exists(r.tmp.file("T_CAD.DB")));
    EXPECT_FALSE(fs::exists(fs::path(r.tmp.path).parent_path() / "T_CAD.DB"));
}

TEST(Verifica, WhatIsNotAnArchiveExitsTwo)
{
    TempDir tmp;
    writeBytes(tmp.file("texto.zip"), "isto não é um zip");
    for (const std::string& path : {tmp.file("texto.zip"), tmp.file("nao-existe.zip")}) {
        const auto o = orvRun({"verifica", path});
        EXPECT_EQ(o.status, 2) << path;
        EXPECT_FALSE(o.err.empty());
    }
}

} // namespace
