// Table: the open table, its current record and its states.
#include "paradox/table.h"

#include "paradox/codepage.h"
#include "paradox/cp1252.h"
#include "paradox/files.h"
#include "paradox/format.h"
#include "paradox/memory_folder.h"
#include "paradox/messages.h"
#include "paradox/names.h"
#include "paradox/scope_guard.h"
#include "paradox/table_impl.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <numeric>
#include <strings.h>

namespace orv::paradox {

using detail::Image;
using detail::Record;
using detail::Value;

namespace {

// Keeps a whole table in memory and writes it back as a set of files. Opening goes through a
// Source, either a disk folder or a memory folder, which finds and reads the files into an Image;
// on disk the data file is locked first and stays locked until close. Setters change a pending
// copy of the current record after edit() or append(), and post() builds the next record list,
// stores it, and then puts it in the image. Most getters look a field up by name in the shown
// record, pending or stored. Failures come back as Status values, with running out of memory
// turned into one as well.
constexpr const char* kExtensions[] = {".DB", ".PX", ".MB", ".XG0", ".YG0"};

bool iequals(std::string_view a, std::string_view b) { return sameName(a, b); }

// Strips spaces and tabs only, so a line break at either end stays and makes parseNumber refuse
// the text.
std::string trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return std::string(s.substr(b, e - b));
}

// A decimal number with "." as separator, optional sign and exponent.
std::optional<double> parseNumber(std::string_view text)
{
    std::string t = trim(text);
    if (t.empty())
        return std::nullopt;
    // from_chars does not accept a leading plus sign, so it is dropped here; a lone "+" becomes
    // empty and is refused by the next test.
    if (t[0] == '+')
        t.erase(0, 1);
    // The first character must look like the start of a number, because from_chars would also read
    // words such as "inf" and "nan". A signed "-inf" passes this test and is stopped by isfinite
    // below.
    if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-' || t[0] == '.'))
        return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    // The whole text has to be used up: "12,5" stops at the comma with 12 read, and is refused
    // rather than cut short. Values out of range for a double are refused too.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Whole numbers below 1e15 are printed without point or exponent, so 1200000 gives "1200000".
// Others take the shortest form that reads back as the same double, such as "12.5", which
// parseNumber accepts again.
std::string formatNumber(double v)
{
    if (v == std::trunc(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<long long>(v));
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A table name is joined to a folder to make a path, so a slash, "." or ".." is refused to keep
// the result inside that folder.
bool validName(const std::string& n) { return !n.empty() && n.find('/') == std::string::npos && n != "." && n != ".."; }

// Turns a failed read or lock into the message for the clerk. The order matters: a name reported
// as not found may still have something odd there, so oddKind is asked before the file is called
// absent.
Status readFailure(const std::string& name, const std::string& dir, const files::IoResult& r)
{
    const std::string path = files::join(dir, name);
    if (r.result == files::Result::NotRegular || (r.result == files::Result::NotFound && !files::oddKind(path).empty()))
        return msg::notRegular(name, files::oddKind(path));
    if (r.result == files::Result::NotFound)
        return msg::notFound(name, dir);
    if (r.error == ENOMEM)
        return msg::outOfMemory(name);
    return msg::ioError(name, "ler", r.error);
}

// Serves a table's files from a folder. It lists the folder at most once until forgetListing(), so
// lookups after a change on disk need that call or a fresh listing through useListing().
class DiskSource : public detail::Source {
public:
    explicit DiskSource(std::string dir) : dir_(std::move(dir)) {}
    Status find(const std::string& name, std::string& found) const override
    {
        found.clear();
        // One listing serves every file of the table.
        if (!listed_) {
            if (const auto r = files::listDir(dir_, listing_); !r)
                return msg::unlistable(dir_, r.error);
            listed_ = true;
        }
        found = files::findInListing(listing_, name);
        return Status::ok();
    }
    Status read(const std::string& name, uint64_t offset, uint64_t length, std::string& buffer, std::string_view& view,
                uint64_t& size) const override
    {
        // The locked data file is read through its own descriptor and other names are opened by
        // path. The test is on the exact name, so readThrough() must be given the spelling that
        // find() returned.
        const auto r = lockedFd_ >= 0 && name == lockedName_
                           ? files::readOpenFile(lockedFd_, offset, length, buffer, size)
                           : files::readFile(files::join(dir_, name), offset, length, buffer, size);
        if (!r)
            return readFailure(name, dir_, r);
        // The view points into the caller's buffer, so it holds good only as long as that buffer
        // is left unchanged.
        view = buffer;
        return Status::ok();
    }
    const std::string& where() const override { return dir_; }

    // Looks names up in `listing` (the folder as listed under the table's
    // lock) rather than listing the folder again.
    void useListing(std::vector<std::string> listing)
    {
        listing_ = std::move(listing);
        listed_ = true;
    }
    void forgetListing()
    {
        listing_.clear();
        listed_ = false;
    }
    // The data file `name` is read through `fd`, the descriptor that holds
    // its lock: the very file locked, without opening it again.
    void readThrough(const std::string& name, int fd)
    {
        lockedName_ = name;
        lockedFd_ = fd;
    }

private:
    std::string dir_;
    mutable std::vector<std::string> listing_;
    mutable bool listed_ = false;
    std::string lockedName_;
    // Borrowed, not owned: openFrom locks and unlocks this descriptor, and nothing here closes it.
    int lockedFd_ = -1;
};

class MemorySource : public detail::Source {
public:
    explicit MemorySource(const MemoryFolder& folder) : folder_(folder) {}
    Status find(const std::string& name, std::string& found) const override
    {
        found = folder_.find(name);
        return Status::ok();
    }
    // The buffer parameter goes unused, since the view is taken from the bytes the folder hands
    // out.
    Status read(const std::string& name, uint64_t offset, uint64_t length, std::string&, std::string_view& view,
                uint64_t& size) const override
    {
        const auto bytes = folder_.bytes(name);
        if (!bytes)
            return msg::notFound(name, folder_.label());
        size = bytes->size();
        // Offset and length are clamped to the file. With 100 bytes, offset 90 and length 20 give
        // the last 10 bytes, and offset 120 gives an empty view; size still reports 100 so the
        // caller can tell.
        const uint64_t from = std::min<uint64_t>(offset, size);
        view = bytes->substr(from, std::min<uint64_t>(length, size - from));
        return Status::ok();
    }
    const std::string& where() const override { return folder_.label(); }

private:
    // A reference, so the folder must outlive this source; the open() overloads use the source
    // only during the call.
    const MemoryFolder& folder_;
};

// Fills p with the names as spelt in the folder, leaving a slot empty where no such file exists.
// Absence is not an error here: the caller checks p.db itself.
Status pathsFor(const detail::Source& src, const std::string& dir, const std::string& stem, detail::Paths& p)
{
    p = detail::Paths{};
    p.dir = dir;
    p.stem = stem;
    // Same order as kExtensions; the loop pairs the two by index, so a change to one needs the
    // same change to the other.
    std::string* slots[] = {&p.db, &p.px, &p.mb, &p.xg, &p.yg};
    for (size_t i = 0; i < 5; ++i)
        if (auto s = src.find(stem + kExtensions[i], *slots[i]); !s)
            return s;
    // The stem takes the spelling of the data file found, so files made later match it: asking for
    // "CLIENTES" and finding "clientes.db" gives the stem "clientes". The 3 is the length of
    // ".DB".
    if (!p.db.empty())
        p.stem = p.db.substr(0, p.db.size() - 3);
    return Status::ok();
}

// Names for the files a post will create (a memo file never needed so far,
// an index that is gone).
void completeNames(detail::Paths& p, const Image& img)
{
    const bool hasMemo =
        std::any_of(img.fields.begin(), img.fields.end(), [](const FieldDef& f) { return f.type == FieldType::Memo; });
    if (p.mb.empty() && hasMemo)
        p.mb = p.stem + ".MB";
    if (p.px.empty() && img.primaryKeyFields > 0)
        p.px = p.stem + ".PX";
    if (!img.secondary.empty()) {
        if (p.xg.empty())
            p.xg = p.stem + ".XG0";
        if (p.yg.empty())
            p.yg = p.stem + ".YG0";
    }
}

std::string typeInWords(const FieldDef& f)
{
    std::string s = fieldTypeName(f.type);
    if (f.type == FieldType::Alpha)
        s += " de " + std::to_string(f.size);
    return s;
}

// Returns an empty string when the fields agree, otherwise words for the first difference. Fields
// are compared in position, so the same fields in another order count as different.
std::string schemaDifference(const std::vector<FieldDef>& expected, const std::vector<FieldDef>& fields)
{
    if (expected.size() != fields.size())
        return "o arquivo tem " + std::to_string(fields.size()) + " campos, esperados " +
               std::to_string(expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const FieldDef& e = expected[i];
        const FieldDef& f = fields[i];
        // A Number takes 8 bytes whatever size the caller put in the definition, so its expected
        // size is set here and a size left unset does not count as a difference.
        const int eSize = e.type == FieldType::Number ? 8 : e.size;
        if (!iequals(e.name, f.name))
            return "campo " + std::to_string(i + 1) + " é " + f.name + ", esperado " + e.name;
        if (e.type != f.type)
            return "o campo " + f.name + " é do tipo " + typeInWords(f) + ", esperado " +
                   typeInWords(FieldDef{e.name, e.type, eSize});
        if (eSize != f.size)
            return "o campo " + f.name + " tem tamanho diferente do esperado (" + typeInWords(f) + ", esperado " +
                   typeInWords(FieldDef{e.name, e.type, eSize}) + ")";
    }
    return {};
}

// On success the caller owns fd and must unlock it. A table held by another process gets its own
// message, and other failures are worded like a failed read.
Status lockTable(const std::string& dir, const std::string& db, int& fd)
{
    bool busy = false;
    files::IoResult why;
    fd = files::lockFile(files::join(dir, db), busy, why);
    if (fd >= 0)
        return Status::ok();
    if (busy)
        return msg::locked(db);
    return readFailure(db, dir, why);
}

} // namespace

// Words for messages shown to the clerk. The final "?" covers a value outside the enumerators,
// which a cast can produce.
const char* fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Alpha:
        return "texto";
    case FieldType::Number:
        return "número";
    case FieldType::Memo:
        return "memorando";
    case FieldType::Short:
        return "inteiro curto";
    case FieldType::Long:
        return "inteiro longo";
    case FieldType::AutoInc:
        return "autoincremento";
    case FieldType::Money:
        return "moeda";
    case FieldType::Date:
        return "data";
    case FieldType::Time:
        return "hora";
    case FieldType::Timestamp:
        return "data e hora";
    case FieldType::Logical:
        return "lógico";
    case FieldType::Bcd:
        return "BCD";
    case FieldType::Bytes:
        return "bytes";
    case FieldType::Blob:
        return "BLOB";
    case FieldType::FmtMemo:
        return "memorando formatado";
    case FieldType::Graphic:
        return "gráfico";
    case FieldType::Ole:
        return "OLE";
    }
    return "?";
}

// Short type letter, followed by the size for the types whose size is part of their description:
// an Alpha of 20 gives "A20", a Number just "N".
std::string fieldTypeCode(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Alpha:
        return "A" + std::to_string(f.size);
    case FieldType::Number:
        return "N";
    case FieldType::Memo:
        return "M";
    case FieldType::Short:
        return "S";
    case FieldType::Long:
        return "I";
    case FieldType::AutoInc:
        return "+";
    case FieldType::Money:
        return "$";
    case FieldType::Date:
        return "D";
    case FieldType::Time:
        return "T";
    case FieldType::Timestamp:
        return "@";
    case FieldType::Logical:
        return "L";
    case FieldType::Bcd:
        return "#" + std::to_string(f.size);
    case FieldType::Bytes:
        return "Y" + std::to_string(f.size);
    case FieldType::Blob:
        return "B";
    case FieldType::FmtMemo:
        return "F";
    case FieldType::Graphic:
        return "G";
    case FieldType::Ole:
        return "O";
    }
    return "?";
}

