// The Paradox table file layout (version 7 family): the common header, the
// data header of data and secondary-index files, field descriptors, names,
// and the chained record blocks. Integers in headers are little-endian;
// values inside records use the format's own sortable big-endian encodings.
//
// This file knows bytes only. Texts are in the table's code page here; the
// table layer converts. Every parse function treats its input as hostile: sizes and
// offsets read from a file are checked before use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::paradox::fmt {

// Field type codes.
enum : uint8_t {
    kAlpha = 0x01,
    kDate = 0x02,
    kShort = 0x03,
    kLong = 0x04,
    kCurrency = 0x05,
    kNumber = 0x06,
    kLogical = 0x09,
    kMemo = 0x0C,
    kBlob = 0x0D,
    kFmtMemo = 0x0E,
    kOle = 0x0F,
    kGraphic = 0x10,
    kTime = 0x14,
    kTimestamp = 0x15,
    kAutoInc = 0x16,
    kBcd = 0x17,
    kBytes = 0x18
};

// File type codes.
enum : uint8_t {
    kIndexedDb = 0,
    kPrimaryIndex = 1,
    kNonIndexedDb = 2,
    kSecondaryIndexG = 7,  // .YGn
    kIncSecondaryDataG = 8 // .XGn
};

constexpr int kVersion7 = 0x0C;
constexpr int kCodePage1252 = 1252;
constexpr int kBlockHeader = 6;  // next, previous, offset of last record
constexpr int kMemoPointer = 10; // offset+index, length, modification number
constexpr int kMaxFields = 255;
constexpr int kMbChunk = 4096;
// A memo block counts its 4 KiB chunks in 16 bits and starts with 9 bytes
// of its own: the longest memo the format holds.
constexpr uint32_t kMaxMemoBytes = 65535u * kMbChunk - 9;

bool isKnownFieldType(uint8_t type);
// Bytes a field of this type and descriptor size takes in the record (BCD
// keeps its decimals in the size byte and always takes 17).
int recordBytes(uint8_t type, uint8_t size);
// The reason parseHeader gives for an encrypted table.
inline constexpr const char* kEncrypted = "tabela protegida por senha";
// The short field that closes every record of a secondary index: the data
// block where the record lies.
inline constexpr const char* kBlockNumberField = "Blk Num";

struct FieldDesc {
    uint8_t type = kAlpha;
    uint8_t size = 0; // bytes in the record
    std::string name; // Windows-1252
};

struct Header {
    uint8_t fileType = kIndexedDb;
    uint8_t blockKb = 2;
    uint16_t recordSize = 0;
    uint16_t headerSize = 0;
    uint32_t numRecords = 0;
    uint16_t fileBlocks = 0;
    uint16_t firstBlock = 0;
    uint16_t lastBlock = 0;
    uint16_t indexRoot = 0;
    uint8_t indexLevels = 0;
    // Data file: the primary key's fields. Secondary index data (.XGn): its
    // own fields plus the primary key's. Paradox leaves it 0 in .PX and .YGn.
    uint16_t keyFields = 0;
    uint8_t version = kVersion7;
    uint16_t codePage = kCodePage1252;
    std::string tableName; // Windows-1252
    std::vector<FieldDesc> fields;

    int blockSize() const { return blockKb * 1024; }
    bool hasDataHeader() const; // data and secondary-data files of version 4 and later
    bool hasFieldNames() const;
};

// --- little-endian and record value helpers ---------------------------------
inline uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t get32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void put16(std::string& s, size_t at, uint16_t v);
void put32(std::string& s, size_t at, uint32_t v);

// Number fields: 8 bytes; all zero is blank.
void encodeNumber(double v, char* out8);
std::optional<double> decodeNumber(const unsigned char* in8); // nullopt: blank
// Short fields (used by the index files): 2 bytes, sign bit flipped.
void encodeShort(int16_t v, char* out2);
std::optional<int16_t> decodeShort(const unsigned char* in2);
std::optional<int32_t> decodeLong(const unsigned char* in4);

// Smallest block size (in KiB, one of 2, 4, 8, 16, 32) that holds a record.
std::optional<uint8_t> blockKbFor(int recordSize);

// The complete header area (headerSize bytes). Fills in headerSize when it
// is 0 (rounded up to whole 2 KiB).
std::string buildHeader(Header& h);

// Parses and checks the header of a whole file image. On failure returns a
// short reason in Portuguese.
std::optional<std::string> parseHeader(std::string_view file, Header& out);

// A whole table-like file: header plus records packed into chained blocks.
// `records` are recordSize bytes each. Returns the file image; `blockOf`
// receives the 1-based block of every record, `firstOfBlock` the index of
// the first record of each block.
std::string buildTableFile(Header h, const std::vector<std::string>& records, std::vector<int>* blockOf = nullptr,
                           std::vector<int>* firstOfBlock = nullptr);

// Reads every record of a parsed table-like file, following the block chain;
// `blockOf` receives the block number of each record.
std::optional<std::string> readRecords(std::string_view file, const Header& h, std::vector<std::string>& records,
                                       std::vector<int>* blockOf = nullptr);

// The declared length of a table-like file (header plus every block), from
// its first bytes; nullopt when they are too few to tell.
std::optional<uint64_t> declaredLength(std::string_view head);

// A primary-index-like file (.PX, .YGn) over the data blocks of a table:
// one entry per block with the key of its first record, the block number
// and the records in it. `keyFields` describe the key, `blockKeys` are the
// key bytes of each block's first record, `blockNumbers` the block (1-based,
// as in the file; empty: 1, 2, 3...), `blockCounts` its record count.
std::string buildIndexFile(uint8_t fileType, uint8_t blockKb, const std::vector<FieldDesc>& keyFields,
                           const std::vector<std::string>& blockKeys, const std::vector<int>& blockNumbers,
                           const std::vector<int>& blockCounts, uint16_t codePage = kCodePage1252);

} // namespace orv::paradox::fmt
