// Round trips through real files: what a table posts, a fresh open reads back.
#include "paradox/table.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace orv::paradox;
using paradox_test::TempDir;

namespace {

// Definition shared by most tests here. With primaryKeyFields at 1, NUMCAD alone is the key, so
// two records with the same NUMCAD clash on post. It returns a fresh value, so a test may change
// the name or add an index without touching the others. The refusal and width tests rely on the
// widths, such as 10 for NUMCAD.
TableDef cadDef()
{
    TableDef def;
    def.name = "T_CAD";
    def.fields = {{"NUMCAD", FieldType::Alpha, 10},
                  {"V028", FieldType::Alpha, 14},
                  {"V021", FieldType::Alpha, 60},
                  {"V024", FieldType::Number, 8}};
    def.primaryKeyFields = 1;
    return def;
}

} // namespace

TEST(TableRoundTrip, AlphaAndNumberSurviveReopen)
{
    TempDir dir;
    ASSERT_TRUE(Table::create(dir.path, cadDef()));
    {
        // The inner scope destroys this Table before the second open. That releases its lock and
        // makes the later checks read what reached the files, not what the writer held in memory.
        Table t;
        ASSERT_TRUE(t.open(dir.path, "T_CAD.db"));
        EXPECT_TRUE(t.isEmpty());
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.setString("NUMCAD", "0000012345"));
        ASSERT_TRUE(t.setString("v021", "Hospital São José – Ação"));
        ASSERT_TRUE(t.setString("V024", "-12.5"));
        ASSERT_TRUE(t.post());
    }
    Table t;
    // Opened as "T_CAD.db" above and as "t_cad" here: the extension is optional and case does not
    // matter.
    ASSERT_TRUE(t.open(dir.path, "t_cad"));
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.asString("NUMCAD"), "0000012345");
    EXPECT_EQ(t.asString("V021"), "Hospital São José – Ação");
    EXPECT_EQ(t.asString("V024"), "-12.5");
    // V028 was never set, so it comes back as null and its text as the empty string.
    EXPECT_TRUE(t.isNull("V028"));
    EXPECT_EQ(t.asString("V028"), "");
}

namespace {

// A table holding one posted record, NUMCAD "1", left in edit state so that a test can set values
// at once. The member order matters: t is destroyed before dir, so the table is closed before its
// folder object goes.
struct Opened {
    TempDir dir;
    Table t;
    // def is taken by value, so adding the memo field changes just this copy. The checks are
    // EXPECT because the ASSERT macros return from the function, which a constructor does not
    // allow.
    explicit Opened(TableDef def = cadDef())
    {
        def.fields.push_back({"OBS", FieldType::Memo, 12});
        EXPECT_TRUE(Table::create(dir.path, def));
        EXPECT_TRUE(t.open(dir.path, def.name));
        EXPECT_TRUE(t.append());
        EXPECT_TRUE(t.setString("NUMCAD", "1"));
        EXPECT_TRUE(t.post());
        EXPECT_TRUE(t.edit());
    }
    // Closes first, because a table that is still open holds the lock. The name is fixed, so this
    // works for definitions called T_CAD. Afterwards the table is in browse state, and a test must
    // call edit() before it sets anything more.
    void reopen()
    {
        t.close();
        ASSERT_TRUE(t.open(dir.path, "T_CAD"));
    }
};

} // namespace

