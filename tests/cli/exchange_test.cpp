// `orv exporta` and `orv importa` over installed folders: every field type
// and every field's width limit survive the round trip; a refused document
// names the table and field and leaves every file as it was; a disk that
// fills up during the import changes nothing either.
#include "paradox/table.h"
#include "store/json.h"
#include "store/schema.h"
#include "testing/cli_run.h"
#include "testing/mounts.h"
#include "testing/store_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orv::paradox::FieldType;
using orv::test::InstalledDir;
using orv::test::orvRun;
using orv::test::snapshot;
using orv::test::writeBytes;

// Drives importa and exporta through orvRun and judges them by whole documents and by snapshots of
// the folder. fullDocument derives a value for each field from the schema, serialize makes the
// JSON text to import, and parsed reads the export back. The refusal and full-disk tests import a
// good document first, take a snapshot, run the import that must fail and compare again. Both disk
// tests confine their limit or mount to a forked child, which reports through a pipe for the
// parent to assert on.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A text of exactly `chars` Windows-1252 characters, accents included.
std::string textOf(size_t chars, size_t seed)
{
    // Each piece is one character in Windows-1252 but one to three bytes in UTF-8, so the length
    // counts characters, not bytes. The seed shifts the starting piece: textOf(3, 1) gives "aÃé".
    const char* pieces[] = {"ç", "a", "Ã", "é", "–", "z", "€", " "};
    std::string out;
    for (size_t i = 0; i < chars; ++i)
        out += pieces[(i + seed) % 8];
    return out;
}

// Every field of every table: texts at their full width, numbers of several
// kinds, long memos.
orv::json::Value fullDocument()
{
    orv::json::Value root;
    root.kind = orv::json::Value::Kind::Object;
    size_t n = 0;
    for (const auto& s : orv::store::schema()) {
        orv::json::Value table;
        table.kind = orv::json::Value::Kind::Object;
        for (const auto& f : s.def.fields) {
            orv::json::Value v;
            ++n;
            // Tested before the type, so the number is the same fixed ten characters wherever the
            // field occurs, not generated text.
            if (f.name == "NUMCAD") {
                v.kind = orv::json::Value::Kind::String;
                v.text = "0211000001";
            } else if (f.type == FieldType::Alpha) {
                v.kind = orv::json::Value::Kind::String;
                v.text = textOf(static_cast<size_t>(f.size), n);
            } else if (f.type == FieldType::Number) {
                // The two remainders vary independently, giving 35 different sums: n = 1 yields
                // -3.25 + 1 = -2.25, and n = 2 yields 1e15 + 2. Fractions such as 0.1 have no
                // exact binary form, so too few digits in the JSON would show.
                const double numbers[] = {7, -3.25, 1e15, 0.1, 123456789012.5};
                v.kind = orv::json::Value::Kind::Number;
                v.number = numbers[n % 5] + static_cast<double>(n % 7);
            } else {
                v.kind = orv::json::Value::Kind::String;
                // More than 9000 characters, with a length that differs from memo to memo because
                // n does. The line break has to survive JSON escaping as well.
                v.text = "linha 1\nlinha 2 " + textOf(9000 + n, n);
            }
            table.members.emplace_back(f.name, v);
        }
        root.members.emplace_back(std::string(s.name), table);
    }
    return root;
}

// Recurses through objects and leaves numbers and strings to the store's own writers. It handles
// the kinds that fullDocument builds; a kind without a case of its own comes out as null.
std::string serialize(const orv::json::Value& v)
{
    using K = orv::json::Value::Kind;
    std::string out;
    switch (v.kind) {
    case K::Null:
        return "null";
    case K::Number:
        orv::json::appendNumber(out, v.number);
        return out;
    case K::String:
        orv::json::appendString(out, v.text);
        return out;
    case K::Object:
        out = "{";
        for (size_t i = 0; i < v.members.size(); ++i) {
            out += i ? "," : "";
            orv::json::appendString(out, v.members[i].first);
            out += ":" + serialize(v.members[i].second);
        }
        return out + "}";
    default:
        return "null";
    }
}

