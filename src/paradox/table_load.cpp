// Loading a table's files (.DB, .MB, .PX, .XG0/.YG0) from a Source, reading
// only what their headers and the data file's memo pointers declare, and
// checking that the indexes agree with the data.
#include "paradox/cp1252.h"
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
    if (auto why = fmt::parseHeader(f.bytes, f.header))
        return msg::corrupt(name, *why);
    return Status::ok();
}

// The fields of the data file, with each one's offset in the record.
Status readFields(const Paths& p, const fmt::Header& h, Image& img, std::vector<int>& offsets, bool& hasMemo)
{
    if (h.fileType != fmt::kIndexedDb && h.fileType != fmt::kNonIndexedDb)
        return msg::corrupt(p.db, "não é um arquivo de dados de tabela");
    if (h.fields.size() > fmt::kMaxFields)
        return msg::corrupt(p.db, "número de campos inválido");
    if (h.keyFields > h.fields.size() || (h.fileType == fmt::kNonIndexedDb && h.keyFields != 0))
        return msg::corrupt(p.db, "número de campos da chave inválido");
    img.tableName = h.tableName;
    img.blockKb = h.blockKb;
    img.primaryKeyFields = h.fileType == fmt::kIndexedDb ? h.keyFields : 0;
    int at = 0;
    hasMemo = false;
    for (const auto& d : h.fields) {
        FieldDef f;
        f.name = cp1252ToUtf8(d.name);
        if (d.type == fmt::kAlpha) {
            f.type = FieldType::Alpha;
            f.size = d.size;
        } else if (d.type == fmt::kNumber) {
            if (d.size != 8)
                return msg::corrupt(p.db, "campo numérico " + f.name + " com tamanho inválido");
            f.type = FieldType::Number;
            f.size = 8;
        } else if (d.type == fmt::kMemo) {
            if (d.size <= fmt::kMemoPointer)
                return msg::corrupt(p.db, "campo memorando " + f.name + " com tamanho inválido");
            f.type = FieldType::Memo;
            f.size = d.size - fmt::kMemoPointer;
            hasMemo = true;
        } else {
            return msg::schemaMismatch(p.db, "o campo " + f.name + " é de um tipo que este programa não lê");
        }
        offsets.push_back(at);
        at += d.size;
        img.rawNames.push_back(d.name);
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
    std::map<uint32_t, std::string> blocks_; // first chunk offset -> the whole block
    std::set<uint32_t> kept_;
};

Status MemoReader::open()
{
    if (opened_)
        return Status::ok();
    if (p_.mb.empty())
        return msg::missingData(p_.stem + ".MB", src_.where());
    std::string buffer;
    std::string_view head;
    if (auto s = src_.read(p_.mb, 0, fmt::kMbChunk, buffer, head, size_); !s)
        return s;
    if (head.size() < fmt::kMbChunk || head[0] != 0)
        return msg::corrupt(p_.mb, "cabeçalho do arquivo de memorandos inválido");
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
    if (auto s = src_.read(p_.mb, offset, fmt::kMbChunk, buffer, first, size); !s)
        return s;
    if (first.size() < fmt::kMbChunk)
        return msg::corrupt(p_.mb, "bloco de memorando fora do arquivo");
    const uint64_t chunks = fmt::get16(u(first, 1));
    if (chunks == 0 || offset + chunks * fmt::kMbChunk > size_)
        return msg::corrupt(p_.mb, "bloco de memorando fora do arquivo");
    std::string whole;
    std::string_view view = first;
    if (chunks > 1) {
        if (auto s = src_.read(p_.mb, offset, chunks * fmt::kMbChunk, whole, view, size); !s)
            return s;
        if (view.size() < chunks * fmt::kMbChunk)
            return msg::corrupt(p_.mb, "bloco de memorando fora do arquivo");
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
            } else if (f.type == FieldType::Number) {
                const auto n = fmt::decodeNumber(field);
                // No program writes these: the bits were damaged.
                if (n && !std::isfinite(*n))
                    return msg::corrupt(p.db, "valor numérico inválido no campo " + f.name);
                v.null = !n;
                v.number = n.value_or(0);
            } else if (auto s = memos.read(field, f, v, img); !s) {
                return s;
            }
        }
        img.records.push_back(std::move(rec));
    }
    return Status::ok();
}