// The one test for what may be written: create() refuses a definition with other types, and
// assigning to such a field is refused as well.
bool writableType(FieldType type)
{
    return type == FieldType::Alpha || type == FieldType::Number || type == FieldType::Memo;
}

namespace {

// Days since 1 January of year 1 (day 1) as "AAAA-MM-DD".
std::string dateText(long long day)
{
    // Days since 1970-01-01, then the civil date (proleptic Gregorian).
    long long z = day - 719163 + 719468;
    // A 400-year cycle has 146097 days. Negative values are moved down by 146096 first because
    // integer division truncates toward zero, and this has to round down.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March as 0. For day 1, doy is 306, so mp = 1532 / 153 = 10, d = 306 -
    // 306 + 1 = 1 and m = 1.
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the counted year that began the March before, so the civil
    // year is one more: day 1 has y = 0 here and prints as 0001-01-01.
    if (m <= 2)
        ++y;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", y, m, d);
    return buf;
}

// Takes milliseconds since midnight and adds the fraction only when there is one: 3723004 gives
// "01:02:03.004" and 3723000 gives "01:02:03".
std::string timeText(long long ms)
{
    char buf[96];
    if (ms % 1000 != 0)
        std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                      ms % 1000);
    else
        std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
    return buf;
}

std::string hexText(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        // The cast keeps a byte of 0x80 or above from becoming a negative index where char is
        // signed; 0xE9 gives "e9".
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 0x0F];
    }
    return out;
}

