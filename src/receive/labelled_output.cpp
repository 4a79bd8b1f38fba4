#include "receive/labelled_output.h"

#include "paradox/files.h"
#include "receive/background_writer.h"
#include "receive/labels.h"
#include "receive/leftovers.h"

#include <readstat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::receive {

namespace fs = std::filesystem;

namespace {

// --- The spool ---------------------------------------------------------------
//
// A row is its cells in column order. A number cell is a byte 0 (blank,
// missing) or 1 followed by the value's 8 bytes; a text cell is its length
// (7 bits a byte, low first), then, when not blank, its bytes and a NUL, so
// that the writer hands readstat the spool's own bytes.

void putText(std::string& out, std::string_view v)
{
    std::size_t n = v.size();
    while (n >= 0x80) {
        out += static_cast<char>(0x80 | (n & 0x7F));
        n >>= 7;
    }
    out += static_cast<char>(n);
    if (!v.empty()) {
        out += v;
        out += '\0';
    }
}

void putDouble(std::string& out, double d)
{
    char cell[1 + sizeof d];
    cell[0] = 1;
    std::memcpy(cell + 1, &d, sizeof d);
    out.append(cell, sizeof cell);
}

// A number field's text as the table engine gives it; one that does not
// read as a number is missing rather than a made-up value.
void putNumber(std::string& out, std::string_view v)
{
    double d = 0;
    const char* end = v.data() + v.size();
    if (v.empty() || std::from_chars(v.data(), end, d).ptr != end)
        out += '\0';
    else
        putDouble(out, d);
}

struct Cell {
    std::string_view text; // NUL-terminated; "" when blank
    double number = 0;
    bool missing = true;
};

// Reads the spooled rows back, cell by cell; false at bytes that are not a
// whole row (a damaged scratch file).
class SpoolReader {
public:
    explicit SpoolReader(std::string_view bytes) : at_(bytes.data()), end_(bytes.data() + bytes.size()) {}
    bool done() const { return at_ == end_; }

    // The next cell, of a number column or of a text column.
    bool next(bool numeric, Cell& c) { return numeric ? number(c) : text(c); }

