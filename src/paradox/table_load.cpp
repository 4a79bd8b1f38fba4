// Loading a table's files (.DB, .MB, .PX, .XG0/.YG0) from a Source, reading
// only what their headers and the data file's memo pointers declare, and
// checking that the indexes agree with the data.
#include "paradox/codepage.h"
#include "paradox/format.h"
#include "paradox/messages.h"
#include "paradox/table_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <set>
#include <strings.h>

namespace orv::paradox::detail {
namespace {

// A file may carry some slack after its last block; far more than that is
// not a table file (a sparse file of gigabytes would otherwise be read).
constexpr uint64_t kSlack = 1u << 20;
// The longest possible header.
constexpr uint64_t kHeaderProbe = 0x10000;
// A memo file up to this size is read whole, in one read, at its first
// memo; a larger one block by block where the data file points.
constexpr uint64_t kWholeMemoFile = 4u << 20;

const unsigned char* u(std::string_view s, size_t at) { return reinterpret_cast<const unsigned char*>(s.data()) + at; }

struct TableFile {
    std::string buffer;
    std::string_view bytes;
    fmt::Header header;
};

// Reads a table-like file (data or index): its header first, then exactly
// the blocks that header declares.
Status readTableFile(const Source& src, const std::string& name, TableFile& f)
{
    uint64_t size = 0;
    if (auto s = src.read(name, 0, kHeaderProbe, f.buffer, f.bytes, size); !s)
        return s;
    if (const auto declared = fmt::declaredLength(f.bytes)) {
        if (size > *declared + kSlack)
            return msg::corrupt(name, "o arquivo tem " + std::to_string(size) + " bytes, muito mais do que os " +
                                          std::to_string(*declared) + " que o cabeçalho declara");
        if (size > f.bytes.size())
            if (auto s = src.read(name, 0, size, f.buffer, f.bytes, size); !s)
                return s;
    }
    if (auto why = fmt::parseHeader(f.bytes, f.header)) {
        if (*why == fmt::kEncrypted)
            return msg::passwordProtected(name);
        return msg::corrupt(name, *why);
    }
    return Status::ok();
}

// The header's code page; a file older than Paradox 4 names none and was
// written under DOS.
int codePageOf(const fmt::Header& h)
{
    if (!h.hasDataHeader() || h.codePage == 0)
        return h.hasDataHeader() ? kDefaultCodePage : 437;
    return h.codePage;
}

std::optional<FieldType> typeOf(uint8_t code)
{
    switch (code) {
    case fmt::kAlpha:
        return FieldType::Alpha;
    case fmt::kNumber:
        return FieldType::Number;
    case fmt::kMemo:
        return FieldType::Memo;
    case fmt::kShort:
        return FieldType::Short;
    case fmt::kLong:
        return FieldType::Long;
    case fmt::kAutoInc:
        return FieldType::AutoInc;
    case fmt::kCurrency:
        return FieldType::Money;
    case fmt::kDate:
        return FieldType::Date;
    case fmt::kTime:
        return FieldType::Time;
    case fmt::kTimestamp:
        return FieldType::Timestamp;
    case fmt::kLogical:
        return FieldType::Logical;
    case fmt::kBcd:
        return FieldType::Bcd;
    case fmt::kBytes:
        return FieldType::Bytes;
    case fmt::kBlob:
        return FieldType::Blob;
    case fmt::kFmtMemo:
        return FieldType::FmtMemo;
    case fmt::kGraphic:
        return FieldType::Graphic;
    case fmt::kOle:
        return FieldType::Ole;
    default:
        return std::nullopt;
    }
}

bool inMemoFile(FieldType t)
{
    return t == FieldType::Memo || t == FieldType::Blob || t == FieldType::FmtMemo || t == FieldType::Graphic ||
           t == FieldType::Ole;
}

// The fields of the data file, with each one's offset in the record.
Status readFields(const Paths& p, fmt::Header& h, Image& img, std::vector<int>& offsets, bool& hasMemo)
{
    if (h.fileType != fmt::kIndexedDb && h.fileType != fmt::kNonIndexedDb)
        return msg::corrupt(p.db, "não é um arquivo de dados de tabela");
    if (h.fields.size() > fmt::kMaxFields)
        return msg::corrupt(p.db, "número de campos inválido");
    if (h.keyFields > h.fields.size() || (h.fileType == fmt::kNonIndexedDb && h.keyFields != 0))
        return msg::corrupt(p.db, "número de campos da chave inválido");
    img.codePage = codePageOf(h);
    if (!codePageKnown(img.codePage))
        return msg::unknownCodePage(p.db, img.codePage);
    img.tableName = h.tableName;
    img.blockKb = h.blockKb;
    img.version = h.version;
    img.primaryKeyFields = h.fileType == fmt::kIndexedDb ? h.keyFields : 0;
    int at = 0;
    hasMemo = false;
    offsets.reserve(h.fields.size());
    img.rawNames.reserve(h.fields.size());
    img.fields.reserve(h.fields.size());
    for (auto& d : h.fields) {
        FieldDef f;
        f.name = toUtf8(img.codePage, d.name);
        const auto type = typeOf(d.type);
        if (!type)
            return msg::unknownFieldType(p.db, f.name, d.type);
        f.type = *type;
        if (const int want = fixedSize(f.type); want != 0 && d.size != want)
            return msg::corrupt(p.db, "campo " + f.name + " (" + fieldTypeName(f.type) + ") com tamanho inválido");
        if (inMemoFile(f.type)) {
            if (d.size <= fmt::kMemoPointer)
                return msg::corrupt(p.db, "campo " + f.name + " (" + fieldTypeName(f.type) + ") com tamanho inválido");
            f.size = d.size - fmt::kMemoPointer;
            hasMemo = true;
        } else if (f.type == FieldType::Bcd) {
            if (d.size > 32)
                return msg::corrupt(p.db, "campo " + f.name + " (BCD) com casas decimais demais");
            f.size = d.size;
        } else {
            f.size = d.size;
        }
        if (!writableType(f.type))
            img.foreignTypes = true;
        offsets.push_back(at);
        at += fmt::recordBytes(d.type, d.size);
        img.rawNames.push_back(std::move(d.name)); // the header's names are not needed again
        img.fields.push_back(std::move(f));
    }
    return Status::ok();
}

// The memo file, read block by block where the data file points.
class MemoReader {
public:
    MemoReader(const Source& src, const Paths& p, bool keepBlocks) : src_(src), p_(p), keep_(keepBlocks) {}

