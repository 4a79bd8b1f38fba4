// Loading and storing a table's files (.DB, .PX, .MB, .XG0/.YG0).
#include "paradox/cp1252.h"
#include "paradox/files.h"
#include "paradox/format.h"
#include "paradox/messages.h"
#include "paradox/table_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <set>

namespace paradox::detail {
namespace {

const unsigned char* u(const std::string& s, size_t at)
{
    return reinterpret_cast<const unsigned char*>(s.data()) + at;
}

Status readFile(const Paths& p, const std::string& name, std::string& out)
{
    const auto r = files::readWhole(files::join(p.dir, name), out);
    if (r.result == files::Result::NotFound)
        return msg::notFound(name, p.dir);
    if (r.result != files::Result::Ok)
        return msg::ioError(name, "ler", r.error);
    return Status::ok();
}

// Reads the memo behind a record's pointer. Returns a reason on failure.
std::optional<std::string> readMemo(const std::string& mb, const unsigned char* field, int leader, Value& v, Blob& blob,
                                    bool& usesMb)
{
    usesMb = false;
    const uint32_t pointer = fmt::get32(field + leader);
    const uint32_t length = fmt::get32(field + leader + 4);
    const uint16_t mod = fmt::get16(field + leader + 8);
    const uint32_t offset = pointer & 0xFFFFFF00u;
    const uint32_t index = pointer & 0xFFu;
    if (length == 0) {
        v.null = true;
        return std::nullopt;
    }
    v.null = false;
    if (offset == 0) {
        if (length > static_cast<uint32_t>(leader))
            return "memorando sem bloco no arquivo de memorandos";
        v.text.assign(reinterpret_cast<const char*>(field), length);
        return std::nullopt;
    }
    usesMb = true;
    if (offset % fmt::kMbChunk != 0 || offset + 12 > mb.size())
        return "ponteiro de memorando fora do arquivo";
    const auto* b = u(mb, offset);
    const uint32_t chunks = fmt::get16(b + 1);
    if (chunks == 0 || uint64_t{offset} + uint64_t{chunks} * fmt::kMbChunk > mb.size())
        return "bloco de memorando fora do arquivo";
    if (b[0] == 2) {
        if (index != 0xFF || fmt::get32(b + 3) != length || 9 + uint64_t{length} > uint64_t{chunks} * fmt::kMbChunk)
            return "bloco de memorando inválido";
        v.text.assign(reinterpret_cast<const char*>(b + 9), length);
    } else if (b[0] == 3) {
        if (index >= 64)
            return "bloco de memorando inválido";
        const auto* e = b + 12 + index * 5;
        const uint32_t start = uint32_t{e[0]} * 16;
        const uint32_t paragraphs = e[1];
        const uint32_t size = paragraphs == 0 ? 0 : (paragraphs - 1) * 16 + e[4];
        if (size != length || start < 12 + 64 * 5 || uint64_t{start} + size > fmt::kMbChunk)
            return "bloco de memorando inválido";
        v.text.assign(reinterpret_cast<const char*>(b + start), length);
    } else {
        return "bloco de memorando inválido";
    }
    blob.pointer = pointer;
    blob.length = length;
    blob.mod = mod;
    blob.text = v.text;
    blob.firstChunk = offset / fmt::kMbChunk;
    blob.chunks = chunks;
    blob.raw.assign(mb, offset, size_t{chunks} * fmt::kMbChunk);
    return std::nullopt;
}

Status checkIndexFile(const Paths& p, const std::string& name, uint8_t wantedType, fmt::Header& h)
{
    std::string bytes;
    if (auto s = readFile(p, name, bytes); !s)
        return s;
    if (auto why = fmt::parseHeader(bytes, h))
        return msg::corrupt(name, *why);
    if (h.fileType != wantedType)
        return msg::corrupt(name, "não é um arquivo de índice desta tabela");
    return Status::ok();
}

std::string keyBytes(const std::string& raw, const std::vector<int>& offsets, const std::vector<int>& sizes,
                     const std::vector<int>& fields)
{
    std::string k;
    for (int f : fields)
        k.append(raw, offsets[f], sizes[f]);
    return k;
}

} // namespace

uint8_t diskType(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Alpha:
        return fmt::kAlpha;
    case FieldType::Number:
        return fmt::kNumber;
    case FieldType::Memo:
        return fmt::kMemo;
    }
    return fmt::kAlpha;
}

