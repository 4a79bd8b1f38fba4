#include "paradox/format.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <ctime>

namespace orv::paradox::fmt {
namespace {

constexpr size_t kCommonHeader = 0x58;
constexpr size_t kWithDataHeader = 0x78;

size_t tableNameLength(uint8_t version) { return version >= kVersion7 ? 261 : 79; }

const unsigned char* u(std::string_view s, size_t at) { return reinterpret_cast<const unsigned char*>(s.data()) + at; }

} // namespace

bool isKnownFieldType(uint8_t t)
{
    switch (t) {
    case kAlpha:
    case kDate:
    case kShort:
    case kLong:
    case kCurrency:
    case kNumber:
    case kLogical:
    case kMemo:
    case kBlob:
    case kFmtMemo:
    case kOle:
    case kGraphic:
    case kTime:
    case kTimestamp:
    case kAutoInc:
    case kBcd:
    case kBytes:
        return true;
    default:
        return false;
    }
}

int recordBytes(uint8_t type, uint8_t size) { return type == kBcd ? 17 : size; }

bool Header::hasDataHeader() const
{
    const bool dataLike = fileType == kIndexedDb || fileType == kNonIndexedDb || fileType == 3 || fileType == 5 ||
                          fileType == 6 || fileType == kIncSecondaryDataG;
    return dataLike && version >= 5;
}

bool Header::hasFieldNames() const
{
    return fileType == kIndexedDb || fileType == kNonIndexedDb || fileType == 3 || fileType == 5 || fileType == 6 ||
           fileType == kIncSecondaryDataG;
}

void put16(std::string& s, size_t at, uint16_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

void put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void encodeNumber(double v, char* out)
{
    if (v == 0)
        v = 0; // folds -0 into +0 so that zero never looks blank or negative
    uint64_t bits = std::bit_cast<uint64_t>(v);
    if (bits >> 63)
        bits = ~bits;
    else
        bits |= uint64_t{1} << 63;
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<char>((bits >> (56 - 8 * i)) & 0xFF);
}

std::optional<double> decodeNumber(const unsigned char* in)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | in[i];
    if (bits == 0)
        return std::nullopt;
    if (bits >> 63)
        bits &= ~(uint64_t{1} << 63);
    else
        bits = ~bits;
    return std::bit_cast<double>(bits);
}

void encodeShort(int16_t v, char* out)
{
    const auto bits = static_cast<uint16_t>(static_cast<uint16_t>(v) ^ 0x8000u);
    out[0] = static_cast<char>(bits >> 8);
    out[1] = static_cast<char>(bits & 0xFF);
}

std::optional<int16_t> decodeShort(const unsigned char* in)
{
    const auto bits = static_cast<uint16_t>((in[0] << 8) | in[1]);
    if (bits == 0)
        return std::nullopt;
    return static_cast<int16_t>(bits ^ 0x8000u);
}

std::optional<int32_t> decodeLong(const unsigned char* in)
{
    uint32_t bits = (uint32_t{in[0]} << 24) | (uint32_t{in[1]} << 16) | (uint32_t{in[2]} << 8) | in[3];
    if (bits == 0)
        return std::nullopt;
    return static_cast<int32_t>(bits ^ 0x80000000u);
}

std::optional<uint8_t> blockKbFor(int recordSize)
{
    for (uint8_t kb : {2, 4, 8, 16, 32})
        if (recordSize > 0 && recordSize <= kb * 1024 - kBlockHeader)
            return kb;
    return std::nullopt;
}

std::string buildHeader(Header& h)
{
    const size_t n = h.fields.size();
    const size_t base = h.hasDataHeader() ? kWithDataHeader : kCommonHeader;
    const size_t nameLen = tableNameLength(h.version);
    size_t namesBytes = 0;
    for (const auto& f : h.fields)
        namesBytes += f.name.size() + 1;
    size_t needed = base + n * 2 + 4 + nameLen;
    if (h.hasFieldNames())
        needed += n * 4 + namesBytes + n * 2 + 9;
    if (h.headerSize == 0)
        h.headerSize = static_cast<uint16_t>((needed + 0x7FF) / 0x800 * 0x800);

    std::string s(h.headerSize, '\0');
    put16(s, 0x00, h.recordSize);
    put16(s, 0x02, h.headerSize);
    s[0x04] = static_cast<char>(h.fileType);
    s[0x05] = static_cast<char>(h.blockKb);
    put32(s, 0x06, h.numRecords);
    put16(s, 0x0A, h.fileBlocks); // next block to use: no free blocks are kept
    put16(s, 0x0C, h.fileBlocks);
    put16(s, 0x0E, h.firstBlock);
    put16(s, 0x10, h.lastBlock);
    put16(s, 0x12, h.fileType == kPrimaryIndex ? 17 : 12);
    put16(s, 0x1E, h.indexRoot);
    s[0x20] = static_cast<char>(h.indexLevels);
    put16(s, 0x21, static_cast<uint16_t>(n));
    // Paradox keeps the key count in the data file (and in a secondary
    // index's data); its .PX and .YGn say 0.
    const bool pointerIndex = h.fileType == kPrimaryIndex || h.fileType == 4 || h.fileType == kSecondaryIndexG;
    put16(s, 0x23, pointerIndex ? 0 : h.keyFields);
    s[0x2D] = 2;
    s[0x2E] = 1;
    s[0x39] = static_cast<char>(h.version);
    put16(s, 0x3A, h.fileBlocks);
    s[0x3E] = 0x1F;
    s[0x3F] = 0x0F;
    put16(s, 0x51, static_cast<uint16_t>(std::min<size_t>(needed, 0xFFFF)));
    if (h.hasDataHeader()) {
        put16(s, 0x58, static_cast<uint16_t>(0x0100 | h.version));
        put16(s, 0x5A, static_cast<uint16_t>(0x0100 | h.version));
        put32(s, 0x60, static_cast<uint32_t>(std::time(nullptr)));
        put16(s, 0x64, static_cast<uint16_t>(n + 1));
        put16(s, 0x6A, h.codePage);
        if (h.fileType == kIndexedDb || h.fileType == kNonIndexedDb) {
            s[0x6C] = 1;
            s[0x6D] = 1;
        }
    }
    size_t at = base;
    for (const auto& f : h.fields) {
        s[at++] = static_cast<char>(f.type);
        s[at++] = static_cast<char>(f.size);
    }
    at += 4; // table name pointer: an address in memory, meaningless on disk
    if (h.hasFieldNames())
        at += n * 4;
    std::memcpy(&s[at], h.tableName.data(), std::min(h.tableName.size(), nameLen - 1));
    at += nameLen;
    if (h.hasFieldNames()) {
        for (const auto& f : h.fields) {
            std::memcpy(&s[at], f.name.data(), f.name.size());
            at += f.name.size() + 1;
        }
        for (size_t i = 0; i < n; ++i, at += 2)
            put16(s, at, static_cast<uint16_t>(i + 1));
        std::memcpy(&s[at], "ascii", 5);
    }
    return s;
}

std::optional<std::string> parseHeader(std::string_view file, Header& h)
{
    if (file.size() < kCommonHeader)
        return "arquivo curto demais para um cabeçalho de tabela";
    h = Header{};
    h.recordSize = get16(u(file, 0x00));
    h.headerSize = get16(u(file, 0x02));
    h.fileType = u(file, 0x04)[0];
    h.blockKb = u(file, 0x05)[0];
    h.numRecords = get32(u(file, 0x06));
    h.fileBlocks = get16(u(file, 0x0C));
    h.firstBlock = get16(u(file, 0x0E));
    h.lastBlock = get16(u(file, 0x10));
    h.indexRoot = get16(u(file, 0x1E));
    h.indexLevels = u(file, 0x20)[0];
    const uint16_t n = get16(u(file, 0x21));
    h.keyFields = get16(u(file, 0x23));
    h.version = u(file, 0x39)[0];

    if (h.fileType > 8)
        return "tipo de arquivo desconhecido";
    if (h.version < 3 || h.version > 15)
        return "versão de arquivo desconhecida";
    if (h.blockKb != 1 && h.blockKb != 2 && h.blockKb != 3 && h.blockKb != 4 && h.blockKb != 8 && h.blockKb != 16 &&
        h.blockKb != 32)
        return "tamanho de bloco inválido";
    if (h.headerSize < kCommonHeader || h.headerSize > file.size())
        return "tamanho de cabeçalho inválido";
    if (n == 0 || n > kMaxFields + 3)
        return "número de campos inválido";
    if (h.recordSize == 0 || h.recordSize > h.blockSize() - kBlockHeader)
        return "tamanho de registro inválido";
    const uint32_t encryption = get32(u(file, 0x25));
    if (encryption != 0 && encryption != 0xFF00FF00u)
        return kEncrypted;

    size_t at = h.hasDataHeader() ? kWithDataHeader : kCommonHeader;
    if (h.hasDataHeader()) {
        if (get32(u(file, 0x5C)) != 0 && encryption == 0xFF00FF00u)
            return kEncrypted;
        h.codePage = get16(u(file, 0x6A));
    }
    const std::string_view head = file.substr(0, h.headerSize);
    auto need = [&](size_t bytes) { return at + bytes <= head.size(); };
    if (!need(size_t{n} * 2 + 4))
        return "cabeçalho truncado";
    int sum = 0;
    h.fields.reserve(n);
    for (uint16_t i = 0; i < n; ++i) {
        FieldDesc f;
        f.type = u(head, at)[0];
        f.size = u(head, at + 1)[0];
        at += 2;
        // An unknown type is refused where the field's name is known.
        // BCD keeps its decimals in the size byte: 0 is a legal field.
        if (f.size == 0 && f.type != kBcd)
            return "campo de tamanho zero";
        sum += recordBytes(f.type, f.size);
        h.fields.push_back(std::move(f));
    }
    // Index files list only their key fields; each entry adds three shorts.
    const bool indexFile = h.fileType == kPrimaryIndex || h.fileType == 4 || h.fileType == kSecondaryIndexG;
    if (sum + (indexFile ? 6 : 0) != h.recordSize)
        return "tamanho de registro não confere com os campos";
    at += 4;
    if (h.hasFieldNames()) {
        if (!need(size_t{n} * 4))
            return "cabeçalho truncado";
        at += size_t{n} * 4;
    }
    const size_t nameLen = tableNameLength(h.version);
    if (!need(nameLen))
        return "cabeçalho truncado";
    {
        const std::string_view raw = head.substr(at, nameLen);
        h.tableName = std::string(raw.substr(0, raw.find('\0')));
        at += nameLen;
    }
    if (h.hasFieldNames()) {
        for (auto& f : h.fields) {
            const size_t end = head.find('\0', at);
            if (end == std::string_view::npos)
                return "nomes de campos truncados";
            f.name = std::string(head.substr(at, end - at));
            at = end + 1;
        }
    }
    // Blocks: the file must hold every block the header claims.
    const uint64_t dataBytes = file.size() - h.headerSize;
    if (uint64_t{h.fileBlocks} * h.blockSize() > dataBytes)
        return "arquivo truncado";
    if (h.firstBlock > h.fileBlocks || h.lastBlock > h.fileBlocks)
        return "ponteiro de bloco fora do arquivo";
    return std::nullopt;
}

std::optional<uint64_t> declaredLength(std::string_view head)
{
    if (head.size() < 0x0E)
        return std::nullopt;
    const uint64_t headerSize = get16(u(head, 0x02));
    const uint64_t blockKb = u(head, 0x05)[0];
    const uint64_t blocks = get16(u(head, 0x0C));
    return headerSize + blocks * blockKb * 1024;
}

std::string buildTableFile(Header h, const std::vector<std::string>& records, std::vector<int>* blockOf,
                           std::vector<int>* firstOfBlock)
{
    const int bs = h.blockSize();
    const int perBlock = (bs - kBlockHeader) / h.recordSize;
    const int blocks = records.empty() ? 0 : static_cast<int>((records.size() + perBlock - 1) / perBlock);
    h.numRecords = static_cast<uint32_t>(records.size());
    h.fileBlocks = static_cast<uint16_t>(blocks);
    h.firstBlock = blocks > 0 ? 1 : 0;
    h.lastBlock = static_cast<uint16_t>(blocks);
    std::string out = buildHeader(h);
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(blocks) * bs, '\0');
    if (blockOf)
        blockOf->assign(records.size(), 0);
    if (firstOfBlock)
        firstOfBlock->clear();
    for (int b = 0; b < blocks; ++b) {
        const size_t at = start + static_cast<size_t>(b) * bs;
        const int first = b * perBlock;
        const int count = std::min<int>(perBlock, static_cast<int>(records.size()) - first);
        put16(out, at, static_cast<uint16_t>(b + 1 < blocks ? b + 2 : 0));
        put16(out, at + 2, static_cast<uint16_t>(b));
        put16(out, at + 4, static_cast<uint16_t>((count - 1) * h.recordSize));
        for (int r = 0; r < count; ++r) {
            std::memcpy(&out[at + kBlockHeader + static_cast<size_t>(r) * h.recordSize], records[first + r].data(),
                        h.recordSize);
            if (blockOf)
                (*blockOf)[first + r] = b + 1;
        }
        if (firstOfBlock)
            firstOfBlock->push_back(first);
    }
    return out;
}