TEST(TableValues, NumberTextsAsStoredAndRead)
{
    // Pairs of text given and text read back after a reopen. The number is stored, not its
    // spelling: "1e3" returns as "1000", " 7 " loses its blanks, "+4" its sign, and "-0" reads as
    // "0".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"12", "12"},    {"-3", "-3"},   {"1.5", "1.5"},
                 {"0", "0"},      {"-0", "0"},    {" 7 ", "7"},
                 {"1e3", "1000"}, {"0.1", "0.1"}, {"-1234567.25", "-1234567.25"},
                 {"", ""},        {"+4", "4"}};
    Opened o;
    for (const auto& c : cases) {
        ASSERT_TRUE(o.t.setString("V024", c.in)) << c.in;
        ASSERT_TRUE(o.t.post());
        o.reopen();
        EXPECT_EQ(o.t.asString("V024"), c.out) << c.in;
        // Null is expected exactly where the output is empty, so "" stores a null while "0" and
        // "-0" stay real zeros.
        EXPECT_EQ(o.t.isNull("V024"), std::string(c.out).empty()) << c.in;
        ASSERT_TRUE(o.t.edit());
    }
}

TEST(TableValues, RefusedValuesKeepThePreviousOne)
{
    // Each value fails for its own reason: text that is not a plain number, eleven characters for
    // the ten of NUMCAD, letters that Windows-1252 lacks, a byte that UTF-8 never contains, and an
    // unknown field. The decimal comma of "1,5" is refused too.
    const struct {
        const char* field;
        const char* text;
        Status::Code code;
    } cases[] = {{"V024", "abc", Status::Code::InvalidValue},
                 {"V024", "1,5", Status::Code::InvalidValue},
                 {"V024", "12a", Status::Code::InvalidValue},
                 {"V024", "nan", Status::Code::InvalidValue},
                 {"NUMCAD", "12345678901", Status::Code::InvalidValue},
                 {"V021", "Hospital 日本", Status::Code::InvalidValue},
                 {"V021", "Sinal \xFF inválido", Status::Code::InvalidValue},
                 {"NOPE", "x", Status::Code::NotFound}};
    Opened o;
    // Known values go in first, so a refused call that cleared or half-wrote its field would show
    // in the checks after the loop.
    ASSERT_TRUE(o.t.setString("V024", "5"));
    ASSERT_TRUE(o.t.setString("V021", "antes"));
    for (const auto& c : cases) {
        const Status s = o.t.setString(c.field, c.text);
        EXPECT_EQ(s.code(), c.code) << c.field << " " << c.text;
        // The message must name both the field and the data file.
        EXPECT_NE(s.message().find(c.field), std::string::npos) << s.message();
        EXPECT_NE(s.message().find("T_CAD.DB"), std::string::npos) << s.message();
    }
    EXPECT_EQ(o.t.asString("V024"), "5");
    EXPECT_EQ(o.t.asString("V021"), "antes");
    EXPECT_EQ(o.t.asString("NUMCAD"), "1");
    // The record must still post after the refusals, and the reopen shows that none of the refused
    // values reached the disk.
    ASSERT_TRUE(o.t.post());
    o.reopen();
    EXPECT_EQ(o.t.asString("V024"), "5");
    EXPECT_EQ(o.t.asString("V021"), "antes");
}

TEST(TableValues, WindowsCharactersAndWidthLimit)
{
    Opened o;
    // In UTF-8 these ten characters take 22 bytes, so a width check that counted the bytes of the
    // incoming text would wrongly refuse them.
    ASSERT_TRUE(o.t.setString("NUMCAD", "ÁÉÍÓÚçãõ€—")); // ten characters, one byte each on disk
    // Curly quotes, the ellipsis and Œ exist in Windows-1252 but not in Latin-1, so a plain
    // Latin-1 conversion would lose them.
    ASSERT_TRUE(o.t.setString("V021", "“Aspas” ‘simples’ … Œuvre"));
    ASSERT_TRUE(o.t.post());
    o.reopen();
    EXPECT_EQ(o.t.asString("NUMCAD"), "ÁÉÍÓÚçãõ€—");
    EXPECT_EQ(o.t.asString("V021"), "“Aspas” ‘simples’ … Œuvre");
}