// A parse failure is recorded but does not stop the test. The empty value returned then fails the
// caller's size assertion before anything is indexed.
orv::json::Value parsed(const std::string& text)
{
    std::string error;
    auto v = orv::json::parse(text, error);
    EXPECT_TRUE(v) << error;
    return v ? *v : orv::json::Value{};
}

} // namespace

TEST(Exchange, EveryFieldTypeAtItsWidthSurvivesTheRoundTrip)
{
    InstalledDir dir;
    const orv::json::Value doc = fullDocument();
    writeBytes(dir.file("doc.json"), serialize(doc));
    const auto imported = orvRun({"importa", dir.path, dir.file("doc.json")});
    ASSERT_EQ(imported.status, 0) << imported.err;

    const auto exported = orvRun({"exporta", dir.path});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const orv::json::Value back = parsed(exported.out);
    // Sizes are asserted, not merely expected, because the loops below index both documents by the
    // same position. This also fixes the order: tables and fields must come back as the schema
    // lists them.
    ASSERT_EQ(back.members.size(), doc.members.size());
    for (size_t t = 0; t < doc.members.size(); ++t) {
        const auto& [name, table] = doc.members[t];
        ASSERT_EQ(back.members[t].first, name);
        const auto& got = back.members[t].second;
        ASSERT_EQ(got.members.size(), table.members.size()) << name;
        for (size_t f = 0; f < table.members.size(); ++f) {
            const auto& [field, want] = table.members[f];
            const auto& have = got.members[f].second;
            EXPECT_EQ(got.members[f].first, field);
            EXPECT_EQ(have.kind, want.kind) << name << "." << field;
            EXPECT_EQ(have.text, want.text) << name << "." << field;
            // Exact equality, with no tolerance: a number must return as the same double.
            EXPECT_EQ(have.number, want.number) << name << "." << field;
        }
    }
    // What was exported imports again to the same questionnaire.
    writeBytes(dir.file("back.json"), exported.out);
    ASSERT_EQ(orvRun({"importa", dir.path, dir.file("back.json")}).status, 0);
    EXPECT_EQ(orvRun({"exporta", dir.path}).out, exported.out);
}

TEST(Exchange, ARefusedDocumentNamesTableAndFieldAndWritesNothing)
{
    // Every string in inError must occur in the error text. The row with several tables pairs a
    // valid T_CAD with two faulty tables, so both faults must be told in one run. The repeated
    // field is spelled "NUMCAD" and "numcad", so names have to be matched without regard to case.
    const struct {
        const char* what;
        std::string document;
        std::vector<std::string> inError;
    } cases[] = {
        {"one character over the width", R"({"T_CAD": {"NUMCAD": "02110000011"}})", {"T_CAD.NUMCAD", "no máximo 10"}},
        {"several tables at once",
         R"({"T_CAD": {"NUMCAD": "0211000001"}, "T_0104": {"NUMCAD": "02110000019"}, "T_OBS": {"OBS": 5}})",
         {"T_0104.NUMCAD", "T_OBS.OBS", "esperava um texto"}},
        {"an unassigned Windows-1252 byte", R"({"T_CAD": {"NUMCAD": "a\u0081b"}})", {"T_CAD.NUMCAD", "U+0081"}},
        {"a character outside the code page", R"({"T_OBS": {"OBS": "ok \u4e2d"}})", {"T_OBS.OBS", "U+4E2D"}},
        {"a text for a number", R"({"T_CAD": {"V024": "doze"}})", {"T_CAD.V024", "esperava um número"}},
        {"an unknown table", R"({"T_XYZ": {}})", {"T_XYZ"}},
        {"an unknown field", R"({"T_CAD": {"V999": 1}})", {"T_CAD", "V999"}},
        {"a field twice", R"({"T_CAD": {"NUMCAD": "1", "numcad": "2"}})", {"T_CAD.NUMCAD", "mais de uma vez"}},
        {"not JSON", R"({"T_CAD": )", {"linha"}},
    };
    InstalledDir dir;
    // The folder is filled first, so that a refused import that emptied or replaced a table would
    // change the snapshot.
    writeBytes(dir.file("doc.json"), serialize(fullDocument()));
    ASSERT_EQ(orvRun({"importa", dir.path, dir.file("doc.json")}).status, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(dir.file("bad.json"), c.document);
        // Taken after bad.json is written, since that file lies in the same folder and would
        // otherwise count as a change.
        const auto before = snapshot(dir.path);
        const auto r = orvRun({"importa", dir.path, dir.file("bad.json")});
        EXPECT_EQ(r.status, 2);
        if (std::string(c.what) != "not JSON") {
            EXPECT_TRUE(contains(r.err, "Nada foi gravado")) << r.err;
        }
        for (const auto& part : c.inError)
            EXPECT_TRUE(contains(r.err, part)) << r.err;
        EXPECT_EQ(snapshot(dir.path), before);
    }
}