    bool row(const std::vector<char>& numeric, std::vector<Cell>& cells)
    {
        cells.resize(numeric.size());
        for (std::size_t i = 0; i < numeric.size(); ++i)
            if (!next(numeric[i], cells[i]))
                return false;
        return true;
    }

private:
    bool number(Cell& c)
    {
        if (at_ == end_)
            return false;
        c.missing = *at_++ == 0;
        if (c.missing)
            return true;
        if (end_ - at_ < static_cast<std::ptrdiff_t>(sizeof c.number))
            return false;
        std::memcpy(&c.number, at_, sizeof c.number);
        at_ += sizeof c.number;
        return true;
    }
    bool text(Cell& c)
    {
        std::size_t n = 0;
        for (int shift = 0;; shift += 7) {
            if (at_ == end_ || shift > 28)
                return false;
            const auto b = static_cast<unsigned char>(*at_++);
            n |= static_cast<std::size_t>(b & 0x7F) << shift;
            if (!(b & 0x80))
                break;
        }
        if (n == 0) {
            c.text = "";
            return true;
        }
        if (static_cast<std::size_t>(end_ - at_) < n + 1 || at_[n] != '\0')
            return false;
        c.text = std::string_view(at_, n);
        at_ += n + 1;
        return true;
    }
    const char* at_;
    const char* end_;
};

// What one outcome adds to the spools: every table's row, one after the
// other in one buffer; ends[t] is where table t's row ends.
struct SpoolRows : Prepared {
    std::string bytes;
    std::vector<std::uint32_t> ends;
    std::size_t heldBytes() const override { return bytes.capacity() + ends.capacity() * sizeof(std::uint32_t); }
};

// A scratch file's bytes seen in memory, for as long as this lives.
class Mapping {
public:
    Mapping() = default;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping()
    {
        if (data_ != nullptr)
            ::munmap(data_, size_);
    }
    bool map(int fd)
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return false;
        size_ = static_cast<std::size_t>(st.st_size);
        if (size_ == 0)
            return true;
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0);
        if (p == MAP_FAILED)
            return false;
        data_ = p;
        ::madvise(data_, size_, MADV_SEQUENTIAL);
        return true;
    }
    std::string_view bytes() const { return {static_cast<const char*>(data_), data_ ? size_ : 0}; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

// --- The data files ----------------------------------------------------------

bool isWhole(const std::string& v)
{
    if (v.empty())
        return true;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(v.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && n >= INT32_MIN && n <= INT32_MAX;
}

bool wholeNumber(std::string_view v, std::int32_t& n)
{
    const char* end = v.data() + v.size();
    const auto r = std::from_chars(v.data(), end, n);
    return r.ec == std::errc() && r.ptr == end;
}

// The longest beginning of `s` of at most `max` bytes that ends on a whole UTF-8 character.
std::string clip(std::string_view s, std::size_t max)
{
    if (s.size() <= max)
        return std::string(s);
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return std::string(s.substr(0, n));
}

// libreadstat's bytes gathered and written to the pending file in large
// pieces (the pending file starts the disk on them as it grows).
struct DataSink {
    paradox::files::PendingFile* file = nullptr;
    std::string buffer;
    Status failed;
    bool flush()
    {
        if (failed)
            failed = file->write(buffer);
        buffer.clear();
        return failed.isOk();
    }
};

ssize_t writeData(const void* data, size_t len, void* ctx)
{
    auto* sink = static_cast<DataSink*>(ctx);
    sink->buffer.append(static_cast<const char*>(data), len);
    if (sink->buffer.size() >= (1u << 20) && !sink->flush())
        return -1;
    return static_cast<ssize_t>(len);
}

enum class Storage { Text, TextRef, Number, Code, Check };

struct Column {
    std::string name;
    std::string label;
    bool numeric = false; // spooled as a number (else as text)
    std::size_t width = 1;
    const FieldLabels* labels = nullptr;
    Storage storage = Storage::Text; // settled from the rows
};

// The scratch rows of `folder` read back as something else than was written.
Status damaged(const std::string& folder)
{
    return Status::error(Status::Code::IoError, "área de trabalho ilegível em " + folder);
}

// What a table's rows hold, column by column, gathered as they are spooled:
// the widest text; for Stata, whether a labelled column holds codes or
// check marks only.
struct Seen {
    std::vector<char> numeric;
    std::vector<std::size_t> widths;
    std::vector<char> codes, checks; // only where Stata might store a number

    Seen(const std::vector<Column>& columns, LabelledFormat format)
    {
        for (const Column& c : columns) {
            numeric.push_back(c.numeric);
            widths.push_back(c.width);
            const bool labelled =
                format == LabelledFormat::Stata && !c.numeric && c.labels != nullptr && !c.labels->values.empty();
            codes.push_back(labelled);
            checks.push_back(labelled);
        }
    }

    // False at bytes that are not `rows` whole rows.
    bool add(std::string_view bytes, long rows)
    {
        SpoolReader reader(bytes);
        Cell cell;
        const std::size_t columns = numeric.size();
        for (long r = 0; r < rows; ++r)
            for (std::size_t i = 0; i < columns; ++i) {
                if (!reader.next(numeric[i], cell))
                    return false;
                const std::string_view v = cell.text;
                if (numeric[i] || v.empty())
                    continue;
                widths[i] = std::max(widths[i], v.size());
                std::int32_t n = 0;
                if (codes[i] && !wholeNumber(v, n))
                    codes[i] = false;
                if (checks[i] && v != "T" && v != "F")
                    checks[i] = false;
            }
        return reader.done();
    }

    // What `other` saw, of the same columns, added to this.
    void merge(const Seen& other)
    {
        for (std::size_t i = 0; i < numeric.size(); ++i) {
            widths[i] = std::max(widths[i], other.widths[i]);
            codes[i] = codes[i] && other.codes[i];
            checks[i] = checks[i] && other.checks[i];
        }
    }
};

// Runs job(0) .. job(n - 1) on up to `threads` threads.
void sideBySide(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& job)
{
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k; (k = next.fetch_add(1)) < n;)
            job(k);
    };
    threads = std::clamp(threads, 1u, static_cast<unsigned>(std::max<std::size_t>(n, 1)));
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < threads; ++i)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();
}

