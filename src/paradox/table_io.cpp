// Storing a table's files (.DB, .PX, .MB, .XG0/.YG0): the new images of all
// of them are built in memory, then replaced together by one commit.
#include "paradox/commit.h"
#include "paradox/files.h"
#include "paradox/format.h"
#include "paradox/messages.h"
#include "paradox/table_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <set>

namespace orv::paradox::detail {
namespace {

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
    case FieldType::Short:
        return fmt::kShort;
    case FieldType::Long:
        return fmt::kLong;
    case FieldType::AutoInc:
        return fmt::kAutoInc;
    case FieldType::Money:
        return fmt::kCurrency;
    case FieldType::Date:
        return fmt::kDate;
    case FieldType::Time:
        return fmt::kTime;
    case FieldType::Timestamp:
        return fmt::kTimestamp;
    case FieldType::Logical:
        return fmt::kLogical;
    case FieldType::Bcd:
        return fmt::kBcd;
    case FieldType::Bytes:
        return fmt::kBytes;
    case FieldType::Blob:
        return fmt::kBlob;
    case FieldType::FmtMemo:
        return fmt::kFmtMemo;
    case FieldType::Graphic:
        return fmt::kGraphic;
    case FieldType::Ole:
        return fmt::kOle;
    }
    return fmt::kAlpha;
}

int fixedSize(FieldType t)
{
    switch (t) {
    case FieldType::Number:
    case FieldType::Money:
    case FieldType::Timestamp:
        return 8;
    case FieldType::Short:
        return 2;
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time:
        return 4;
    case FieldType::Logical:
        return 1;
    default:
        return 0;
    }
}

uint8_t descSize(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Alpha:
    case FieldType::Bytes:
    case FieldType::Bcd:
        return static_cast<uint8_t>(f.size);
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FmtMemo:
    case FieldType::Graphic:
    case FieldType::Ole:
        return static_cast<uint8_t>(f.size + fmt::kMemoPointer);
    default:
        return static_cast<uint8_t>(fixedSize(f.type));
    }
}

uint8_t diskSize(const FieldDef& f) { return static_cast<uint8_t>(fmt::recordBytes(diskType(f), descSize(f))); }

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

namespace {

struct Layout {
    std::vector<int> offsets, sizes;
    std::vector<fmt::FieldDesc> descs;
    int recordSize = 0;
};

Layout layoutOf(const Image& img)
{
    Layout l;
    for (const auto& f : img.fields) {
        l.offsets.push_back(l.recordSize);
        l.sizes.push_back(diskSize(f));
        l.recordSize += diskSize(f);
    }
    for (size_t i = 0; i < img.fields.size(); ++i)
        l.descs.push_back(fmt::FieldDesc{diskType(img.fields[i]), descSize(img.fields[i]), img.rawNames[i]});
    return l;
}

// The memos of the new .MB: blocks the data file on disk references are
// kept where they are (the old data file stays readable until the commit),
// unchanged texts reuse their block, new texts go to the first free chunks.
class MemoPlanner {
public:
    explicit MemoPlanner(const Image& img) : img_(img), reused_(img.blobs.size(), false), mod_(img.mbMod)
    {
        for (const auto& b : img.blobs)
            for (uint32_t c = 0; c < b.chunks; ++c)
                used_.insert(b.firstChunk + c);
    }

    // The block for a text longer than its record's leader.
    const Blob& place(const std::string& text);
    // A reused memo of a shared block needs that block in the new file too.
    void keepSharedOwners();
    std::string file() const;

    std::vector<Blob> blobs; // what the new .MB holds, as the new data file references it
    uint16_t mod() const { return mod_; }

private:
    uint32_t freeRun(uint32_t chunks) const;

