// Tables no one here laid out: written by pxlib in several code pages,
// block sizes and sizes, keyed and not, with memo; a secondary index in the
// layout Paradox gives it. The engine reads them right, judges their indexes
// on their records and never rewrites a sound file; our own headers follow
// the same conventions byte for byte.
#include "paradox/format.h"
#include "paradox/memory_folder.h"
#include "paradox/table.h"
#include "testing/pxlib_writer.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

using namespace orv::paradox;
using paradox_test::PxField;
using paradox_test::readBytes;
using paradox_test::TempDir;
using paradox_test::writeBytes;
using paradox_test::writeWithPxlib;
using Code = Status::Code;
namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> snapshot(const std::string& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out[e.path().filename().string()] = readBytes(e.path().string());
    return out;
}

int le16(const std::string& b, size_t at)
{
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

MemoryFolder folderOf(const std::map<std::string, std::string>& files)
{
    MemoryFolder f("ENVIO.ZIP");
    for (const auto& [name, bytes] : files)
        f.add(name, bytes);
    return f;
}

struct Case {
    const char* name;
    int codePage;
    const char* utf8;  // the accented text as it must read
    const char* bytes; // the same in the code page
    int blockKb;
    int records;
    bool keyed;
    bool memo;
};

const Case kCases[] = {
    {"cp437_keyed_1k", 437, "ç é ü ñ á", "\x87 \x82 \x81 \xA4 \xA0", 1, 300, true, false},
    // Enough 1 KiB blocks for a primary index of two levels.
    {"cp437_keyed_1k_two_levels", 437, "ç é ü ñ á", "\x87 \x82 \x81 \xA4 \xA0", 1, 3000, true, false},
    {"cp850_memo_4k", 850, "ç é ü ñ á Ã", "\x87 \x82 \x81 \xA4 \xA0 \xC7", 4, 40, false, true},
    {"cp852_keyed_empty", 852, "č ř ž", "\x9F \xFD \xA7", 2, 0, true, false},
    {"cp865_keyed_memo_8k", 865, "ø å æ", "\x9B \x86 \x91", 8, 120, true, true},
    {"cp1250_16k", 1250, "č ř ž", "\xE8 \xF8 \x9E", 16, 1000, false, false},
    {"cp1252_keyed_32k", 1252, "ç é ü ñ á €", "\xE7 \xE9 \xFC \xF1 \xE1 \x80", 32, 3000, true, false},
};

std::string key(int r)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "K%05d", r);
    return buf;
}

std::string memoText(int r) { return "Observação longa " + std::to_string(r) + ": " + std::string(60 + r % 50, 'x'); }

// The table of a case, written by pxlib into `dir` as PXT.DB (+ .PX, .MB).
void writeCase(const TempDir& dir, const Case& c)
{
    std::vector<PxField> fields{{"CODIGO", pxfAlpha, 8}, {"NOME", pxfAlpha, 40}, {"VALOR", pxfNumber, 8}};
    if (c.memo)
        fields.push_back({"OBS", pxfMemoBLOb, 30});
    const std::string error = writeWithPxlib(
        dir.file("PXT.DB"), fields, c.records,
        [&](char* rec, int r, pxdoc_t* doc, const std::vector<int>& at) {
            PX_put_data_alpha(doc, rec + at[0], 8, const_cast<char*>(key(r).c_str()));
            const std::string name = "Registro " + std::to_string(r) + " " + c.bytes;
            PX_put_data_alpha(doc, rec + at[1], 40, const_cast<char*>(name.c_str()));
            if (r % 7 != 3)
                PX_put_data_double(doc, rec + at[2], 8, r * 1.5);
            if (c.memo) {
                // Memo bytes in the table's code page: ASCII but for "ç"/"ã"
                // ("ç" and "ã" are 0x87/0xC6 in 850, 0x87/0x?? elsewhere);
                // keep the memo ASCII where the page is not 850.
                std::string m = memoText(r);
                if (c.codePage == 850)
                    m = "Observa\x87\xC6o longa " + std::to_string(r) + ": " + std::string(60 + r % 50, 'x');
                else
                    m = "Observacao longa " + std::to_string(r) + ": " + std::string(60 + r % 50, 'x');
                PX_put_data_blob(doc, rec + at[3], 30, m.data(), static_cast<int>(m.size()));
            }
        },
        c.codePage, c.blockKb, c.keyed ? 1 : 0, c.memo ? dir.file("PXT.MB") : std::string());
    ASSERT_EQ(error, "");
}