uint8_t diskSize(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Alpha:
        return static_cast<uint8_t>(f.size);
    case FieldType::Number:
        return 8;
    case FieldType::Memo:
        return static_cast<uint8_t>(f.size + fmt::kMemoPointer);
    }
    return 0;
}

int recordSize(const std::vector<FieldDef>& fields)
{
    int sum = 0;
    for (const auto& f : fields)
        sum += diskSize(f);
    return sum;
}

int compareKeys(const Image&, const Record& a, const Record& b, const std::vector<int>& fields)
{
    for (int f : fields) {
        const Value& x = a[f];
        const Value& y = b[f];
        if (x.null != y.null)
            return x.null ? -1 : 1;
        if (x.null)
            continue;
        // A damaged file may hold a NaN; it sorts after every number so that
        // the order stays total (sorting needs a strict weak order).
        const bool xn = std::isnan(x.number), yn = std::isnan(y.number);
        if (xn != yn)
            return xn ? 1 : -1;
        if (!xn && x.number != y.number)
            return x.number < y.number ? -1 : 1;
        if (const int c = x.text.compare(y.text); c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

Status load(const Paths& p, Image& img)
{
    img = Image{};
    std::string db;
    if (auto s = readFile(p, p.db, db); !s)
        return s;
    fmt::Header h;
    if (auto why = fmt::parseHeader(db, h))
        return msg::corrupt(p.db, *why);
    if (h.fileType != fmt::kIndexedDb && h.fileType != fmt::kNonIndexedDb)
        return msg::corrupt(p.db, "não é um arquivo de dados de tabela");
    if (h.fields.size() > fmt::kMaxFields)
        return msg::corrupt(p.db, "número de campos inválido");
    if (h.keyFields > h.fields.size() || (h.fileType == fmt::kNonIndexedDb && h.keyFields != 0))
        return msg::corrupt(p.db, "número de campos da chave inválido");
    img.tableName = h.tableName;
    img.blockKb = h.blockKb;
    img.primaryKeyFields = h.fileType == fmt::kIndexedDb ? h.keyFields : 0;
    std::vector<int> offsets;
    int at = 0;
    bool hasMemo = false;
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
    std::vector<std::string> raws;
    if (auto why = fmt::readRecords(db, h, raws))
        return msg::corrupt(p.db, *why);

    std::string mb;
    bool mbRead = false;
    if (hasMemo && !p.mb.empty()) {
        if (auto s = readFile(p, p.mb, mb); !s)
            return s;
        mbRead = true;
        if (mb.size() < fmt::kMbChunk || mb[0] != 0)
            return msg::corrupt(p.mb, "cabeçalho do arquivo de memorandos inválido");
    }
    std::set<uint32_t> seenBlocks;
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
                v.null = !n;
                v.number = n.value_or(0);
            } else {
                Blob blob;
                bool usesMb = false;
                const uint32_t pointer = fmt::get32(field + f.size);
                const uint32_t length = fmt::get32(field + f.size + 4);
                if (length > 0 && (pointer & 0xFFFFFF00u) != 0 && !mbRead) {
                    if (p.mb.empty())
                        return msg::notFound(p.stem + ".MB", p.dir);
                }
                if (auto why = readMemo(mb, field, f.size, v, blob, usesMb))
                    return msg::corrupt(usesMb || p.mb.empty() ? (p.mb.empty() ? p.db : p.mb) : p.db, *why);
                if (usesMb) {
                    img.mbMod = std::max(img.mbMod, blob.mod);
                    // Several memos may share one sub-allocated block; keep it once.
                    if (seenBlocks.insert(blob.firstChunk).second)
                        img.blobs.push_back(std::move(blob));
                    else
                        img.blobs.push_back(
                            Blob{blob.pointer, blob.length, blob.mod, blob.text, blob.firstChunk, 0, {}});
                }
            }
        }
        img.records.push_back(std::move(rec));
    }

    if (img.primaryKeyFields > 0) {
        if (p.px.empty())
            return msg::notFound(p.stem + ".PX", p.dir);
        fmt::Header ph;
        if (auto s = checkIndexFile(p, p.px, fmt::kPrimaryIndex, ph); !s)
            return s;
    }
    if (!p.xg.empty()) {
        fmt::Header xh;
        if (auto s = checkIndexFile(p, p.xg, fmt::kIncSecondaryDataG, xh); !s)
            return s;
        if (xh.keyFields == 0 || xh.keyFields > xh.fields.size())
            return msg::corrupt(p.xg, "número de campos do índice inválido");
        for (int i = 0; i < xh.keyFields; ++i) {
            int found = -1;
            for (size_t k = 0; k < img.rawNames.size(); ++k)
                if (img.rawNames[k] == xh.fields[i].name)
                    found = static_cast<int>(k);
            if (found < 0)
                return msg::corrupt(p.xg, "o índice cita um campo que a tabela não tem");
            img.secondary.push_back(found);
        }
        if (p.yg.empty())
            return msg::notFound(p.stem + ".YG0", p.dir);
        fmt::Header yh;
        if (auto s = checkIndexFile(p, p.yg, fmt::kSecondaryIndexG, yh); !s)
            return s;
    }
    return Status::ok();
}