TEST(TableValues, IntegerAndFloatAccess)
{
    Opened o;
    ASSERT_TRUE(o.t.setInteger("V024", -42));
    EXPECT_EQ(o.t.asInteger("V024"), -42);
    ASSERT_TRUE(o.t.setFloat("V024", 2.5));
    EXPECT_EQ(o.t.asFloat("V024"), 2.5);
    EXPECT_EQ(o.t.asString("V024"), "2.5");
    // An integer set on an alpha field is kept as its digits. These fourteen fill V028 exactly,
    // and the value is too large for 32 bits.
    ASSERT_TRUE(o.t.setInteger("V028", 12345678901234));
    EXPECT_EQ(o.t.asString("V028"), "12345678901234");
    EXPECT_EQ(o.t.asInteger("V028"), 12345678901234);
    ASSERT_TRUE(o.t.setString("V021", "texto"));
    long long v = 7;
    // Two ways to read an integer: this overload reports text that is no number as InvalidValue,
    // while the one without an output argument falls back to 0.
    EXPECT_EQ(o.t.asInteger("V021", v).code(), Status::Code::InvalidValue);
    EXPECT_EQ(o.t.asInteger("V021"), 0);
    ASSERT_TRUE(o.t.setNull("V024"));
    EXPECT_TRUE(o.t.isNull("V024"));
    EXPECT_EQ(o.t.asInteger("V024"), 0);
    // Reading an unknown field is not an error, it gives null and blank. Setting one returns
    // NotFound instead.
    EXPECT_TRUE(o.t.isNull("UNKNOWN"));
    EXPECT_EQ(o.t.asString("UNKNOWN"), "");
}

TEST(TableValues, MemoLongTextWithAccentsAndRewrites)
{
    Opened o;
    std::string text;
    // Five characters a turn make 7500, or 7500 bytes at one byte each, so the text cannot fit in
    // a single 4096-byte block.
    for (int i = 0; i < 1500; ++i)
        text += "ação ";
    ASSERT_TRUE(o.t.setString("OBS", text));
    ASSERT_TRUE(o.t.post());
    o.reopen();
    EXPECT_EQ(o.t.asString("obs"), text);
    // Repeated rewrites must not make the memo file grow without bound.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(o.t.edit());
        ASSERT_TRUE(o.t.setString("OBS", text + std::to_string(i)));
        ASSERT_TRUE(o.t.post());
    }
    o.reopen();
    EXPECT_EQ(o.t.asString("OBS"), text + "19");
    // The limit is 32768 bytes. Twenty rewrites of about 7500 bytes each would come to some 150000
    // if every post left its old text behind.
    EXPECT_LE(std::filesystem::file_size(o.dir.file("T_CAD.MB")), 4096u * 8);
    ASSERT_TRUE(o.t.edit());
    // Going from thousands of characters to five shows that the stored length shrinks with the
    // text and no old tail is read back.
    ASSERT_TRUE(o.t.setString("OBS", "curto"));
    ASSERT_TRUE(o.t.post());
    o.reopen();
    EXPECT_EQ(o.t.asString("OBS"), "curto");
    ASSERT_TRUE(o.t.edit());
    // As with a number, an empty memo text is stored as null.
    ASSERT_TRUE(o.t.setString("OBS", ""));
    ASSERT_TRUE(o.t.post());
    o.reopen();
    EXPECT_TRUE(o.t.isNull("OBS"));
}

