// Inside of Table: the in-memory image of one open table and the functions
// that load it from and store it to its files.
#pragma once

#include "paradox/table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace paradox::detail {

struct Value {
    bool null = true;
    std::string text; // Alpha, Memo: Windows-1252 bytes
    double number = 0;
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
    std::string text; // Windows-1252
    uint32_t firstChunk = 0;
    uint32_t chunks = 0;
    std::string raw; // the whole block as it lies in the file
};

struct Image {
    std::string tableName;             // as kept in the header
    std::vector<FieldDef> fields;      // names in UTF-8
    std::vector<std::string> rawNames; // names in Windows-1252
    int primaryKeyFields = 0;
    std::vector<int> secondary; // field indexes of the composite secondary index
    uint8_t blockKb = 2;
    std::vector<Record> records;
    std::vector<Blob> blobs; // memos referenced by the data file on disk
    uint16_t mbMod = 0;
};

struct Paths {
    std::string dir;
    std::string stem;               // table name as in the file name
    std::string db, px, mb, xg, yg; // bare file names as found or to be created
};

int recordSize(const std::vector<FieldDef>& fields);
uint8_t diskSize(const FieldDef& f);
uint8_t diskType(const FieldDef& f);

// Reads and checks every file of the table. `paths.db` must exist.
Status load(const Paths& paths, Image& image);

// Writes every file of the table durably; the data file last. On success
// `image.blobs` describes the new .MB and `lockFd` holds the lock on the new
// data file (the old descriptor is closed).
Status store(const Paths& paths, Image& image, const std::vector<Record>& records, int& lockFd);

// Key order of records (primary key fields compared in turn, blank first).
int compareKeys(const Image& image, const Record& a, const Record& b, const std::vector<int>& fields);

} // namespace paradox::detail