Status store(const Paths& p, Image& img, const std::vector<Record>& records, int& lockFd)
{
    const int n = static_cast<int>(img.fields.size());
    std::vector<int> offsets(n), sizes(n);
    std::vector<fmt::FieldDesc> descs;
    for (int i = 0, at = 0; i < n; ++i) {
        offsets[i] = at;
        sizes[i] = diskSize(img.fields[i]);
        at += sizes[i];
        descs.push_back(fmt::FieldDesc{diskType(img.fields[i]), diskSize(img.fields[i]), img.rawNames[i]});
    }
    const int recSize = recordSize(img.fields);

    // Memos: keep the blocks the data file on disk references, reuse them
    // for unchanged texts, and place new texts in the first free chunks.
    std::set<uint32_t> used{0};
    for (const auto& b : img.blobs)
        for (uint32_t c = 0; c < b.chunks; ++c)
            used.insert(b.firstChunk + c);
    std::vector<bool> reused(img.blobs.size(), false);
    std::vector<Blob> newBlobs;
    std::vector<std::string> raws;
    raws.reserve(records.size());
    uint16_t mod = img.mbMod;
    for (const auto& rec : records) {
        std::string raw(recSize, '\0');
        for (int i = 0; i < n; ++i) {
            const FieldDef& f = img.fields[i];
            const Value& v = rec[i];
            char* out = &raw[offsets[i]];
            if (v.null)
                continue;
            if (f.type == FieldType::Alpha) {
                std::memcpy(out, v.text.data(), std::min<size_t>(v.text.size(), f.size));
            } else if (f.type == FieldType::Number) {
                fmt::encodeNumber(v.number, out);
            } else {
                const std::string& t = v.text;
                std::memcpy(out, t.data(), std::min<size_t>(t.size(), f.size));
                Blob b;
                b.length = static_cast<uint32_t>(t.size());
                if (t.size() > static_cast<size_t>(f.size)) {
                    int match = -1;
                    for (size_t k = 0; k < img.blobs.size() && match < 0; ++k)
                        if (!reused[k] && img.blobs[k].text == t)
                            match = static_cast<int>(k);
                    if (match >= 0) {
                        reused[match] = true;
                        b = img.blobs[match];
                    } else {
                        const uint32_t chunks =
                            static_cast<uint32_t>((9 + t.size() + fmt::kMbChunk - 1) / fmt::kMbChunk);
                        uint32_t start = 1;
                        for (;; ++start) {
                            bool free = true;
                            for (uint32_t c = 0; c < chunks && free; ++c)
                                free = !used.count(start + c);
                            if (free)
                                break;
                        }
                        for (uint32_t c = 0; c < chunks; ++c)
                            used.insert(start + c);
                        b.mod = ++mod;
                        b.text = t;
                        b.firstChunk = start;
                        b.chunks = chunks;
                        b.pointer = start * fmt::kMbChunk | 0xFFu;
                        b.raw.assign(size_t{chunks} * fmt::kMbChunk, '\0');
                        b.raw[0] = 2;
                        fmt::put16(b.raw, 1, static_cast<uint16_t>(chunks));
                        fmt::put32(b.raw, 3, b.length);
                        fmt::put16(b.raw, 7, b.mod);
                        std::memcpy(&b.raw[9], t.data(), t.size());
                    }
                    newBlobs.push_back(b);
                }
                std::string ptr(fmt::kMemoPointer, '\0');
                fmt::put32(ptr, 0, b.pointer);
                fmt::put32(ptr, 4, b.length);
                fmt::put16(ptr, 8, b.mod);
                std::memcpy(out + f.size, ptr.data(), ptr.size());
            }
        }
        raws.push_back(std::move(raw));
    }

    // A reused memo of a shared block needs that block in the new file too.
    for (size_t k = 0, count = newBlobs.size(); k < count; ++k) {
        if (!newBlobs[k].raw.empty())
            continue;
        const bool present = std::any_of(newBlobs.begin(), newBlobs.end(), [&](const Blob& b) {
            return !b.raw.empty() && b.firstChunk == newBlobs[k].firstChunk;
        });
        if (present)
            continue;
        for (const auto& b : img.blobs)
            if (!b.raw.empty() && b.firstChunk == newBlobs[k].firstChunk) {
                Blob owner = b;
                owner.text.clear();
                owner.length = 0;
                newBlobs.push_back(owner);
                break;
            }
    }

    const bool hasMemo =
        std::any_of(img.fields.begin(), img.fields.end(), [](const FieldDef& f) { return f.type == FieldType::Memo; });
    auto write = [&](const std::string& name, const std::string& bytes, int* fd) -> Status {
        const auto r = files::writeDurably(files::join(p.dir, name), bytes, fd);
        if (r.result == files::Result::ReadOnly)
            return msg::readOnly(name);
        if (r.result != files::Result::Ok)
            return msg::ioError(name, "gravar", r.error);
        return Status::ok();
    };

    if (hasMemo) {
        uint32_t end = 1;
        for (uint32_t c : used)
            end = std::max(end, c + 1);
        std::string mb(size_t{end} * fmt::kMbChunk, '\0');
        mb[0] = 0;
        fmt::put16(mb, 1, 1);
        fmt::put16(mb, 3, mod);
        std::vector<bool> filled(end, false);
        filled[0] = true;
        auto place = [&](const Blob& b) {
            if (b.raw.empty())
                return;
            std::memcpy(&mb[size_t{b.firstChunk} * fmt::kMbChunk], b.raw.data(), b.raw.size());
            for (uint32_t c = 0; c < b.chunks; ++c)
                filled[b.firstChunk + c] = true;
        };
        for (const auto& b : img.blobs)
            place(b);
        for (const auto& b : newBlobs)
            place(b);
        for (uint32_t c = 1; c < end; ++c)
            if (!filled[c]) {
                mb[size_t{c} * fmt::kMbChunk] = 4; // free block
                fmt::put16(mb, size_t{c} * fmt::kMbChunk + 1, 1);
            }
        if (auto s = write(p.mb, mb, nullptr); !s)
            return s;
    }

    fmt::Header h;
    h.fileType = img.primaryKeyFields > 0 ? fmt::kIndexedDb : fmt::kNonIndexedDb;
    h.blockKb = img.blockKb;
    h.recordSize = static_cast<uint16_t>(recSize);
    h.keyFields = static_cast<uint16_t>(img.primaryKeyFields);
    h.tableName = img.tableName;
    h.fields = descs;
    std::vector<int> blockOf, firstOfBlock;
    const std::string dbBytes = fmt::buildTableFile(h, raws, &blockOf, &firstOfBlock);

    if (img.primaryKeyFields > 0) {
        std::vector<int> keyIdx(img.primaryKeyFields);
        std::iota(keyIdx.begin(), keyIdx.end(), 0);
        std::vector<std::string> keys;
        std::vector<int> counts;
        for (size_t b = 0; b < firstOfBlock.size(); ++b) {
            keys.push_back(keyBytes(raws[firstOfBlock[b]], offsets, sizes, keyIdx));
            const int next = b + 1 < firstOfBlock.size() ? firstOfBlock[b + 1] : static_cast<int>(raws.size());
            counts.push_back(next - firstOfBlock[b]);
        }
        std::vector<fmt::FieldDesc> keyDescs(descs.begin(), descs.begin() + img.primaryKeyFields);
        if (auto s = write(p.px, fmt::buildIndexFile(fmt::kPrimaryIndex, img.blockKb, keyDescs, keys, counts), nullptr);
            !s)
            return s;
    }

    if (!img.secondary.empty()) {
        // .XG0: the index fields, the primary key and the data block of each record.
        std::vector<int> idx = img.secondary;
        for (int k = 0; k < img.primaryKeyFields; ++k)
            idx.push_back(k);
        std::vector<size_t> order(records.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return compareKeys(img, records[a], records[b], idx) < 0; });
        fmt::Header xh;
        xh.fileType = fmt::kIncSecondaryDataG;
        std::vector<fmt::FieldDesc> xdescs;
        int keySize = 0;
        for (int f : idx) {
            xdescs.push_back(descs[f]);
            keySize += sizes[f];
        }
        std::vector<fmt::FieldDesc> ykeys = xdescs;
        xdescs.push_back(fmt::FieldDesc{fmt::kShort, 2, "Hint"});
        const auto kb = fmt::blockKbFor(keySize + 2).value_or(32);
        xh.blockKb = std::max<uint8_t>(kb, img.blockKb);
        xh.recordSize = static_cast<uint16_t>(keySize + 2);
        xh.keyFields = static_cast<uint16_t>(img.secondary.size());
        xh.tableName = img.tableName;
        xh.fields = xdescs;
        std::vector<std::string> xraws;
        for (size_t r : order) {
            std::string x = keyBytes(raws[r], offsets, sizes, idx);
            x.resize(keySize + 2, '\0');
            fmt::encodeShort(static_cast<int16_t>(blockOf[r]), &x[keySize]);
            xraws.push_back(std::move(x));
        }
        std::vector<int> xFirst;
        const std::string xg = fmt::buildTableFile(xh, xraws, nullptr, &xFirst);
        std::vector<std::string> ykeyBytes;
        std::vector<int> ycounts;
        for (size_t b = 0; b < xFirst.size(); ++b) {
            ykeyBytes.push_back(xraws[xFirst[b]].substr(0, keySize));
            const int next = b + 1 < xFirst.size() ? xFirst[b + 1] : static_cast<int>(xraws.size());
            ycounts.push_back(next - xFirst[b]);
        }
        if (auto s = write(p.xg, xg, nullptr); !s)
            return s;
        if (auto s =
                write(p.yg, fmt::buildIndexFile(fmt::kSecondaryIndexG, xh.blockKb, ykeys, ykeyBytes, ycounts), nullptr);
            !s)
            return s;
    }

    int newFd = -1;
    if (auto s = write(p.db, dbBytes, &newFd); !s)
        return s;
    files::unlockFile(lockFd);
    lockFd = newFd;
    img.blobs = std::move(newBlobs);
    img.mbMod = mod;
    return Status::ok();
}

} // namespace paradox::detail