std::vector<FieldDef> caseFields(const Case& c)
{
    std::vector<FieldDef> f{
        {"CODIGO", FieldType::Alpha, 8}, {"NOME", FieldType::Alpha, 40}, {"VALOR", FieldType::Number, 8}};
    if (c.memo)
        f.push_back({"OBS", FieldType::Memo, 20});
    return f;
}

void expectRecords(Table& t, const Case& c)
{
    ASSERT_EQ(t.recordCount(), c.records);
    // pxlib writes the code page into the header with the first record.
    if (c.records > 0) {
        EXPECT_EQ(t.codePage(), c.codePage);
    }
    EXPECT_EQ(t.blockSize(), c.blockKb * 1024);
    EXPECT_EQ(t.primaryKeyFields(), c.keyed ? 1 : 0);
    std::vector<bool> seen(static_cast<size_t>(c.records), false);
    for (t.first(); !t.eof(); t.next()) {
        const std::string k = t.asString("CODIGO");
        ASSERT_EQ(k.size(), 6u) << k;
        const int r = std::stoi(k.substr(1));
        ASSERT_LT(r, c.records);
        seen[static_cast<size_t>(r)] = true;
        EXPECT_EQ(t.asString("NOME"), "Registro " + std::to_string(r) + " " + c.utf8);
        if (r % 7 == 3)
            EXPECT_TRUE(t.isNull("VALOR")) << r;
        else
            EXPECT_EQ(t.asFloat("VALOR"), r * 1.5) << r;
        if (c.memo) {
            const std::string want = (c.codePage == 850 ? "Observação longa " : "Observacao longa ") +
                                     std::to_string(r) + ": " + std::string(60 + r % 50, 'x');
            EXPECT_EQ(t.asString("OBS"), want) << r;
        }
    }
    for (int r = 0; r < c.records; ++r)
        EXPECT_TRUE(seen[static_cast<size_t>(r)]) << r;
}

} // namespace

class PxlibTable : public ::testing::TestWithParam<Case> {};