// --- the indexes against the data ------------------------------------------

struct Layout {
    std::vector<int> offsets, sizes;
    std::vector<fmt::FieldDesc> descs;
};

Layout layoutOf(const Image& img)
{
    Layout l;
    for (int i = 0, at = 0; i < static_cast<int>(img.fields.size()); ++i) {
        const int size = diskSize(img.fields[i]);
        l.offsets.push_back(at);
        l.sizes.push_back(size);
        l.descs.push_back(fmt::FieldDesc{diskType(img.fields[i]), static_cast<uint8_t>(size), img.rawNames[i]});
        at += size;
    }
    return l;
}

std::string keyOf(const std::string& raw, const Layout& l, const std::vector<int>& fields)
{
    std::string k;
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
// `keys`/`blockOf` lists exactly those blocks.
bool indexAgrees(const TableFile& f, const std::vector<fmt::FieldDesc>& keyDescs, const std::vector<std::string>& keys,
                 const std::vector<int>& blockOf)
{
    const auto& h = f.header;
    if (h.keyFields != keyDescs.size() || !sameDescs(h.fields, keyDescs, keyDescs.size()))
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

// Notes why an index must be rebuilt; the first reason per file is kept.
void needRebuild(Image& img, const std::string& file, const std::string& why)
{
    for (const auto& r : img.rebuild)
        if (r.first == file)
            return;
    img.rebuild.emplace_back(file, why);
}

Status checkPrimary(const Source& src, const Paths& p, const std::vector<std::string>& raws,
                    const std::vector<int>& blockOf, Image& img)
{
    const std::string name = p.px.empty() ? p.stem + ".PX" : p.px;
    if (p.px.empty()) {
        needRebuild(img, name, "ausente");
        return Status::ok();
    }
    TableFile f;
    if (Status s = readTableFile(src, p.px, f); !s) {
        if (s.code() != Status::Code::Corrupt)
            return s;
        needRebuild(img, name, "danificado");
        return Status::ok();
    }
    const Layout l = layoutOf(img);
    std::vector<int> keyFields(img.primaryKeyFields);
    std::iota(keyFields.begin(), keyFields.end(), 0);
    std::vector<std::string> keys;
    for (const auto& r : raws)
        keys.push_back(keyOf(r, l, keyFields));
    const std::vector<fmt::FieldDesc> descs(l.descs.begin(), l.descs.begin() + img.primaryKeyFields);
    if (f.header.fileType != fmt::kPrimaryIndex || !indexAgrees(f, descs, keys, blockOf))
        needRebuild(img, name, f.header.fileType != fmt::kPrimaryIndex ? "danificado" : "desatualizado");
    return Status::ok();
}

// Which fields the secondary index has: from the .XG0 (which names them),
// else from what the caller expects of the table. `lost` is set when the
// table has one (a .YG0 is there) but nothing says which fields.
Status secondaryFields(const Paths& p, const TableFile* xg, bool ygThere, const std::vector<std::string>* expected,
                       Image& img, bool& lost)
{
    lost = false;
    if (xg) {
        std::string why;
        const int count = xg->header.keyFields;
        if (count <= 0 || static_cast<size_t>(count) > xg->header.fields.size())
            why = "número de campos do índice inválido";
        for (int i = 0; why.empty() && i < count; ++i) {
            int found = -1;
            for (size_t k = 0; k < img.rawNames.size(); ++k)
                if (img.rawNames[k] == xg->header.fields[i].name)
                    found = static_cast<int>(k);
            if (found < 0)
                why = "o índice cita um campo que a tabela não tem";
            img.secondary.push_back(found);
        }
        if (why.empty())
            return Status::ok();
        // Knowing the table, a damaged index is only rebuilt.
        if (!expected)
            return msg::corrupt(p.xg, why);
        img.secondary.clear();
        needRebuild(img, p.xg, "danificado");
    }
    if (expected)
        for (const auto& name : *expected)
            for (size_t k = 0; k < img.fields.size(); ++k)
                if (::strcasecmp(img.fields[k].name.c_str(), name.c_str()) == 0)
                    img.secondary.push_back(static_cast<int>(k));
    lost = img.secondary.empty() && ygThere;
    return Status::ok();
}

// Reads an index file for checking; a damaged one is noted for rebuilding.
Status optionalIndex(const Source& src, const std::string& name, uint8_t type, TableFile& f, bool& usable, Image& img)
{
    usable = false;
    if (name.empty())
        return Status::ok();
    if (Status s = readTableFile(src, name, f); !s) {
        if (s.code() != Status::Code::Corrupt)
            return s;
        needRebuild(img, name, "danificado");
        return Status::ok();
    }
    if (f.header.fileType != type) {
        needRebuild(img, name, "danificado");
        return Status::ok();
    }
    usable = true;
    return Status::ok();
}

Status checkSecondary(const Source& src, const Paths& p, const std::vector<std::string>& raws,
                      const std::vector<std::string>* expected, Image& img)
{
    TableFile xg, yg;
    bool xgOk = false, ygOk = false;
    if (auto s = optionalIndex(src, p.xg, fmt::kIncSecondaryDataG, xg, xgOk, img); !s)
        return s;
    if (auto s = optionalIndex(src, p.yg, fmt::kSecondaryIndexG, yg, ygOk, img); !s)
        return s;
    bool lost = false;
    if (auto s = secondaryFields(p, xgOk ? &xg : nullptr, !p.yg.empty(), expected, img, lost); !s)
        return s;
    const std::string xgName = p.xg.empty() ? p.stem + ".XG0" : p.xg;
    const std::string ygName = p.yg.empty() ? p.stem + ".YG0" : p.yg;
    if (lost)
        return msg::notFound(xgName, src.where());
    if (img.secondary.empty())
        return Status::ok();
    if (p.xg.empty())
        needRebuild(img, xgName, "ausente");
    if (p.yg.empty())
        needRebuild(img, ygName, "ausente");
    if (!xgOk || !ygOk) {
        // Both are rebuilt together: the .YG0 indexes the .XG0's blocks.
        needRebuild(img, xgName, "desatualizado");
        needRebuild(img, ygName, "desatualizado");
        return Status::ok();
    }
    const Layout l = layoutOf(img);
    std::vector<int> fields = img.secondary;
    for (int k = 0; k < img.primaryKeyFields; ++k)
        fields.push_back(k);
    std::vector<fmt::FieldDesc> descs;
    size_t keySize = 0;
    for (int f : fields) {
        descs.push_back(l.descs[f]);
        keySize += l.sizes[f];
    }
    // .XG0: one entry per record with the index fields and the primary key.
    std::vector<std::string> xRecords;
    std::vector<int> xBlockOf;
    bool xgAgrees = xg.header.keyFields == img.secondary.size() && sameDescs(xg.header.fields, descs, descs.size()) &&
                    !fmt::readRecords(xg.bytes, xg.header, xRecords, &xBlockOf);
    if (xgAgrees) {
        std::multiset<std::string> listed, wanted;
        for (const auto& r : xRecords)
            listed.insert(r.substr(0, keySize));
        for (const auto& r : raws)
            wanted.insert(keyOf(r, l, fields));
        xgAgrees = listed == wanted;
    }
    // .YG0: one entry per block of the .XG0.
    bool ygAgrees = xgAgrees;
    if (xgAgrees) {
        std::vector<std::string> keys;
        for (const auto& r : xRecords)
            keys.push_back(r.substr(0, keySize));
        ygAgrees = indexAgrees(yg, descs, keys, xBlockOf);
    }
    if (!xgAgrees)
        needRebuild(img, xgName, "desatualizado");
    if (!ygAgrees || !xgAgrees)
        needRebuild(img, ygName, "desatualizado");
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
    if (hasMemo && p.mb.empty())
        needRebuild(img, p.stem + ".MB", "ausente");
    if (img.primaryKeyFields > 0)
        if (auto s = checkPrimary(src, p, raws, blockOf, img); !s)
            return s;
    return checkSecondary(src, p, raws, expectedSecondary, img);
}

} // namespace orv::paradox::detail
