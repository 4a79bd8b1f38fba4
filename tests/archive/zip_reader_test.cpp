#include "archive/zip_reader.h"
#include "testing/temp_dir.h"
#include "testing/zip_builder.h"

#include <gtest/gtest.h>

#include <filesystem>

using orv::archive::Limits;
using orv::archive::readArchive;
using orv::archive::readArchiveFile;
using orv::archive::ReadOptions;
using zip_test::ZipBuilder;
using zip_test::ZipEntry;

namespace {

std::string twoEntries()
{
    return ZipBuilder()
        .add("T_CAD.DB", std::string(3000, 'a') + "fim")
        .add(ZipEntry{"T_OBS.MB", "texto guardado", false})
        .bytes();
}

} // namespace

TEST(ZipReader, GivesEveryEntryInflatedAndFindsNamesWithoutRegardToCase)
{
    const auto r = readArchive(twoEntries());
    ASSERT_TRUE(r.ok) << r.reason;
    ASSERT_EQ(r.archive.entries.size(), 2u);
    EXPECT_EQ(r.archive.entries[0].name, "T_CAD.DB");
    EXPECT_EQ(r.archive.entries[0].bytes, std::string(3000, 'a') + "fim");
    EXPECT_TRUE(r.archive.entries[0].inflated);
    const auto* obs = r.archive.find("t_obs.mb");
    ASSERT_NE(obs, nullptr);
    EXPECT_EQ(obs->bytes, "texto guardado");
    EXPECT_EQ(r.archive.find("T_CAD.PX"), nullptr);
}

TEST(ZipReader, InflatesOnlyTheChosenEntries)
{
    ReadOptions options;
    options.inflate = [](std::string_view name) { return name == "T_OBS.MB"; };
    // The CRC of the entry left out is wrong: it is never read, so never checked.
    const std::string bytes =
        ZipBuilder().add(ZipEntry{"T_CAD.DB", "abc", true, 0xdeadbeef}).add("T_OBS.MB", "obs").bytes();
    const auto r = readArchive(bytes, options);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_FALSE(r.archive.find("T_CAD.DB")->inflated);
    EXPECT_TRUE(r.archive.find("T_CAD.DB")->bytes.empty());
    EXPECT_EQ(r.archive.find("T_OBS.MB")->bytes, "obs");
}

TEST(ZipReader, ReadsAFileIntoMemoryAndWritesNothingBesideIt)
{
    paradox_test::TempDir dir;
    paradox_test::writeBytes(dir.file("HOSP.ZIP"), twoEntries());
    const auto r = readArchiveFile(dir.file("HOSP.ZIP"));
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.archive.entries.size(), 2u);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dir.path))
        ++files;
    EXPECT_EQ(files, 1u);

    const auto missing = readArchiveFile(dir.file("NADA.ZIP"));
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.reason.find("não foi possível abrir"), std::string::npos) << missing.reason;
}

struct Refusal {
    const char* label;
    std::string bytes;
    Limits limits;
    std::string reason; // a part of the expected reason
};

TEST(ZipReader, RefusesUnsafeOrDamagedArchivesWithAReasonNamingTheEntry)
{
    const std::string good = twoEntries();
    const Limits small{64, 1000, 2500};
    ZipBuilder sixtyFive;
    for (int i = 0; i < 65; ++i)
        sixtyFive.add("F" + std::to_string(i), "x");
    const std::string seventeenMiB(17u << 20, '\0');

    // clang-format off
    const std::vector<Refusal> cases = {
        {"not a zip", "isto não é um zip, só texto", {}, "não é um arquivo ZIP"},
        {"empty", "", {}, "não é um arquivo ZIP"},
        {"truncated", good.substr(0, good.size() / 2), {}, "ZIP"},
        {"end record cut", good.substr(0, good.size() - 4), {}, "ZIP"},
        {"parent folder", ZipBuilder().add("../T_CAD.DB", "x").bytes(), {}, "entrada \"../T_CAD.DB\": só nomes simples"},
        {"absolute path", ZipBuilder().add("/etc/passwd", "x").bytes(), {}, "entrada \"/etc/passwd\""},
        {"inside a folder", ZipBuilder().add("dados/T_CAD.DB", "x").bytes(), {}, "entrada \"dados/T_CAD.DB\""},
        {"backslash folder", ZipBuilder().add("..\\T_CAD.DB", "x").bytes(), {}, "só nomes simples"},
        {"drive letter", ZipBuilder().add("C:T_CAD.DB", "x").bytes(), {}, "entrada \"C:T_CAD.DB\""},
        {"duplicate in another case", ZipBuilder().add("T_CAD.DB", "x").add("t_cad.db", "y").bytes(), {},
         "entrada \"t_cad.db\" repetida"},
        {"too many entries", sixtyFive.bytes(), {}, "65 entradas; o máximo aceito é 64"},
        {"entry over the default limit", ZipBuilder().add("T_1213.DB", seventeenMiB).bytes(), {},
         "entrada \"T_1213.DB\" passa de 16 MiB descompactada"},
        {"entry over the limit, header lying", ZipBuilder().add(ZipEntry{"T_0511.DB", std::string(5000, 'z'), true,
         std::nullopt, 10}).bytes(), small, "entrada \"T_0511.DB\" passa de 1000 bytes"},
        {"all entries over the total", ZipBuilder().add("A", std::string(900, 'a')).add("B", std::string(900, 'b'))
         .add("C", std::string(900, 'c')).bytes(), small, "o conteúdo descompactado passa de 2500 bytes (na entrada \"C\")"},
        {"wrong crc", ZipBuilder().add(ZipEntry{"T_CAD.PX", "dados", true, 1234}).bytes(), {},
         "entrada \"T_CAD.PX\" com CRC errado"},
        {"wrong crc, stored", ZipBuilder().add(ZipEntry{"T_CAD.PX", "dados", false, 1234}).bytes(), {},
         "T_CAD.PX"},
        {"claims more than it holds", ZipBuilder().add(ZipEntry{"T_OBS.MB", "curto", true, std::nullopt, 500})
         .bytes(), {}, "T_OBS.MB"},
    };
    // clang-format on
    for (const auto& c : cases) {
        ReadOptions options;
        options.limits = c.limits;
        const auto r = readArchive(c.bytes, options);
        EXPECT_FALSE(r.ok) << c.label;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.label << ": " << r.reason;
    }
}

TEST(ZipReader, AcceptsAnEntryExactlyAtTheLimits)
{
    ReadOptions options;
    options.limits = Limits{2, 1000, 2000};
    const auto r = readArchive(
        ZipBuilder().add("A", std::string(1000, 'a')).add(ZipEntry{"B", std::string(1000, 'b'), false}).bytes(),
        options);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.archive.find("B")->bytes.size(), 1000u);
}

TEST(ZipReader, TellsBareNamesFromPaths)
{
    for (const char* ok : {"T_CAD.DB", "t_1213a.db", "T_CAD.XG0", "a.b.c"})
        EXPECT_TRUE(orv::archive::isBareName(ok)) << ok;
    for (const char* bad : {"", ".", "..", "a/b", "/a", "a\\b", "C:x", "x..y", "a\nb"})
        EXPECT_FALSE(orv::archive::isBareName(bad)) << bad;
}