std::optional<std::string> readRecords(std::string_view file, const Header& h, std::vector<std::string>& records,
                                       std::vector<int>* blockOf)
{
    records.clear();
    if (blockOf)
        blockOf->clear();
    const size_t bs = static_cast<size_t>(h.blockSize());
    std::vector<char> seen(size_t{h.fileBlocks} + 1, 0);
    // Room for what the header claims, up to what the blocks present can
    // hold and never much memory on a claim alone: past that, it grows.
    const size_t room = size_t{h.fileBlocks} * ((bs - kBlockHeader) / h.recordSize);
    const size_t expected = std::min<size_t>({h.numRecords, room, 4096});
    records.reserve(expected);
    if (blockOf)
        blockOf->reserve(expected);
    int block = h.firstBlock;
    if (h.numRecords > 0 && block == 0)
        return "cadeia de blocos vazia com registros declarados";
    while (block != 0) {
        if (block < 1 || block > h.fileBlocks)
            return "ponteiro de bloco fora do arquivo";
        if (seen[static_cast<size_t>(block)])
            return "cadeia de blocos em laço";
        seen[static_cast<size_t>(block)] = 1;
        const size_t at = h.headerSize + (static_cast<size_t>(block) - 1) * bs;
        if (at + bs > file.size())
            return "arquivo truncado";
        const auto* p = u(file, at);
        const int next = get16(p);
        const auto last = static_cast<int16_t>(get16(p + 4));
        int count = 0;
        if (last >= 0) {
            if (last % h.recordSize != 0)
                return "bloco de dados inválido";
            count = last / h.recordSize + 1;
            if (kBlockHeader + static_cast<size_t>(count) * h.recordSize > bs)
                return "bloco de dados inválido";
        }
        if (records.size() + count > h.numRecords)
            return "número de registros não confere";
        for (int r = 0; r < count; ++r) {
            records.emplace_back(file.substr(at + kBlockHeader + static_cast<size_t>(r) * h.recordSize, h.recordSize));
            if (blockOf)
                blockOf->push_back(block);
        }
        block = next;
    }
    if (records.size() != h.numRecords)
        return "número de registros não confere";
    return std::nullopt;
}