// Read right from memory and from a folder, in every way the program opens
// a table, and not one byte of the folder changes.
TEST_P(PxlibTable, ReadsRightAndOpeningChangesNoByte)
{
    const Case& c = GetParam();
    TempDir dir;
    writeCase(dir, c);
    if (HasFatalFailure())
        return;
    const auto before = snapshot(dir.path);
    ASSERT_EQ(before.count("PXT.PX"), c.keyed ? 1u : 0u);
    if (std::string(c.name).find("two_levels") != std::string::npos) {
        EXPECT_GE(before.at("PXT.PX")[0x20], 2); // the index's levels
    }
    {
        const MemoryFolder folder = folderOf(before);
        Table t;
        const Status s = t.open(folder, "PXT");
        ASSERT_TRUE(s) << s.message();
        expectRecords(t, c);
    }
    {
        Table t;
        const Status s = t.open(dir.path, "PXT.DB");
        ASSERT_TRUE(s) << s.message();
        expectRecords(t, c);
    }
    {
        TableDef def;
        def.name = "PXT";
        def.fields = caseFields(c);
        def.primaryKeyFields = c.keyed ? 1 : 0;
        Table t;
        const Status s = t.open(dir.path, "PXT", def);
        ASSERT_TRUE(s) << s.message();
        EXPECT_EQ(t.notice(), "");
        expectRecords(t, c);
    }
    EXPECT_EQ(snapshot(dir.path), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, PxlibTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A post writes the texts back in the table's own code page, keeps that code
// page in the header, and refuses a character the page cannot hold, naming
// the field; pxlib then reads the table right.
TEST(PxlibCodePage, WrittenBackInTheTablesOwnCodePage)
{
    TempDir dir;
    const Case c = kCases[0]; // 437, keyed
    writeCase(dir, Case{c.name, 437, c.utf8, c.bytes, 2, 3, true, false});
    Table t;
    ASSERT_TRUE(t.open(dir.path, "PXT"));
    ASSERT_TRUE(t.edit());
    const Status refused = t.setString("NOME", "preço em €");
    EXPECT_EQ(refused.code(), Code::InvalidValue);
    EXPECT_NE(refused.message().find("NOME"), std::string::npos) << refused.message();
    EXPECT_NE(refused.message().find("€"), std::string::npos) << refused.message();
    EXPECT_NE(refused.message().find("437"), std::string::npos) << refused.message();
    ASSERT_TRUE(t.setString("NOME", "Açúcar ñandu"));
    ASSERT_TRUE(t.post());
    t.close();

    const std::string db = readBytes(dir.file("PXT.DB"));
    EXPECT_EQ(le16(db, 0x6A), 437);
    EXPECT_NE(db.find("A\x87\xA3"
                      "car \xA4"
                      "andu"),
              std::string::npos);

    pxdoc_t* doc = PX_new();
    ASSERT_EQ(PX_open_file(doc, dir.file("PXT.DB").c_str()), 0);
    PX_set_targetencoding(doc, "UTF-8");
    EXPECT_EQ(doc->px_head->px_doscodepage, 437);
    std::vector<char> rec(static_cast<size_t>(PX_get_recordsize(doc)));
    bool found = false;
    for (int r = 0; r < PX_get_num_records(doc); ++r) {
        ASSERT_NE(PX_get_record(doc, r, rec.data()), nullptr);
        char* value = nullptr;
        if (PX_get_data_alpha(doc, rec.data() + 8, 40, &value) > 0 && value) {
            found = found || std::string(value) == "Açúcar ñandu";
            doc->free(doc, value);
        }
    }
    EXPECT_TRUE(found);
    PX_close(doc);
    PX_delete(doc);
}

namespace {

// A secondary index on NOME of the keyed case table, laid out as Paradox
// lays it: NOME, CODIGO, "Blk Num", key count 2; the .YG0 says 0.
void addRealSecondaryIndex(const TempDir& dir)
{
    const std::string db = readBytes(dir.file("PXT.DB"));
    fmt::Header h;
    ASSERT_FALSE(fmt::parseHeader(db, h));
    std::vector<std::string> raws;
    std::vector<int> blockOf;
    ASSERT_FALSE(fmt::readRecords(db, h, raws, &blockOf));
    std::vector<std::pair<std::string, int>> rows; // NOME+CODIGO, block
    for (size_t i = 0; i < raws.size(); ++i)
        rows.emplace_back(raws[i].substr(8, 40) + raws[i].substr(0, 8), blockOf[i]);
    std::sort(rows.begin(), rows.end());
    fmt::Header x;
    x.fileType = fmt::kIncSecondaryDataG;
    x.blockKb = 2;
    x.recordSize = 50;
    x.keyFields = 2;
    x.codePage = h.codePage;
    x.tableName = "PXT";
    x.fields = {{fmt::kAlpha, 40, "NOME"}, {fmt::kAlpha, 8, "CODIGO"}, {fmt::kShort, 2, "Blk Num"}};
    std::vector<std::string> xraws;
    for (const auto& [k, b] : rows) {
        std::string r = k;
        r.resize(50, '\0');
        fmt::encodeShort(static_cast<int16_t>(b), &r[48]);
        xraws.push_back(r);
    }
    std::vector<int> xBlockOf;
    writeBytes(dir.file("PXT.XG0"), fmt::buildTableFile(x, xraws, &xBlockOf));
    std::vector<std::string> firstKeys;
    std::vector<int> numbers, counts;
    for (size_t i = 0; i < xraws.size();) {
        size_t j = i;
        while (j < xraws.size() && xBlockOf[j] == xBlockOf[i])
            ++j;
        firstKeys.push_back(xraws[i].substr(0, 48));
        numbers.push_back(xBlockOf[i]);
        counts.push_back(static_cast<int>(j - i));
        i = j;
    }
    std::string yg =
        fmt::buildIndexFile(fmt::kSecondaryIndexG, 2, {{fmt::kAlpha, 40, "NOME"}, {fmt::kAlpha, 8, "CODIGO"}},
                            firstKeys, numbers, counts, h.codePage);
    ASSERT_EQ(le16(yg, 0x23), 0);
    writeBytes(dir.file("PXT.YG0"), yg);
}

TableDef pxtDef()
{
    TableDef def;
    def.name = "PXT";
    def.fields = caseFields(kCases[0]);
    def.primaryKeyFields = 1;
    return def;
}

} // namespace

// A real composite index (own fields, then the key, then "Blk Num") is read
// as an index on its own fields: sound, nothing rewritten. When the data
// truly changes, a post writes it again with the same definition.
TEST(PxlibSecondary, RealLayoutIsSoundAndKeepsItsDefinition)
{
    TempDir dir;
    writeCase(dir, Case{"s", 437, "ç", "\x87", 2, 200, true, false});
    addRealSecondaryIndex(dir);
    if (HasFatalFailure())
        return;
    const auto before = snapshot(dir.path);
    {
        Table t;
        const Status s = t.open(dir.path, "PXT", pxtDef());
        ASSERT_TRUE(s) << s.message();
        EXPECT_EQ(t.notice(), "");
    }
    EXPECT_EQ(snapshot(dir.path), before);
    {
        Table m;
        const MemoryFolder folder = folderOf(before);
        const Status s = m.open(folder, "PXT", pxtDef());
        EXPECT_TRUE(s) << s.message();
    }
    {
        Table t;
        ASSERT_TRUE(t.open(dir.path, "PXT", pxtDef()));
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.setString("CODIGO", "Z0001"));
        ASSERT_TRUE(t.setString("NOME", "Novo"));
        ASSERT_TRUE(t.post());
    }
    const std::string xg = readBytes(dir.file("PXT.XG0"));
    fmt::Header x;
    ASSERT_FALSE(fmt::parseHeader(xg, x));
    EXPECT_EQ(x.keyFields, 2);
    ASSERT_EQ(x.fields.size(), 3u);
    EXPECT_EQ(x.fields[0].name, "NOME");
    EXPECT_EQ(x.fields[1].name, "CODIGO");
    EXPECT_EQ(x.fields[2].name, "Blk Num");
    EXPECT_EQ(x.numRecords, 201u);
    EXPECT_EQ(le16(readBytes(dir.file("PXT.YG0")), 0x23), 0);
    EXPECT_EQ(le16(readBytes(dir.file("PXT.PX")), 0x23), 0);
    EXPECT_EQ(le16(readBytes(dir.file("PXT.DB")), 0x6A), 437);
}

// An index whose records disagree with the data: from a folder, the
// program's open writes that file again alone (the data file, the other
// index and the code page as they were); memory, read-only and foreign
// opens refuse it and change nothing.
TEST(PxlibSecondary, OnlyTheStaleFileIsRebuilt)
{
    TempDir dir;
    writeCase(dir, Case{"s", 437, "ç", "\x87", 2, 200, true, false});
    addRealSecondaryIndex(dir);
    if (HasFatalFailure())
        return;
    // The index of a table with one record fewer: stale.
    std::string xg = readBytes(dir.file("PXT.XG0"));
    {
        TempDir other;
        writeCase(other, Case{"s", 437, "ç", "\x87", 2, 199, true, false});
        addRealSecondaryIndex(other);
        xg = readBytes(other.file("PXT.XG0"));
    }
    writeBytes(dir.file("PXT.XG0"), xg);
    const auto before = snapshot(dir.path);
    {
        Table foreign;
        const Status s = foreign.open(dir.path, "PXT");
        EXPECT_EQ(s.code(), Code::Corrupt) << s.message();
        EXPECT_NE(s.message().find("PXT.XG0"), std::string::npos) << s.message();
        Table m;
        const MemoryFolder folder = folderOf(before);
        const Status ms = m.open(folder, "PXT", pxtDef());
        EXPECT_EQ(ms.code(), Code::Corrupt) << ms.message();
        EXPECT_NE(ms.message().find("PXT.XG0"), std::string::npos) << ms.message();
    }
    EXPECT_EQ(snapshot(dir.path), before);
    Table t;
    const Status s = t.open(dir.path, "PXT", pxtDef());
    ASSERT_TRUE(s) << s.message();
    EXPECT_NE(t.notice().find("PXT.XG0"), std::string::npos) << t.notice();
    const auto after = snapshot(dir.path);
    for (const char* same : {"PXT.DB", "PXT.PX"})
        EXPECT_EQ(after.at(same), before.at(same)) << same;
    EXPECT_NE(after.at("PXT.XG0"), before.at("PXT.XG0"));
    fmt::Header x;
    ASSERT_FALSE(fmt::parseHeader(after.at("PXT.XG0"), x));
    EXPECT_EQ(x.numRecords, 200u);
    EXPECT_EQ(x.keyFields, 2);
    EXPECT_EQ(x.codePage, 437);
    ASSERT_EQ(x.fields.size(), 3u);
    EXPECT_EQ(x.fields[0].name, "NOME");
    t.close();
    // Sound now: the next open changes nothing.
    const auto settled = snapshot(dir.path);
    Table again;
    ASSERT_TRUE(again.open(dir.path, "PXT", pxtDef()));
    EXPECT_EQ(again.notice(), "");
    EXPECT_EQ(snapshot(dir.path), settled);
}

// Our own headers, byte by byte: key counts where Paradox keeps them, the
// secondary index's fields (own, key, "Blk Num") with no name repeated, the
// code page; and files written with the old counts still open as sound.
TEST(OwnHeaders, FollowParadoxAndOldCountsStillRead)
{
    TempDir dir;
    TableDef def;
    def.name = "T_CAD";
    def.fields = {{"NUMCAD", FieldType::Alpha, 10}, {"V028", FieldType::Alpha, 14}, {"V012", FieldType::Alpha, 1}};
    def.primaryKeyFields = 1;
    def.secondaryIndex = {"V012", "V028"};
    ASSERT_TRUE(Table::create(dir.path, def));
    {
        Table t;
        ASSERT_TRUE(t.open(dir.path, "T_CAD", def));
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.setString("NUMCAD", "0211000001"));
        ASSERT_TRUE(t.setString("V028", "12345678000195"));
        ASSERT_TRUE(t.setString("V012", "1"));
        ASSERT_TRUE(t.post());
    }
    const std::string db = readBytes(dir.file("T_CAD.DB"));
    const std::string px = readBytes(dir.file("T_CAD.PX"));
    const std::string xg = readBytes(dir.file("T_CAD.XG0"));
    const std::string yg = readBytes(dir.file("T_CAD.YG0"));
    EXPECT_EQ(le16(db, 0x23), 1);
    EXPECT_EQ(le16(db, 0x6A), 1252);
    EXPECT_EQ(le16(px, 0x23), 0);
    EXPECT_EQ(le16(yg, 0x23), 0);
    EXPECT_EQ(le16(xg, 0x23), 3);
    EXPECT_EQ(le16(xg, 0x6A), 1252);
    fmt::Header x;
    ASSERT_FALSE(fmt::parseHeader(xg, x));
    std::vector<std::string> names;
    for (const auto& f : x.fields)
        names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"V012", "V028", "NUMCAD", "Blk Num"}));
    EXPECT_EQ(x.fields.back().type, fmt::kShort);
    EXPECT_EQ(x.fields.back().size, 2);

    // pxlib opens the index files without a complaint.
    for (const char* f : {"T_CAD.PX", "T_CAD.XG0", "T_CAD.YG0"}) {
        pxdoc_t* doc = PX_new();
        EXPECT_EQ(PX_open_file(doc, dir.file(f).c_str()), 0) << f;
        PX_close(doc);
        PX_delete(doc);
    }

    // Today's files carried the key count in the .PX and .YG0 and counted
    // only the index's own fields in the .XG0: read as sound, untouched.
    const std::string old[][2] = {{"T_CAD.PX", std::string("\x01\x00", 2)},
                                  {"T_CAD.YG0", std::string("\x03\x00", 2)},
                                  {"T_CAD.XG0", std::string("\x02\x00", 2)}};
    for (const auto& [file, count] : old) {
        std::string bytes = readBytes(dir.file(file));
        bytes.replace(0x23, 2, count);
        writeBytes(dir.file(file), bytes);
    }
    const auto before = snapshot(dir.path);
    Table t;
    const Status s = t.open(dir.path, "T_CAD", def);
    ASSERT_TRUE(s) << s.message();
    EXPECT_EQ(t.notice(), "");
    EXPECT_EQ(snapshot(dir.path), before);
}