bool isText(FieldType t) { return t == FieldType::Alpha || t == FieldType::Memo; }

// Numbers start at 1 and grow across the whole process; the atomic increment keeps two threads
// from getting the same one.
std::uint64_t nextIdentity()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

// The state behind a Table. In Browse the shown record is image.records[current]; in Edit and
// Insert it is pending, and the image stays untouched until a post succeeds. The identity belongs
// to the object, not to the open table, so it survives close and reopen.
struct Table::Impl {
    const std::uint64_t identity = nextIdentity();
    State state = State::Inactive;
    detail::Paths paths;
    std::string dataPath;
    Image image;
    // Ranges from 0 to the number of records; equal to that number means past the end, which is
    // also where an empty table starts.
    int current = 0;
    Record pending;
    // Read only whatever the file system says: held in memory or with a
    // field of a type the engine does not write.
    bool readOnlyAlways = false;
    // Which of the .PX, .MB, .XG0 and .YG0 were there at open (bits 0..3).
    unsigned othersFound = 0;
    // Whether the folder and the files let the table be written, asked of
    // the file system only when a change is first attempted: reading needs
    // no answer. -1 not asked yet, 0 writable, 1 not.
    mutable int readOnlyAsked = -1;
    // The file other than the data file that keeps the table from being
    // written (a protected index, a dangling memo link), for the message.
    mutable std::string blocker;
    bool readOnly() const
    {
        if (readOnlyAlways)
            return true;
        if (readOnlyAsked < 0) {
            // The folder must be writable as well as the data file. Both answers and the blocker's
            // name are kept until reset(), so a permission changed while the table is open is not
            // noticed.
            bool no = !files::writable(paths.dir) || !files::writable(dataPath);
            const std::string* others[] = {&paths.px, &paths.mb, &paths.xg, &paths.yg};
            for (unsigned i = 0; i < 4; ++i)
                if ((othersFound & (1u << i)) && !files::writable(files::join(paths.dir, *others[i]))) {
                    no = true;
                    if (blocker.empty())
                        blocker = *others[i];
                }
            readOnlyAsked = no ? 1 : 0;
        }
        return readOnlyAsked == 1;
    }
    Status readOnlyStatus() const
    {
        (void)readOnly(); // names the blocker
        // A field type that cannot be written is the most exact reason, so it is looked for first.
        // A table in memory skips this and gets the plain read-only message.
        if (image.foreignTypes && !inMemory)
            for (const auto& f : image.fields)
                if (!writableType(f.type))
                    return msg::notWritableType(file(), f.name, fieldTypeName(f.type));
        // The blocker is named only when it is the sole obstacle; if the folder or the data file
        // is protected too, the message speaks of the data file.
        if (!blocker.empty() && files::writable(paths.dir) && files::writable(dataPath)) {
            const std::string kind = files::oddKind(files::join(paths.dir, blocker));
            return kind.empty() ? msg::readOnly(blocker) : msg::notRegular(blocker, kind);
        }
        return msg::readOnly(file());
    }
    // Descriptor that holds the lock on the data file while the table is open from disk, -1
    // otherwise. It is owned here and released by reset().
    int lockFd = -1;
    bool inMemory = false;
    std::string notice;
    Validator validator;
    std::function<void(Table&)> afterPost;
    // Field names to their places, for access by name without a scan: the
    // receiving end reads every field of thousands of tables by name. One
    // flat open-addressed table of field numbers (-1: free), at most half
    // full, made in one allocation per open.
    std::vector<int16_t> byName;
    // Fields are mostly read in their order: the one after the last found
    // is tried before the index. Only while no name is given twice, where
    // the first field must win.
    bool namesUnique = true;
    mutable std::atomic<uint32_t> nextGuess{0};

    void indexNames()
    {
        namesUnique = true;
        nextGuess.store(0, std::memory_order_relaxed);
        // The size stays a power of two so that the mask below works as a remainder: 8 fields take
        // 16 slots and 20 fields take 64. Being at most half full also guarantees the free slot
        // that ends a probe in find().
        size_t slots = 16;
        while (slots < image.fields.size() * 2)
            slots *= 2;
        byName.assign(slots, -1);
        for (size_t i = 0; i < image.fields.size(); ++i) {
            const std::string& name = image.fields[i].name;
            // Linear probing from the hashed slot, wrapping at the end. It relies on NameHash
            // giving equal values for names that sameName treats as equal; otherwise a second
            // spelling would start its search elsewhere.
            for (size_t at = NameHash{}(name) & (slots - 1);; at = (at + 1) & (slots - 1)) {
                if (byName[at] < 0) {
                    byName[at] = static_cast<int16_t>(i);
                    break;
                }
                if (sameName(image.fields[static_cast<size_t>(byName[at])].name, name)) {
                    namesUnique = false;
                    break; // a name given twice: the first field keeps it
                }
            }
        }
    }
    int find(std::string_view field) const
    {
        // A closed table has no index, and the mask below would be worked out from a size of 0.
        if (byName.empty())
            return -1;
        // The guess is a hint checked by name before use, so relaxed ordering is enough and a
        // stale value costs no more than a trip through the index. It is atomic because find() is
        // const and several readers may run it at once.
        const uint32_t guess = nextGuess.load(std::memory_order_relaxed);
        if (namesUnique && guess < image.fields.size() && sameName(image.fields[guess].name, field)) {
            // After the last field the guess equals the field count; the range test then fails and
            // the next lookup goes through the index.
            nextGuess.store(guess + 1, std::memory_order_relaxed);
            return static_cast<int>(guess);
        }
        const size_t mask = byName.size() - 1;
        const size_t start = mask & NameHash{}(field);
        for (size_t at = start;; at = (at + 1) & mask) {
            const int i = byName[at];
            if (i < 0)
                return -1;
            if (sameName(image.fields[static_cast<size_t>(i)].name, field)) {
                nextGuess.store(static_cast<uint32_t>(i) + 1, std::memory_order_relaxed);
                return i;
            }
        }
    }