    const Image& img_;
    std::set<uint32_t> used_{0};
    std::vector<bool> reused_;
    uint16_t mod_;
};

uint32_t MemoPlanner::freeRun(uint32_t chunks) const
{
    for (uint32_t start = 1;; ++start) {
        bool free = true;
        for (uint32_t c = 0; c < chunks && free; ++c)
            free = !used_.count(start + c);
        if (free)
            return start;
    }
}

const Blob& MemoPlanner::place(const std::string& t)
{
    for (size_t k = 0; k < img_.blobs.size(); ++k)
        if (!reused_[k] && img_.blobs[k].text == t) {
            reused_[k] = true;
            blobs.push_back(img_.blobs[k]);
            return blobs.back();
        }
    const auto chunks = static_cast<uint32_t>((9 + t.size() + fmt::kMbChunk - 1) / fmt::kMbChunk);
    const uint32_t start = freeRun(chunks);
    for (uint32_t c = 0; c < chunks; ++c)
        used_.insert(start + c);
    Blob b;
    b.length = static_cast<uint32_t>(t.size());
    b.mod = ++mod_;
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
    blobs.push_back(std::move(b));
    return blobs.back();
}

void MemoPlanner::keepSharedOwners()
{
    for (size_t k = 0, count = blobs.size(); k < count; ++k) {
        if (!blobs[k].raw.empty())
            continue;
        const bool present = std::any_of(blobs.begin(), blobs.end(), [&](const Blob& b) {
            return !b.raw.empty() && b.firstChunk == blobs[k].firstChunk;
        });
        if (present)
            continue;
        for (const auto& b : img_.blobs)
            if (!b.raw.empty() && b.firstChunk == blobs[k].firstChunk) {
                Blob owner = b;
                owner.text.clear();
                owner.length = 0;
                blobs.push_back(owner);
                break;
            }
    }
}

std::string MemoPlanner::file() const
{
    uint32_t end = 1;
    for (uint32_t c : used_)
        end = std::max(end, c + 1);
    std::string mb(size_t{end} * fmt::kMbChunk, '\0');
    fmt::put16(mb, 1, 1);
    fmt::put16(mb, 3, mod_);
    std::vector<bool> filled(end, false);
    filled[0] = true;
    auto put = [&](const Blob& b) {
        if (b.raw.empty())
            return;
        std::memcpy(&mb[size_t{b.firstChunk} * fmt::kMbChunk], b.raw.data(), b.raw.size());
        for (uint32_t c = 0; c < b.chunks; ++c)
            filled[b.firstChunk + c] = true;
    };
    for (const auto& b : img_.blobs)
        put(b);
    for (const auto& b : blobs)
        put(b);
    for (uint32_t c = 1; c < end; ++c)
        if (!filled[c]) {
            mb[size_t{c} * fmt::kMbChunk] = 4; // free block
            fmt::put16(mb, size_t{c} * fmt::kMbChunk + 1, 1);
        }
    return mb;
}

// One record in the data file's layout; memos longer than their leader get
// a block from the planner.
std::string encodeRecord(const Image& img, const Layout& l, const Record& rec, MemoPlanner& memos)
{
    std::string raw(l.recordSize, '\0');
    for (size_t i = 0; i < img.fields.size(); ++i) {
        const FieldDef& f = img.fields[i];
        const Value& v = rec[i];
        char* out = &raw[l.offsets[i]];
        if (v.null)
            continue;
        if (f.type == FieldType::Number) {
            fmt::encodeNumber(v.number, out);
            continue;
        }
        const std::string& t = v.text;
        std::memcpy(out, t.data(), std::min<size_t>(t.size(), f.size));
        if (f.type == FieldType::Alpha)
            continue;
        uint32_t pointer = 0;
        uint16_t mod = 0;
        if (t.size() > static_cast<size_t>(f.size)) {
            const Blob& b = memos.place(t);
            pointer = b.pointer;
            mod = b.mod;
        }
        std::string ptr(fmt::kMemoPointer, '\0');
        fmt::put32(ptr, 0, pointer);
        fmt::put32(ptr, 4, static_cast<uint32_t>(t.size()));
        fmt::put16(ptr, 8, mod);
        std::memcpy(out + f.size, ptr.data(), ptr.size());
    }
    return raw;
}

std::string primaryIndexOf(const Image& img, const Layout& l, const std::vector<std::string>& raws,
                           const std::vector<int>& blockOf)
{
    std::vector<int> keyIdx(img.primaryKeyFields);
    std::iota(keyIdx.begin(), keyIdx.end(), 0);
    std::vector<std::string> keys;
    std::vector<int> numbers, counts;
    for (size_t i = 0; i < raws.size();) {
        size_t j = i;
        while (j < raws.size() && blockOf[j] == blockOf[i])
            ++j;
        keys.push_back(keyBytes(raws[i], l.offsets, l.sizes, keyIdx));
        numbers.push_back(blockOf[i]);
        counts.push_back(static_cast<int>(j - i));
        i = j;
    }
    const std::vector<fmt::FieldDesc> keyDescs(l.descs.begin(), l.descs.begin() + img.primaryKeyFields);
    return fmt::buildIndexFile(fmt::kPrimaryIndex, img.blockKb, keyDescs, keys, numbers, counts,
                               static_cast<uint16_t>(img.codePage));
}

// .XG0: the index fields, the primary key and the data block of each
// record, in index order; .YG0: one entry per block of the .XG0.
void secondaryIndexOf(const Image& img, const Layout& l, const std::vector<Record>& records,
                      const std::vector<std::string>& raws, const std::vector<int>& blockOf, std::string& xg,
                      std::string& yg)
{
    std::vector<int> idx = img.secondary;
    for (int k = 0; k < img.primaryKeyFields; ++k)
        idx.push_back(k);
    std::vector<size_t> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return compareKeys(img, records[a], records[b], idx) < 0; });
    std::vector<fmt::FieldDesc> xdescs;
    int keySize = 0;
    for (int f : idx) {
        xdescs.push_back(l.descs[f]);
        keySize += l.sizes[f];
    }
    const std::vector<fmt::FieldDesc> ykeys = xdescs;
    xdescs.push_back(fmt::FieldDesc{fmt::kShort, 2, fmt::kBlockNumberField});
    fmt::Header xh;
    xh.fileType = fmt::kIncSecondaryDataG;
    xh.blockKb = std::max<uint8_t>(fmt::blockKbFor(keySize + 2).value_or(32), img.blockKb);
    xh.recordSize = static_cast<uint16_t>(keySize + 2);
    // Paradox counts the index's own fields and the primary key's.
    xh.keyFields = static_cast<uint16_t>(idx.size());
    xh.codePage = static_cast<uint16_t>(img.codePage);
    xh.tableName = img.tableName;
    xh.fields = xdescs;
    std::vector<std::string> xraws;
    for (size_t r : order) {
        std::string x = keyBytes(raws[r], l.offsets, l.sizes, idx);
        x.resize(keySize + 2, '\0');
        fmt::encodeShort(static_cast<int16_t>(blockOf[r]), &x[keySize]);
        xraws.push_back(std::move(x));
    }
    std::vector<int> xBlockOf;
    xg = fmt::buildTableFile(xh, xraws, &xBlockOf);
    std::vector<std::string> keys;
    for (const auto& x : xraws)
        keys.push_back(x.substr(0, keySize));
    yg = buildSecondaryTree(img, xh.blockKb, ykeys, keys, xBlockOf);
}

} // namespace

