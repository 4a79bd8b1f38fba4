// The table engine: local tables in the Paradox file format (data file .DB,
// primary index .PX, memo file .MB, composite secondary index .XG0/.YG0).
//
// A Table is one open table with one current record and the states
// browse / edit / insert. Texts are UTF-8 in memory and in the table's code
// page on disk (new tables: Windows-1252).
// Every post replaces all of the table's files by one commit (paradox/
// commit.h), so that a crash at any moment leaves the table as it was before
// the post or as after it; postTogether does the same across tables. Opening
// finishes or discards an interrupted commit and checks the indexes against
// the data, on their records only; opened as the program's own (with its
// TableDef), an index that is missing, damaged or stale is rebuilt alone
// (notice() says so), and no sound file is ever rewritten.
// A table can also be opened read only from files held in memory
// (paradox/memory_folder.h).
//
// No exceptions leave this layer: operations that can fail return a Status
// whose message, in Portuguese, names the file (and the field).
#pragma once

#include "paradox/status.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv::paradox {

class MemoryFolder;

// The longest memo the format can hold, in bytes on disk (Windows-1252: one
// byte per character). Longer texts are refused; memo boxes stop here.
constexpr int kMaxMemoLength = 65535 * 4096 - 9;

// Field types. The engine writes the first three (the program's schema uses
// only them); the others are read from foreign tables, which stay read only.
struct FieldDef;

enum class FieldType {
    Alpha,     // text of at most `size` bytes (code "A")
    Number,    // 8-byte floating point (code "N")
    Memo,      // unbounded text in the .MB file (code "M"); `size` is the part kept in the record
    Short,     // 16-bit integer ("S")
    Long,      // 32-bit integer ("I")
    AutoInc,   // 32-bit counter ("+")
    Money,     // 8-byte floating point shown as money ("$")
    Date,      // day ("D"), read as "AAAA-MM-DD"
    Time,      // time of day ("T"), read as "HH:MM:SS"
    Timestamp, // day and time ("@"), read as "AAAA-MM-DD HH:MM:SS"
    Logical,   // true or false ("L")
    Bcd,       // decimal of 32 digits ("#"); `size` is the digits after the point
    Bytes,     // `size` bytes kept in the record ("Y")
    Blob,      // bytes in the .MB file ("B"); `size` as for Memo
    FmtMemo,   // formatted memo in the .MB file ("F"), read as bytes
    Graphic,   // picture in the .MB file ("G"), read as bytes
    Ole        // OLE object in the .MB file ("O"), read as bytes
};

// The type in words, for messages ("texto", "data", ...).
const char* fieldTypeName(FieldType type);
// The type as Paradox abbreviates it, with the width where it has one
// ("A10", "N", "M", "D", "#2", "Y16").
std::string fieldTypeCode(const FieldDef& field);
// Whether the engine writes fields of this type.
bool writableType(FieldType type);

struct FieldDef {
    std::string name;
    FieldType type = FieldType::Alpha;
    int size = 0; // Alpha: width; Number: 8; Memo: leader size kept in the record (1..240)
};

struct TableDef {
    std::string name;                        // table name without extension, e.g. "T_CAD"
    std::vector<FieldDef> fields;            // in declared order (at most 255)
    int primaryKeyFields = 1;                // the first N fields form the primary key (.PX)
    std::vector<std::string> secondaryIndex; // fields of the composite secondary index (.XG0/.YG0); empty: none
};

// A value on its way into a field, as the validation hook sees it.
struct FieldValue {
    bool null = true;
    std::string text;  // Alpha, Memo: UTF-8
    double number = 0; // Number
};

enum class State { Inactive, Browse, Edit, Insert };

class Table {
public:
    Table();
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Creates the empty table's files in `dir`: .DB, .PX, plus .MB when a
    // field is a memo and .XG0/.YG0 when a secondary index is given. Refuses,
    // touching nothing, when any of those files already exists (in any case).
    static Status create(const std::string& dir, const TableDef& def);