// Walks one table through its states: Inactive until opened, then Browse, with append() leading to
// Insert and edit() to Edit, and post() or cancel() leading back. Calls made in the wrong state
// must return WrongState.
TEST(TableStates, TransitionsAndWrongState)
{
    TempDir dir;
    ASSERT_TRUE(Table::create(dir.path, cadDef()));
    Table t;
    EXPECT_EQ(t.state(), State::Inactive);
    EXPECT_EQ(t.edit().code(), Status::Code::WrongState);
    ASSERT_TRUE(t.open(dir.path, "T_CAD"));
    EXPECT_EQ(t.state(), State::Browse);
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.edit().code(), Status::Code::WrongState); // empty table
    EXPECT_EQ(t.post().code(), Status::Code::WrongState); // nothing to post
    EXPECT_EQ(t.setString("NUMCAD", "1").code(), Status::Code::WrongState);
    ASSERT_TRUE(t.append());
    EXPECT_EQ(t.state(), State::Insert);
    ASSERT_TRUE(t.setString("NUMCAD", "1"));
    // Cancelling an insert drops the new record altogether, so the count stays at 0.
    t.cancel();
    EXPECT_EQ(t.state(), State::Browse);
    EXPECT_EQ(t.recordCount(), 0);
    ASSERT_TRUE(t.append());
    ASSERT_TRUE(t.setString("NUMCAD", "1"));
    ASSERT_TRUE(t.post());
    ASSERT_TRUE(t.edit());
    EXPECT_EQ(t.state(), State::Edit);
    ASSERT_TRUE(t.setString("V021", "pendente"));
    // A pending value is already visible to reads before the post, and cancel() brings back the
    // stored one, here blank.
    EXPECT_EQ(t.asString("V021"), "pendente");
    t.cancel();
    EXPECT_EQ(t.asString("V021"), "");
    // A duplicate key is refused and the record stays in insert state.
    ASSERT_TRUE(t.append());
    ASSERT_TRUE(t.setString("NUMCAD", "1"));
    EXPECT_EQ(t.post().code(), Status::Code::InvalidValue);
    EXPECT_EQ(t.state(), State::Insert);
    // No second append(): the refused insert is still pending, so correcting its key is enough to
    // post it.
    ASSERT_TRUE(t.setString("NUMCAD", "0"));
    ASSERT_TRUE(t.post());
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.asString("NUMCAD"), "0"); // the posted record stays current
    // remove() takes the current record, which is "0", the one just posted. The reopen must
    // therefore find "1" alone.
    ASSERT_TRUE(t.remove());
    EXPECT_EQ(t.recordCount(), 1);
    t.close();
    ASSERT_TRUE(t.open(dir.path, "T_CAD"));
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.asString("NUMCAD"), "1");
    ASSERT_TRUE(t.remove());
    t.close();
    ASSERT_TRUE(t.open(dir.path, "T_CAD"));
    EXPECT_TRUE(t.isEmpty());
}

TEST(TableHooks, ValidatorRefusesAndAfterPostRuns)
{
    Opened o;
    std::vector<std::string> seen;
    // Notes each value offered and refuses numbers above 5. The cast to int keeps the notes short,
    // since std::to_string of a double would give "5.000000".
    o.t.setValidator([&](Table&, const FieldDef& f, const FieldValue& v) {
        seen.push_back(
            f.name + (v.null
                          ? "=null"
                          : "=" + (f.type == FieldType::Number ? std::to_string(static_cast<int>(v.number)) : v.text)));
        return v.null || f.type != FieldType::Number || v.number <= 5;
    });
    int posts = 0;
    o.t.setAfterPost([&](Table& t) {
        ++posts;
        // By the time the hook runs the post is complete and the table is back in browse state.
        EXPECT_EQ(t.state(), State::Browse);
    });
    ASSERT_TRUE(o.t.setInteger("V024", 5));
    const Status s = o.t.setString("V024", "6");
    EXPECT_EQ(s.code(), Status::Code::Refused);
    EXPECT_NE(s.message().find("V024"), std::string::npos);
    EXPECT_EQ(o.t.asString("V024"), "5");
    ASSERT_TRUE(o.t.setNull("V024"));
    ASSERT_TRUE(o.t.setInteger("V024", 3));
    // The validator sees every set in call order, through setInteger, setString and setNull alike,
    // and the refused 6 as well.
    EXPECT_EQ(seen, (std::vector<std::string>{"V024=5", "V024=6", "V024=null", "V024=3"}));
    // Cancelling must not run the after-post hook, so the counter is still 0 until the real post
    // below.
    o.t.cancel();
    EXPECT_EQ(posts, 0);
    ASSERT_TRUE(o.t.edit());
    ASSERT_TRUE(o.t.setInteger("V024", 4));
    ASSERT_TRUE(o.t.post());
    EXPECT_EQ(posts, 1);
    o.reopen();
    EXPECT_EQ(o.t.asString("V024"), "4");
}

