#include "receive/fast_tables.h"

#include "paradox/cp1252.h"
#include "paradox/format.h"
#include "paradox/memory_folder.h"
#include "paradox/names.h"
#include "paradox/table.h"
#include "paradox/table_impl.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace orv::receive {

namespace {

namespace fmt = paradox::fmt;
using paradox::FieldType;
using paradox::detail::Record;

const unsigned char* u(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// What our engine writes for one table, worked out once from its own writer.
struct Layout {
    bool usable = false;
    paradox::detail::Image image; // as a new table of this schema holds it
    paradox::detail::Paths paths; // the archive's entry names of its files
    std::vector<int> offsets;     // of each field in the record
    std::size_t recordStart = 0;  // of the first record in the .DB
    std::size_t oneRecordSize = 0;
    paradox::detail::Prepared empty; // the files of the table without a record
};

Layout compile(const TableSchema& t)
{
    Layout l;
    const std::string stem(t.name);
    auto& p = l.paths;
    p.stem = stem;
    p.db = stem + ".DB";
    p.px = t.def.primaryKeyFields > 0 ? stem + ".PX" : "";
    p.xg = t.def.secondaryIndex.empty() ? "" : stem + ".XG0";
    p.yg = t.def.secondaryIndex.empty() ? "" : stem + ".YG0";
    auto& img = l.image;
    img.tableName = t.def.name;
    bool memo = false;
    for (const auto& f : t.def.fields) {
        paradox::FieldDef d = f;
        if (d.type == FieldType::Number)
            d.size = 8;
        memo = memo || d.type == FieldType::Memo;
        const auto raw = paradox::utf8ToCp1252(d.name);
        if (!raw)
            return l;
        img.rawNames.push_back(*raw);
        img.fields.push_back(d);
    }
    p.mb = memo ? stem + ".MB" : "";
    img.primaryKeyFields = t.def.primaryKeyFields;
    for (const auto& name : t.def.secondaryIndex)
        for (std::size_t k = 0; k < img.fields.size(); ++k)
            if (paradox::sameName(img.fields[k].name, name))
                img.secondary.push_back(static_cast<int>(k));
    const auto kb = fmt::blockKbFor(paradox::detail::recordSize(img.fields));
    if (!kb)
        return l;
    img.blockKb = *kb;
    int at = 0;
    for (const auto& f : img.fields) {
        l.offsets.push_back(at);
        at += paradox::detail::diskSize(f);
    }

    // Where the engine puts the record: found by writing one whose first
    // field is marked, so that a change of the layout turns the fast path off.
    Record probe(img.fields.size());
    const bool textFirst = img.fields[0].type != FieldType::Number;
    probe[0].null = false;
    if (textFirst)
        probe[0].text = "\x01";
    else
        probe[0].number = 1;
    paradox::detail::Prepared one;
    if (!paradox::detail::prepare(p, img, {probe}, one) || !paradox::detail::prepare(p, img, {}, l.empty))
        return l;
    const std::string* db = nullptr;
    for (const auto& f : one.files)
        if (f.name == p.db)
            db = &f.bytes;
    fmt::Header h;
    if (db == nullptr || fmt::parseHeader(*db, h) || h.numRecords != 1)
        return l;
    l.recordStart = h.headerSize + fmt::kBlockHeader;
    l.oneRecordSize = db->size();
    if (l.recordStart + at > db->size())
        return l;
    char expect[8] = {1};
    if (!textFirst)
        fmt::encodeNumber(1, expect);
    if (std::memcmp(db->data() + l.recordStart, expect, textFirst ? 1 : 8) != 0)
        return l;
    l.usable = true;
    return l;
}

const Layout& layoutOf(const TableSchema& t)
{
    static const std::vector<Layout> layouts = [] {
        std::vector<Layout> out;
        for (const TableSchema& s : schema())
            out.push_back(compile(s));
        return out;
    }();
    return layouts[static_cast<std::size_t>(t.id)];
}

// An entry of the archive inflated, or null when the archive lacks it.
// `why` receives the reason when inflating it refuses the archive.
archive::Entry* inflated(std::string_view zip, archive::Archive& a, std::string_view name, std::string& why)
{
    archive::Entry* e = a.find(name);
    if (e == nullptr || e->inflated)
        return e;
    if (zip.empty())
        return nullptr;
    why = archive::inflateEntry(zip, a, *e);
    return why.empty() ? e : nullptr;
}

// As the engine renders a number: whole numbers as plain digits, others in
// their shortest decimal form.
void setNumber(check::Answers& out, TableId id, int column, double v)
{
    char buf[64];
    const auto r = v == std::trunc(v) && std::fabs(v) < 1e15
                       ? std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v))
                       : std::to_chars(buf, buf + sizeof buf, v);
    out.set(id, column, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void setText(check::Answers& out, TableId id, int column, const std::string& cp1252)
{
    for (const char c : cp1252)
        if (static_cast<unsigned char>(c) >= 0x80) {
            out.set(id, column, paradox::cp1252ToUtf8(cp1252));
            return;
        }
    out.set(id, column, cp1252);
}

// A memo's text from a memo file our engine wrote; false when it does not
// read as one (the general path then says why).
bool memoText(std::string_view mb, const unsigned char* field, int leader, std::string& text)
{
    const std::uint32_t pointer = fmt::get32(field + leader);
    const std::uint32_t length = fmt::get32(field + leader + 4);
    const std::uint32_t offset = pointer & 0xFFFFFF00u, index = pointer & 0xFFu;
    if (mb.size() < fmt::kMbChunk || mb[0] != 0 || length > fmt::kMaxMemoBytes || offset % fmt::kMbChunk != 0 ||
        std::uint64_t{offset} + fmt::kMbChunk > mb.size())
        return false;
    const unsigned char* b = u(mb) + offset;
    const std::uint64_t chunks = fmt::get16(b + 1);
    if (chunks == 0 || offset + chunks * fmt::kMbChunk > mb.size())
        return false;
    if (b[0] == 2) {
        if (index != 0xFF || fmt::get32(b + 3) != length || 9 + std::uint64_t{length} > chunks * fmt::kMbChunk)
            return false;
        text.assign(reinterpret_cast<const char*>(b + 9), length);
        return true;
    }
    if (b[0] == 3) {
        if (index >= 64)
            return false;
        const unsigned char* e = b + 12 + index * 5;
        const std::uint32_t start = std::uint32_t{e[0]} * 16, paragraphs = e[1];
        const std::uint32_t size = paragraphs == 0 ? 0 : (paragraphs - 1) * 16 + e[4];
        if (size != length || start < 12 + 64 * 5 || std::uint64_t{start} + size > fmt::kMbChunk)
            return false;
        text.assign(reinterpret_cast<const char*>(b + start), length);
        return true;
    }
    return false;
}

// Whether the prepared files are those of the archive: data and memo files
// byte for byte, indexes by size and stored CRC-32 (never inflated here).
bool sameFiles(const Layout& l, const paradox::detail::Prepared& prepared, std::string_view db, std::string_view mb,
               const archive::Archive& a)
{
    for (const auto& f : prepared.files) {
        if (f.name == l.paths.db) {
            if (f.bytes != db)
                return false;
        } else if (f.name == l.paths.mb) {
            if (f.bytes != mb)
                return false;
        } else {
            const archive::Entry* e = a.find(f.name);
            if (e == nullptr || e->size != f.bytes.size() || e->crc != archive::crc32(f.bytes))
                return false;
        }
    }
    return true;
}

enum class Fast { Done, Empty, General };

Fast readFast(const TableSchema& t, const Layout& l, std::string_view zip, archive::Archive& a, check::Answers& out,
              std::string& why)
{
    const archive::Entry* dbEntry = inflated(zip, a, l.paths.db, why);
    if (dbEntry == nullptr)
        return Fast::General;
    const std::string_view db = dbEntry->bytes;
    const std::size_t count = l.image.fields.size();
    thread_local std::vector<Record> records(1);
    thread_local paradox::detail::Prepared prepared;
    if (db.size() != l.oneRecordSize) {
        std::string_view mb;
        if (!l.paths.mb.empty()) {
            const archive::Entry* mbEntry = inflated(zip, a, l.paths.mb, why);
            if (mbEntry == nullptr)
                return Fast::General;
            mb = mbEntry->bytes;
        }
        return sameFiles(l, l.empty, db, mb, a) ? Fast::Empty : Fast::General;
    }
    Record& rec = records[0];
    rec.resize(count);
    const unsigned char* record = u(db) + l.recordStart;
    std::string_view mb;
    bool mbRead = false;
    for (std::size_t i = 0; i < count; ++i) {
        const paradox::FieldDef& f = l.image.fields[i];
        const unsigned char* field = record + l.offsets[i];
        auto& v = rec[i];
        if (f.type == FieldType::Alpha) {
            const auto* end =
                static_cast<const unsigned char*>(std::memchr(field, 0, static_cast<std::size_t>(f.size)));
            const std::size_t len = end ? static_cast<std::size_t>(end - field) : static_cast<std::size_t>(f.size);
            v.null = len == 0;
            v.text.assign(reinterpret_cast<const char*>(field), len);
        } else if (f.type == FieldType::Number) {
            const auto n = fmt::decodeNumber(field);
            if (n && !std::isfinite(*n))
                return Fast::General;
            v.null = !n;
            v.number = n.value_or(0);
            v.text.clear();
        } else {
            const std::uint32_t length = fmt::get32(field + f.size + 4);
            const std::uint32_t offset = fmt::get32(field + f.size) & 0xFFFFFF00u;
            v.null = length == 0;
            if (length == 0) {
                v.text.clear();
            } else if (offset == 0) {
                if (length > static_cast<std::uint32_t>(f.size))
                    return Fast::General;
                v.text.assign(reinterpret_cast<const char*>(field), length);
            } else {
                if (!mbRead) {
                    const archive::Entry* mbEntry = inflated(zip, a, l.paths.mb, why);
                    if (mbEntry == nullptr)
                        return Fast::General;
                    mb = mbEntry->bytes;
                    mbRead = true;
                }
                if (!memoText(mb, field, f.size, v.text))
                    return Fast::General;
            }
        }
    }
    if (!paradox::detail::prepare(l.paths, l.image, records, prepared))
        return Fast::General;
    if (!l.paths.mb.empty() && !mbRead) {
        const archive::Entry* mbEntry = inflated(zip, a, l.paths.mb, why);
        if (mbEntry == nullptr)
            return Fast::General;
        mb = mbEntry->bytes;
    }
    if (!sameFiles(l, prepared, db, mb, a))
        return Fast::General;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& v = rec[i];
        const int column = static_cast<int>(i);
        if (v.null)
            out.set(t.id, column, {});
        else if (l.image.fields[i].type == FieldType::Number)
            setNumber(out, t.id, column, v.number);
        else
            setText(out, t.id, column, v.text);
    }
    return Fast::Done;
}

} // namespace