    // Opens the table whose data file is `fileName` in `dir` ("T_CAD.db",
    // "t_cad" — matched without regard to case, extension optional). When
    // `expected` is given, the file's fields must equal it in order, name
    // (case-insensitive), type and size, otherwise SchemaMismatch. Positions
    // on the first record. Fails with Locked when another process has the
    // table open.
    Status open(const std::string& dir, const std::string& fileName, const std::vector<FieldDef>* expected = nullptr);
    // As above, checking the fields against `expected.fields`; a table whose
    // secondary index files are both gone gets them back from
    // `expected.secondaryIndex`. Only this open repairs: it is how the
    // program opens its own tables. An index that truly disagrees with the
    // data is rebuilt from the data, alone, in the table's code page and
    // with the definition it had; a sound file is never rewritten. The
    // other opens only read: there a stale index is refused.
    Status open(const std::string& dir, const std::string& fileName, const TableDef& expected);
    // Opens the table from files held in memory, read only, with the same
    // checks and messages (an index that disagrees with the data is damage
    // here, as nothing can be rebuilt). No lock is taken; editing is refused.
    Status open(const MemoryFolder& folder, const std::string& fileName,
                const std::vector<FieldDef>* expected = nullptr);
    // As above, knowing the secondary index too: a table that has one must
    // bring its .XG0 and .YG0 (a received archive may lack both).
    Status open(const MemoryFolder& folder, const std::string& fileName, const TableDef& expected);
    // What the last open repaired (an index rebuilt from the data), one
    // sentence per file; "" when it found the table whole.
    const std::string& notice() const;
    // Closes the table; a pending edit or insert is dropped.
    void close();
    bool isOpen() const;
    State state() const;

    const std::string& name() const;     // table name as in the file name, without extension
    const std::string& dataPath() const; // full path of the .DB file as found on disk

    const std::vector<FieldDef>& fields() const;
    // What the data file's header says: the format version byte (0x0C for
    // Paradox 7), the code page of its texts, the block size in bytes and
    // how many leading fields form the primary key.
    int version() const;
    int codePage() const;
    int blockSize() const;
    int primaryKeyFields() const;
    // The bytes of a field of a byte type (Bytes, Blob, Graphic, ...), of a
    // text in the table's code page; "" when blank.
    std::string asBytes(std::string_view field) const;

    int fieldIndex(std::string_view name) const; // case-insensitive; -1 when absent
    bool hasField(std::string_view name) const { return fieldIndex(name) >= 0; }

    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    // A number no other Table of this process has had or will have: unlike
    // the object's address, it is not reused by a table made after this one
    // is destroyed.
    std::uint64_t identity() const;
    // Navigation over the records (this system keeps one per table).
    void first();
    void next();
    bool eof() const;

    Status edit();   // browse -> edit on the current record (fails on an empty table)
    Status append(); // browse -> insert of a new, all-blank record
    Status post();   // edit/insert -> browse, written durably, then the after-post hook
    // Posts every table given that is in edit or insert state as one commit:
    // after a crash at any moment, either all of them hold their new records
    // or none does. The tables must be open on disk in the same folder.
    static Status postTogether(const std::vector<Table*>& tables);
    void cancel();   // edit/insert -> browse, pending values dropped
    Status remove(); // deletes the current record, written durably

    // Field access on the current record (during edit/insert: the pending
    // values). An unknown field reads as blank.
    bool isNull(std::string_view field) const;
    // Blank -> ""; a whole number -> its plain decimal digits ("12", "-3");
    // other numbers -> shortest decimal form with "." as separator. Dates,
    // times and timestamps as "AAAA-MM-DD", "HH:MM:SS[.mmm]" and both; a
    // logical as "true"/"false"; a BCD as its decimal digits; bytes as hex.
    std::string asString(std::string_view field) const;
    // Blank -> 0; texts are converted, a non-number text gives InvalidValue.
    Status asInteger(std::string_view field, long long& out) const;
    long long asInteger(std::string_view field) const; // 0 where the Status form fails
    double asFloat(std::string_view field) const;

    // Setting needs edit or insert state. "" and setNull store blank. The
    // engine refuses an unknown field, an over-wide text, a text that is not
    // a number for a Number field (InvalidValue), and whatever the validator
    // refuses (Refused); a refused value leaves the previous one in place.
    Status setString(std::string_view field, std::string_view text);
    Status setInteger(std::string_view field, long long value);
    Status setFloat(std::string_view field, double value);
    Status setNull(std::string_view field);

    // Runs before a value enters a field; returning false refuses it.
    using Validator = std::function<bool(Table&, const FieldDef&, const FieldValue&)>;
    void setValidator(Validator validator);
    // Runs after every successful post.
    void setAfterPost(std::function<void(Table&)> hook);

private:
    static Status createUnguarded(const std::string& dir, const TableDef& def);
    Status removeUnguarded();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orv::paradox
