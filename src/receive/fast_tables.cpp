#include "receive/fast_tables.h"

#include "paradox/cp1252.h"
#include "paradox/format.h"
#include "paradox/memory_folder.h"
#include "paradox/names.h"
#include "paradox/table.h"
#include "paradox/table_impl.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace orv::receive {

namespace {

namespace fmt = paradox::fmt;
using paradox::FieldType;
using paradox::detail::Record;

const unsigned char* u(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The engine stamps the time of writing into the header of its data files
// (data and secondary-index data); nothing reads it back.
constexpr std::size_t kStampAt = 0x60, kStampSize = 4;

// What our engine writes for one table, worked out once from its own writer.
struct Layout {
    bool usable = false;
    paradox::detail::Image image; // as a new table of this schema holds it
    paradox::detail::Paths paths; // the archive's entry names of its files
    std::vector<int> offsets;     // of each field in the record
    std::size_t recordStart = 0;  // of the first record in the .DB
    std::size_t oneRecordSize = 0;
    std::string head;                // the .DB up to its record, stamp zeroed
    paradox::detail::Prepared empty; // the files of the table without a record
    // Each index file of a one-record table as the engine writes it: a base
    // image and where the key bytes of the record go into it. Empty when
    // the writer does not work that way; the index is then written whole.
    struct Index {
        std::string name;
        std::string base;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> keyBytes; // file position, record position
        bool stamped = false;                                          // a data header with the stamp
        // The bytes that differ from one archive to another lie in [lo, hi)
        // (the key bytes, and the stamp of a stamped one): the CRC-32 of the
        // rest is known once, so only those few bytes are read per archive.
        std::uint32_t lo = 0, hi = 0;
        std::uint32_t headCrc = 0, tailCrc = 0; // of [0, lo) and of [hi, end)
        std::uint32_t tailShift = 0;            // for the tail's size
    };
    std::vector<Index> indexes;
    bool indexesLearned = false;
};

// The files other than the .DB and .MB that the engine writes for `records`.
bool indexFiles(const Layout& l, const Record& record, std::vector<paradox::detail::NewFile>& out)
{
    paradox::detail::Prepared p;
    if (!paradox::detail::prepare(l.paths, l.image, {record}, p))
        return false;
    out.clear();
    for (auto& f : p.files)
        if (f.name != l.paths.db && f.name != l.paths.mb)
            out.push_back(std::move(f));
    return true;
}

// Works out how the engine's index files of a one-record table follow from
// the record's key bytes, by writing probes whose key bytes all differ, and
// checks the result on a third probe. Keys are texts here; another kind of
// key leaves the indexes to be written whole for every archive.
void learnIndexes(Layout& l)
{
    std::vector<int> keyFields;
    for (int k = 0; k < l.image.primaryKeyFields; ++k)
        keyFields.push_back(k);
    for (const int k : l.image.secondary)
        keyFields.push_back(k);
    std::vector<std::uint32_t> positions; // record positions of the key bytes
    for (const int k : keyFields) {
        if (l.image.fields[static_cast<std::size_t>(k)].type != FieldType::Alpha)
            return;
        for (int b = 0; b < l.image.fields[static_cast<std::size_t>(k)].size; ++b)
            positions.push_back(static_cast<std::uint32_t>(l.offsets[static_cast<std::size_t>(k)] + b));
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    constexpr std::size_t kSymbols = 94; // printable ASCII, one per key byte
    if (positions.empty() || positions.size() > kSymbols)
        return;
    auto symbol = [&](std::size_t i, std::size_t shift) { return static_cast<char>(0x21 + (i + shift) % kSymbols); };
    // Fills every key byte, or only the first of each field ("short" keys, NULs after).
    auto probe = [&](std::size_t shift, bool shortKeys, std::string& raw) {
        Record r(l.image.fields.size());
        raw.assign(static_cast<std::size_t>(paradox::detail::recordSize(l.image.fields)), '\0');
        for (const int k : keyFields) {
            const auto& f = l.image.fields[static_cast<std::size_t>(k)];
            std::string text;
            for (int b = 0; b < (shortKeys ? 1 : f.size); ++b) {
                const auto at = static_cast<std::uint32_t>(l.offsets[static_cast<std::size_t>(k)] + b);
                const auto i = static_cast<std::size_t>(std::lower_bound(positions.begin(), positions.end(), at) -
                                                        positions.begin());
                text += symbol(i, shift);
                raw[at] = text.back();
            }
            r[static_cast<std::size_t>(k)].null = false;
            r[static_cast<std::size_t>(k)].text = text;
        }
        return r;
    };
    std::string raw1, raw2, raw3;
    std::vector<paradox::detail::NewFile> one, two, three;
    if (!indexFiles(l, probe(0, false, raw1), one) || !indexFiles(l, probe(47, false, raw2), two) ||
        !indexFiles(l, probe(11, true, raw3), three) || one.size() != two.size() || one.size() != three.size())
        return;
    for (std::size_t n = 0; n < one.size(); ++n) {
        Layout::Index index;
        index.name = one[n].name;
        index.base = one[n].bytes;
        const std::string& b = two[n].bytes;
        if (b.size() != index.base.size() || three[n].bytes.size() != index.base.size())
            return;
        fmt::Header h;
        index.stamped =
            !fmt::parseHeader(index.base, h) && h.hasDataHeader() && index.base.size() >= kStampAt + kStampSize;
        for (std::size_t i = 0; i < index.base.size(); ++i) {
            if (index.stamped && i >= kStampAt && i < kStampAt + kStampSize)
                continue;
            if (index.base[i] == b[i])
                continue;
            const auto c = static_cast<unsigned char>(index.base[i]);
            if (c < 0x21 || c >= 0x21 + kSymbols)
                return;
            const std::uint32_t at = positions[c - 0x21];
            if (raw2[at] != b[i])
                return;
            index.keyBytes.emplace_back(static_cast<std::uint32_t>(i), at);
        }
        // The third probe, written from the learned map, must be the engine's own.
        std::string check = index.base;
        for (const auto& [i, at] : index.keyBytes)
            check[i] = raw3[at];
        if (index.stamped)
            std::memcpy(check.data() + kStampAt, three[n].bytes.data() + kStampAt, kStampSize);
        if (check != three[n].bytes)
            return;
        std::vector<std::uint32_t> varying;
        for (const auto& [i, at] : index.keyBytes)
            varying.push_back(i);
        if (index.stamped) {
            varying.push_back(static_cast<std::uint32_t>(kStampAt));
            varying.push_back(static_cast<std::uint32_t>(kStampAt + kStampSize - 1));
        }
        if (!varying.empty()) {
            index.lo = *std::min_element(varying.begin(), varying.end());
            index.hi = *std::max_element(varying.begin(), varying.end()) + 1;
        }
        const std::string_view base = index.base;
        index.headCrc = archive::crc32(base.substr(0, index.lo));
        index.tailCrc = archive::crc32(base.substr(index.hi));
        index.tailShift = archive::crc32Shift(base.size() - index.hi);
        l.indexes.push_back(std::move(index));
    }
    l.indexesLearned = true;
}

Layout compile(const store::TableSchema& t)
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
    l.head = db->substr(0, l.recordStart);
    if (l.head.size() >= kStampAt + kStampSize)
        std::memset(l.head.data() + kStampAt, 0, kStampSize);
    learnIndexes(l);
    l.usable = true;
    return l;
}

const Layout& layoutOf(const store::TableSchema& t)
{
    static const std::vector<Layout> layouts = [] {
        std::vector<Layout> out;
        for (const store::TableSchema& s : store::schema())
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

// A Number field's 8 bytes as the engine decodes them (all zero: blank):
// big-endian, the sign bit flipped for positives, every bit for negatives.
std::optional<double> decodeNumber(const unsigned char* in)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, in, 8);
    bits = __builtin_bswap64(bits);
    if (bits == 0)
        return std::nullopt;
    bits = (bits >> 63) ? bits & ~(std::uint64_t{1} << 63) : ~bits;
    return std::bit_cast<double>(bits);
}

// As the engine renders a number: whole numbers as plain digits, others in
// their shortest decimal form.
void setNumber(check::Answers& out, store::TableId id, int column, double v)
{
    char buf[64];
    const auto r = v == std::trunc(v) && std::fabs(v) < 1e15
                       ? std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v))
                       : std::to_chars(buf, buf + sizeof buf, v);
    out.set(id, column, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void setText(check::Answers& out, store::TableId id, int column, std::string_view cp1252)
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
bool memoText(std::string_view mb, const unsigned char* field, int leader, std::string_view& text)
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
        text = mb.substr(offset + 9, length);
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
        text = mb.substr(offset + start, length);
        return true;
    }
    return false;
}