// The limit on a file's size stands in for a full disk: the import fails at
// the memo file, the last it writes, after the others were written under
// temporary names; every table stays as it was and nothing is left behind.
TEST(Exchange, ADiskFullDuringTheImportChangesNothing)
{
    InstalledDir dir;
    writeBytes(dir.file("doc.json"), serialize(fullDocument()));
    ASSERT_EQ(orvRun({"importa", dir.path, dir.file("doc.json")}).status, 0);
    const std::string first = orvRun({"exporta", dir.path}).out;

    orv::json::Value doc = fullDocument();
    // The new number makes any replaced table differ from the old one. The 300000-character memo
    // cannot fit in a file limited to 128 KiB, which is 131072 bytes.
    for (auto& [name, table] : doc.members)
        for (auto& [field, v] : table.members)
            if (field == "NUMCAD")
                v.text = "0299999999";
            else if (field == "OBS")
                v.text = std::string(300000, 'm');
    writeBytes(dir.file("big.json"), serialize(doc));
    const auto before = snapshot(dir.path);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // A lowered hard limit cannot be raised again without privilege, and it would bind the tests
    // that follow, so only a child process takes it on.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        // By default this signal ends the process. Ignored, the write beyond the limit fails with
        // an error that the import can report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{128 * 1024, 128 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const auto r = orvRun({"importa", dir.path, dir.file("big.json")});
        // The status goes first, on a line of its own, so that the parent can check it as the
        // prefix "2\n" and search the rest for the message.
        const std::string msg = std::to_string(r.status) + "\n" + r.err;
        (void)!write(fds[1], msg.data(), msg.size());
        // Leaves at once; returning would let the child carry on with the test run as a second
        // copy of the parent.
        _exit(0);
    }
    // The parent's copy of the writing end must be closed, or read would never see the end of the
    // data and the loop would hang.
    close(fds[1]);
    std::string got;
    char buf[512];
    // Reads to the end before waitpid: a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(got.substr(0, 2), "2\n") << got;
    EXPECT_TRUE(contains(got, "Nada foi gravado")) << got;
    EXPECT_TRUE(contains(got, "T_OBS.MB")) << got;
    EXPECT_TRUE(contains(got, "o arquivo excede o tamanho permitido")) << got;
    EXPECT_EQ(snapshot(dir.path), before);
    EXPECT_EQ(orvRun({"exporta", dir.path}).out, first);

    // With room enough the same document goes in whole.
    ASSERT_EQ(orvRun({"importa", dir.path, dir.file("big.json")}).status, 0);
    EXPECT_TRUE(contains(orvRun({"exporta", dir.path}).out, "0299999999"));
}