// Every Paradox field type pxlib writes is read as its kind of value; the
// table stays read only; asking for a date where text is expected names the
// field and its type in words.
TEST(PxlibTypes, EveryTypeIsReadAndTheTableStaysReadOnly)
{
    TempDir dir;
    const std::vector<PxField> fields{
        {"CURTO", pxfShort, 2}, {"LONGO", pxfLong, 4},        {"PRECO", pxfCurrency, 8},  {"DATA", pxfDate, 4},
        {"HORA", pxfTime, 4},   {"MOMENTO", pxfTimestamp, 8}, {"ATIVO", pxfLogical, 1},   {"DEC", pxfBCD, 2},
        {"INTEIRO", pxfBCD, 0}, {"BYTES", pxfBytes, 4},       {"CONTADOR", pxfAutoInc, 4}};
    const std::string error =
        writeWithPxlib(dir.file("TIPOS.DB"), fields, 2, [](char* rec, int r, pxdoc_t* doc, const std::vector<int>& at) {
            if (r == 1)
                return; // all blank
            PX_put_data_short(doc, rec + at[0], 2, -12);
            PX_put_data_long(doc, rec + at[1], 4, 123456789);
            PX_put_data_double(doc, rec + at[2], 8, 19.99);
            PX_put_data_long(doc, rec + at[3], 4, 732305); // day 1 is 1 Jan 1: 2005-12-25
            PX_put_data_long(doc, rec + at[4], 4, (13 * 3600 + 45 * 60 + 30) * 1000);
            PX_put_data_double(doc, rec + at[5], 8, (732305.0 * 86400 + 8 * 3600) * 1000);
            PX_put_data_byte(doc, rec + at[6], 1, 1);
            PX_put_data_bcd(doc, rec + at[7], 2, const_cast<char*>("-1234.56"));
            // pxlib 0.6.8 writes 0 for any value of a BCD without decimals:
            // 42 laid out by hand (positive, 0 decimals, the digits last).
            std::memcpy(rec + at[8], "\xC0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x42", 17);
            PX_put_data_bytes(doc, rec + at[9], 4, const_cast<char*>("\x01\x02\xFE\x7F"));
            PX_put_data_long(doc, rec + at[10], 4, 7);
        });
    ASSERT_EQ(error, "");
    Table t;
    const Status s = t.open(dir.path, "TIPOS");
    ASSERT_TRUE(s) << s.message();
    ASSERT_EQ(t.recordCount(), 2);
    const std::map<std::string, std::string> want{
        {"CURTO", "-12"},       {"LONGO", "123456789"}, {"PRECO", "19.99"},
        {"DATA", "2005-12-25"}, {"HORA", "13:45:30"},   {"MOMENTO", "2005-12-25 08:00:00"},
        {"ATIVO", "true"},      {"DEC", "-1234.56"},    {"INTEIRO", "42"},
        {"BYTES", "0102fe7f"},  {"CONTADOR", "7"}};
    for (const auto& [field, text] : want)
        EXPECT_EQ(t.asString(field), text) << field;
    EXPECT_EQ(t.fields()[7].type, FieldType::Bcd);
    EXPECT_EQ(fieldTypeCode(t.fields()[7]), "#2");
    t.next();
    for (const auto& [field, text] : want)
        EXPECT_TRUE(t.isNull(field)) << field << " " << t.asString(field);
    t.first();
    const Status edit = t.edit();
    EXPECT_EQ(edit.code(), Code::ReadOnly);
    EXPECT_NE(edit.message().find("é do tipo inteiro curto, que este programa apenas lê"), std::string::npos)
        << edit.message();
    t.close();

    Table typed;
    std::vector<FieldDef> expected;
    for (const auto& f : fields)
        expected.push_back({f.name, FieldType::Alpha, 10});
    const Status mismatch = typed.open(dir.path, "TIPOS", &expected);
    EXPECT_EQ(mismatch.code(), Code::SchemaMismatch);
    EXPECT_NE(mismatch.message().find("o campo CURTO é do tipo inteiro curto"), std::string::npos)
        << mismatch.message();
}