// Whether `ours`, as the engine writes it, is `theirs` but for the stamp.
bool sameButStamp(std::string& ours, std::string_view theirs)
{
    if (ours.size() != theirs.size())
        return false;
    if (ours.size() >= kStampAt + kStampSize)
        std::memcpy(ours.data() + kStampAt, theirs.data() + kStampAt, kStampSize);
    return std::memcmp(ours.data(), theirs.data(), ours.size()) == 0;
}

// Whether the archive's index file `name` is `ours`: by size and stored
// CRC-32 without inflating it; a stamped one first with the stamp of the
// data file `db` (written at the same moment, as a rule), else inflated and
// compared but for the stamp.
bool sameIndex(std::string& ours, bool stamped, std::string_view db, std::string_view zip, archive::Archive& a,
               const std::string& name, std::string& why)
{
    const archive::Entry* e = a.find(name);
    if (e == nullptr || e->size != ours.size())
        return false;
    if (!stamped)
        return e->crc == archive::crc32(ours);
    if (!e->inflated && ours.size() >= kStampAt + kStampSize && db.size() >= kStampAt + kStampSize) {
        std::memcpy(ours.data() + kStampAt, db.data() + kStampAt, kStampSize);
        if (e->crc == archive::crc32(ours))
            return true;
    }
    e = inflated(zip, a, name, why);
    return e != nullptr && sameButStamp(ours, e->bytes);
}