    // Returns null past the end in Browse, which the getters treat like a null value. The pointer
    // goes stale once the records are replaced or the pending record is cleared.
    const Record* shown() const
    {
        if (state == State::Edit || state == State::Insert)
            return &pending;
        if (current >= 0 && current < static_cast<int>(image.records.size()))
            return &image.records[current];
        return nullptr;
    }
    const Value* value(std::string_view field, const FieldDef** def = nullptr) const;
    std::string file() const { return paths.db.empty() ? paths.stem + ".DB" : paths.db; }
    Status assign(Table& t, std::string_view field, FieldValue in);
    Status assignUnguarded(Table& t, std::string_view field, FieldValue in);
    Status openFrom(detail::Source& src, const std::string& dir, const std::string& fileName,
                    const std::vector<FieldDef>* fields, const std::vector<std::string>* secondary,
                    bool mayRepair = false);
    // Set when the caller opened with a full TableDef from disk: such a caller knows the secondary
    // indexes and accepts that files are written again during open.
    bool mayRepair = false;
    Status repairIndexes();
    // Returns to the closed state and is used by close(), by a failed open and before each open.
    // The validator, the afterPost hook and the identity are left alone, so they still apply to
    // the next table opened.
    void reset()
    {
        files::unlockFile(lockFd);
        lockFd = -1;
        state = State::Inactive;
        paths = {};
        dataPath.clear();
        image = Image{};
        byName.clear();
        current = 0;
        pending.clear();
        inMemory = mayRepair = readOnlyAlways = false;
        othersFound = 0;
        readOnlyAsked = -1;
        blocker.clear();
        notice.clear();
    }
    // The records after posting the pending one; `pos` becomes its place.
    Status nextRecords(std::vector<Record>& next, int& pos) const;
    void posted(std::vector<Record> next, int pos);
};

Table::Table() : d(std::make_unique<Impl>()) {}
Table::~Table() { close(); }

std::uint64_t Table::identity() const { return d->identity; }

Status Table::create(const std::string& dir, const TableDef& def)
{
    try {
        return createUnguarded(dir, def);
    } catch (const std::bad_alloc&) {
        return msg::outOfMemory(def.name + ".DB");
    } catch (...) {
        return msg::ioError(def.name + ".DB", "criar", 0);
    }
}

// Checks the definition, builds an empty Image from it, and writes nothing until all checks have
// passed and no file of the table has been found.
Status Table::createUnguarded(const std::string& dir, const TableDef& def)
{
    if (!validName(def.name))
        return msg::badDefinition(def.name, "nome de tabela vazio ou inválido");
    const std::string label = def.name + ".DB";
    if (def.fields.empty() || def.fields.size() > fmt::kMaxFields)
        return msg::badDefinition(def.name, "a tabela deve ter de 1 a 255 campos");
    Image img;
    img.tableName = def.name;
    for (size_t i = 0; i < def.fields.size(); ++i) {
        FieldDef f = def.fields[i];
        const auto raw = utf8ToCp1252(f.name);
        // The limit of 25 counts bytes in code page 1252, not UTF-8, so an accented letter counts
        // as one. A name with no form in that code page is refused as well.
        if (f.name.empty() || !raw || raw->size() > 25 || raw->find('\0') != std::string::npos)
            return msg::badDefinition(def.name, "nome de campo inválido: \"" + f.name + "\"");
        for (size_t k = 0; k < i; ++k)
            if (iequals(def.fields[k].name, f.name))
                return msg::badDefinition(def.name, "campo repetido: " + f.name);
        if (!writableType(f.type))
            return msg::badDefinition(def.name, "o campo " + f.name + " é do tipo " + fieldTypeName(f.type) +
                                                    ", que este programa não grava");
        if (f.type == FieldType::Alpha && (f.size < 1 || f.size > 255))
            return msg::badDefinition(def.name, "largura inválida do campo " + f.name);
        if (f.type == FieldType::Memo && (f.size < 1 || f.size > 240))
            return msg::badDefinition(def.name, "tamanho inválido do campo memorando " + f.name);
        // The caller's size for a Number is ignored, matching what schemaDifference expects on a
        // later open.
        if (f.type == FieldType::Number)
            f.size = 8;
        img.fields.push_back(f);
        img.rawNames.push_back(*raw);
    }
    if (def.primaryKeyFields < 0 || def.primaryKeyFields > static_cast<int>(def.fields.size()))
        return msg::badDefinition(def.name, "número de campos da chave inválido");
    // The key is always the first primaryKeyFields fields, so checking that prefix is enough; 0
    // means a table without a key.
    for (int k = 0; k < def.primaryKeyFields; ++k)
        if (img.fields[k].type == FieldType::Memo)
            return msg::badDefinition(def.name, "um memorando não pode fazer parte da chave");
    img.primaryKeyFields = def.primaryKeyFields;
    for (const auto& name : def.secondaryIndex) {
        int found = -1;
        for (size_t k = 0; k < img.fields.size(); ++k)
            if (iequals(img.fields[k].name, name))
                found = static_cast<int>(k);
        if (found < 0 || img.fields[found].type == FieldType::Memo)
            return msg::badDefinition(def.name, "campo inválido no índice secundário: " + name);
        // Indexes are kept as field positions, in the order the definition lists them.
        img.secondary.push_back(found);
    }
    // The block size follows from the record size; no value means the record fits none of the
    // block sizes on offer.
    const auto kb = fmt::blockKbFor(detail::recordSize(img.fields));
    if (!kb)
        return msg::badDefinition(def.name, "registro grande demais");
    img.blockKb = *kb;

    // Refuse before writing anything when any file of the table exists; a
    // folder that cannot be listed cannot tell, so it is refused too.
    for (const char* ext : kExtensions) {
        std::string found;
        if (const auto r = files::findInDir(dir, def.name + ext, found); !r)
            return msg::unlistable(dir, r.error);
        if (!found.empty())
            return msg::alreadyExists(found);
    }
    detail::Paths p;
    p.dir = dir;
    p.stem = def.name;
    p.db = def.name + ".DB";
    completeNames(p, img);
    detail::Prepared prepared;
    // The empty list stands for no records: the files are first made in memory, so a failure here
    // leaves the folder as it was.
    if (Status s = detail::prepare(p, img, {}, prepared); !s)
        return s;
    Status s = detail::createFiles(dir, prepared.files);
    // A general write error in a folder that cannot be written gets the clearer read-only message;
    // other codes pass through unchanged.
    if (s.code() == Status::Code::IoError && !files::writable(dir))
        return msg::readOnly(label);
    return s;
}

