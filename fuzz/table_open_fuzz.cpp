// Opens a table whose files are the fuzzer's bytes and uses it the way the
// program does: reads every field of every record, edits, posts, and opens
// the table again.
//
// The input is split at each "--8<--" into the .DB, .PX, .MB, .XG0 and .YG0
// files, in that order; a part that is empty or not there leaves its file
// absent.
// fuzz/make_seeds.sh builds a seed corpus in this shape from real tables.
#include "paradox/format.h"
#include "paradox/table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kExtensions[] = {".DB", ".PX", ".MB", ".XG0", ".YG0"};
constexpr std::string_view kCut = "--8<--";

std::string folder()
{
    // A memory-backed folder keeps the fsync of every post cheap.
    static std::string dir = [] {
        std::string tmpl = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/orv-fuzz-XXXXXX");
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        return tmpl;
    }();
    return dir;
}

void put(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

using Row = std::vector<std::string>;

Row shownRow(const orv::paradox::Table& t)
{
    Row row;
    for (const auto& f : t.fields())
        row.push_back((t.isNull(f.name) ? "N:" : "V:") + t.asString(f.name));
    return row;
}

// Every record as text, in file order; every accessor is exercised.
std::vector<Row> readAll(orv::paradox::Table& t)
{
    std::vector<Row> rows;
    for (t.first(); !t.eof(); t.next()) {
        for (const auto& f : t.fields()) {
            (void)t.asInteger(f.name);
            (void)t.asFloat(f.name);
        }
        rows.push_back(shownRow(t));
    }
    t.first();
    return rows;
}

// A post changes the posted record and nothing else (keyed tables may
// reorder their records).
void expectSameRecords(std::vector<Row> expected, std::vector<Row> got, const char* when)
{
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    if (expected != got) {
        std::fprintf(stderr, "records changed by a post (%s): %zu expected, %zu read\n", when, expected.size(),
                     got.size());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string dir = folder();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const char* ext : kExtensions) {
        const std::string path = dir + "/F" + ext;
        ::unlink(path.c_str());
        ::unlink((path + ".tmp").c_str());
        if (rest.data() == nullptr)
            continue;
        const size_t cut = rest.find(kCut);
        if (cut != 0 && !rest.empty())
            put(path, rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + kCut.size());
    }

    orv::paradox::Table t;
    if (!t.open(dir, "F")) {
        // A plain open only reads; the program's own open (with the
        // table's definition) also rebuilds an index that disagrees.
        std::ifstream in(dir + "/F.DB", std::ios::binary);
        const std::string db((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        orv::paradox::fmt::Header h;
        if (orv::paradox::fmt::parseHeader(db, h))
            return 0;
        orv::paradox::TableDef def;
        def.name = "F";
        def.primaryKeyFields = h.keyFields;
        for (const auto& d : h.fields) {
            using orv::paradox::FieldType;
            if (d.type == orv::paradox::fmt::kAlpha)
                def.fields.push_back({d.name, FieldType::Alpha, d.size});
            else if (d.type == orv::paradox::fmt::kNumber)
                def.fields.push_back({d.name, FieldType::Number, 8});
            else if (d.type == orv::paradox::fmt::kMemo && d.size > 10)
                def.fields.push_back({d.name, FieldType::Memo, d.size - 10});
            else
                return 0;
        }
        if (!t.open(dir, "F", def))
            return 0;
    }
    std::vector<Row> rows = readAll(t);
    if (t.fields().empty())
        std::abort(); // an open table always has fields

    // Change the first field of the first record (or add a record) and post.
    const bool edited = t.isEmpty() ? bool(t.append()) : bool(t.edit());
    if (!edited)
        return 0;
    const orv::paradox::FieldDef first = t.fields().front();
    (void)t.setString(first.name, first.type == orv::paradox::FieldType::Number ? "7" : "x");
    for (const auto& f : t.fields())
        if (f.type == orv::paradox::FieldType::Memo) {
            (void)t.setString(f.name, std::string(5000, 'm'));
            break;
        }
    const std::string wanted = t.asString(first.name);
    // What the file must hold after the post: the edited record as shown
    // now, every other record as it was.
    std::vector<Row> expected = rows;
    if (expected.empty())
        expected.push_back(shownRow(t));
    else
        expected.front() = shownRow(t);
    if (!t.post())
        return 0;

    // What was posted must open again and read back.
    t.close();
    orv::paradox::Table again;
    if (const auto s = again.open(dir, "F"); !s) {
        std::fprintf(stderr, "reopen failed after a post: %s\n", s.message().c_str());
        std::abort();
    }
    expectSameRecords(expected, readAll(again), "first post");
    bool found = false;
    for (again.first(); !again.eof(); again.next())
        found = found || again.asString(first.name) == wanted;
    if (!found) {
        std::fprintf(stderr, "posted value \"%s\" not read back\n", wanted.c_str());
        std::abort();
    }

    // One more record: keyed tables sort their records on every post.
    const int before = again.recordCount();
    expected = readAll(again);
    if (!again.append())
        return 0;
    (void)again.setString(first.name, first.type == orv::paradox::FieldType::Number ? "-3" : "a");
    expected.push_back(shownRow(again));
    if (!again.post())
        return 0;
    again.close();
    orv::paradox::Table third;
    if (const auto s = third.open(dir, "F"); !s || third.recordCount() != before + 1) {
        std::fprintf(stderr, "second post not read back: %s\n", s.message().c_str());
        std::abort();
    }
    expectSameRecords(expected, readAll(third), "second post");
    return 0;
}