std::string readTableGeneral(const TableSchema& t, std::string_view zip, archive::Archive& archive, check::Answers& out,
                             bool& empty)
{
    const std::string stem(t.name);
    paradox::MemoryFolder folder("arquivo recebido");
    for (const char* ext : {".DB", ".MB", ".PX", ".XG0", ".YG0"}) {
        std::string why;
        if (const archive::Entry* e = inflated(zip, archive, stem + ext, why))
            folder.add(e->name, e->bytes);
        else if (!why.empty())
            return why;
    }
    paradox::Table table;
    if (const paradox::Status st = table.open(folder, stem + ".DB", t.def); !st)
        return st.message();
    empty = table.isEmpty();
    if (empty)
        return {};
    const auto& fields = t.def.fields;
    for (std::size_t f = 0; f < fields.size(); ++f)
        out.set(t.id, static_cast<int>(f), table.asString(fields[f].name));
    return {};
}

std::string readTable(const TableSchema& t, std::string_view zip, archive::Archive& archive, check::Answers& out,
                      bool& empty)
{
    empty = false;
    const Layout& l = layoutOf(t);
    if (l.usable) {
        std::string why;
        const Fast f = readFast(t, l, zip, archive, out, why);
        if (!why.empty())
            return why;
        if (f == Fast::Done)
            return {};
        if (f == Fast::Empty) {
            empty = true;
            return {};
        }
    }
    return readTableGeneral(t, zip, archive, out, empty);
}

} // namespace orv::receive