Status prepare(const Paths& p, const Image& img, const std::vector<Record>& records, Prepared& out)
{
    out = Prepared{};
    for (const auto& rec : records)
        for (size_t i = 0; i < img.fields.size(); ++i)
            if (img.fields[i].type == FieldType::Memo && rec[i].text.size() > fmt::kMaxMemoBytes)
                return msg::memoTooLong(p.db, img.fields[i].name, rec[i].text.size());
    const Layout l = layoutOf(img);
    MemoPlanner memos(img);
    std::vector<std::string> raws;
    raws.reserve(records.size());
    for (const auto& rec : records)
        raws.push_back(encodeRecord(img, l, rec, memos));
    memos.keepSharedOwners();

    const bool hasMemo =
        std::any_of(img.fields.begin(), img.fields.end(), [](const FieldDef& f) { return f.type == FieldType::Memo; });
    if (hasMemo)
        out.files.push_back(NewFile{p.mb, memos.file(), false});

    fmt::Header h;
    h.fileType = img.primaryKeyFields > 0 ? fmt::kIndexedDb : fmt::kNonIndexedDb;
    h.blockKb = img.blockKb;
    h.recordSize = static_cast<uint16_t>(l.recordSize);
    h.keyFields = static_cast<uint16_t>(img.primaryKeyFields);
    h.tableName = img.tableName;
    h.fields = l.descs;
    h.codePage = static_cast<uint16_t>(img.codePage);
    std::vector<int> blockOf;
    std::string db = fmt::buildTableFile(h, raws, &blockOf);
    if (img.primaryKeyFields > 0)
        out.files.push_back(NewFile{p.px, primaryIndexOf(img, l, raws, blockOf), false});
    if (!img.secondary.empty()) {
        NewFile xg{p.xg, {}, false}, yg{p.yg, {}, false};
        secondaryIndexOf(img, l, records, raws, blockOf, xg.bytes, yg.bytes);
        out.files.push_back(std::move(xg));
        out.files.push_back(std::move(yg));
    }
    out.files.push_back(NewFile{p.db, std::move(db), true});
    out.blobs = std::move(memos.blobs);
    out.mbMod = memos.mod();
    return Status::ok();
}