// Refusals say what is wrong in words: a password, not damage.
TEST(PxlibRefusals, EncryptedTableIsSaidToBePasswordProtected)
{
    TempDir dir;
    const std::string error = writeWithPxlib(
        dir.file("SECRETO.DB"), {{"NOME", pxfAlpha, 20}}, 3,
        [](char* rec, int, pxdoc_t* doc, const std::vector<int>& at) {
            PX_put_data_alpha(doc, rec + at[0], 20, const_cast<char*>("segredo"));
        },
        1252, 2, 0, {}, "senha");
    ASSERT_EQ(error, "");
    const auto before = snapshot(dir.path);
    Table t;
    const Status s = t.open(dir.path, "SECRETO");
    EXPECT_FALSE(s);
    EXPECT_NE(s.message().find("SECRETO.DB"), std::string::npos) << s.message();
    EXPECT_NE(s.message().find("protegida por senha"), std::string::npos) << s.message();
    EXPECT_EQ(s.message().find("danificado"), std::string::npos) << s.message();
    EXPECT_EQ(snapshot(dir.path), before);
}

// A value no writer makes is damage, named by its field: never a crash or
// a made-up date.
TEST(PxlibTypes, ImpossibleValuesAreDamageNamingTheField)
{
    const struct {
        const char* field;
        char type;
        int len;
        std::string bytes;
    } cases[] = {
        {"ATIVO", pxfLogical, 1, "\x05"},
        {"HORA", pxfTime, 4, std::string("\x85\x26\x5C\x00", 4)},                         // past midnight
        {"MOMENTO", pxfTimestamp, 8, std::string("\x7F\xEF\xFF\xFF\xFF\xFF\xFF\xFF", 8)}, // below zero
        {"MOMENTO", pxfTimestamp, 8, std::string("\xFF\xEF\xFF\xFF\xFF\xFF\xFF\xFF", 8)}, // beyond year 9999
        {"DEC", pxfBCD, 2, std::string("\x82\xAA") + std::string(15, '\0')},              // a nibble above 9
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        TempDir dir;
        const std::string error = writeWithPxlib(dir.file("RUIM.DB"), {{c.field, c.type, c.len}}, 1,
                                                 [&](char* rec, int, pxdoc_t*, const std::vector<int>&) {
                                                     std::memcpy(rec, c.bytes.data(), c.bytes.size());
                                                 });
        ASSERT_EQ(error, "");
        const auto before = snapshot(dir.path);
        Table t;
        const Status s = t.open(dir.path, "RUIM");
        EXPECT_EQ(s.code(), Code::Corrupt) << s.message();
        EXPECT_NE(s.message().find(c.field), std::string::npos) << s.message();
        EXPECT_EQ(snapshot(dir.path), before);
    }
}
