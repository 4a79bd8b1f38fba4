// `orv verifica` on a sound archive and on crafted bad ones: each is told
// apart by its exit status and names what is wrong, nothing is written, and
// its verdict on every archive is that of `orv lote`.
#include "submit/archive.h"
#include "testing/cli_run.h"
#include "testing/tables_fixture.h"
#include "testing/temp_dir.h"
#include "testing/zip_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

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
    // The tables were read in memory: nothing was written anywhere.
    EXPECT_TRUE(fs::is_empty(scratch.path));
}

struct Case {
    std::string what;
    std::function<std::string()> make;
    std::string said; // a piece of what is printed
};

// The index of a table file in the archive's own order.
std::size_t at(const std::string& name)
{
    const auto& files = orv::submit::archiveFiles();
    return static_cast<std::size_t>(std::find(files.begin(), files.end(), name) - files.begin());
}

std::vector<Case> damagedCases(Received& r)
{
    return {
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
         "falta a entrada \"T_OBS.MB\""},
        {"a damaged table inside",
         [&] { return r.craft("table.zip", [](auto& e) { e[9].data = std::string(2048, 'x'); }); },
         orv::submit::archiveFiles()[9]},
        {"a damaged primary index",
         [&] { return r.craft("px.zip", [](auto& e) { e[at("T_CAD.PX")].data = std::string(2048, 'p'); }); },
         "T_CAD.PX"},
        {"a junk secondary index",
         [&] { return r.craft("xg0.zip", [](auto& e) { e[at("T_CAD.XG0")].data = "lixo"; }); }, "T_CAD.XG0"},
        {"the same name twice", [&] { return r.craft("twice.zip", [](auto& e) { e.push_back(e[at("T_0104.DB")]); }); },
         "entrada \"T_0104.DB\" repetida"},
    };
}

TEST(Verifica, DamagedOrIncompleteArchivesSayWhatIsWrong)
{
    Received r;
    for (const Case& c : damagedCases(r)) {
        const std::string path = c.make();
        const auto o = orvRun({"verifica", path});
        EXPECT_EQ(o.status, 1) << c.what << ": " << o.out << o.err;
        EXPECT_NE(o.out.find(c.said), std::string::npos) << c.what << ": " << o.out;
        EXPECT_EQ(o.out.find("não foi encontrado"), std::string::npos) << c.what << ": " << o.out;
    }
    // The zip-slip entry was never written beside the archive or above it.
    EXPECT_FALSE(fs::exists(r.tmp.file("T_CAD.DB")));
    EXPECT_FALSE(fs::exists(fs::path(r.tmp.path).parent_path() / "T_CAD.DB"));
}

// Every archive gets from `verifica` the verdict that `lote` gives it.
TEST(Verifica, AgreesWithLoteOnEveryArchive)
{
    Received r;
    const std::string in = r.tmp.file("recebidos");
    fs::create_directories(in);
    std::vector<std::string> paths = {r.sound};
    for (const Case& c : damagedCases(r))
        paths.push_back(c.make());
    for (std::size_t i = 0; i < paths.size(); ++i)
        fs::copy_file(paths[i], in + "/DIAG_" + std::to_string(i) + ".zip");
    const std::string out = r.tmp.file("saida");
    const auto lote = orvRun({"lote", "-j", "2", "--csv", out, in});
    ASSERT_NE(lote.status, 2) << lote.err;
    const std::string resumo = readBytes(out + "/resumo.csv");
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string name = in + "/DIAG_" + std::to_string(i) + ".zip";
        const auto v = orvRun({"verifica", name});
        const auto line = resumo.find(name);
        ASSERT_NE(line, std::string::npos) << name;
        const bool refused = resumo.find(",recusado,", line) < resumo.find('\n', line);
        EXPECT_EQ(v.status, refused ? 1 : 0) << name << ": " << v.out;
    }
}

TEST(Verifica, WhatIsNotAnArchiveExitsTwo)
{
    TempDir tmp;
    writeBytes(tmp.file("texto.zip"), "isto não é um zip");
    // A FIFO without a writer: opening it must not wait for one.
    ASSERT_EQ(::mkfifo(tmp.file("fifo.zip").c_str(), 0600), 0);
    fs::create_directories(tmp.file("pasta.zip"));
    for (const std::string& path :
         {tmp.file("texto.zip"), tmp.file("nao-existe.zip"), tmp.file("fifo.zip"), tmp.file("pasta.zip")}) {
        const auto o = orvRun({"verifica", path});
        EXPECT_EQ(o.status, 2) << path;
        EXPECT_FALSE(o.err.empty());
    }
}

} // namespace