// How each column is stored, from what its rows hold.
void settleStorage(LabelledFormat format, const Seen& seen, std::vector<Column>& columns)
{
    const bool stata = format == LabelledFormat::Stata;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        Column& c = columns[i];
        // The widest text SPSS holds; a longer memo is cut there.
        c.width = std::min<std::size_t>(seen.widths[i], 32767);
        if (c.numeric) {
            c.storage = Storage::Number;
            continue;
        }
        c.storage = Storage::Text;
        if (seen.codes[i] || seen.checks[i]) {
            bool code = seen.codes[i];
            bool check = seen.checks[i];
            for (const auto& [value, label] : c.labels->values) {
                code = code && isWhole(value) && !value.empty();
                check = check && (value == "T" || value == "F");
            }
            c.storage = check ? Storage::Check : code ? Storage::Code : Storage::Text;
        }
        if (c.storage == Storage::Text && stata && c.width > 2045)
            c.storage = Storage::TextRef;
    }
}

// A writer with the columns of a data file declared, with their labels.
readstat_writer_t* declare(LabelledFormat format, const std::vector<Column>& columns,
                           std::vector<readstat_variable_t*>& vars, readstat_data_writer to)
{
    const bool stata = format == LabelledFormat::Stata;
    readstat_writer_t* w = readstat_writer_init();
    readstat_set_data_writer(w, to);
    if (stata)
        readstat_writer_set_file_format_version(w, 118);
    vars.clear();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        readstat_type_t type = READSTAT_TYPE_STRING;
        if (c.storage == Storage::Number)
            type = READSTAT_TYPE_DOUBLE;
        else if (c.storage == Storage::Code || c.storage == Storage::Check)
            type = READSTAT_TYPE_INT32;
        else if (c.storage == Storage::TextRef)
            type = READSTAT_TYPE_STRING_REF;
        readstat_variable_t* v =
            readstat_add_variable(w, c.name.c_str(), type, type == READSTAT_TYPE_STRING ? c.width : 0);
        vars.push_back(v);
        if (!c.label.empty())
            readstat_variable_set_label(v, clip(c.label, stata ? 80 : 255).c_str());
        if (c.labels != nullptr && !c.labels->values.empty()) {
            const std::string setName = "l" + std::to_string(i);
            if (c.storage == Storage::Text && !stata) {
                readstat_label_set_t* set = readstat_add_label_set(w, READSTAT_TYPE_STRING, setName.c_str());
                for (const auto& [value, label] : c.labels->values)
                    readstat_label_string_value(set, value.c_str(), clip(label, 120).c_str());
                readstat_variable_set_label_set(v, set);
            } else if (c.storage == Storage::Code || c.storage == Storage::Check) {
                readstat_label_set_t* set = readstat_add_label_set(w, READSTAT_TYPE_INT32, setName.c_str());
                for (const auto& [value, label] : c.labels->values) {
                    const int32_t code = c.storage == Storage::Check ? (value == "T" ? 1 : 0)
                                                                     : static_cast<int32_t>(std::atol(value.c_str()));
                    const std::string text = c.storage == Storage::Check ? value + " - " + label : label;
                    readstat_label_int32_value(set, code, clip(text, 120).c_str());
                }
                readstat_variable_set_label_set(v, set);
            }
        }
    }
    return w;
}

// One spooled row's cells handed to the writer, between readstat_begin_row()
// and readstat_end_row().
class RowTyper {
public:
    RowTyper(const std::vector<Column>& columns, std::string_view spool) : columns_(columns), reader_(spool)
    {
        for (const Column& c : columns)
            numeric_.push_back(c.numeric);
    }