Status Table::open(const std::string& dir, const std::string& fileName, const std::vector<FieldDef>* expected)
{
    DiskSource src(dir);
    return d->openFrom(src, dir, fileName, expected, nullptr);
}

Status Table::open(const std::string& dir, const std::string& fileName, const TableDef& expected)
{
    DiskSource src(dir);
    // Passing true allows index files that disagree with the data to be rewritten. The overload
    // that takes a field list neither hands over secondary indexes nor allows this.
    return d->openFrom(src, dir, fileName, &expected.fields, &expected.secondaryIndex, true);
}

Status Table::open(const MemoryFolder& folder, const std::string& fileName, const std::vector<FieldDef>* expected)
{
    MemorySource src(folder);
    return d->openFrom(src, folder.label(), fileName, expected, nullptr);
}

Status Table::open(const MemoryFolder& folder, const std::string& fileName, const TableDef& expected)
{
    MemorySource src(folder);
    // Repair stays off by default here, as there is no folder to write the rebuilt files into.
    return d->openFrom(src, folder.label(), fileName, &expected.fields, &expected.secondaryIndex);
}

const std::string& Table::notice() const { return d->notice; }

// Works in stages: lock, recover an interrupted commit, look the files up, load, compare the
// fields, take over the state, then repair. Members are filled only after load and comparison
// succeed, so a failure before that leaves the table closed.
Status Table::Impl::openFrom(detail::Source& src, const std::string& dir, const std::string& fileName,
                             const std::vector<FieldDef>* fields, const std::vector<std::string>* secondary,
                             bool repair)
{
    // Closes whatever was open and gives up its lock first; otherwise opening the same table again
    // could run into the lock this object still holds.
    reset();
    std::string stem = fileName;
    // The ending is optional and may be in any case: "clientes.db" and "clientes" both give the
    // stem "clientes". A bare ".db" is not cut, since that would leave an empty name.
    if (stem.size() > 3 && iequals(std::string_view(stem).substr(stem.size() - 3), ".db"))
        stem.resize(stem.size() - 3);
    const std::string label = stem + ".DB";
    if (!validName(stem))
        return msg::notFound(label, dir);
    auto* disk = dynamic_cast<DiskSource*>(&src);
    const bool onDisk = disk != nullptr;
    int fd = -1;
    // The lock is held until the table is open; any way out before lets go.
    ScopeGuard unlock([&] { files::unlockFile(fd); });
    try {
        detail::Paths p;
        const auto missing = [&] {
            // Only the data file gone: the table cannot be made again empty.
            if (!p.px.empty() || !p.mb.empty() || !p.xg.empty() || !p.yg.empty())
                return msg::missingData(label, dir);
            return msg::notFound(label, dir);
        };
        if (onDisk) {
            // The data file spelt as asked is the one a lookup would find
            // (an exact match wins), so it is locked before any listing;
            // spelt otherwise or not there, it is looked up first.
            std::string locked = stem + ".DB";
            bool busy = false;
            files::IoResult why;
            fd = files::lockFile(files::join(dir, locked), busy, why);
            // A busy table ends the attempt at once; any other failure may just mean another
            // spelling, so the folder is searched next.
            if (fd < 0 && busy)
                return msg::locked(locked);
            if (fd < 0) {
                if (Status s = pathsFor(src, dir, stem, p); !s)
                    return s;
                if (p.db.empty())
                    return missing();
                if (Status s = lockTable(dir, p.db, fd); !s)
                    return s;
                locked = p.db;
            }
            // Nobody else has the table now: finish or discard what an
            // interrupted post left, then look at the files again. The one
            // listing made under the lock serves both.
            std::vector<std::string> listing;
            if (const auto r = files::listDir(dir, listing); !r)
                return msg::unlistable(dir, r.error);
            // The names for recovery follow the spelling of the file actually locked, not the one
            // asked for.
            const std::string lockedStem = locked.substr(0, locked.size() - 3);
            std::vector<std::string> names;
            for (const char* ext : kExtensions)
                names.push_back(lockedStem + ext);
            bool changed = false;
            if (Status s = detail::recoverCommits(dir, names, listing, changed); !s)
                return s;
            // Recovery may have added, replaced or removed files, so the listing taken before it
            // can be trusted only when nothing changed. forgetListing() makes the next find() list
            // the folder again.
            if (changed)
                disk->forgetListing();
            else
                disk->useListing(std::move(listing));
            if (Status s = pathsFor(src, dir, stem, p); !s)
                return s;
            if (p.db.empty())
                return missing();
            // After a recovery the name may belong to a new file while fd still holds the old one,
            // so the lock is taken again by name. The same is done when the lookup settles on
            // another spelling. In between, another process can take the table, and lockTable then
            // reports that.
            if (changed || p.db != locked) {
                files::unlockFile(fd);
                fd = -1;
                if (Status s = lockTable(dir, p.db, fd); !s)
                    return s;
            }
            disk->readThrough(p.db, fd);
        } else {
            if (Status s = pathsFor(src, dir, stem, p); !s)
                return s;
            if (p.db.empty())
                return missing();
        }
        Image img;
        // The last argument is null when the caller gave only fields or nothing, so load() has no
        // expected secondary indexes to go by.
        if (Status s = detail::load(src, p, img, onDisk, secondary); !s)
            return s;
        if (fields)
            if (const std::string diff = schemaDifference(*fields, img.fields); !diff.empty())
                return msg::schemaMismatch(p.db, diff);
        // Set before repairIndexes(), which relies on the paths, the image, the lock and the
        // read-only answers.
        paths = p;
        dataPath = files::join(dir, p.db);
        image = std::move(img);
        indexNames();
        inMemory = !onDisk;
        mayRepair = repair;
        readOnlyAlways = !onDisk || image.foreignTypes;
        const std::string* others[] = {&p.px, &p.mb, &p.xg, &p.yg};
        for (unsigned i = 0; i < 4; ++i)
            if (!others[i]->empty())
                othersFound |= 1u << i;
        completeNames(paths, image);
        lockFd = fd;
        fd = -1; // the table holds the lock from here on
        if (Status s = repairIndexes(); !s) {
            // The lock already belongs to the table at this point, so reset() has to release it;
            // the guard sees -1.
            reset();
            return s;
        }
        state = State::Browse;
        return Status::ok();
    } catch (const std::bad_alloc&) {
        reset();
        return msg::outOfMemory(label);
    } catch (...) {
        reset();
        return msg::ioError(label, "abrir", 0);
    }
}