    // Reads the memo behind a record's pointer into `v`.
    Status read(const unsigned char* field, const FieldDef& f, Value& v, Image& img);

private:
    Status open();
    Status block(uint32_t offset, std::string_view& out);

    const Source& src_;
    const Paths& p_;
    bool keep_;
    bool opened_ = false;
    uint64_t size_ = 0;
    std::string wholeBuffer_;
    std::string_view whole_;                 // the whole file when it is small; empty otherwise
    std::map<uint32_t, std::string> blocks_; // first chunk offset -> the whole block
    std::set<uint32_t> kept_;
};

Status MemoReader::open()
{
    if (opened_)
        return Status::ok();
    if (p_.mb.empty())
        return msg::missingData(p_.stem + ".MB", src_.where());
    std::string_view head;
    if (auto s = src_.read(p_.mb, 0, kWholeMemoFile, wholeBuffer_, head, size_); !s)
        return s;
    if (head.size() < fmt::kMbChunk || head[0] != 0)
        return msg::corrupt(p_.mb, "cabeçalho do arquivo de memorandos inválido");
    if (head.size() == size_)
        whole_ = head;
    else
        wholeBuffer_ = std::string(); // too large to keep: read block by block
    opened_ = true;
    return Status::ok();
}

Status MemoReader::block(uint32_t offset, std::string_view& out)
{
    if (auto it = blocks_.find(offset); it != blocks_.end()) {
        out = it->second;
        return Status::ok();
    }
    if (offset % fmt::kMbChunk != 0 || uint64_t{offset} + fmt::kMbChunk > size_)
        return msg::corrupt(p_.mb, "ponteiro de memorando fora do arquivo");
    std::string buffer;
    std::string_view first;
    uint64_t size = 0;
    if (!whole_.empty())
        first = whole_.substr(offset, fmt::kMbChunk);
    else if (auto s = src_.read(p_.mb, offset, fmt::kMbChunk, buffer, first, size); !s)
        return s;
    if (first.size() < fmt::kMbChunk)
        return msg::corrupt(p_.mb, "bloco de memorando fora do arquivo");
    const uint64_t chunks = fmt::get16(u(first, 1));
    if (chunks == 0 || offset + chunks * fmt::kMbChunk > size_)
        return msg::corrupt(p_.mb, "bloco de memorando fora do arquivo");
    std::string whole;
    std::string_view view = first;
    if (chunks > 1 && !whole_.empty()) {
        view = whole_.substr(offset, chunks * fmt::kMbChunk);
        if (view.size() < chunks * fmt::kMbChunk)
            return msg::corrupt(p_.mb, "bloco de memorando fora do arquivo");
    } else if (chunks > 1) {
        if (auto s = src_.read(p_.mb, offset, chunks * fmt::kMbChunk, whole, view, size); !s)
            return s;
        if (view.size() < chunks * fmt::kMbChunk)
            return msg::corrupt(p_.mb, "bloco de memorando fora do arquivo");
    }
    if (!whole_.empty()) {
        out = view; // lives as long as the reader
        return Status::ok();
    }
    auto& kept = blocks_[offset];
    kept.assign(view.data(), view.size());
    out = kept;
    return Status::ok();
}

Status MemoReader::read(const unsigned char* field, const FieldDef& f, Value& v, Image& img)
{
    const int leader = f.size;
    const uint32_t pointer = fmt::get32(field + leader);
    const uint32_t length = fmt::get32(field + leader + 4);
    const uint16_t mod = fmt::get16(field + leader + 8);
    const uint32_t offset = pointer & 0xFFFFFF00u;
    const uint32_t index = pointer & 0xFFu;
    v.null = length == 0;
    if (length == 0)
        return Status::ok();
    if (length > fmt::kMaxMemoBytes)
        return msg::corrupt(p_.db, "memorando do campo " + f.name + " maior do que o formato admite");
    if (offset == 0) {
        if (length > static_cast<uint32_t>(leader))
            return msg::corrupt(p_.db, "memorando sem bloco no arquivo de memorandos");
        v.text.assign(reinterpret_cast<const char*>(field), length);
        return Status::ok();
    }
    if (auto s = open(); !s)
        return s;
    std::string_view b;
    if (auto s = block(offset, b); !s)
        return s;
    const auto* bytes = u(b, 0);
    const uint64_t blockSize = b.size();
    if (bytes[0] == 2) {
        if (index != 0xFF || fmt::get32(bytes + 3) != length || 9 + uint64_t{length} > blockSize)
            return msg::corrupt(p_.mb, "bloco de memorando inválido");
        v.text.assign(reinterpret_cast<const char*>(bytes + 9), length);
    } else if (bytes[0] == 3) {
        if (index >= 64)
            return msg::corrupt(p_.mb, "bloco de memorando inválido");
        const auto* e = bytes + 12 + index * 5;
        const uint32_t start = uint32_t{e[0]} * 16;
        const uint32_t paragraphs = e[1];
        const uint32_t size = paragraphs == 0 ? 0 : (paragraphs - 1) * 16 + e[4];
        if (size != length || start < 12 + 64 * 5 || uint64_t{start} + size > fmt::kMbChunk)
            return msg::corrupt(p_.mb, "bloco de memorando inválido");
        v.text.assign(reinterpret_cast<const char*>(bytes + start), length);
    } else {
        return msg::corrupt(p_.mb, "bloco de memorando inválido");
    }
    Blob blob{pointer, length, mod, v.text, offset / fmt::kMbChunk, 0, {}};
    img.mbMod = std::max(img.mbMod, mod);
    // Several memos may share one sub-allocated block; keep it once.
    if (keep_ && kept_.insert(offset).second) {
        blob.chunks = static_cast<uint32_t>(blockSize / fmt::kMbChunk);
        blob.raw.assign(b.data(), b.size());
    }
    img.blobs.push_back(std::move(blob));
    return Status::ok();
}

// The types the program's schema does not use, read from foreign tables.
Status decodeOther(const Paths& p, const unsigned char* field, const FieldDef& f, Value& v)
{
    switch (f.type) {
    case FieldType::Short: {
        const auto n = fmt::decodeShort(field);
        v.null = !n;
        v.number = n.value_or(0);
        break;
    }
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time: {
        const auto n = fmt::decodeLong(field);
        v.null = !n;
        v.number = n.value_or(0);
        if (n && f.type == FieldType::Time && (*n < 0 || *n >= 86400000))
            return msg::corrupt(p.db, "hora inválida no campo " + f.name);
        break;
    }
    case FieldType::Logical:
        v.null = field[0] == 0;
        if (!v.null && field[0] != 0x80 && field[0] != 0x81)
            return msg::corrupt(p.db, "valor lógico inválido no campo " + f.name);
        v.number = field[0] == 0x81 ? 1 : 0;
        break;
    case FieldType::Bytes: {
        // Trailing zero bytes are padding; all zero is blank.
        size_t len = static_cast<size_t>(f.size);
        while (len > 0 && field[len - 1] == 0)
            --len;
        v.null = len == 0;
        v.text.assign(reinterpret_cast<const char*>(field), len);
        break;
    }
    case FieldType::Bcd: {
        if (std::all_of(field, field + 17, [](unsigned char c) { return c == 0; })) {
            v.null = true;
            break;
        }
        v.null = false;
        // Byte 0: the sign (bit 7 set when positive) and the decimals; then
        // 32 digits, one per nibble, complemented when negative.
        const bool positive = (field[0] & 0x80) != 0;
        const int decimals = f.size;
        std::string digits;
        for (int i = 0; i < 32; ++i) {
            int nib = (field[1 + i / 2] >> (i % 2 ? 0 : 4)) & 0x0F;
            if (!positive)
                nib = 15 - nib;
            if (nib > 9)
                return msg::corrupt(p.db, "valor BCD inválido no campo " + f.name);
            digits += static_cast<char>('0' + nib);
        }
        std::string whole = digits.substr(0, 32 - decimals);
        std::string frac = digits.substr(32 - decimals);
        whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
        while (!frac.empty() && frac.back() == '0')
            frac.pop_back();
        if (whole.empty())
            whole = "0";
        std::string text = whole + (frac.empty() ? "" : "." + frac);
        if (!positive && text != "0")
            text.insert(0, "-");
        v.text = std::move(text);
        break;
    }
    default:
        break;
    }
    return Status::ok();
}

Status decodeRecords(const Paths& p, const std::vector<std::string>& raws, const std::vector<int>& offsets,
                     MemoReader& memos, Image& img)
{
    for (const auto& raw : raws) {
        Record rec(img.fields.size());
        for (size_t i = 0; i < img.fields.size(); ++i) {
            const auto* field = u(raw, offsets[i]);
            const FieldDef& f = img.fields[i];
            Value& v = rec[i];
            if (f.type == FieldType::Alpha) {
                const auto* end = static_cast<const unsigned char*>(std::memchr(field, 0, f.size));
                const size_t len = end ? static_cast<size_t>(end - field) : static_cast<size_t>(f.size);
                v.null = len == 0;
                v.text.assign(reinterpret_cast<const char*>(field), len);
            } else if (f.type == FieldType::Number || f.type == FieldType::Money || f.type == FieldType::Timestamp) {
                const auto n = fmt::decodeNumber(field);
                // No program writes these: the bits were damaged.
                if (n && !std::isfinite(*n))
                    return msg::corrupt(p.db, "valor numérico inválido no campo " + f.name);
                // Milliseconds from 1 January of year 1 to the end of year 9999.
                if (n && f.type == FieldType::Timestamp && !(*n >= 0 && *n < 3.2e14))
                    return msg::corrupt(p.db, "data e hora inválida no campo " + f.name);
                v.null = !n;
                v.number = n.value_or(0);
            } else if (inMemoFile(f.type)) {
                if (auto s = memos.read(field, f, v, img); !s)
                    return s;
            } else if (auto s = decodeOther(p, field, f, v); !s) {
                return s;
            }
        }
        img.records.push_back(std::move(rec));
    }
    return Status::ok();
}

// --- the indexes against the data ------------------------------------------
// An index is judged on its records only: whatever key count its header
// carries (Paradox's 0 in a .PX or ours of old), it is sound when its
// entries list the data as it lies on disk.

struct Layout {
    std::vector<int> offsets, sizes;
};

Layout layoutOf(const Image& img)
{
    Layout l;
    l.offsets.reserve(img.fields.size());
    l.sizes.reserve(img.fields.size());
    for (int i = 0, at = 0; i < static_cast<int>(img.fields.size()); ++i) {
        const int size = diskSize(img.fields[i]);
        l.offsets.push_back(at);
        l.sizes.push_back(size);
        at += size;
    }
    return l;
}

// The descriptors of `fields` as an index file over them lists them.
std::vector<fmt::FieldDesc> descsOf(const Image& img, const std::vector<int>& fields)
{
    std::vector<fmt::FieldDesc> out;
    out.reserve(fields.size());
    for (int f : fields)
        out.push_back(fmt::FieldDesc{diskType(img.fields[f]), descSize(img.fields[f]), img.rawNames[f]});
    return out;
}

std::string keyOf(const std::string& raw, const Layout& l, const std::vector<int>& fields)
{
    std::string k;
    size_t size = 0;
    for (int f : fields)
        size += static_cast<size_t>(l.sizes[f]);
    k.reserve(size);
    for (int f : fields)
        k.append(raw, l.offsets[f], l.sizes[f]);
    return k;
}

bool sameDescs(const std::vector<fmt::FieldDesc>& a, const std::vector<fmt::FieldDesc>& b, size_t count)
{
    if (a.size() < count || b.size() < count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (a[i].type != b[i].type || a[i].size != b[i].size)
            return false;
    return true;
}

// One index entry per block: the first key, the block number, its records.
std::multiset<std::string> blockEntries(const std::vector<std::string>& keys, const std::vector<int>& blockOf)
{
    std::multiset<std::string> out;
    for (size_t i = 0; i < keys.size();) {
        size_t j = i;
        while (j < keys.size() && blockOf[j] == blockOf[i])
            ++j;
        std::string e = keys[i];
        e.resize(e.size() + 4, '\0');
        fmt::encodeShort(static_cast<int16_t>(blockOf[i]), &e[keys[i].size()]);
        fmt::encodeShort(static_cast<int16_t>(j - i), &e[keys[i].size() + 2]);
        out.insert(std::move(e));
        i = j;
    }
    return out;
}

// Whether the index file `f` over blocks whose first keys and numbers are
// `keys`/`blockOf` lists exactly those blocks. Its header's key count is
// Paradox's 0 or the number of key fields.
bool indexAgrees(const TableFile& f, const std::vector<fmt::FieldDesc>& keyDescs, const std::vector<std::string>& keys,
                 const std::vector<int>& blockOf)
{
    const auto& h = f.header;
    if ((h.keyFields != 0 && h.keyFields != keyDescs.size()) || !sameDescs(h.fields, keyDescs, keyDescs.size()))
        return false;
    std::vector<std::string> entries;
    if (fmt::readRecords(f.bytes, h, entries))
        return false;
    size_t keySize = 0;
    for (const auto& d : keyDescs)
        keySize += d.size;
    std::multiset<std::string> listed;
    for (const auto& e : entries)
        listed.insert(e.substr(0, keySize + 4));
    const auto wanted = blockEntries(keys, blockOf);
    if (h.indexLevels <= 1)
        return listed == wanted;
    // Upper levels list blocks of the index itself; the leaves must be there.
    return std::includes(listed.begin(), listed.end(), wanted.begin(), wanted.end());
}

// Notes that an index must be written again; the first reason per file is
// kept.
void needRebuild(Image& img, const std::string& file, const std::string& why, std::string bytes)
{
    for (const auto& r : img.rebuild)
        if (r.file == file)
            return;
    img.rebuild.push_back(Rebuild{file, why, std::move(bytes)});
}

Status checkPrimary(const Source& src, const Paths& p, const std::vector<std::string>& raws,
                    const std::vector<int>& blockOf, Image& img)
{
    const std::string name = p.px.empty() ? p.stem + ".PX" : p.px;
    auto rebuild = [&](const char* why) { needRebuild(img, name, why, buildPrimaryIndex(img, raws, blockOf)); };
    if (p.px.empty()) {
        rebuild("ausente");
        return Status::ok();
    }
    TableFile f;
    if (Status s = readTableFile(src, p.px, f); !s) {
        if (s.code() != Status::Code::Corrupt)
            return s;
        rebuild("danificado");
        return Status::ok();
    }
    const Layout l = layoutOf(img);
    std::vector<int> keyFields(img.primaryKeyFields);
    std::iota(keyFields.begin(), keyFields.end(), 0);
    std::vector<std::string> keys;
    keys.reserve(raws.size());
    for (const auto& r : raws)
        keys.push_back(keyOf(r, l, keyFields));
    const std::vector<fmt::FieldDesc> descs = descsOf(img, keyFields);
    if (f.header.fileType != fmt::kPrimaryIndex)
        rebuild("danificado");
    else if (!indexAgrees(f, descs, keys, blockOf))
        rebuild("desatualizado");
    return Status::ok();
}

int fieldNamed(const Image& img, const std::string& raw)
{
    for (size_t k = 0; k < img.rawNames.size(); ++k)
        if (img.rawNames[k] == raw)
            return static_cast<int>(k);
    return -1;
}

// How many of the .XGn's leading fields are the index's own. Paradox counts
// them with the primary key's fields ("State", "AC", "Blk Num": 2 for an
// index on State of a table keyed by AC); this engine once counted only
// the index's own, with the key after them and a "Hint" last.
int ownFieldCount(const fmt::Header& xh, const Image& img)
{
    const int count = xh.keyFields;
    const int n = static_cast<int>(xh.fields.size());
    const int pk = img.primaryKeyFields;
    auto keyAt = [&](int from) {
        for (int k = 0; k < pk; ++k)
            if (from + k >= n || fieldNamed(img, xh.fields[from + k].name) != k)
                return false;
        return true;
    };
    if (count - pk >= 1 && count < n && keyAt(count - pk))
        return count - pk;
    if (count >= 1 && count + pk < n && keyAt(count))
        return count;
    return -1;
}

// Which fields the secondary index has: from the .XG0 (which names them),
// else from what the caller expects of the table. `lost` is set when the
// table has one (a .YG0 is there) but nothing says which fields.
Status secondaryFields(const Paths& p, const TableFile* xg, bool ygThere, const std::vector<std::string>* expected,
                       Image& img, bool& lost, bool& damaged)
{
    lost = false;
    damaged = false;
    if (xg) {
        std::string why;
        const int count = ownFieldCount(xg->header, img);
        if (count <= 0)
            why = "número de campos do índice inválido";
        for (int i = 0; why.empty() && i < count; ++i) {
            const int found = fieldNamed(img, xg->header.fields[i].name);
            if (found < 0)
                why = "o índice cita um campo que a tabela não tem";
            img.secondary.push_back(found);
        }
        if (why.empty())
            return Status::ok();
        // Knowing the index's fields, a damaged index is only rebuilt;
        // without them nothing could take its place.
        if (!expected || expected->empty())
            return msg::corrupt(p.xg, why);
        img.secondary.clear();
        damaged = true;
    }
    if (expected)
        for (const auto& name : *expected)
            for (size_t k = 0; k < img.fields.size(); ++k)
                if (::strcasecmp(img.fields[k].name.c_str(), name.c_str()) == 0)
                    img.secondary.push_back(static_cast<int>(k));
    lost = img.secondary.empty() && ygThere;
    return Status::ok();
}

// Reads an index file for checking; `usable` says whether it could be.
Status optionalIndex(const Source& src, const std::string& name, uint8_t type, TableFile& f, bool& usable)
{
    usable = false;
    if (name.empty())
        return Status::ok();
    if (Status s = readTableFile(src, name, f); !s) {
        if (s.code() != Status::Code::Corrupt)
            return s;
        return Status::ok();
    }
    usable = f.header.fileType == type;
    return Status::ok();
}

Status checkSecondary(const Source& src, const Paths& p, const std::vector<Record>& records,
                      const std::vector<std::string>& raws, const std::vector<int>& blockOf,
                      const std::vector<std::string>* expected, Image& img)
{
    TableFile xg, yg;
    bool xgOk = false, ygOk = false;
    if (auto s = optionalIndex(src, p.xg, fmt::kIncSecondaryDataG, xg, xgOk); !s)
        return s;
    if (auto s = optionalIndex(src, p.yg, fmt::kSecondaryIndexG, yg, ygOk); !s)
        return s;
    bool lost = false, damaged = false;
    if (auto s = secondaryFields(p, xgOk ? &xg : nullptr, !p.yg.empty(), expected, img, lost, damaged); !s)
        return s;
    const std::string xgName = p.xg.empty() ? p.stem + ".XG0" : p.xg;
    const std::string ygName = p.yg.empty() ? p.stem + ".YG0" : p.yg;
    if (lost)
        return msg::notFound(xgName, src.where());
    if (img.secondary.empty())
        return Status::ok();
    const Layout l = layoutOf(img);
    std::vector<int> fields = img.secondary;
    for (int k = 0; k < img.primaryKeyFields; ++k)
        fields.push_back(k);
    const std::vector<fmt::FieldDesc> descs = descsOf(img, fields);
    size_t keySize = 0;
    for (int f : fields)
        keySize += l.sizes[f];
    // .XG0: one entry per record with the index fields and the primary key,
    // then the record's block and, in a non-incrementing index, more
    // pointers (never compared: a stale hint is still a sound index).
    std::vector<std::string> xRecords;
    std::vector<int> xBlockOf;
    bool xgAgrees = xgOk && !damaged && xg.header.fields.size() > descs.size() &&
                    sameDescs(xg.header.fields, descs, descs.size()) &&
                    !fmt::readRecords(xg.bytes, xg.header, xRecords, &xBlockOf);
    if (xgAgrees) {
        std::multiset<std::string> listed, wanted;
        for (const auto& r : xRecords)
            listed.insert(r.substr(0, keySize));
        for (const auto& r : raws)
            wanted.insert(keyOf(r, l, fields));
        xgAgrees = listed == wanted;
    }
    if (!xgAgrees) {
        // The .YG0 indexes the .XG0's blocks: both are written again.
        std::string xBytes, yBytes;
        buildSecondaryIndex(img, records, raws, blockOf, xBytes, yBytes);
        const char* why = p.xg.empty() ? "ausente" : (!xgOk || damaged) ? "danificado" : "desatualizado";
        needRebuild(img, xgName, why, std::move(xBytes));
        needRebuild(img, ygName, p.yg.empty() ? "ausente" : "desatualizado", std::move(yBytes));
        return Status::ok();
    }
    // .YG0: one entry per block of the .XG0.
    std::vector<std::string> keys;
    for (const auto& r : xRecords)
        keys.push_back(r.substr(0, keySize));
    if (!ygOk || !indexAgrees(yg, descs, keys, xBlockOf)) {
        const char* why = p.yg.empty() ? "ausente" : !ygOk ? "danificado" : "desatualizado";
        needRebuild(img, ygName, why, buildSecondaryTree(img, xg.header.blockKb, descs, keys, xBlockOf));
    }
    return Status::ok();
}

} // namespace

Status load(const Source& src, const Paths& p, Image& img, bool keepBlocks,
            const std::vector<std::string>* expectedSecondary)
{
    img = Image{};
    TableFile db;
    if (auto s = readTableFile(src, p.db, db); !s)
        return s;
    std::vector<int> offsets;
    bool hasMemo = false;
    if (auto s = readFields(p, db.header, img, offsets, hasMemo); !s)
        return s;
    std::vector<std::string> raws;
    std::vector<int> blockOf;
    if (auto why = fmt::readRecords(db.bytes, db.header, raws, &blockOf))
        return msg::corrupt(p.db, *why);
    MemoReader memos(src, p, keepBlocks);
    if (auto s = decodeRecords(p, raws, offsets, memos, img); !s)
        return s;
    // No memo needs the memo file: one that is gone holds nothing to lose.
    if (hasMemo && p.mb.empty()) {
        std::string mb(fmt::kMbChunk, '\0');
        fmt::put16(mb, 1, 1);
        needRebuild(img, p.stem + ".MB", "ausente", std::move(mb));
    }
    if (img.primaryKeyFields > 0)
        if (auto s = checkPrimary(src, p, raws, blockOf, img); !s)
            return s;
    return checkSecondary(src, p, img.records, raws, blockOf, expectedSecondary, img);
}

} // namespace orv::paradox::detail
