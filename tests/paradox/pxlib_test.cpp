// Interop with Debian's pxlib: what we write, pxlib reads field by field
// (names, types, widths, values, the memo through the .MB); what pxlib
// writes, we read.
#include "paradox/table.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

extern "C" {
#include <paradox.h>
}

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace orv::paradox;
using paradox_test::readBytes;
using paradox_test::TempDir;
using paradox_test::writeBytes;

namespace {

// Shared by the tests: the PxDoc constructor empties it, collectError fills it and the assertions
// quote it. Two PxDoc alive at once would mix their messages.
std::vector<std::string> g_errors;

void collectError(pxdoc_t*, int, const char* message, void*) { g_errors.emplace_back(message ? message : "?"); }

// pxlib opens files for writing and chokes on a memo file whose size is a
// multiple of 4096: hand it copies, the memo file with one byte more.
std::string copyFor(const TempDir& dir, const std::string& name, bool padByte = false)
{
    std::string bytes = readBytes(dir.file(name));
    if (padByte)
        bytes.push_back('\0');
    const std::string copy = dir.file("pxcopy_" + name);
    writeBytes(copy, bytes);
    return copy;
}

// Owns one pxlib document, also when an ASSERT leaves the test early. The null arguments leave
// pxlib its own memory functions, which the tests reach through doc->malloc and doc->free.
struct PxDoc {
    pxdoc_t* doc = nullptr;
    PxDoc()
    {
        g_errors.clear();
        doc = PX_new2(collectError, nullptr, nullptr, nullptr);
    }
    ~PxDoc()
    {
        if (doc) {
            PX_close(doc);
            PX_delete(doc);
        }
    }
};

// A null field and a failed read both come back as an empty string, which is how the blank text of
// B2 compares equal. The text is UTF-8 only if PX_set_targetencoding was called first.
std::string utf8Alpha(pxdoc_t* doc, char* data, int len)
{
    char* value = nullptr;
    if (PX_get_data_alpha(doc, data, len, &value) <= 0 || !value)
        return {};
    std::string s = value;
    doc->free(doc, value);
    return s;
}

// Fields lie packed in the record, so the offset is the sum of the widths before it: in T_OBS
// field 2 starts at 10 + 40 = 50 and field 5 at 10 + 40 + 8 + 30 + 50 = 138.
int fieldOffset(pxdoc_t* doc, int index)
{
    int at = 0;
    for (int i = 0; i < index; ++i)
        at += PX_get_field(doc, i)->px_flen;
    return at;
}

std::string cp1252(const std::string& utf8Latin)
{
    // Test texts use only Latin-1 letters, which map one to one.
    std::string out;
    for (size_t i = 0; i < utf8Latin.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8Latin[i]);
        if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8Latin.size()) {
            // In hexadecimal, C3 A7 (ç) becomes A7 + 40 = E7, while C2 BA (º) is just BA. The
            // increment consumes the second byte.
            out += static_cast<char>(static_cast<unsigned char>(utf8Latin[++i]) + (c == 0xC3 ? 0x40 : 0));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// In Windows-1252 this is 7490 bytes: 400 times 16 fixed characters plus 1090 digits. That is more
// than the 20 bytes of OBS and more than one 4 KiB chunk, and the running number makes a lost or
// swapped piece show.
const std::string kLongMemo = [] {
    std::string s;
    for (int i = 0; i < 400; ++i)
        s += "Observação nº " + std::to_string(i) + "; ";
    return s;
}();

} // namespace

// Each test starts from a new table of three records. The Table in SetUp is local, so it is gone
// before pxlib reads the files, and a failed ASSERT there keeps the test body from running.
class PxlibReadsOurs : public ::testing::Test {
protected:
    void SetUp() override
    {
        TableDef def;
        def.name = "T_OBS";
        // VAZIO is never set, so it must reach pxlib as null, unlike the 0 stored in V024 of B2.
        def.fields = {{"NUMCAD", FieldType::Alpha, 10}, {"Descrição", FieldType::Alpha, 40},
                      {"V024", FieldType::Number, 8},   {"OBS", FieldType::Memo, 20},
                      {"CURTO", FieldType::Memo, 40},   {"VAZIO", FieldType::Number, 8}};
        def.primaryKeyFields = 1;
        ASSERT_TRUE(Table::create(dir.path, def));
        Table t;
        ASSERT_TRUE(t.open(dir.path, "T_OBS"));
        const struct {
            const char* key;
            const char* text;
            const char* number;
        } rows[] = {{"A1", "Coração Ávila ÇÃO", "-3.25"}, {"B2", "", "0"}, {"C3", "plain", "123456789"}};
        for (const auto& r : rows) {
            ASSERT_TRUE(t.append());
            ASSERT_TRUE(t.setString("NUMCAD", r.key));
            ASSERT_TRUE(t.setString("Descrição", r.text));
            ASSERT_TRUE(t.setString("V024", r.number));
            ASSERT_TRUE(t.setString("OBS", kLongMemo));
            ASSERT_TRUE(t.setString("CURTO", "Sem sequência"));
            ASSERT_TRUE(t.post());
        }
    }
    TempDir dir;
};

TEST_F(PxlibReadsOurs, HeaderFieldsAndValues)
{
    PxDoc px;
    ASSERT_EQ(PX_open_file(px.doc, copyFor(dir, "T_OBS.DB").c_str()), 0) << (g_errors.empty() ? "" : g_errors[0]);
    ASSERT_EQ(PX_set_targetencoding(px.doc, "UTF-8"), 0);
    ASSERT_EQ(PX_set_blob_file(px.doc, copyFor(dir, "T_OBS.MB", true).c_str()), 0)
        << (g_errors.empty() ? "" : g_errors[0]);

    ASSERT_EQ(PX_get_num_fields(px.doc), 6);
    ASSERT_EQ(PX_get_num_records(px.doc), 3);
    // Names are compared as stored, so they are spelled in Windows-1252 bytes. Memo widths are 10
    // more than in the definition, 20 + 10 and 40 + 10, for the reference that follows the leading
    // text in the record.
    const struct {
        const char* name;
        int type;
        int len;
    } expected[] = {{"NUMCAD", pxfAlpha, 10}, {"Descri\xE7\xE3o", pxfAlpha, 40}, {"V024", pxfNumber, 8},
                    {"OBS", pxfMemoBLOb, 30}, {"CURTO", pxfMemoBLOb, 50},        {"VAZIO", pxfNumber, 8}};
    for (int i = 0; i < 6; ++i) {
        pxfield_t* f = PX_get_field(px.doc, i);
        EXPECT_STREQ(f->px_fname, expected[i].name) << i;
        EXPECT_EQ(f->px_ftype, expected[i].type) << i;
        EXPECT_EQ(f->px_flen, expected[i].len) << i;
    }
    EXPECT_EQ(px.doc->px_head->px_doscodepage, 1252);
    EXPECT_EQ(px.doc->px_head->px_primarykeyfields, 1);

    std::vector<char> rec(PX_get_recordsize(px.doc));
    const char* keys[] = {"A1", "B2", "C3"};
    const char* texts[] = {"Coração Ávila ÇÃO", "", "plain"};
    const double numbers[] = {-3.25, 0, 123456789};
    for (int r = 0; r < 3; ++r) {
        ASSERT_NE(PX_get_record(px.doc, r, rec.data()), nullptr) << r;
        EXPECT_EQ(utf8Alpha(px.doc, rec.data() + fieldOffset(px.doc, 0), 10), keys[r]);
        EXPECT_EQ(utf8Alpha(px.doc, rec.data() + fieldOffset(px.doc, 1), 40), texts[r]);
        // No row holds 99, so a call that reports success without storing a value fails the
        // comparison, even for the 0 of B2.
        double d = 99;
        EXPECT_GT(PX_get_data_double(px.doc, rec.data() + fieldOffset(px.doc, 2), 8, &d), 0) << r;
        EXPECT_EQ(d, numbers[r]);
        // A blank number is null for pxlib.
        EXPECT_EQ(PX_get_data_double(px.doc, rec.data() + fieldOffset(px.doc, 5), 8, &d), 0) << r;

        for (int m : {3, 4}) {
            int mod = 0, size = 0;
            char* blob = nullptr;
            const int len = PX_get_field(px.doc, m)->px_flen;
            ASSERT_GT(PX_get_data_blob(px.doc, rec.data() + fieldOffset(px.doc, m), len, &mod, &size, &blob), 0)
                << r << " " << m << " " << (g_errors.empty() ? "" : g_errors.back());
            // The target encoding does not reach memos: their bytes come back as stored, so the
            // expected text is converted instead. The short one is 13 bytes, within the 40 of its
            // field, so both sizes of memo are covered.
            const std::string want = cp1252(m == 3 ? kLongMemo : "Sem sequência");
            ASSERT_EQ(size, static_cast<int>(want.size()));
            EXPECT_EQ(std::string(blob, size), want);
            px.doc->free(px.doc, blob);
        }
    }
    // The one byte added to the memo copy is all pxlib may complain about.
    for (const auto& e : g_errors)
        EXPECT_NE(e.find("multiple of 4kB"), std::string::npos) << e;
}

// The index is opened as a document of its own. The three records take 3 * 146 = 438 bytes and fit
// one data block, so a single entry is expected.
TEST_F(PxlibReadsOurs, PrimaryIndexOpens)
{
    PxDoc px;
    ASSERT_EQ(PX_open_file(px.doc, copyFor(dir, "T_OBS.PX").c_str()), 0) << (g_errors.empty() ? "" : g_errors[0]);
    EXPECT_EQ(px.doc->px_head->px_filetype, pxfFileTypPrimIndex);
    EXPECT_EQ(PX_get_num_fields(px.doc), 1);  // the key field; block pointers are implied
    EXPECT_EQ(PX_get_num_records(px.doc), 1); // one entry per data block
    EXPECT_EQ(PX_read_primary_index(px.doc), 0) << (g_errors.empty() ? "" : g_errors[0]);
}

TEST(PxlibReadsOursWide, TwoHundredFiftyFiveFields)
{
    TempDir dir;
    TableDef def;
    def.name = "T_1213";
    def.fields.push_back({"NUMCAD", FieldType::Alpha, 10});
    // Names run from V121001 to V121254. With the key that makes 255 fields, the most a Paradox
    // table can have, and a record of 10 + 254 * 8 = 2042 bytes.
    for (int i = 1; i < 255; ++i)
        def.fields.push_back({"V12" + std::to_string(1000 + i), FieldType::Number, 8});
    ASSERT_TRUE(Table::create(dir.path, def));
    {
        Table t;
        ASSERT_TRUE(t.open(dir.path, "T_1213"));
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.setString("NUMCAD", "1"));
        // Only odd fields get a value, from 7 in V121001 to 1771 in V121253. With blanks between
        // them, an offset wrong by one field turns a value into a null and fails below.
        for (int i = 1; i < 255; i += 2)
            ASSERT_TRUE(t.setInteger("V12" + std::to_string(1000 + i), i * 7));
        ASSERT_TRUE(t.post());
    }
    PxDoc px;
    ASSERT_EQ(PX_open_file(px.doc, copyFor(dir, "T_1213.DB").c_str()), 0) << (g_errors.empty() ? "" : g_errors[0]);
    ASSERT_EQ(PX_get_num_fields(px.doc), 255);
    ASSERT_EQ(PX_get_num_records(px.doc), 1);
    std::vector<char> rec(PX_get_recordsize(px.doc));
    ASSERT_NE(PX_get_record(px.doc, 0, rec.data()), nullptr);
    for (int i = 1; i < 255; ++i) {
        EXPECT_EQ(std::string(PX_get_field(px.doc, i)->px_fname), "V12" + std::to_string(1000 + i));
        double d = 0;
        const int got = PX_get_data_double(px.doc, rec.data() + fieldOffset(px.doc, i), 8, &d);
        if (i % 2) {
            EXPECT_GT(got, 0) << i;
            EXPECT_EQ(d, i * 7) << i;
        } else {
            EXPECT_EQ(got, 0) << i;
        }
    }
}