// Deals with the files load() marked for rebuilding. A caller who may repair gets them rewritten
// and a notice; otherwise an unusable index makes the open fail, while a memo file on the list is
// passed over.
Status Table::Impl::repairIndexes()
{
    const auto isMemoFile = [](const detail::Rebuild& r) {
        return r.file.size() > 3 && iequals(std::string_view(r.file).substr(r.file.size() - 3), ".MB");
    };
    if (image.rebuild.empty())
        return Status::ok();
    // readOnly() comes last so that the file system is asked only when repairing is otherwise
    // possible.
    if (inMemory || !mayRepair || readOnly()) {
        // A memo file that no memo needs holds nothing: reading goes on
        // without it (a post, where one can be made, writes it again).
        std::erase_if(image.rebuild, isMemoFile);
        if (image.rebuild.empty())
            return Status::ok();
        const auto& r = image.rebuild.front();
        return msg::indexUnusable(r.file, paths.dir, r.why, !inMemory && mayRepair);
    }
    if (image.rebuild.empty())
        return Status::ok();
    // The data is the truth: only the files that disagree with it are
    // written again, by one commit; the data file stays as it is.
    std::vector<detail::NewFile> rebuilt;
    // Only the bytes are moved out; r.file and r.why are still needed for the notice below.
    for (auto& r : image.rebuild)
        rebuilt.push_back(detail::NewFile{r.file, std::move(r.bytes), false});
    std::vector<int> fds;
    if (Status s = detail::commitFiles(paths.dir, rebuilt, fds); !s)
        return s;
    // Written after the commit succeeded, so the notice names files that were really rebuilt, one
    // message per line.
    for (const auto& r : image.rebuild)
        notice += (notice.empty() ? "" : "\n") + msg::indexRebuilt(r.file, r.why);
    image.rebuild.clear();
    return Status::ok();
}

void Table::close()
{
    // The destructor calls this too, and d is null if its contents were moved to another Table.
    if (!d)
        return;
    d->reset();
}

bool Table::isOpen() const { return d->state != State::Inactive; }
State Table::state() const { return d->state; }
const std::string& Table::name() const { return d->paths.stem; }
const std::string& Table::dataPath() const { return d->dataPath; }
const std::vector<FieldDef>& Table::fields() const { return d->image.fields; }
int Table::version() const { return d->image.version; }
int Table::codePage() const { return d->image.codePage; }
int Table::blockSize() const { return d->image.blockKb * 1024; }
int Table::primaryKeyFields() const { return d->image.primaryKeyFields; }

std::string Table::asBytes(std::string_view field) const
{
    const Value* v = d->value(field);
    if (!v || v->null)
        return {};
    return v->text;
}

int Table::fieldIndex(std::string_view name) const { return d->find(name); }

int Table::recordCount() const { return static_cast<int>(d->image.records.size()); }
void Table::first() { d->current = 0; }
// Stops one past the last record, where eof() is true; further calls change nothing.
void Table::next()
{
    if (d->current < recordCount())
        ++d->current;
}
bool Table::eof() const { return d->current >= recordCount(); }

Status Table::edit()
{
    if (d->state == State::Inactive)
        return msg::wrongState(d->file(), "a tabela está fechada");
    // Calling edit() again keeps the changes made so far instead of copying the stored record over
    // them.
    if (d->state == State::Edit || d->state == State::Insert)
        return Status::ok();
    if (eof())
        return msg::wrongState(d->file(), "não há registro para editar");
    if (d->readOnly())
        return d->readOnlyStatus();
    // Changes go to this copy, so cancel() only has to drop it and the stored record shows again.
    d->pending = d->image.records[d->current];
    d->state = State::Edit;
    return Status::ok();
}

// Starts a record with all fields null. Changes still pending are posted first, and if that fails
// the table stays on them and no new record is begun.
Status Table::append()
{
    if (d->state == State::Inactive)
        return msg::wrongState(d->file(), "a tabela está fechada");
    if (d->state == State::Edit || d->state == State::Insert)
        if (Status s = post(); !s)
            return s;
    if (d->readOnly())
        return d->readOnlyStatus();
    d->pending.assign(d->image.fields.size(), Value{});
    d->state = State::Insert;
    return Status::ok();
}

// Builds the full record list as it will be after the post, without touching the table, so that a
// refusal or a failed write leaves everything as it was.
Status Table::Impl::nextRecords(std::vector<Record>& next, int& pos) const
{
    if (state != State::Edit && state != State::Insert)
        return msg::wrongState(file(), "a tabela não está em edição");
    if (readOnly())
        return readOnlyStatus();
    next = image.records;
    pos = current;
    if (state == State::Insert) {
        // A new record goes in before the current one, or at the end when the table stands past
        // the last. In a keyed table the sort below then decides its place.
        pos = std::min<int>(pos, static_cast<int>(next.size()));
        next.insert(next.begin() + pos, pending);
    } else {
        next[pos] = pending;
    }
    const int keys = image.primaryKeyFields;
    // Without a key there is nothing to compare: duplicates are allowed and the order stays as
    // entered.
    if (keys == 0)
        return Status::ok();
    std::vector<int> keyIdx(keys);
    std::iota(keyIdx.begin(), keyIdx.end(), 0);
    // Only the posted record is compared with the others, since it is the only one that changed.
    // Skipping pos keeps it from clashing with itself.
    for (int i = 0; i < static_cast<int>(next.size()); ++i)
        if (i != pos && detail::compareKeys(image, next[i], next[pos], keyIdx) == 0)
            return msg::duplicateKey(file());
    // Keyed tables keep their records in key order.
    std::vector<int> order(next.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts positions rather than records, so that the posted one can be followed. With keys 10,
    // 20, 30 and 15 inserted at place 2, the list is 10, 20, 15, 30, order becomes 0, 2, 1, 3, and
    // pos ends as 1.
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return detail::compareKeys(image, next[x], next[y], keyIdx) < 0; });
    std::vector<Record> ordered;
    const int posted = pos;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == posted)
            pos = static_cast<int>(i);
        ordered.push_back(next[order[i]]);
    }
    next = std::move(ordered);
    return Status::ok();
}

// The step that makes a post visible in memory. Call it only after the files are written; the new
// record becomes the current one and the table returns to Browse.
void Table::Impl::posted(std::vector<Record> next, int pos)
{
    image.records = std::move(next);
    current = pos;
    pending.clear();
    state = State::Browse;
}