namespace {

// In a private mount namespace, a 2 MiB tmpfs over `dir`, its tables filled,
// then the disk filled up but for 4 KiB: the import must change nothing and
// say that there is no space. Returns "" when all held, else what did not.
std::string fullDiskImport(const std::string& dir, const std::string& small, const std::string& big)
{
    // The mount belongs to this object, so all the work on the small file system happens inside
    // this function.
    orv::test::TmpfsMount medium(dir, "size=2m");
    if (!medium.mounted)
        return "skip";
    const std::string data = dir + "/dados";
    fs::create_directories(data);
    for (const auto& s : orv::store::schema())
        if (!orv::paradox::Table::create(data, s.def))
            return "tables not created";
    writeBytes(dir + "/small.json", small);
    writeBytes(dir + "/big.json", big);
    if (orvRun({"importa", data, dir + "/small.json"}).status != 0)
        return "first import failed";
    const std::string filler = dir + "/filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string block(4096, 'f');
    off_t size = 0;
    // Stops at the first short or failed write, and size counts whole blocks only. If 300 blocks
    // fit, size is 1228800 and the cut to 1224704 gives one block back.
    while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size()))
        size += 4096;
    if (::ftruncate(fd, size - 4096) != 0)
        return "filler not cut";
    ::close(fd);
    // Covers the tables' folder alone; the filler and the JSON files lie beside it.
    const auto before = snapshot(data);
    const auto r = orvRun({"importa", data, dir + "/big.json"});
    if (r.status != 2 || !contains(r.err, "Nada foi gravado") || !contains(r.err, "não há espaço livre no disco"))
        return "import with a full disk: " + std::to_string(r.status) + " " + r.err;
    if (snapshot(data) != before)
        return "the tables changed";
    ::unlink(filler.c_str());
    // The filler is closed and unlinked by now, so its blocks are free. Success here shows that
    // lack of space, not the document, stopped the first attempt.
    if (orvRun({"importa", data, dir + "/big.json"}).status != 0)
        return "import with room failed";
    return "";
}

} // namespace

TEST(Exchange, AFullDiskChangesNothingAndSaysSo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a small file system of its own needs the superuser";
    orv::test::TempDir dir;
    // The two documents differ only in NUMCAD and not in length. The second import runs out of
    // room because new files are written while the old ones still stand.
    orv::json::Value small = fullDocument();
    orv::json::Value big = fullDocument();
    for (auto& [name, table] : big.members)
        for (auto& [field, v] : table.members)
            if (field == "NUMCAD")
                v.text = "0299999999";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        const std::string result = fullDiskImport(dir.path, serialize(small), serialize(big));
        (void)!write(fds[1], result.data(), result.size());
        _exit(0);
    }
    close(fds[1]);
    std::string got;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // The skip has to be declared here, since one made in the child would not reach the parent's
    // test result.
    if (got == "skip")
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(got, "");
}

// A memo file that is a dangling link keeps the import from writing: the
// message names the memo file, not the data file beside it.
TEST(Exchange, ADanglingMemoLinkIsNamed)
{
    InstalledDir dir;
    std::filesystem::remove(dir.file("T_OBS.MB"));
    // The folder "sumiu" is never created, so the link has no target to open.
    std::filesystem::create_symlink(dir.file("sumiu/T_OBS.MB"), dir.file("T_OBS.MB"));
    // The OBS text makes the import need the memo file. The raw string ends inside the opened JSON
    // string, and the last piece closes it after the 300 characters.
    writeBytes(dir.file("doc.json"),
               R"({"T_CAD": {"NUMCAD": "0211000001"}, "T_OBS": {"NUMCAD": "0211000001", "OBS": ")" +
                   std::string(300, 'x') + "\"}}");
    const auto r = orvRun({"importa", dir.path, dir.file("doc.json")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "T_OBS.MB")) << r.err;
    EXPECT_TRUE(contains(r.err, "atalho sem destino")) << r.err;
    EXPECT_FALSE(contains(r.err, "T_OBS.DB")) << r.err;
    // The link itself must remain, neither replaced by a regular file nor removed.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("T_OBS.MB")));
}
