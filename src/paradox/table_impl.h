// Inside of Table: the in-memory image of one open table and the functions
// that load it from and store it to its files.
#pragma once

#include "paradox/commit.h"
#include "paradox/format.h"
#include "paradox/table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::paradox::detail {

struct Value {
    bool null = true;
    std::string text;  // texts: bytes in the table's code page; byte types: the bytes; BCD: its digits
    double number = 0; // numbers, integers, money; dates: days; times: ms; timestamps: ms; logical: 0/1
    bool operator==(const Value&) const = default;
};
using Record = std::vector<Value>;

// A memo kept in the .MB file as the data file on disk references it. Its
// block is copied as is into the next .MB so that the previous data file
// stays readable until the new one has replaced it.
struct Blob {
    uint32_t pointer = 0; // block offset | index (0xFF for a block of its own)
    uint32_t length = 0;
    uint16_t mod = 0;
    std::string text; // as stored (a text in the table's code page)
    uint32_t firstChunk = 0;
    uint32_t chunks = 0;
    std::string raw; // the whole block as it lies in the file
};

// An index file to write again, alone, because it disagrees with the data.
struct Rebuild {
    std::string file;
    std::string why; // "ausente", "danificado", "desatualizado"
    std::string bytes;
};

struct Image {
    std::string tableName;             // as kept in the header
    std::vector<FieldDef> fields;      // names in UTF-8
    std::vector<std::string> rawNames; // names in the table's code page
    int primaryKeyFields = 0;
    int codePage = 1252;
    int version = 0x0C;
    bool foreignTypes = false;  // a field of a type the engine does not write
    std::vector<int> secondary; // field indexes of the composite secondary index
    uint8_t blockKb = 2;
    std::vector<Record> records;
    std::vector<Blob> blobs; // memos referenced by the data file on disk
    uint16_t mbMod = 0;
    // Index files that disagree with the data (or are missing or damaged),
    // each with its new bytes built from the data as it lies on disk.
    std::vector<Rebuild> rebuild;
};

// Where load() finds a table's files: a folder on disk or a MemoryFolder.
class Source {
public:
    virtual ~Source() = default;
    // The bare name of the file equal to `name` without regard to case; ""
    // when there is none. A folder that cannot be listed fails.
    virtual Status find(const std::string& name, std::string& found) const = 0;
    // At most `length` bytes of `name` from `offset` (fewer at its end);
    // `view` shows them while `buffer` and the source live. `size` receives
    // the file's whole length.
    virtual Status read(const std::string& name, uint64_t offset, uint64_t length, std::string& buffer,
                        std::string_view& view, uint64_t& size) const = 0;
    // The folder as messages name it.
    virtual const std::string& where() const = 0;
};

struct Paths {
    std::string dir;
    std::string stem;               // table name as in the file name
    std::string db, px, mb, xg, yg; // bare file names as found or to be created
};

int recordSize(const std::vector<FieldDef>& fields);
uint8_t diskSize(const FieldDef& f); // bytes in the record
int fixedSize(FieldType t);          // the size a fixed-size type must have; 0 for the others
uint8_t descSize(const FieldDef& f); // the descriptor's size byte (BCD: its decimals)
uint8_t diskType(const FieldDef& f);

// Index files over the data as it lies on disk: `raws` are the records in
// chain order, `blockOf` the block each lies in.
std::string buildPrimaryIndex(const Image& image, const std::vector<std::string>& raws,
                              const std::vector<int>& blockOf);
void buildSecondaryIndex(const Image& image, const std::vector<Record>& records, const std::vector<std::string>& raws,
                         const std::vector<int>& blockOf, std::string& xg, std::string& yg);
// The .YGn over an existing .XGn: its records' keys and blocks.
std::string buildSecondaryTree(const Image& image, uint8_t blockKb, const std::vector<fmt::FieldDesc>& keyDescs,
                               const std::vector<std::string>& keys, const std::vector<int>& blockOf);

// Reads and checks every file of the table. `paths.db` must exist. With
// `keepBlocks` the memo blocks are kept as they lie (needed to post).
// `expectedSecondary` names the secondary index's fields when the caller
// knows them, so that a table whose .XG0 and .YG0 are both gone still gets
// them back.
Status load(const Source& source, const Paths& paths, Image& image, bool keepBlocks,
            const std::vector<std::string>* expectedSecondary);

// The new files of the table holding `records`, ready for one commit.
struct Prepared {
    std::vector<NewFile> files; // the data file last, the only one locked
    std::vector<Blob> blobs;    // the new .MB's memos, for the image once committed
    uint16_t mbMod = 0;
};
Status prepare(const Paths& paths, const Image& image, const std::vector<Record>& records, Prepared& out);
// After the commit: the image describes the new .MB.
void adopt(Image& image, Prepared& prepared);

// Replaces every file of the table by one commit. On success `image.blobs`
// describes the new .MB and `lockFd` holds the lock on the new data file
// (the old descriptor is closed).
Status store(const Paths& paths, Image& image, const std::vector<Record>& records, int& lockFd);

// Key order of records (primary key fields compared in turn, blank first).
int compareKeys(const Image& image, const Record& a, const Record& b, const std::vector<int>& fields);

} // namespace orv::paradox::detail