TEST(TableFiles, NamesMatchWithoutCaseAndNoTempsRemain)
{
    TempDir dir;
    TableDef def = cadDef();
    def.name = "t_1213a";
    def.secondaryIndex = {"V028", "NUMCAD"};
    ASSERT_TRUE(Table::create(dir.path, def));
    for (const char* ext : {".DB", ".PX", ".XG0", ".YG0"})
        EXPECT_TRUE(std::filesystem::exists(dir.file("t_1213a" + std::string(ext)))) << ext;
    EXPECT_EQ(Table::create(dir.path, def).code(), Status::Code::IoError);
    // Differs from the existing table in case alone. On a case-sensitive file system both could
    // exist side by side, so create must refuse, and its message gives the name as it stands on
    // disk.
    def.name = "T_1213A";
    const Status again = Table::create(dir.path, def);
    EXPECT_FALSE(again);
    EXPECT_NE(again.message().find("t_1213a.DB"), std::string::npos) << again.message();

    // A leftover temporary file must not stop the open, and it must be gone by the time the folder
    // is listed below.
    paradox_test::writeBytes(dir.file("t_1213a.DB.orvtmp"), "left over by a crash");
    Table t;
    ASSERT_TRUE(t.open(dir.path, "T_1213a.DB"));
    // Name and path follow the spelling on disk, not the one passed to open().
    EXPECT_EQ(t.name(), "t_1213a");
    EXPECT_EQ(t.dataPath(), dir.file("t_1213a.DB"));
    EXPECT_EQ(t.fieldIndex("numcad"), 0);
    EXPECT_TRUE(t.hasField("V024"));
    EXPECT_FALSE(t.hasField("V0240"));
    ASSERT_TRUE(t.append());
    ASSERT_TRUE(t.setString("numcad", "9"));
    ASSERT_TRUE(t.setString("v028", "12345678000195"));
    ASSERT_TRUE(t.post());
    t.close();
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        names.push_back(e.path().filename().string());
    // directory_iterator gives no particular order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"t_1213a.DB", "t_1213a.PX", "t_1213a.XG0", "t_1213a.YG0"}));
    ASSERT_TRUE(t.open(dir.path, "T_1213A"));
    EXPECT_EQ(t.asString("V028"), "12345678000195");
}

TEST(TableFiles, SecondOpenIsLocked)
{
    TempDir dir;
    ASSERT_TRUE(Table::create(dir.path, cadDef()));
    Table a, b;
    ASSERT_TRUE(a.open(dir.path, "T_CAD"));
    ASSERT_TRUE(a.append());
    ASSERT_TRUE(a.setString("NUMCAD", "1"));
    ASSERT_TRUE(a.post()); // the lock must survive the file's replacement
    const Status s = b.open(dir.path, "T_CAD");
    EXPECT_EQ(s.code(), Status::Code::Locked);
    EXPECT_NE(s.message().find("T_CAD.DB"), std::string::npos);
    // Closing the first table frees the lock, and the same second object can then open the file.
    a.close();
    EXPECT_TRUE(b.open(dir.path, "T_CAD"));
}