enum class Fast { Done, Empty, General };

// Whether the record's index files are the engine's own for it: built from
// the learned images (the stamped one inflated and compared byte for byte,
// the others by size and stored CRC-32, never inflated), or written whole
// by the engine's writer where the images could not be learned.
bool sameIndexes(const Layout& l, std::string_view db, std::string_view zip, archive::Archive& a,
                 const unsigned char* record, const std::vector<Record>& records, std::string& why)
{
    if (!l.indexesLearned) {
        thread_local paradox::detail::Prepared prepared;
        if (!paradox::detail::prepare(l.paths, l.image, records, prepared))
            return false;
        for (auto& f : prepared.files) {
            if (f.name == l.paths.db || f.name == l.paths.mb)
                continue;
            if (!sameIndex(f.bytes, f.name == l.paths.xg, db, zip, a, f.name, why))
                return false;
        }
        return true;
    }
    thread_local std::string image;
    for (const auto& index : l.indexes) {
        // By size and CRC-32 first, from the few bytes that vary.
        const archive::Entry* e = a.find(index.name);
        if (e != nullptr && e->size == index.base.size() &&
            (!index.stamped || (!e->inflated && db.size() >= kStampAt + kStampSize))) {
            image.assign(index.base, index.lo, index.hi - index.lo);
            for (const auto& [i, at] : index.keyBytes)
                image[i - index.lo] = static_cast<char>(record[at]);
            if (index.stamped)
                std::memcpy(image.data() + (kStampAt - index.lo), db.data() + kStampAt, kStampSize);
            const std::uint32_t crc =
                archive::crc32Combine(archive::crc32(index.headCrc, image), index.tailCrc, index.tailShift);
            if (crc == e->crc)
                continue;
            if (!index.stamped)
                return false;
        }
        // Otherwise the whole image, compared as before.
        image.assign(index.base);
        for (const auto& [i, at] : index.keyBytes)
            image[i] = static_cast<char>(record[at]);
        if (!sameIndex(image, index.stamped, db, zip, a, index.name, why))
            return false;
    }
    return true;
}

