// Damaged, foreign, mismatched, read-only and locked tables: open fails (or
// writing is refused) with a message naming the file and what is wrong with
// it, and nothing on disk changes.
#include "paradox/memory_folder.h"
#include "paradox/table.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

using namespace orv::paradox;
using paradox_test::readBytes;
using paradox_test::TempDir;
using paradox_test::writeBytes;
using Code = Status::Code;

namespace {

TableDef obsDef()
{
    TableDef def;
    def.name = "T_OBS";
    def.fields = {{"NUMCAD", FieldType::Alpha, 10}, {"V024", FieldType::Number, 8}, {"OBS", FieldType::Memo, 10}};
    return def;
}

// Writes a sound one-record table for a test to damage, lock or protect. The 5000-character memo
// is too long to stay in the record, so it goes into T_OBS.MB and opening the table depends on
// that file. An ASSERT failing in here ends only this helper, not the test that called it.
void makeTable(const TempDir& dir)
{
    ASSERT_TRUE(Table::create(dir.path, obsDef()));
    Table t;
    ASSERT_TRUE(t.open(dir.path, "T_OBS"));
    ASSERT_TRUE(t.append());
    ASSERT_TRUE(t.setString("NUMCAD", "1"));
    ASSERT_TRUE(t.setString("V024", "3"));
    ASSERT_TRUE(t.setString("OBS", std::string(5000, 'x')));
    ASSERT_TRUE(t.post());
}

// Maps each file name in the folder to its bytes, so comparing two snapshots shows a changed byte
// as well as a file added, removed or renamed.
std::map<std::string, std::string> snapshot(const TempDir& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        files[e.path().filename().string()] = readBytes(e.path().string());
    return files;
}

// Overwrites bytes in place, leaving the file's length as it was while the patch ends within the
// file. An offset past the end makes replace throw. The bytes come as a string, so a patch holding
// zero bytes must be built with an explicit length or by le16; a plain literal would stop at the
// first zero.
void patch(const std::string& path, size_t at, std::string bytes)
{
    std::string s = readBytes(path);
    s.replace(at, bytes.size(), bytes);
    writeBytes(path, s);
}

// The low byte comes first, as the table's header stores its 16-bit numbers: 500 is 0x01F4 and
// gives F4 01. The braces build the string from two characters, so zero bytes are kept and le16(0)
// is two bytes long.
std::string le16(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// The two texts are searched for as plain substrings of the message, so a row may give a field
// name or a code page in place of a file name when that is what the message has to mention.
struct Case {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(const TempDir&)> damage;
    Code code;
    const char* file;   // the file the message must name
    const char* reason; // what is wrong with it, as the message must say
};

} // namespace

class BadFile : public ::testing::TestWithParam<Case> {};

// The table is made sound, then damaged, and only then is the snapshot taken, so the comparison
// blames open for a change and not the damage itself. The same bytes then go through the in-memory
// folder, which must come to the same code and text.
TEST_P(BadFile, ClearMessageAndNothingWritten)
{
    TempDir dir;
    makeTable(dir);
    GetParam().damage(dir);
    const auto before = snapshot(dir);
    Table t;
    const Status s = t.open(dir.path, "T_OBS");
    EXPECT_EQ(s.code(), GetParam().code) << s.message();
    EXPECT_NE(s.message().find(GetParam().file), std::string::npos) << s.message();
    EXPECT_NE(s.message().find(GetParam().reason), std::string::npos) << s.message();
    EXPECT_FALSE(t.isOpen());
    EXPECT_EQ(snapshot(dir), before);

    // The same files held in memory give the same refusal, naming the same file.
    MemoryFolder folder("ENVIO.ZIP");
    // Fed from the snapshot and not from the disk again, so both opens judge identical bytes.
    for (const auto& [name, bytes] : before)
        folder.add(name, bytes);
    Table m;
    const Status ms = m.open(folder, "T_OBS");
    EXPECT_EQ(ms.code(), s.code()) << ms.message();
    // The two messages may differ only in where the table lies: the path of the temporary folder
    // on disk, the name given to MemoryFolder in memory. Swapping the one for the other lets the
    // rest be compared word for word. A message without the path is compared as it is.
    std::string expected = s.message();
    if (const size_t at = expected.find(dir.path); at != std::string::npos)
        expected.replace(at, dir.path.size(), "ENVIO.ZIP");
    EXPECT_EQ(ms.message(), expected);
}

// Header offsets patched below: record size 0, header size 2, record count 6, block count 0x0C,
// first block 0x0E, field count 0x21, version 0x39, code page 0x6A. From 0x78 each field has two
// bytes, type then size, so 0x78 is NUMCAD and 0x7A is V024. Data starts at 2048 with the number
// of the next block, and writing 1 there makes block 1 follow itself. In the memo file the block
// at 4096 starts with its type, and its chunk count is at 4097.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFile,
    ::testing::Values(
        // The data file alone gone: restoring it is the only way back.
        Case{"Missing", [](const TempDir& d) { std::filesystem::remove(d.file("T_OBS.DB")); }, Code::Corrupt,
             "T_OBS.DB", "não foi encontrado na pasta"},
        Case{"Empty", [](const TempDir& d) { writeBytes(d.file("T_OBS.DB"), ""); }, Code::Corrupt, "T_OBS.DB",
             "arquivo curto demais para um cabeçalho de tabela"},
        Case{"TruncatedHeader",
             [](const TempDir& d) { writeBytes(d.file("T_OBS.DB"), readBytes(d.file("T_OBS.DB")).substr(0, 300)); },
             Code::Corrupt, "T_OBS.DB", "tamanho de cabeçalho inválido"},
        Case{"TruncatedBlocks",
             [](const TempDir& d) {
                 // Keeps the 2048-byte header whole and 100 bytes of the first block, so the
                 // header passes and the missing block data is what gets reported. The 300 bytes
                 // of the row before end inside the header.
                 writeBytes(d.file("T_OBS.DB"), readBytes(d.file("T_OBS.DB")).substr(0, 2048 + 100));
             },
             Code::Corrupt, "T_OBS.DB", "arquivo truncado"},
        Case{"ForeignTextFile",
             [](const TempDir& d) {
                 std::string text;
                 // 200 lines of 39 bytes make 7800, longer than a real header, so the file cannot
                 // be turned down merely as too short. Its bytes 2 and 3, "to", would read as a
                 // header size of 0x6F74, far beyond the file, yet the row wants the file type
                 // named: the type has to be judged before the header size.
                 for (int i = 0; i < 200; ++i)
                     text += "Isto é um arquivo de texto renomeado.\n";
                 writeBytes(d.file("T_OBS.DB"), text);
             },
             Code::Corrupt, "T_OBS.DB", "tipo de arquivo desconhecido"},
        Case{"HeaderSizeTooLarge", [](const TempDir& d) { patch(d.file("T_OBS.DB"), 2, le16(0xF000)); }, Code::Corrupt,
             "T_OBS.DB", "tamanho de cabeçalho inválido"},
        Case{"RecordSizeWrong", [](const TempDir& d) { patch(d.file("T_OBS.DB"), 0, le16(7)); }, Code::Corrupt,
             "T_OBS.DB", "tamanho de registro não confere com os campos"},
        Case{"FieldCountZero", [](const TempDir& d) { patch(d.file("T_OBS.DB"), 0x21, le16(0)); }, Code::Corrupt,
             "T_OBS.DB", "número de campos inválido"},
        Case{"FieldCountTooLarge", [](const TempDir& d) { patch(d.file("T_OBS.DB"), 0x21, le16(300)); }, Code::Corrupt,
             "T_OBS.DB", "número de campos inválido"},
        Case{"UnknownFieldType", [](const TempDir& d) { patch(d.file("T_OBS.DB"), 0x78, "\x7F"); }, Code::Corrupt,
             "NUMCAD", "é de um tipo que o formato Paradox não define: código 0x7F"},
        // A long integer takes 4 bytes, never 8.
        Case{"FieldSizeWrongForItsType",
             [](const TempDir& d) { patch(d.file("T_OBS.DB"), 0x7A, std::string("\x04\x08", 2)); }, Code::Corrupt,
             "V024", "(inteiro longo) com tamanho inválido"},
        Case{"BlockCountBeyondFile", [](const TempDir& d) { patch(d.file("T_OBS.DB"), 0x0C, le16(500)); },
             Code::Corrupt, "T_OBS.DB", "arquivo truncado"},
        Case{"FirstBlockOutOfRange", [](const TempDir& d) { patch(d.file("T_OBS.DB"), 0x0E, le16(9)); }, Code::Corrupt,
             "T_OBS.DB", "ponteiro de bloco fora do arquivo"},
        Case{"BlockChainLoops", [](const TempDir& d) { patch(d.file("T_OBS.DB"), 2048, le16(1)); }, Code::Corrupt,
             "T_OBS.DB", "cadeia de blocos em laço"},
        Case{"RecordCountWrong", [](const TempDir& d) { patch(d.file("T_OBS.DB"), 6, "\x05"); }, Code::Corrupt,
             "T_OBS.DB", "número de registros não confere"},
        Case{"UnknownCodePage", [](const TempDir& d) { patch(d.file("T_OBS.DB"), 0x6A, le16(9999)); },
             Code::SchemaMismatch, "página de código 9999", "que este sistema não sabe converter"},
        Case{"BadVersion", [](const TempDir& d) { patch(d.file("T_OBS.DB"), 0x39, "\x63"); }, Code::Corrupt, "T_OBS.DB",
             "versão de arquivo desconhecida"},
        Case{"MemoFileMissing", [](const TempDir& d) { std::filesystem::remove(d.file("T_OBS.MB")); }, Code::Corrupt,
             "T_OBS.MB", "não foi encontrado na pasta"},
        Case{"NumberIsNaN",
             [](const TempDir& d) {
                 const std::string db = readBytes(d.file("T_OBS.DB"));
                 // The casts matter where char is signed: a byte of 0x80 or more would otherwise
                 // be widened to a negative number and spoil the sum. Here the bytes 00 08 give
                 // 2048.
                 const size_t header = static_cast<unsigned char>(db[2]) | (static_cast<unsigned char>(db[3]) << 8);
                 // Past the header come 6 bytes of block header and the 10 of NUMCAD, so V024 of
                 // the first record is at 2048 + 16 = 2064. Paradox keeps a number high byte first
                 // with the sign bit flipped for positive values, so FF F8 stands for 7F F8, a
                 // NaN. The length 8 keeps the zero bytes of the literal.
                 patch(d.file("T_OBS.DB"), header + 6 + 10, std::string("\xFF\xF8\0\0\0\0\0\0", 8));
             },
             Code::Corrupt, "V024", "valor numérico inválido no campo V024"},
        Case{"NumberIsInfinite",
             [](const TempDir& d) {
                 const std::string db = readBytes(d.file("T_OBS.DB"));
                 const size_t header = static_cast<unsigned char>(db[2]) | (static_cast<unsigned char>(db[3]) << 8);
                 // The same place as in the row above. FF F0 followed by zeros stands for 7F F0,
                 // which is plus infinity.
                 patch(d.file("T_OBS.DB"), header + 6 + 10, std::string("\xFF\xF0\0\0\0\0\0\0", 8));
             },
             Code::Corrupt, "V024", "valor numérico inválido no campo V024"},
        Case{"MemoFileTruncated",
             [](const TempDir& d) { writeBytes(d.file("T_OBS.MB"), readBytes(d.file("T_OBS.MB")).substr(0, 4100)); },
             Code::Corrupt, "T_OBS.MB", "ponteiro de memorando fora do arquivo"},
        Case{"MemoBlockDamaged", [](const TempDir& d) { patch(d.file("T_OBS.MB"), 4096, "\x09"); }, Code::Corrupt,
             "T_OBS.MB", "bloco de memorando inválido"},
        // The memo of 5000 bytes takes a block of two chunks from 4096.
        Case{"MemoBlockCutShort",
             [](const TempDir& d) { writeBytes(d.file("T_OBS.MB"), readBytes(d.file("T_OBS.MB")).substr(0, 8192)); },
             Code::Corrupt, "T_OBS.MB", "bloco de memorando fora do arquivo"},
        Case{"MemoBlockClaimsMoreChunks", [](const TempDir& d) { patch(d.file("T_OBS.MB"), 4097, le16(9)); },
             Code::Corrupt, "T_OBS.MB", "bloco de memorando fora do arquivo"},
        Case{"MemoBlockClaimsNoChunk", [](const TempDir& d) { patch(d.file("T_OBS.MB"), 4097, le16(0)); },
             Code::Corrupt, "T_OBS.MB", "bloco de memorando fora do arquivo"},
        Case{"MemoFileHeaderDamaged", [](const TempDir& d) { patch(d.file("T_OBS.MB"), 0, "\x07"); }, Code::Corrupt,
             "T_OBS.MB", "cabeçalho do arquivo de memorandos inválido"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Here the files are sound and only the caller's expectation is off. Each case departs from the
// real fields in one respect: a field missing, a name, a size (11 for 10), or a type with the size
// left at 8.
TEST(BadFileSchema, FieldsDifferFromExpected)
{
    const struct {
        const char* name;
        std::vector<FieldDef> expected;
    } cases[] = {
        {"fewer", {{"NUMCAD", FieldType::Alpha, 10}, {"V024", FieldType::Number, 8}}},
        {"renamed", {{"NUMCAD", FieldType::Alpha, 10}, {"V025", FieldType::Number, 8}, {"OBS", FieldType::Memo, 10}}},
        {"wider", {{"NUMCAD", FieldType::Alpha, 11}, {"V024", FieldType::Number, 8}, {"OBS", FieldType::Memo, 10}}},
        {"retyped", {{"NUMCAD", FieldType::Alpha, 10}, {"V024", FieldType::Alpha, 8}, {"OBS", FieldType::Memo, 10}}},
    };
    TempDir dir;
    makeTable(dir);
    const auto before = snapshot(dir);
    for (const auto& c : cases) {
        Table t;
        const Status s = t.open(dir.path, "T_OBS", &c.expected);
        EXPECT_EQ(s.code(), Code::SchemaMismatch) << c.name;
        EXPECT_NE(s.message().find("T_OBS.DB"), std::string::npos) << s.message();
    }
    // Differs from the table only in the case of the names, which must not count as a mismatch.
    std::vector<FieldDef> same = {
        {"numcad", FieldType::Alpha, 10}, {"v024", FieldType::Number, 8}, {"obs", FieldType::Memo, 10}};
    Table t;
    EXPECT_TRUE(t.open(dir.path, "T_OBS", &same));
    // Closed before the last snapshot, so that whatever closing does to the folder is compared as
    // well.
    t.close();
    EXPECT_EQ(snapshot(dir), before);
}

// A second process holds the table while this one tries to open it. The two pipes set the order:
// the child reports that it has the table, the parent makes its attempt, and only then does the
// parent let the child go.
TEST(BadFileLock, HeldByAnotherProcess)
{
    TempDir dir;
    makeTable(dir);
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Table t;
        const char ok = t.open(dir.path, "T_OBS") ? 'y' : 'n';
        (void)!write(toParent[1], &ok, 1);
        // Blocks with the table still open until the parent writes its byte, which keeps the lock
        // held during the parent's attempt.
        char c;
        (void)!read(toChild[0], &c, 1);
        // Leaves at once, without destructors or exit handlers, so the child does not act on its
        // copies of the temporary folder and of the test framework's state.
        _exit(0);
    }
    char ok = 0;
    // Waits for the child's report. Without it the parent could reach the table first and find no
    // lock.
    ASSERT_EQ(read(toParent[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    const auto before = snapshot(dir);
    Table t;
    // Asked for in lower case and with the extension, the table must still be recognised as the
    // locked one, and the message must give the name as it is on disk.
    const Status s = t.open(dir.path, "t_obs.db");
    EXPECT_EQ(s.code(), Code::Locked);
    EXPECT_NE(s.message().find("T_OBS.DB"), std::string::npos) << s.message();
    EXPECT_EQ(snapshot(dir), before);
    (void)!write(toChild[1], "x", 1);
    int status = 0;
    // The lock is sure to be gone only when the child has ended, so the second open has to come
    // after this. It reuses the same Table, showing that a refused open leaves the object usable.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(t.open(dir.path, "T_OBS"));
}

namespace {

// 0 when a table that cannot be written opens for reading and refuses every
// change with ReadOnly naming the file; otherwise the failed step.
int readOnlyChecks(const std::string& dir)
{
    // The result is a number and not a set of EXPECTs because this may run in a forked child,
    // whose test failures the parent would not see; a small number fits in an exit status. V024 is
    // read straight after open, which relies on open standing on the first record.
    Table t;
    if (!t.open(dir, "T_OBS"))
        return 1;
    if (t.asString("V024") != "3")
        return 2;
    const Status s = t.edit();
    if (s.code() != Code::ReadOnly || s.message().find("T_OBS.DB") == std::string::npos)
        return 3;
    if (t.append().code() != Code::ReadOnly || t.remove().code() != Code::ReadOnly)
        return 4;
    return 0;
}

} // namespace

// Either branch must end with readOnlyChecks giving 0, run directly for an ordinary user or in a
// child that has given up its rights when the tests run as the superuser. The snapshot is then
// compared in both.
TEST(BadFileReadOnly, WritingIsRefusedWithAClearMessage)
{
    TempDir dir;
    makeTable(dir);
    namespace fs = std::filesystem;
    const auto before = snapshot(dir);
    if (geteuid() != 0) {
        for (const auto& e : fs::directory_iterator(dir.path))
            fs::permissions(e.path(), fs::perms::owner_read);
        // Without write permission on the folder no file can be created or replaced in it; the
        // execute bit stays because the files inside could not be reached without it.
        fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(readOnlyChecks(dir.path), 0);
    } else {
        // Permissions do not bind the superuser: check as an ordinary user,
        // to whom the files and the folder are read-only.
        fs::permissions(dir.path, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The group has to go first: once setuid has given up the superuser's rights, setgid
            // would be refused. Statuses 90 and 91 stay clear of the 1 to 4 that readOnlyChecks
            // returns.
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(90);
            // A checkout inside a private home cannot be reached at all: no case to check.
            if (access(dir.path.c_str(), X_OK) != 0)
                _exit(91);
            _exit(readOnlyChecks(dir.path));
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // The exit status has a meaning only if the child ended by itself, so a child killed by a
        // signal fails here.
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 91)
            GTEST_SKIP() << "an ordinary user cannot reach " << dir.path;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_EQ(snapshot(dir), before);
}

// A memo file may be missing while every memo fits in its record (it was
// never needed); the next post that needs it creates it.
TEST(BadFileMemo, MissingMemoFileIsCreatedWhenAPostNeedsIt)
{
    // Three openings, each in a scope of its own so the table is closed before the next step
    // touches the files: a short memo is stored, the memo file is removed, and a memo of 5000
    // characters is posted.
    TempDir dir;
    ASSERT_TRUE(Table::create(dir.path, obsDef()));
    {
        Table t;
        ASSERT_TRUE(t.open(dir.path, "T_OBS"));
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.setString("NUMCAD", "1"));
        ASSERT_TRUE(t.setString("OBS", "curto"));
        ASSERT_TRUE(t.post());
    }
    std::filesystem::remove(dir.file("T_OBS.MB"));
    {
        Table t;
        ASSERT_TRUE(t.open(dir.path, "T_OBS"));
        EXPECT_EQ(t.asString("OBS"), "curto");
        ASSERT_TRUE(t.edit());
        ASSERT_TRUE(t.setString("OBS", std::string(5000, 'y')));
        const Status s = t.post();
        ASSERT_TRUE(s) << s.message();
    }
    EXPECT_TRUE(std::filesystem::exists(dir.file("T_OBS.MB")));
    // A fresh Table reads the memo back from the files, not from anything the posting one still
    // held in memory.
    Table t;
    ASSERT_TRUE(t.open(dir.path, "T_OBS"));
    EXPECT_EQ(t.asString("OBS"), std::string(5000, 'y'));
}

// A secondary index whose fields the table lacks, beside a table defined
// without one: nothing could take its place, so even the program's own open
// refuses it by name instead of saying it was rebuilt and leaving it.
TEST(BadFileSecondary, AnIndexNoDefinitionCanRebuildIsRefused)
{
    // The foreign index is made by creating T_OUT, indexed on V012, in another folder and copying
    // its XG0 file under T_OBS's name. T_OBS has no V012.
    TempDir dir;
    makeTable(dir);
    TableDef other;
    other.name = "T_OUT";
    other.fields = {{"CAMPO", FieldType::Alpha, 10}, {"V012", FieldType::Alpha, 1}};
    other.secondaryIndex = {"V012"};
    {
        TempDir elsewhere;
        ASSERT_TRUE(Table::create(elsewhere.path, other));
        writeBytes(dir.file("T_OBS.XG0"), readBytes(elsewhere.file("T_OUT.XG0")));
    }
    const auto before = snapshot(dir);
    // The plain open comes first, then the one given the definition, both on the same files. The
    // snapshot from before the loop serves both, so a file removed or rewritten by either is
    // noticed.
    for (bool program : {false, true}) {
        SCOPED_TRACE(program);
        Table t;
        const Status s = program ? t.open(dir.path, "T_OBS", obsDef()) : t.open(dir.path, "T_OBS");
        EXPECT_EQ(s.code(), Code::Corrupt) << s.message();
        EXPECT_NE(s.message().find("T_OBS.XG0"), std::string::npos) << s.message();
        EXPECT_EQ(snapshot(dir), before);
    }
}