namespace {

// Writes the low 16 bits of v, low byte first, over two bytes already in s. The string does not
// grow, so at + 1 must lie inside it.
void put16(std::string& s, size_t at, unsigned v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// The same for 32 bits, over four existing bytes.
void put32(std::string& s, size_t at, unsigned v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

// Other software keeps short memos together in one sub-allocated block of
// the .MB file (block type 3). Reading them, and posting over them, keeps
// every memo of the block.
TEST(TableValues, MemosSharingOneBlockAsOtherSoftwareWritesThem)
{
    TempDir dir;
    TableDef def;
    def.name = "T_OBS";
    // The field sizes fix the record layout used below: 10 bytes for NUMCAD, 8 for V024 and 20 for
    // OBS (its 10-byte leader and a 10-byte pointer), 38 in all, with OBS at offset 18.
    def.fields = {{"NUMCAD", FieldType::Alpha, 10}, {"V024", FieldType::Number, 8}, {"OBS", FieldType::Memo, 10}};
    def.primaryKeyFields = 1;
    ASSERT_TRUE(Table::create(dir.path, def));
    // Both texts are longer than the 10-byte leader, so a read has to follow the pointer into the
    // .MB file to get them whole.
    const std::string memos[2] = {"primeira observação, mais longa que o registro",
                                  "segunda observação, também guardada no mesmo bloco"};
    {
        Table t;
        ASSERT_TRUE(t.open(dir.path, "T_OBS"));
        for (const char* n : {"1", "2"}) {
            ASSERT_TRUE(t.append());
            ASSERT_TRUE(t.setString("NUMCAD", n));
            ASSERT_TRUE(t.post());
        }
    }
    // The memo file: its header chunk, then one type-3 block holding both
    // texts (Windows-1252) in 16-byte paragraphs from byte 336 on.
    const std::string db0 = paradox_test::readBytes(dir.file("T_OBS.DB"));
    // Keeping just the first 4096 bytes puts the handmade block at offset 4096, which the pointers
    // below rely on.
    std::string mb = paradox_test::readBytes(dir.file("T_OBS.MB")).substr(0, 4096);
    std::string block(4096, '\0');
    block[0] = 3;
    put16(block, 1, 1);
    std::string db = db0;
    // The header size is a 16-bit value, low byte first. The casts keep bytes of 0x80 and above
    // from turning negative.
    const size_t headerSize = static_cast<unsigned char>(db[2]) | (static_cast<unsigned char>(db[3]) << 8);
    size_t at = 336;
    for (int i = 0; i < 2; ++i) {
        std::string text;
        for (size_t k = 0; k < memos[i].size(); ++k) {
            // The test texts' accented letters are all in Latin-1's upper half.
            const unsigned char c = static_cast<unsigned char>(memos[i][k]);
            if (c == 0xC3) {
                const unsigned char n = static_cast<unsigned char>(memos[i][++k]);
                // UTF-8 writes U+00C0 to U+00FF as 0xC3 and a byte from 0x80 to 0xBF, so adding
                // 0x40 gives the single-byte code: ç is C3 A7 and becomes E7.
                text += static_cast<char>(n + 0x40);
            } else {
                text += static_cast<char>(c);
            }
        }
        // Entries are 5 bytes apart from byte 12: start paragraph, paragraph count, and in the
        // fifth byte the bytes used in the last paragraph, 16 when it is full. The first text has
        // 46 bytes: start 336 / 16 = 21, count 3, last 14. The second then starts at byte 384.
        const size_t entry = 12 + static_cast<size_t>(i) * 5;
        block[entry] = static_cast<char>(at / 16);
        block[entry + 1] = static_cast<char>((text.size() + 15) / 16);
        block[entry + 4] = static_cast<char>(text.size() % 16 == 0 ? 16 : text.size() % 16);
        block.replace(at, text.size(), text);
        // The record: the leader (first 10 bytes of the text), then the pointer.
        const size_t rec = headerSize + 6 + static_cast<size_t>(i) * 38 + 18;
        db.replace(rec, 10, text.substr(0, 10));
        // The block starts at a multiple of 4096, which leaves the low bits of the pointer free
        // for the entry number: 4096 for the first memo, 4097 for the second.
        put32(db, rec + 10, 4096u | static_cast<unsigned>(i));
        put32(db, rec + 14, static_cast<unsigned>(text.size()));
        put16(db, rec + 18, 1);
        at += (text.size() + 15) / 16 * 16;
    }
    paradox_test::writeBytes(dir.file("T_OBS.MB"), mb + block);
    paradox_test::writeBytes(dir.file("T_OBS.DB"), db);

    // Opens a table of its own on each call, so the texts come from the files, and lets go of the
    // lock before the next step opens the table again.
    auto memosRead = [&] {
        Table t;
        const Status s = t.open(dir.path, "T_OBS");
        EXPECT_TRUE(s) << s.message();
        std::vector<std::string> out;
        for (t.first(); !t.eof(); t.next())
            out.push_back(t.asString("OBS"));
        return out;
    };
    EXPECT_EQ(memosRead(), (std::vector<std::string>{memos[0], memos[1]}));

    // A post that leaves the memos alone, then one that changes the first.
    {
        Table t;
        ASSERT_TRUE(t.open(dir.path, "T_OBS"));
        // A fresh open stands on the first record, key "1", so both posts touch that one and the
        // second memo must come through unchanged.
        ASSERT_TRUE(t.edit());
        ASSERT_TRUE(t.setString("V024", "7"));
        ASSERT_TRUE(t.post());
    }
    EXPECT_EQ(memosRead(), (std::vector<std::string>{memos[0], memos[1]}));
    {
        Table t;
        ASSERT_TRUE(t.open(dir.path, "T_OBS"));
        ASSERT_TRUE(t.edit());
        ASSERT_TRUE(t.setString("OBS", "nova observação, agora num bloco próprio"));
        ASSERT_TRUE(t.post());
    }
    EXPECT_EQ(memosRead(), (std::vector<std::string>{"nova observação, agora num bloco próprio", memos[1]}));
}

// Every field read by name gives its own value, whatever the order of the
// reads (in declared order, backwards, skipping, the same twice) and the
// case of the name; a name the table lacks reads as blank in between.
TEST(TableValues, EveryFieldReadsItsOwnValueInAnyOrder)
{
    TempDir dir;
    TableDef def;
    def.name = "T_0511";
    for (int i = 0; i < 40; ++i)
        def.fields.push_back({"V05" + std::to_string(1100 + i), i % 3 ? FieldType::Number : FieldType::Alpha, 12});
    // Without key fields the table takes a record that has no unique value.
    def.primaryKeyFields = 0;
    ASSERT_TRUE(Table::create(dir.path, def));
    // Distinct for every field, from 1 for field 0 to 274 for field 39, so a read that landed on a
    // neighbour would show.
    const auto valueOf = [](int i) { return std::to_string(i * 7 + 1); };
    {
        Table t;
        ASSERT_TRUE(t.open(dir.path, "T_0511"));
        ASSERT_TRUE(t.append());
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(t.setString(def.fields[i].name, valueOf(i)));
        ASSERT_TRUE(t.post());
    }
    // Field numbers in the order they are read: 40 forwards, 40 backwards, 14 in steps of three,
    // then 40 groups of the same field twice and an unknown name.
    std::vector<int> order;
    for (int i = 0; i < 40; ++i)
        order.push_back(i);
    for (int i = 39; i >= 0; --i)
        order.push_back(i);
    for (int i = 0; i < 40; i += 3)
        order.push_back(i);
    for (int i = 0; i < 40; ++i) {
        order.push_back(i);
        order.push_back(i);
        order.push_back(-1); // a name the table does not have
    }
    Table t;
    ASSERT_TRUE(t.open(dir.path, "T_0511"));
    for (size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        SCOPED_TRACE(k);
        if (i < 0) {
            EXPECT_EQ(t.asString("V0599"), "");
            EXPECT_EQ(t.fieldIndex("V0599"), -1);
            continue;
        }
        std::string name = def.fields[i].name;
        // Odd positions use a lower-case v. In the last part the two reads of a field are
        // neighbours, so each pair covers both spellings.
        if (k % 2)
            name[0] = 'v';
        EXPECT_EQ(t.fieldIndex(name), i);
        EXPECT_EQ(t.asString(name), valueOf(i));
    }
}