std::string buildIndexFile(uint8_t fileType, uint8_t blockKb, const std::vector<FieldDesc>& keyFields,
                           const std::vector<std::string>& blockKeys, const std::vector<int>& blockNumbers,
                           const std::vector<int>& blockCounts, uint16_t codePage)
{
    Header h;
    h.codePage = codePage;
    h.fileType = fileType;
    h.blockKb = blockKb;
    h.fields = keyFields;
    int keySize = 0;
    for (const auto& f : keyFields)
        keySize += f.size;
    h.recordSize = static_cast<uint16_t>(keySize + 6);
    h.keyFields = static_cast<uint16_t>(keyFields.size());

    auto entry = [&](const std::string& key, int block, int count) {
        std::string e = key;
        e.resize(keySize + 6, '\0');
        encodeShort(static_cast<int16_t>(block), &e[keySize]);
        encodeShort(static_cast<int16_t>(count), &e[keySize + 2]);
        encodeShort(0, &e[keySize + 4]);
        return e;
    };
    const int perBlock = (h.blockSize() - kBlockHeader) / h.recordSize;

    // Leaf level: one entry per data block. Upper levels until one block is left.
    std::vector<std::vector<std::string>> levels;
    std::vector<std::string> level;
    for (size_t i = 0; i < blockKeys.size(); ++i)
        level.push_back(
            entry(blockKeys[i], blockNumbers.empty() ? static_cast<int>(i) + 1 : blockNumbers[i], blockCounts[i]));
    std::vector<std::string> all;
    int blocksSoFar = 0;
    int levelCount = 0;
    while (true) {
        ++levelCount;
        const int blocks = std::max<int>(1, static_cast<int>((level.size() + perBlock - 1) / perBlock));
        if (level.empty()) {
            levelCount = 0;
            break;
        }
        std::vector<std::string> upper;
        for (int b = 0; b < blocks; ++b) {
            const int first = b * perBlock;
            const int count = std::min<int>(perBlock, static_cast<int>(level.size()) - first);
            upper.push_back(entry(level[first].substr(0, keySize), blocksSoFar + b + 1, count));
        }
        for (auto& e : level)
            all.push_back(std::move(e));
        blocksSoFar += blocks;
        if (blocks == 1)
            break;
        level = std::move(upper);
    }
    // Lay the levels out as consecutive block runs; the root is the last block.
    std::string out = buildTableFile(h, all);
    Header parsed;
    parseHeader(out, parsed);
    if (!all.empty()) {
        parsed.indexRoot = parsed.fileBlocks;
        parsed.indexLevels = static_cast<uint8_t>(levelCount);
        h.numRecords = parsed.numRecords;
        h.fileBlocks = parsed.fileBlocks;
        h.firstBlock = parsed.firstBlock;
        h.lastBlock = parsed.lastBlock;
        h.indexRoot = parsed.fileBlocks;
        h.indexLevels = static_cast<uint8_t>(levelCount);
        h.headerSize = parsed.headerSize;
        const std::string head = buildHeader(h);
        out.replace(0, head.size(), head);
    }
    return out;
}

} // namespace orv::paradox::fmt