std::string buildPrimaryIndex(const Image& img, const std::vector<std::string>& raws, const std::vector<int>& blockOf)
{
    return primaryIndexOf(img, layoutOf(img), raws, blockOf);
}

void buildSecondaryIndex(const Image& img, const std::vector<Record>& records, const std::vector<std::string>& raws,
                         const std::vector<int>& blockOf, std::string& xg, std::string& yg)
{
    secondaryIndexOf(img, layoutOf(img), records, raws, blockOf, xg, yg);
}

std::string buildSecondaryTree(const Image& img, uint8_t blockKb, const std::vector<fmt::FieldDesc>& keyDescs,
                               const std::vector<std::string>& keys, const std::vector<int>& blockOf)
{
    std::vector<std::string> firstKeys;
    std::vector<int> numbers, counts;
    for (size_t i = 0; i < keys.size();) {
        size_t j = i;
        while (j < keys.size() && blockOf[j] == blockOf[i])
            ++j;
        firstKeys.push_back(keys[i]);
        numbers.push_back(blockOf[i]);
        counts.push_back(static_cast<int>(j - i));
        i = j;
    }
    return fmt::buildIndexFile(fmt::kSecondaryIndexG, blockKb, keyDescs, firstKeys, numbers, counts,
                               static_cast<uint16_t>(img.codePage));
}

void adopt(Image& img, Prepared& prepared)
{
    img.blobs = std::move(prepared.blobs);
    img.mbMod = prepared.mbMod;
}

Status store(const Paths& p, Image& img, const std::vector<Record>& records, int& lockFd)
{
    Prepared prepared;
    if (auto s = prepare(p, img, records, prepared); !s)
        return s;
    std::vector<int> fds;
    if (auto s = commitFiles(p.dir, prepared.files, fds); !s)
        return s;
    files::unlockFile(lockFd);
    lockFd = fds.empty() ? -1 : fds.front();
    adopt(img, prepared);
    return Status::ok();
}

} // namespace orv::paradox::detail
static_assert(orv::paradox::kMaxMemoLength == static_cast<int>(orv::paradox::fmt::kMaxMemoBytes));
