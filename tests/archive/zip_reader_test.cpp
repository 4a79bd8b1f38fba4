/*
 * Exercises the archive reader on archives built in memory, checking contents, name lookup,
 * selective inflation, limits and the wording of refusals. ZipBuilder makes the bytes, which go
 * straight to readArchive() or readDirectory(), or through a temporary folder to
 * readArchiveFile(). Damaged archives come from cutting a good one short, from false header values
 * given to ZipEntry, or from patching header bytes with compressedSizeOff(). Refusals are matched
 * on a part of their reason, so the tests fix the cause and the entry named rather than the whole
 * sentence.
 */
#include "archive/zip_reader.h"
#include "testing/temp_dir.h"
#include "testing/zip_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using orv::archive::Limits;
using orv::archive::readArchive;
using orv::archive::readArchiveFile;
using orv::archive::ReadOptions;
using zip_test::ZipBuilder;
using zip_test::ZipEntry;

namespace {

// The second entry is stored rather than deflated, so both forms of data are read. The first is
// 3003 bytes long and ends in different letters, which shows whether its last bytes came through.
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
    // Fatal, because the lines below index the entries directly.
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
    // The chooser decides by name. An entry it turns down stays in the list, with inflated false
    // and no bytes.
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
    // The archive itself is the one file expected; anything extracted or left over beside it would
    // raise the count.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dir.path))
        ++files;
    EXPECT_EQ(files, 1u);

    const auto missing = readArchiveFile(dir.file("NADA.ZIP"));
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.reason.find("não foi possível abrir"), std::string::npos) << missing.reason;
}

// One archive that must be refused, with the limits it is read under. An empty {} in the table
// leaves the limits at their defaults.
struct Refusal {
    const char* label;
    std::string bytes;
    Limits limits;
    std::string reason; // a part of the expected reason
};

TEST(ZipReader, RefusesUnsafeOrDamagedArchivesWithAReasonNamingTheEntry)
{
    // The table cuts this archive in half and also takes four bytes off its end; either way the
    // end record is no longer whole.
    const std::string good = twoEntries();
    // The values are the number of entries, the bytes of one entry and the bytes of all together.
    // Three entries of 900 bytes each pass the second limit, but 900 + 900 + 900 = 2700 exceeds
    // the third, so the refusal names C.
    const Limits small{64, 1000, 2500};
    // The names F0 to F64 are all different, so the count is what is refused and not a duplicate.
    ZipBuilder sixtyFive;
    for (int i = 0; i < 65; ++i)
        sixtyFive.add("F" + std::to_string(i), "x");
    // 17u << 20 is 17,825,792 bytes, one MiB over the default limit for an entry.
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
        // A stream a few bytes longer than its header claims, well within
        // the limits or just past them.
        {"holds a little more than it claims", ZipBuilder().add(ZipEntry{"T_OBS.MB", std::string(600, 'm'), true,
         std::nullopt, 590}).bytes(), {}, "entrada \"T_OBS.MB\" com tamanho diferente do declarado"},
        {"at the limit by its claim, just past it by its stream", ZipBuilder().add(ZipEntry{"T_0511.DB",
         std::string(1010, 'z'), true, std::nullopt, 1000}).bytes(), small, "entrada \"T_0511.DB\" passa de 1000 bytes"},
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
    // All three limits are met exactly: two entries, 1000 bytes in each, 2000 in total. A
    // comparison that refused equality would fail here.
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
    // Two dots in a row are refused even inside a name, as in x..y, while the separate dots of
    // a.b.c pass. The colon and the line feed are refused although neither is a folder separator.
    for (const char* bad : {"", ".", "..", "a/b", "/a", "a\\b", "C:x", "x..y", "a\nb"})
        EXPECT_FALSE(orv::archive::isBareName(bad)) << bad;
}