Status Table::post()
{
    try {
        std::vector<Record> next;
        int pos = 0;
        if (Status s = d->nextRecords(next, pos); !s)
            return s;
        // If storing fails, the pending record and the state stay as they are, so the caller can
        // try again or cancel.
        if (Status s = detail::store(d->paths, d->image, next, d->lockFd); !s)
            return s;
        d->posted(std::move(next), pos);
    } catch (const std::bad_alloc&) {
        return msg::outOfMemory(d->file());
    }
    // Runs once the table is back in Browse, so the hook sees the posted record and may itself
    // start another edit.
    if (d->afterPost)
        d->afterPost(*this);
    return Status::ok();
}

// Posts the pending records of several tables in one commit. All of them are checked and prepared
// before anything is written, so one duplicate key stops the whole group; tables with nothing
// pending are skipped.
Status Table::postTogether(const std::vector<Table*>& tables)
{
    struct Staged {
        Table* table;
        std::vector<Record> next;
        int pos = 0;
        detail::Prepared prepared;
    };
    std::vector<Staged> staged;
    std::vector<detail::NewFile> all;
    try {
        for (Table* t : tables) {
            if (t->d->state != State::Edit && t->d->state != State::Insert)
                continue;
            // A single commit works in one folder, so the first table staged sets the folder for
            // the rest. The paths are compared as text: two spellings of the same folder count as
            // different.
            if (!staged.empty() && t->d->paths.dir != staged.front().table->d->paths.dir)
                return msg::wrongState(t->d->file(), "as tabelas gravadas juntas devem estar na mesma pasta");
            Staged st{t, {}, 0, {}};
            if (Status s = t->d->nextRecords(st.next, st.pos); !s)
                return s;
            if (Status s = detail::prepare(t->d->paths, t->d->image, st.next, st.prepared); !s)
                return s;
            // The files move into the one commit list; what else prepare() put in st.prepared
            // stays for adopt() after the commit.
            for (auto& f : st.prepared.files)
                all.push_back(std::move(f));
            staged.push_back(std::move(st));
        }
        if (staged.empty())
            return Status::ok();
        std::vector<int> fds;
        if (Status s = detail::commitFiles(staged.front().table->d->paths.dir, all, fds); !s)
            return s;
        // One locked data file per table, in the order they were staged.
        for (size_t i = 0; i < staged.size(); ++i) {
            Impl& t = *staged[i].table->d;
            // The old descriptor belongs to the data file from before the commit, so it is given
            // up and the one returned for the new file takes its place. This depends on fds having
            // the same order as staged.
            files::unlockFile(t.lockFd);
            t.lockFd = i < fds.size() ? fds[i] : -1;
            detail::adopt(t.image, staged[i].prepared);
            t.posted(std::move(staged[i].next), staged[i].pos);
        }
    } catch (const std::bad_alloc&) {
        return msg::outOfMemory(tables.empty() ? std::string() : tables.front()->d->file());
    }
    // The hooks wait until all tables have taken over their new records, so a hook that looks at
    // another table of the group sees it already posted.
    for (auto& st : staged)
        if (st.table->d->afterPost)
            st.table->d->afterPost(*st.table);
    return Status::ok();
}

// Leaves current alone, so the record shown before edit() or append() is shown again. Does nothing
// in the other states.
void Table::cancel()
{
    if (d->state == State::Edit || d->state == State::Insert) {
        d->pending.clear();
        d->state = State::Browse;
    }
}

Status Table::remove()
{
    try {
        return removeUnguarded();
    } catch (const std::bad_alloc&) {
        return msg::outOfMemory(d->file());
    }
}

Status Table::removeUnguarded()
{
    if (d->state == State::Inactive)
        return msg::wrongState(d->file(), "a tabela está fechada");
    if (d->state == State::Insert) {
        cancel(); // the new record never reached the file
        return Status::ok();
    }
    if (eof())
        return msg::wrongState(d->file(), "não há registro para excluir");
    if (d->readOnly())
        return d->readOnlyStatus();
    // Works on a copy, so a failed store leaves the record in place. Taking one record out keeps
    // the others in key order, and no sort is needed.
    std::vector<Record> next = d->image.records;
    next.erase(next.begin() + d->current);
    if (Status s = detail::store(d->paths, d->image, next, d->lockFd); !s)
        return s;
    d->image.records = std::move(next);
    // Removing during an edit drops the unposted changes along with the record.
    d->pending.clear();
    d->state = State::Browse;
    // After the last record goes, step back to the new last one: with 5 records and current 4,
    // current becomes 3. Elsewhere the following record moves into place, and an emptied table
    // stays at 0, which is eof.
    if (d->current > 0 && d->current >= recordCount())
        d->current = recordCount() - 1;
    return Status::ok();
}

const Value* Table::Impl::value(std::string_view field, const FieldDef** def) const
{
    const int i = find(field);
    if (i < 0)
        return nullptr;
    // Set as soon as the field is known, even when no record is shown and the result is null. With
    // an unknown field it is left untouched, so callers test the result before using def.
    if (def)
        *def = &image.fields[static_cast<size_t>(i)];
    const Record* r = shown();
    return r ? &(*r)[static_cast<size_t>(i)] : nullptr;
}

bool Table::isNull(std::string_view field) const
{
    const Value* v = d->value(field);
    // An unknown field and a position past the end both count as null, as with the getters.
    return !v || v->null;
}

// Gives the value as UTF-8 text. Null, an unknown field and no current record all give an empty
// string; isNull() does not tell them apart either, but fieldIndex() shows whether the field
// exists.
std::string Table::asString(std::string_view field) const
{
    const FieldDef* def = nullptr;
    const Value* v = d->value(field, &def);
    if (!v || v->null)
        return {};
    switch (def->type) {
    case FieldType::Alpha:
    case FieldType::Memo:
        return toUtf8(d->image.codePage, v->text);
    case FieldType::Number:
    case FieldType::Money:
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return formatNumber(v->number);
    case FieldType::Date:
        return dateText(static_cast<long long>(v->number));
    case FieldType::Time:
        return timeText(static_cast<long long>(v->number));
    case FieldType::Timestamp: {
        const auto ms = static_cast<long long>(std::floor(v->number));
        // Rounds the day down for negative values too, so the time of day never comes out
        // negative: -1 ms gives day -1 and 86399999 ms, which prints as 23:59:59.999.
        const long long day = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
        return dateText(day) + " " + timeText(ms - day * 86400000);
    }
    case FieldType::Logical:
        return v->number != 0 ? "true" : "false";
    case FieldType::Bcd:
        return v->text;
    case FieldType::Bytes:
    case FieldType::Blob:
    case FieldType::FmtMemo:
    case FieldType::Graphic:
    case FieldType::Ole:
        return hexText(v->text);
    }
    return {};
}