TEST(WeReadPxlib, TableWrittenByPxlib)
{
    TempDir dir;
    {
        PxDoc px;
        // The array and the names come from the document's own allocator because pxlib keeps them
        // after PX_create_file and frees them itself.
        pxfield_t* fields = static_cast<pxfield_t*>(px.doc->malloc(px.doc, 3 * sizeof(pxfield_t), "fields"));
        const char* names[] = {"NUMCAD", "NOME", "VALOR"};
        const char types[] = {pxfAlpha, pxfAlpha, pxfNumber};
        const int lens[] = {10, 30, 8};
        for (int i = 0; i < 3; ++i) {
            fields[i].px_fname = static_cast<char*>(px.doc->malloc(px.doc, std::strlen(names[i]) + 1, "name"));
            std::strcpy(fields[i].px_fname, names[i]);
            fields[i].px_ftype = types[i];
            fields[i].px_flen = lens[i];
            fields[i].px_fdc = 0;
        }
        ASSERT_EQ(PX_create_file(px.doc, fields, 3, dir.file("PXTAB.DB").c_str(), pxfFileTypNonIndexDB), 0)
            << (g_errors.empty() ? "" : g_errors[0]);
        PX_set_parameter(px.doc, "codepage", "1252");
        // Windows-1252 bytes as a Paradox program would store them.
        const char* rows[][2] = {{"1", "Jos\xE9 Ara\xFAjo"}, {"2", "Ana"}};
        const double values[] = {2.5, -7};
        for (int r = 0; r < 2; ++r) {
            // The record is 10 + 30 + 8 = 48 bytes, which gives the offsets 10 and 40 below.
            std::vector<char> rec(PX_get_recordsize(px.doc), 0);
            PX_put_data_alpha(px.doc, rec.data(), 10, const_cast<char*>(rows[r][0]));
            PX_put_data_alpha(px.doc, rec.data() + 10, 30, const_cast<char*>(rows[r][1]));
            PX_put_data_double(px.doc, rec.data() + 40, 8, values[r]);
            ASSERT_GE(PX_put_record(px.doc, rec.data()), 0);
        }
    }
    Table t;
    // The PxDoc ended with the block above, so pxlib has closed the file before it is opened here.
    // The lower-case name must find PXTAB.DB even where file names are case-sensitive.
    ASSERT_TRUE(t.open(dir.path, "pxtab"));
    ASSERT_EQ(t.recordCount(), 2);
    ASSERT_EQ(t.fields().size(), 3u);
    EXPECT_EQ(t.fields()[1].name, "NOME");
    EXPECT_EQ(t.fields()[1].size, 30);
    EXPECT_EQ(t.asString("NUMCAD"), "1");
    EXPECT_EQ(t.asString("NOME"), "José Araújo");
    EXPECT_EQ(t.asString("VALOR"), "2.5");
    // Opening leaves the table on its first record, so one step reaches the second.
    t.next();
    EXPECT_EQ(t.asString("NOME"), "Ana");
    EXPECT_EQ(t.asInteger("VALOR"), -7);
}