namespace {

// ZIP numbers are stored low byte first whatever the machine: 0x01020304 becomes 04 03 02 01. The
// bytes are overwritten in place, so at + 3 must lie inside the string.
void put32At(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Reads from the highest byte down, shifting the result up each time. The cast to unsigned char
// keeps a byte above 0x7f from spreading its sign over the higher bits.
std::uint32_t get32At(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

// The archive with its first entry's compressed size changed by `delta` in
// both its local and its central header.
std::string compressedSizeOff(std::string zip, int delta)
{
    // Searching by signature relies on these four bytes not turning up earlier, in the entries'
    // data.
    const std::size_t central = zip.find("PK\x01\x02");
    // The compressed size stands at offset 20 of a central header and at offset 18 of a local one;
    // the first local header starts at byte 0.
    const std::uint32_t size = get32At(zip, central + 20);
    // Both copies get the same value, so the headers agree with each other and only the stream
    // disagrees. A delta of -1 wraps around in unsigned arithmetic to give size - 1.
    put32At(zip, central + 20, size + delta);
    put32At(zip, 18, size + delta);
    return zip;
}

} // namespace

TEST(ZipReader, NamesTheReasonForAnExactDuplicateAndForAStreamOfAnotherLength)
{
    const std::string twice = ZipBuilder().add("T_CAD.DB", "um").add("T_CAD.DB", "dois").bytes();
    const std::string data(5000, 'q');
    const std::string one = ZipBuilder().add("T_0104.DB", data).add("T_OBS.MB", "fim").bytes();
    struct Case {
        const char* label;
        std::string bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"exact duplicate", twice, "entrada \"T_CAD.DB\" repetida no arquivo"},
        {"stream longer than claimed", compressedSizeOff(one, -1), "entrada \"T_0104.DB\" não pôde ser descompactada"},
        {"stream shorter than claimed", compressedSizeOff(one, +1), "entrada \"T_0104.DB\" não pôde ser descompactada"},
    };
    for (const auto& c : cases) {
        const auto r = readArchive(c.bytes);
        EXPECT_FALSE(r.ok) << c.label;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.label << ": " << r.reason;
        // The specific reason must not come with the general word for an unreadable archive.
        EXPECT_EQ(r.reason.find("ilegível"), std::string::npos) << c.label << ": " << r.reason;
    }
    // The untouched archive reads: the fast inflation stopped at the stream's end.
    const auto r = readArchive(one);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.archive.find("T_0104.DB")->bytes, data);
}

TEST(ZipReader, ReadsTheDirectoryFromTheArchivesEndAndInflatesOnDemand)
{
    ZipBuilder b;
    b.add("GRANDE", std::string(200000, 'g'));
    // Entry i holds 100 + i copies of the letter i places after 'a', so both length and content
    // tell it apart: T_7.DB is 107 times 'h'.
    for (int i = 0; i < 20; ++i)
        b.add("T_" + std::to_string(i) + ".DB", std::string(100 + i, static_cast<char>('a' + i)));
    const std::string zip = b.bytes();
    // A central header takes 46 bytes plus the name, so 21 entries need at least 21 * 46 + 136 =
    // 1102 bytes, and the end record 22 more. A tail of 2000 bytes has room for that, one of 100
    // does not.
    const std::size_t from = zip.size() - 2000;
    auto dir = orv::archive::readDirectory(std::string_view(zip).substr(from), from, zip.size());
    ASSERT_TRUE(dir.ok) << dir.reason;
    ASSERT_EQ(dir.archive.entries.size(), 21u);
    for (const auto& e : dir.archive.entries)
        EXPECT_FALSE(e.inflated) << e.name;
    auto* e = dir.archive.find("t_7.db");
    ASSERT_NE(e, nullptr);
    // Inflation gets the whole archive, not the tail, because the data lies before the directory.
    // An empty string means success, and the result is written into the entry.
    EXPECT_EQ(orv::archive::inflateEntry(zip, dir.archive, *e), "");
    EXPECT_EQ(e->bytes, std::string(107, 'h'));
    // Only what was inflated counts towards the total, not the sizes the directory lists.
    EXPECT_EQ(dir.archive.inflatedTotal, 107u);

    // Too short a tail: where the directory starts is told instead.
    std::uint64_t needFrom = 0;
    const auto shortTail = orv::archive::readDirectory(std::string_view(zip).substr(zip.size() - 100), zip.size() - 100,
                                                       zip.size(), {}, &needFrom);
    EXPECT_FALSE(shortTail.ok);
    // The empty reason sets "read more, from needFrom" apart from a refusal.
    EXPECT_EQ(shortTail.reason, "");
    EXPECT_GT(needFrom, 200u);
    EXPECT_LT(needFrom, zip.size() - 100);
}

TEST(ZipReader, RefusesAFifoOrADeviceWithoutWaitingOnIt)
{
    paradox_test::TempDir dir;
    // A plain open of a FIFO for reading waits for a writer, and none comes here, so a reader that
    // did so would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(dir.file("HOSP.ZIP").c_str(), 0600), 0);
    std::vector<std::string> paths = {dir.file("HOSP.ZIP")};
    // Making a device node takes privileges, so this case joins only when the test runs as root.
    if (::geteuid() == 0) {
        // A node of our own, like the system's null device.
        ASSERT_EQ(::mknod(dir.file("DIAG.ZIP").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
        paths.push_back(dir.file("DIAG.ZIP"));
    }
    for (const auto& path : paths) {
        const auto r = readArchiveFile(path);
        EXPECT_FALSE(r.ok) << path;
        EXPECT_NE(r.reason.find("não é um arquivo comum"), std::string::npos) << path << ": " << r.reason;
    }
}