Status Table::asInteger(std::string_view field, long long& out) const
{
    out = 0;
    const FieldDef* def = nullptr;
    // A null or unknown field is not an error: the result is Ok with out at 0.
    const Value* v = d->value(field, &def);
    if (!v || v->null)
        return Status::ok();
    double n = v->number;
    if (isText(def->type) || def->type == FieldType::Bcd) {
        const std::string text = toUtf8(d->image.codePage, v->text);
        const auto parsed = parseNumber(text);
        if (!parsed)
            return msg::notANumber(d->file(), def->name, text);
        n = *parsed;
    }
    // Keeps the value inside the range of long long before rounding, which is undefined in its
    // result outside it. Written as a negated "less than" so that NaN fails the test as well.
    if (!(std::fabs(n) < 9.2e18))
        return msg::notANumber(d->file(), def->name, formatNumber(n));
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    out = std::llround(n);
    return Status::ok();
}

// A value that cannot be read as a number gives 0, the same as null or a true zero; use the
// overload with a Status where the difference matters.
long long Table::asInteger(std::string_view field) const
{
    long long v = 0;
    if (!asInteger(field, v))
        return 0;
    return v;
}

double Table::asFloat(std::string_view field) const
{
    const FieldDef* def = nullptr;
    const Value* v = d->value(field, &def);
    if (!v || v->null)
        return 0;
    // Text that is not a number gives 0 without any sign of it, unlike asInteger with a Status.
    if (isText(def->type) || def->type == FieldType::Bcd)
        return parseNumber(toUtf8(d->image.codePage, v->text)).value_or(0);
    return v->number;
}

Status Table::Impl::assign(Table& t, std::string_view field, FieldValue in)
{
    try {
        return assignUnguarded(t, field, std::move(in));
    } catch (const std::bad_alloc&) {
        return msg::outOfMemory(file());
    }
}

// All setters end here. The value is converted and checked into v first and reaches the pending
// record in the last step, so any refusal leaves the field with its old value.
Status Table::Impl::assignUnguarded(Table& t, std::string_view field, FieldValue in)
{
    if (state != State::Edit && state != State::Insert)
        return msg::wrongState(file(), "a tabela não está em edição");
    const int idx = t.fieldIndex(field);
    if (idx < 0)
        return msg::unknownField(file(), std::string(field));
    const FieldDef& def = image.fields[idx];
    if (!writableType(def.type))
        return msg::notWritableType(file(), def.name, fieldTypeName(def.type));
    Value v;
    if (!in.null) {
        if (def.type == FieldType::Number) {
            v.null = false;
            // Negative zero compares equal to 0 and is replaced by plain zero, so the two do not
            // end up as different stored values.
            v.number = in.number == 0 ? 0 : in.number;
        } else {
            std::string refused;
            // On failure refused receives the part that the table's code page cannot hold, for use
            // in the message.
            auto bytes = fromUtf8(image.codePage, in.text, &refused);
            if (!bytes)
                return msg::notEncodable(file(), def.name, refused, image.codePage);
            if (bytes->find('\0') != std::string::npos)
                return msg::notEncodable(file(), def.name, {}, image.codePage);
            // Width counts bytes in the table's code page, not UTF-8: in code page 1252 "ção"
            // takes 3 bytes although its UTF-8 form takes 5.
            if (def.type == FieldType::Alpha && static_cast<int>(bytes->size()) > def.size)
                return msg::tooWide(file(), def.name, def.size);
            if (def.type == FieldType::Memo && bytes->size() > static_cast<size_t>(kMaxMemoLength))
                return msg::memoTooLong(file(), def.name, bytes->size());
            // Empty text is stored as null; the two are not kept apart.
            v.null = bytes->empty();
            v.text = std::move(*bytes);
            if (v.null)
                in.null = true;
        }
    }
    // The validator gets a plain null value with no leftover text or number, whichever way the
    // null came about.
    if (v.null)
        in = FieldValue{};
    // Called before the pending record changes, so during the call the table still shows the old
    // value. What is stored comes from v, which is already built.
    if (validator && !validator(t, def, in))
        return msg::refused(file(), def.name);
    // The validator may have closed or re-posted the table.
    if (state != State::Edit && state != State::Insert)
        return msg::wrongState(file(), "a tabela não está em edição");
    pending[idx] = std::move(v);
    return Status::ok();
}

Status Table::setString(std::string_view field, std::string_view text)
{
    FieldValue in;
    const int idx = fieldIndex(field);
    if (idx >= 0 && d->image.fields[idx].type == FieldType::Number) {
        const std::string t = trim(text);
        // Blank text in a Number field leaves in as null, so clearing the field on a form clears
        // the value. Text that is not a number is refused and quoted untrimmed in the message.
        if (!t.empty()) {
            const auto n = parseNumber(t);
            if (!n)
                return msg::notANumber(d->file(), d->image.fields[idx].name, std::string(text));
            in.null = false;
            in.number = *n;
        }
    } else {
        in.null = text.empty();
        in.text = std::string(text);
    }
    return d->assign(*this, field, std::move(in));
}

Status Table::setInteger(std::string_view field, long long value)
{
    FieldValue in;
    in.null = false;
    const int idx = fieldIndex(field);
    // A double holds whole numbers exactly up to 2^53; larger ones may be rounded. Text fields get
    // the digits and are still subject to their width.
    if (idx >= 0 && d->image.fields[idx].type == FieldType::Number)
        in.number = static_cast<double>(value);
    else
        in.text = std::to_string(value);
    return d->assign(*this, field, std::move(in));
}

Status Table::setFloat(std::string_view field, double value)
{
    const int idx = fieldIndex(field);
    // Infinity and NaN are refused before anything else, so this message comes even when the table
    // is not being edited.
    if (!std::isfinite(value))
        return msg::notANumber(d->file(), idx >= 0 ? d->image.fields[idx].name : std::string(field),
                               std::to_string(value));
    FieldValue in;
    in.null = false;
    if (idx >= 0 && d->image.fields[idx].type == FieldType::Number)
        in.number = value;
    else
        in.text = formatNumber(value);
    return d->assign(*this, field, std::move(in));
}

Status Table::setNull(std::string_view field) { return d->assign(*this, field, FieldValue{}); }

// Stays in force across close() and open(). An empty function turns the check off.
void Table::setValidator(Validator validator) { d->validator = std::move(validator); }
void Table::setAfterPost(std::function<void(Table&)> hook) { d->afterPost = std::move(hook); }

} // namespace orv::paradox