    readstat_error_t row(readstat_writer_t* w, const std::vector<readstat_variable_t*>& vars,
                         const std::vector<readstat_string_ref_t*>& refs, std::size_t& refAt)
    {
        readstat_error_t rc = READSTAT_OK;
        for (std::size_t i = 0; rc == READSTAT_OK && i < columns_.size(); ++i) {
            if (!reader_.next(numeric_[i], cell_))
                return READSTAT_ERROR_ROW_COUNT_MISMATCH;
            switch (columns_[i].storage) {
            case Storage::Text:
                if (cell_.text.size() > columns_[i].width) {
                    scratch_ = clip(cell_.text, columns_[i].width);
                    rc = readstat_insert_string_value(w, vars[i], scratch_.c_str());
                } else {
                    rc = readstat_insert_string_value(w, vars[i], cell_.text.data());
                }
                break;
            case Storage::TextRef:
                rc = readstat_insert_string_ref(w, vars[i], refs[refAt++]);
                break;
            case Storage::Number:
                rc = cell_.missing ? readstat_insert_missing_value(w, vars[i])
                                   : readstat_insert_double_value(w, vars[i], cell_.number);
                break;
            case Storage::Code: {
                std::int32_t n = 0;
                rc = cell_.text.empty() || !wholeNumber(cell_.text, n) ? readstat_insert_missing_value(w, vars[i])
                                                                       : readstat_insert_int32_value(w, vars[i], n);
                break;
            }
            case Storage::Check:
                rc = cell_.text.empty() ? readstat_insert_missing_value(w, vars[i])
                                        : readstat_insert_int32_value(w, vars[i], cell_.text == "T" ? 1 : 0);
                break;
            }
        }
        return rc;
    }

private:
    const std::vector<Column>& columns_;
    std::vector<char> numeric_;
    SpoolReader reader_;
    Cell cell_;
    std::string scratch_;
};

// Writes one data file as a pending file for `path` from the columns (their
// storage settled) and their spooled rows, and flushes it to the disk.
Status writeDataset(const std::string& path, LabelledFormat format, const std::vector<Column>& columns, long rows,
                    std::string_view spool, paradox::files::PendingFile& out)
{
    const bool stata = format == LabelledFormat::Stata;
    if (Status st = paradox::files::PendingFile::create(path, out); !st)
        return st;
    DataSink sink;
    sink.file = &out;
    std::vector<readstat_variable_t*> vars;
    readstat_writer_t* w = declare(format, columns, vars, writeData);
    std::vector<char> numeric;
    for (const Column& c : columns)
        numeric.push_back(c.numeric);

    std::vector<Cell> cells;
    const bool longTexts =
        std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.storage == Storage::TextRef; });
    // Stata's long texts live in a table of their own, filled before the rows.
    std::vector<readstat_string_ref_t*> refs; // by row, then by long-text column
    if (longTexts) {
        SpoolReader reader(spool);
        int index = 0;
        for (long r = 0; r < rows; ++r) {
            if (!reader.row(numeric, cells))
                break; // the rows were read whole as they were spooled
            for (std::size_t i = 0; i < columns.size(); ++i)
                if (columns[i].storage == Storage::TextRef) {
                    readstat_add_string_ref(w, cells[i].text.data());
                    refs.push_back(readstat_get_string_ref(w, index++));
                }
        }
    }

    readstat_error_t rc =
        stata ? readstat_begin_writing_dta(w, &sink, rows) : readstat_begin_writing_sav(w, &sink, rows);
    RowTyper typer(columns, spool);
    std::size_t refAt = 0;
    for (long r = 0; rc == READSTAT_OK && r < rows; ++r) {
        rc = readstat_begin_row(w);
        if (rc == READSTAT_OK)
            rc = typer.row(w, vars, refs, refAt);
        if (rc == READSTAT_OK)
            rc = readstat_end_row(w);
    }
    if (rc == READSTAT_OK)
        rc = readstat_end_writing(w);
    readstat_writer_free(w);
    sink.flush();
    if (!sink.failed)
        return sink.failed;
    if (rc != READSTAT_OK)
        return Status::error(Status::Code::IoError,
                             "não foi possível gravar " + path + ": " + readstat_error_message(rc));
    // Flushed here, side by side with the other files; a failed flush is
    // told now, as a later one may not see the error again.
    if (::fsync(out.fd()) != 0)
        return Status::error(Status::Code::IoError,
                             "não foi possível gravar " + path + ": " + paradox::files::systemMessage(errno));
    return Status::ok();
}