Fast readFast(const store::TableSchema& t, const Layout& l, std::string_view zip, archive::Archive& a,
              check::Answers& out, std::string& why)
{
    const archive::Entry* dbEntry = inflated(zip, a, l.paths.db, why);
    if (dbEntry == nullptr)
        return Fast::General;
    const std::string_view db = dbEntry->bytes;
    const std::size_t count = l.image.fields.size();
    if (db.size() != l.oneRecordSize) {
        thread_local paradox::detail::Prepared empty;
        empty.files = l.empty.files;
        for (auto& f : empty.files) {
            if (f.name == l.paths.db && !sameButStamp(f.bytes, db))
                return Fast::General;
            if (f.name == l.paths.mb) {
                const archive::Entry* mbEntry = inflated(zip, a, l.paths.mb, why);
                if (mbEntry == nullptr || f.bytes != mbEntry->bytes)
                    return Fast::General;
            }
            if (f.name != l.paths.db && f.name != l.paths.mb &&
                !sameIndex(f.bytes, f.name == l.paths.xg, db, zip, a, f.name, why))
                return Fast::General;
        }
        return Fast::Empty;
    }
    // The header and the block header exactly as the engine writes them for
    // one record (but for the stamp): the general reading would find the
    // record where it is decoded here.
    const std::size_t stampEnd = std::min(kStampAt + kStampSize, l.recordStart);
    if (std::memcmp(db.data(), l.head.data(), std::min(kStampAt, l.recordStart)) != 0 ||
        std::memcmp(db.data() + stampEnd, l.head.data() + stampEnd, l.recordStart - stampEnd) != 0)
        return Fast::General;
    // The memo file is inflated, and so checked against the limits and its
    // CRC, whether or not a memo lives in it.
    std::string_view mb;
    if (!l.paths.mb.empty()) {
        const archive::Entry* mbEntry = inflated(zip, a, l.paths.mb, why);
        if (mbEntry == nullptr)
            return Fast::General;
        mb = mbEntry->bytes;
    }
    // Straight into the answers; the record is built only for the engine's
    // writer where the index images could not be learned.
    thread_local std::vector<Record> records(1);
    Record& rec = records[0];
    const bool keep = !l.indexesLearned;
    if (keep)
        rec.assign(count, {});
    const unsigned char* record = u(db) + l.recordStart;
    for (std::size_t i = 0; i < count; ++i) {
        const paradox::FieldDef& f = l.image.fields[i];
        const unsigned char* field = record + l.offsets[i];
        const int column = static_cast<int>(i);
        std::string_view text;
        if (f.type == FieldType::Number) {
            const auto n = decodeNumber(field);
            if (n && !std::isfinite(*n))
                return Fast::General;
            if (keep) {
                rec[i].null = !n;
                rec[i].number = n.value_or(0);
            }
            if (n)
                setNumber(out, t.id, column, *n);
            else
                out.set(t.id, column, {});
            continue;
        }
        if (f.type == FieldType::Alpha) {
            const auto* end =
                static_cast<const unsigned char*>(std::memchr(field, 0, static_cast<std::size_t>(f.size)));
            text = std::string_view(reinterpret_cast<const char*>(field),
                                    end ? static_cast<std::size_t>(end - field) : static_cast<std::size_t>(f.size));
        } else {
            const std::uint32_t length = fmt::get32(field + f.size + 4);
            const std::uint32_t offset = fmt::get32(field + f.size) & 0xFFFFFF00u;
            if (length != 0 && offset == 0) {
                if (length > static_cast<std::uint32_t>(f.size))
                    return Fast::General;
                text = std::string_view(reinterpret_cast<const char*>(field), length);
            } else if (length != 0 && !memoText(mb, field, f.size, text)) {
                return Fast::General;
            }
        }
        if (keep) {
            rec[i].null = text.empty();
            rec[i].text.assign(text);
        }
        setText(out, t.id, column, text);
    }
    if (!sameIndexes(l, db, zip, a, record, records, why))
        return Fast::General;
    return Fast::Done;
}

} // namespace

std::string readTableGeneral(const store::TableSchema& t, std::string_view zip, archive::Archive& archive,
                             check::Answers& out, bool& empty)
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

std::string readTable(const store::TableSchema& t, std::string_view zip, archive::Archive& archive, check::Answers& out,
                      bool& empty, bool* byPosition)
{
    empty = false;
    if (byPosition)
        *byPosition = false;
    const Layout& l = layoutOf(t);
    if (l.usable) {
        std::string why;
        const Fast f = readFast(t, l, zip, archive, out, why);
        if (!why.empty())
            return why;
        if (byPosition)
            *byPosition = f != Fast::General;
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