// The columns of a table's data file, in its spool's order.
std::vector<Column> tableColumns(const store::TableSchema& ts)
{
    std::vector<Column> columns;
    columns.push_back({"arquivo", "Arquivo recebido", false, 1, nullptr});
    for (const auto& def : ts.def.fields) {
        Column& c = columns.emplace_back();
        c.name = def.name;
        c.labels = &fieldLabels(ts.id, def.name);
        c.label = c.labels->label;
        c.numeric = def.type == paradox::FieldType::Number;
    }
    return columns;
}

} // namespace

// Rows kept in memory: grown with realloc(), which moves a large block by
// remapping its pages rather than copying them.
class Growable {
public:
    Growable() = default;
    Growable(const Growable&) = delete;
    Growable& operator=(const Growable&) = delete;
    ~Growable() { std::free(data_); }
    bool append(std::string_view bytes)
    {
        if (size_ + bytes.size() > capacity_) {
            const std::size_t capacity = std::max({size_ + bytes.size(), 2 * capacity_, std::size_t{1} << 20});
            void* p = std::realloc(data_, capacity);
            if (p == nullptr)
                return false;
            data_ = static_cast<char*>(p);
            capacity_ = capacity;
        }
        std::memcpy(data_ + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
        return true;
    }
    std::string_view bytes() const { return {data_, size_}; }
    void release()
    {
        std::free(data_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0, capacity_ = 0;
};

struct LabelledOutput::Spool {
    std::string scratchName;          // the scratch file, made when the rows outgrow memory
    paradox::files::PendingFile file; // scratch, never put in place
    bool onDisk = false;
    Growable memory; // the rows while they are in memory
    std::vector<Column> columns;
    Seen seen;          // made at the end, from all rows
    std::string buffer; // rows not yet handed to the background writer
    long buffered = 0;  // rows in `buffer`
    long rows = 0;
    std::uint64_t handed = 0;          // bytes handed to the background writer
    std::vector<std::uint64_t> starts; // where each slice of rows begins in the scratch file

    Spool(std::vector<Column> c, LabelledFormat format) : columns(std::move(c)), seen(columns, format) {}
};

LabelledOutput::LabelledOutput(std::string folder, LabelledFormat format) : folder_(std::move(folder)), format_(format)
{
}

LabelledOutput::~LabelledOutput() { abandon(); }

Status LabelledOutput::begin()
{
    if (Status st = openOutputFolder(folder_); !st)
        return st;
    for (const store::TableSchema& t : store::schema()) {
        Spool& s = *spools_.emplace_back(std::make_unique<Spool>(tableColumns(t), format_));
        s.scratchName = (fs::path(folder_) / ("." + std::string(t.name) + ".linhas")).string();
    }
    // The rows stay in memory for now: whether the folder takes files is
    // known at once all the same, not at the end of the run.
    {
        paradox::files::PendingFile probe;
        if (Status st = paradox::files::PendingFile::create(spools_.front()->scratchName, probe); !st)
            return st;
        probe.abandon();
    }
    inMemory_ = 0;
    writer_ = std::make_unique<BackgroundWriter>();
    return Status::ok();
}

std::unique_ptr<Prepared> LabelledOutput::prepare(const Outcome& o) const
{
    auto rows = std::make_unique<SpoolRows>();
    if (o.situation == Situation::Refused || !o.data)
        return rows;
    const auto& tables = store::schema();
    rows->ends.reserve(tables.size());
    std::string& out = rows->bytes;
    out.reserve(2048);
    for (const store::TableSchema& ts : tables) {
        putText(out, o.path);
        const int n = static_cast<int>(ts.def.fields.size());
        for (int f = 0; f < n; ++f) {
            const std::string_view v = o.data->at(ts.id, f);
            if (ts.def.fields[static_cast<std::size_t>(f)].type == paradox::FieldType::Number)
                putNumber(out, v);
            else
                putText(out, v);
        }
        rows->ends.push_back(static_cast<std::uint32_t>(out.size()));
    }
    return rows;
}

// The spool's buffered rows go to the background writer, which looks them
// over and appends them to the scratch file.
Status LabelledOutput::handOff(Spool& s)
{
    if (s.buffered == 0)
        return Status::ok();
    s.handed += s.buffer.size();
    Status st = writer_->post(std::move(s.buffer), [&s, this](std::string_view bytes) {
        if (!s.onDisk && inMemory_ + bytes.size() <= spoolMemory_ && s.memory.append(bytes)) {
            inMemory_ += bytes.size();
            return Status::ok();
        }
        if (!s.onDisk) {
            // Too much for memory: this spool's rows so far go to its scratch file.
            if (Status st = paradox::files::PendingFile::create(s.scratchName, s.file); !st)
                return st;
            if (Status st = s.file.write(s.memory.bytes()); !st)
                return st;
            inMemory_ -= s.memory.bytes().size();
            s.memory.release();
            s.onDisk = true;
        }
        return s.file.write(bytes);
    });
    s.buffer = writer_->spare();
    s.buffer.reserve(pieceBytes_ + (64u << 10));
    s.buffered = 0;
    return st;
}

Status LabelledOutput::chunk(const std::vector<Outcome>& outcomes,
                             const std::vector<std::unique_ptr<Prepared>>& prepared)
{
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        std::unique_ptr<Prepared> own;
        const auto* rows = &preparedFor<SpoolRows>(*this, prepared, i, outcomes[i], own);
        if (rows->ends.size() != spools_.size())
            continue; // no tables: a refused archive
        std::uint32_t at = 0;
        for (std::size_t t = 0; t < spools_.size(); ++t) {
            Spool& s = *spools_[t];
            if (s.rows % sliceRows_ == 0)
                s.starts.push_back(s.handed + s.buffer.size());
            s.buffer.append(rows->bytes, at, rows->ends[t] - at);
            at = rows->ends[t];
            ++s.buffered;
            ++s.rows;
        }
    }
    for (auto& s : spools_)
        if (s->buffer.size() >= pieceBytes_)
            if (Status st = handOff(*s); !st)
                return st;
    return Status::ok();
}

Status LabelledOutput::finish(const std::vector<Outcome>& summary)
{
    const bool stata = format_ == LabelledFormat::Stata;
    const std::string ext = stata ? ".dta" : ".sav";
    const std::size_t tables = spools_.size();
    for (auto& s : spools_)
        if (Status st = handOff(*s); !st)
            return st;

    // The summary, small enough to be spooled in memory.
    std::vector<Column> summaryColumns = {
        {"arquivo", "Arquivo recebido", false, 1, nullptr},
        {"sha256", "SHA-256 do arquivo", false, 64, nullptr},
        {"numcad", "Número cadastral", false, 10, nullptr},
        {"cnpj", "CNPJ", false, 14, nullptr},
        {"tipo_form", "Tipo de formulário", false, 1, nullptr},
        {"nome", "Nome do estabelecimento", false, 1, nullptr},
        {"situacao", "Situação", false, 8, nullptr},
        {"n_erros", "Número de erros", true, 1, nullptr},
        {"motivo", "Motivo", false, 1, nullptr},
        {"duplicado", "NUMCAD em mais de um arquivo", true, 1, nullptr},
        {"vigente", "Arquivo vigente do NUMCAD nesta execução", true, 1, nullptr},
    };
    if (Status st = writer_->drain(); !st)
        return st;

    ready_.clear();
    ready_.resize(tables + 1);
    std::vector<Status> done(tables + 1);
    std::vector<Mapping> mapped(tables);
    for (std::size_t t = 0; t < tables; ++t) {
        Spool& s = *spools_[t];
        if (s.onDisk && !mapped[t].map(s.file.fd()))
            return Status::error(Status::Code::IoError, "não foi possível ler a área de trabalho em " + folder_);
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // What the rows hold, column by column, looked over slice by slice side
    // by side; bytes that are not whole rows are a damaged scratch file.
    {
        std::vector<std::pair<std::size_t, std::size_t>> jobs; // (table, slice)
        std::vector<std::vector<Seen>> seen(tables);
        for (std::size_t t = 0; t < tables; ++t) {
            seen[t].assign(spools_[t]->starts.size(), spools_[t]->seen);
            for (std::size_t k = 0; k < spools_[t]->starts.size(); ++k)
                jobs.emplace_back(t, k);
        }
        std::atomic<bool> whole{true};
        sideBySide(jobs.size(), cores, [&](std::size_t j) {
            const auto [t, k] = jobs[j];
            const Spool& s = *spools_[t];
            const std::string_view bytes = s.onDisk ? mapped[t].bytes() : s.memory.bytes();
            const std::uint64_t from = s.starts[k], to = k + 1 < s.starts.size() ? s.starts[k + 1] : bytes.size();
            const long first = static_cast<long>(k) * sliceRows_;
            if (from > to || to > bytes.size() ||
                !seen[t][k].add(bytes.substr(from, to - from), std::min(sliceRows_, s.rows - first)))
                whole = false;
        });
        if (!whole)
            return damaged(folder_);
        for (std::size_t t = 0; t < tables; ++t) {
            for (const Seen& part : seen[t])
                spools_[t]->seen.merge(part);
            settleStorage(format_, spools_[t]->seen, spools_[t]->columns);
        }
    }
    auto writeTable = [&](std::size_t t) -> Status {
        Spool& s = *spools_[t];
        const std::string target = (fs::path(folder_) / (std::string(store::schema()[t].name) + ext)).string();
        const std::string_view spool = s.onDisk ? mapped[t].bytes() : s.memory.bytes();
        return writeDataset(target, format_, s.columns, s.rows, spool, ready_[t]);
    };
    std::string summarySpool; // made by its own job, side by side with the tables
    auto writeSummary = [&]() -> Status {
        summarySpool.reserve(summary.size() * 180);
        for (const Outcome& o : summary) {
            for (const std::string* s : {&o.path, &o.sha256, &o.numcad, &o.cnpj, &o.formType, &o.name})
                putText(summarySpool, *s);
            putText(summarySpool, situationText(o.situation));
            if (o.situation == Situation::Refused)
                summarySpool += '\0';
            else
                putDouble(summarySpool, static_cast<double>(o.errorCount));
            putText(summarySpool, o.reason);
            putDouble(summarySpool, o.duplicate ? 1 : 0);
            putDouble(summarySpool, o.current ? 1 : 0);
        }
        const std::string target = (fs::path(folder_) / ("resumo" + ext)).string();
        Seen seen(summaryColumns, format_);
        if (!seen.add(summarySpool, static_cast<long>(summary.size())))
            return damaged(folder_);
        settleStorage(format_, seen, summaryColumns);
        return writeDataset(target, format_, summaryColumns, static_cast<long>(summary.size()), summarySpool,
                            ready_[tables]);
    };
    // Every file is independent of the others: all written side by side,
    // the largest first. (Typing one table's rows by several threads, each
    // slice by a writer of its own, was tried: the files' bytes going into
    // the page cache bound this, and it only added work.)
    std::vector<std::size_t> order(tables + 1);
    for (std::size_t job = 0; job <= tables; ++job)
        order[job] = job;
    auto spooled = [&](std::size_t job) {
        if (job == tables)
            return summary.size() * 180;
        return (spools_[job]->onDisk ? mapped[job].bytes() : spools_[job]->memory.bytes()).size();
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return spooled(a) > spooled(b); });
    sideBySide(order.size(), cores, [&](std::size_t k) {
        const std::size_t job = order[k];
        done[job] = job < tables ? writeTable(job) : writeSummary();
    });
    for (Status& st : done)
        if (!st)
            return std::move(st);
    writer_.reset();
    spools_.clear(); // their rows are in the data files now

    // Each file is on the disk already: what is left of its commit (the name)
    // is as cheap side by side.
    {
        std::vector<std::thread> pool;
        for (std::size_t i = 0; i < ready_.size(); ++i)
            pool.emplace_back([this, &done, i] { done[i] = ready_[i].commit(); });
        for (auto& t : pool)
            t.join();
    }
    for (Status& st : done)
        if (!st)
            return std::move(st);
    ready_.clear();
    return Status::ok();
}

void LabelledOutput::abandon()
{
    writer_.reset(); // before the files its tasks write
    spools_.clear();
    ready_.clear();
}

} // namespace orv::receive
