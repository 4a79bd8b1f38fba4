#include "receive/labelled_output.h"

#include "receive/leftovers.h"

#include "receive/labels.h"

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
#include <unistd.h>

namespace orv::receive {

namespace fs = std::filesystem;

namespace {

bool isWhole(const std::string& v)
{
    if (v.empty())
        return true;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(v.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && n >= INT32_MIN && n <= INT32_MAX;
}

// The longest beginning of `s` of at most `max` bytes that ends on a whole UTF-8 character.
std::string clip(const std::string& s, std::size_t max)
{
    if (s.size() <= max)
        return s;
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return s.substr(0, n);
}

void putValue(std::string& out, std::string_view v)
{
    const auto n = static_cast<std::uint32_t>(v.size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out += v;
}

// libreadstat's bytes gathered and written to the pending file in large pieces.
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

// What one outcome adds to each table's spool: its encoded values and their statistics.
// Per table: the encoded values, and a byte per column saying what the value
// is not (its width is in its length prefix), kept small so that a chunk's
// worth stays cheap to make and to free.
constexpr char notWhole = 1, notCheck = 2;
struct SpoolRows : Prepared {
    std::vector<std::string> bytes; // by table
    std::vector<std::string> kinds; // by table, by column
};

char kindOf(std::string_view v)
{
    if (v.empty())
        return 0;
    char k = 0;
    long n = 0;
    const char* end = v.data() + v.size();
    const auto r = std::from_chars(v.data(), end, n);
    if (r.ec != std::errc() || r.ptr != end || n < INT32_MIN || n > INT32_MAX)
        k |= notWhole;
    if (v != "T" && v != "F")
        k |= notCheck;
    return k;
}

enum class Storage { Text, TextRef, Number, Code, Check };

struct Column {
    std::string name;
    std::string label;
    Storage storage = Storage::Text;
    std::size_t width = 1;
    const FieldLabels* labels = nullptr;
};

using NextRow = std::function<bool(std::vector<std::string>& row)>;

// Writes one data file as a pending file for `path` from the columns and rows.
Status writeDataset(const std::string& path, LabelledFormat format, std::vector<Column> columns, long rows,
                    const NextRow& next, const NextRow& firstPassForRefs, paradox::files::PendingFile& out)
{
    const bool stata = format == LabelledFormat::Stata;
    if (Status st = paradox::files::PendingFile::create(path, out); !st)
        return st;
    DataSink sink;
    sink.file = &out;
    readstat_writer_t* w = readstat_writer_init();
    readstat_set_data_writer(w, writeData);
    if (stata)
        readstat_writer_set_file_format_version(w, 118);
    std::vector<readstat_variable_t*> vars;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        Column& c = columns[i];
        // The widest text SPSS holds; a longer memo is cut there.
        c.width = std::min<std::size_t>(c.width, 32767);
        readstat_type_t type = READSTAT_TYPE_STRING;
        if (c.storage == Storage::Number)
            type = READSTAT_TYPE_DOUBLE;
        else if (c.storage == Storage::Code || c.storage == Storage::Check)
            type = READSTAT_TYPE_INT32;
        else if (c.storage == Storage::TextRef)
            type = READSTAT_TYPE_STRING_REF;
        readstat_variable_t* v =
            readstat_add_variable(w, c.name.c_str(), type, type == READSTAT_TYPE_STRING ? c.width : 0);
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
        vars.push_back(v);
    }

    // Stata's long texts live in a table of their own, filled before the rows.
    std::vector<std::string> row;
    std::vector<std::vector<readstat_string_ref_t*>> refs;
    bool anyRef = false;
    for (const Column& c : columns)
        anyRef = anyRef || c.storage == Storage::TextRef;
    if (anyRef) {
        int index = 0;
        while (firstPassForRefs(row)) {
            refs.emplace_back(columns.size(), nullptr);
            for (std::size_t i = 0; i < columns.size(); ++i)
                if (columns[i].storage == Storage::TextRef) {
                    readstat_add_string_ref(w, row[i].c_str());
                    refs.back()[i] = readstat_get_string_ref(w, index++);
                }
        }
    }

    readstat_error_t rc =
        stata ? readstat_begin_writing_dta(w, &sink, rows) : readstat_begin_writing_sav(w, &sink, rows);
    for (long r = 0; rc == READSTAT_OK && r < rows; ++r) {
        if (!next(row)) {
            rc = READSTAT_ERROR_ROW_COUNT_MISMATCH;
            break;
        }
        rc = readstat_begin_row(w);
        for (std::size_t i = 0; rc == READSTAT_OK && i < columns.size(); ++i) {
            const std::string& v = row[i];
            switch (columns[i].storage) {
            case Storage::Text:
                rc = readstat_insert_string_value(w, vars[i], clip(v, columns[i].width).c_str());
                break;
            case Storage::TextRef:
                rc = readstat_insert_string_ref(w, vars[i], refs[static_cast<std::size_t>(r)][i]);
                break;
            case Storage::Number:
                rc = v.empty() ? readstat_insert_missing_value(w, vars[i])
                               : readstat_insert_double_value(w, vars[i], std::strtod(v.c_str(), nullptr));
                break;
            case Storage::Code:
                rc = v.empty() ? readstat_insert_missing_value(w, vars[i])
                               : readstat_insert_int32_value(w, vars[i], static_cast<int32_t>(std::atol(v.c_str())));
                break;
            case Storage::Check:
                rc = v.empty() ? readstat_insert_missing_value(w, vars[i])
                               : readstat_insert_int32_value(w, vars[i], v == "T" ? 1 : 0);
                break;
            }
        }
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
    return Status::ok();
}

} // namespace

LabelledOutput::LabelledOutput(std::string folder, LabelledFormat format) : folder_(std::move(folder)), format_(format)
{
}

LabelledOutput::~LabelledOutput() { abandon(); }

Status LabelledOutput::begin()
{
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (!fs::is_directory(folder_, ec))
        return Status::error(Status::Code::ReadOnly, "pasta de saída inválida: " + folder_);
    removeLeftovers(folder_);
    for (const store::TableSchema& t : store::schema()) {
        Spool& s = spools_.emplace_back();
        if (Status st = paradox::files::PendingFile::create(
                (fs::path(folder_) / ("." + std::string(t.name) + ".linhas")).string(), s.file);
            !st)
            return st;
        s.stats.resize(t.def.fields.size() + 1);
    }
    return Status::ok();
}

std::unique_ptr<Prepared> LabelledOutput::prepare(const Outcome& o) const
{
    auto rows = std::make_unique<SpoolRows>();
    if (o.situation == Situation::Refused || !o.data)
        return rows;
    rows->bytes.resize(store::schema().size());
    rows->kinds.resize(store::schema().size());
    for (std::size_t t = 0; t < store::schema().size(); ++t) {
        const store::TableSchema& ts = store::schema()[t];
        std::string& buffer = rows->bytes[t];
        std::string& kinds = rows->kinds[t];
        kinds.reserve(ts.def.fields.size() + 1);
        putValue(buffer, o.path);
        kinds += kindOf(o.path);
        for (std::size_t f = 0; f < ts.def.fields.size(); ++f) {
            const std::string_view v = o.data->at(ts.id, static_cast<int>(f));
            putValue(buffer, v);
            kinds += kindOf(v);
        }
    }
    return rows;
}

Status LabelledOutput::chunk(const std::vector<Outcome>& outcomes,
                             const std::vector<std::unique_ptr<Prepared>>& prepared)
{
    std::vector<std::string> buffers(spools_.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        std::unique_ptr<Prepared> own;
        const auto* rows = dynamic_cast<const SpoolRows*>(prepared.size() > i ? prepared[i].get() : nullptr);
        if (rows == nullptr) {
            own = prepare(outcomes[i]);
            rows = static_cast<const SpoolRows*>(own.get());
        }
        for (std::size_t t = 0; t < rows->bytes.size() && t < spools_.size(); ++t) {
            Spool& s = spools_[t];
            const std::string& bytes = rows->bytes[t];
            buffers[t] += bytes;
            std::size_t at = 0;
            for (std::size_t c = 0; c < s.stats.size() && c < rows->kinds[t].size() && at + 4 <= bytes.size(); ++c) {
                std::uint32_t n = 0;
                std::memcpy(&n, bytes.data() + at, sizeof n);
                at += sizeof n + n;
                ColumnStats& into = s.stats[c];
                const char k = rows->kinds[t][c];
                into.width = std::max<std::size_t>(into.width, n);
                into.wholeNumbers = into.wholeNumbers && !(k & notWhole);
                into.checkValues = into.checkValues && !(k & notCheck);
            }
            ++s.rows;
        }
    }
    for (std::size_t t = 0; t < spools_.size(); ++t)
        if (Status st = spools_[t].file.write(buffers[t]); !st)
            return st;
    return Status::ok();
}

Status LabelledOutput::finish(const std::vector<Outcome>& summary)
{
    const bool stata = format_ == LabelledFormat::Stata;
    const std::string ext = stata ? ".dta" : ".sav";

    // The tables' files are independent of one another: written side by side.
    ready_.clear();
    ready_.resize(spools_.size() + 1);
    auto writeTable = [&](std::size_t t) -> Status {
        const store::TableSchema& ts = store::schema()[t];
        Spool& s = spools_[t];
        std::vector<Column> columns;
        columns.push_back({"arquivo", "Arquivo recebido", Storage::Text, s.stats[0].width, nullptr});
        for (std::size_t f = 0; f < ts.def.fields.size(); ++f) {
            const auto& def = ts.def.fields[f];
            const ColumnStats& st = s.stats[f + 1];
            Column c;
            c.name = def.name;
            c.labels = &fieldLabels(ts.id, def.name);
            c.label = c.labels->label;
            c.width = st.width;
            if (def.type == paradox::FieldType::Number) {
                c.storage = Storage::Number;
            } else if (stata && !c.labels->values.empty()) {
                bool codes = st.wholeNumbers;
                bool check = st.checkValues;
                for (const auto& [value, label] : c.labels->values) {
                    codes = codes && isWhole(value) && !value.empty();
                    check = check && (value == "T" || value == "F");
                }
                c.storage = check ? Storage::Check : codes ? Storage::Code : Storage::Text;
            }
            if (c.storage == Storage::Text && stata && c.width > 2045)
                c.storage = Storage::TextRef;
            columns.push_back(std::move(c));
        }
        // The spool read back through a stream of its own, from the start.
        const int copy = ::dup(s.file.fd());
        std::FILE* in = copy >= 0 ? ::fdopen(copy, "rb") : nullptr;
        if (in == nullptr) {
            if (copy >= 0)
                ::close(copy);
            return Status::error(Status::Code::IoError, "não foi possível ler a área de trabalho em " + folder_);
        }
        std::rewind(in);
        auto reader = [&s, in](std::vector<std::string>& row) {
            row.assign(s.stats.size(), {});
            for (auto& v : row) {
                std::uint32_t n = 0;
                if (std::fread(&n, sizeof n, 1, in) != 1)
                    return false;
                v.resize(n);
                if (n > 0 && std::fread(v.data(), 1, n, in) != n)
                    return false;
            }
            return true;
        };
        bool firstPassDone = false;
        auto refs = [&](std::vector<std::string>& row) {
            if (reader(row))
                return true;
            if (!firstPassDone) {
                firstPassDone = true;
                std::rewind(in);
            }
            return false;
        };
        const std::string target = (fs::path(folder_) / (std::string(ts.name) + ext)).string();
        Status st = writeDataset(target, format_, columns, s.rows, reader, refs, ready_[t]);
        std::fclose(in);
        if (!st)
            return st;
        s.file.abandon(); // its rows are in the data file now
        return Status::ok();
    };
    std::vector<Status> done(spools_.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t t; (t = next.fetch_add(1)) < spools_.size();)
            done[t] = writeTable(t);
    };
    {
        const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(spools_.size()));
        std::vector<std::thread> pool;
        for (unsigned i = 1; i < n; ++i)
            pool.emplace_back(work);
        work();
        for (auto& th : pool)
            th.join();
    }
    for (Status& st : done)
        if (!st)
            return std::move(st);

    // The summary, small enough to be held.
    std::vector<Column> columns = {
        {"arquivo", "Arquivo recebido", Storage::Text, 1, nullptr},
        {"sha256", "SHA-256 do arquivo", Storage::Text, 64, nullptr},
        {"numcad", "Número cadastral", Storage::Text, 10, nullptr},
        {"cnpj", "CNPJ", Storage::Text, 14, nullptr},
        {"tipo_form", "Tipo de formulário", Storage::Text, 1, nullptr},
        {"nome", "Nome do estabelecimento", Storage::Text, 1, nullptr},
        {"situacao", "Situação", Storage::Text, 8, nullptr},
        {"n_erros", "Número de erros", Storage::Number, 1, nullptr},
        {"motivo", "Motivo", Storage::Text, 1, nullptr},
        {"duplicado", "NUMCAD em mais de um arquivo", Storage::Number, 1, nullptr},
        {"vigente", "Arquivo vigente do NUMCAD nesta execução", Storage::Number, 1, nullptr},
    };
    std::vector<std::vector<std::string>> rows;
    for (const Outcome& o : summary) {
        rows.push_back({o.path, o.sha256, o.numcad, o.cnpj, o.formType, o.name, situationText(o.situation),
                        o.situation == Situation::Refused ? std::string() : std::to_string(o.errorCount), o.reason,
                        o.duplicate ? "1" : "0", o.current ? "1" : "0"});
        for (std::size_t i = 0; i < columns.size(); ++i)
            columns[i].width = std::max(columns[i].width, rows.back()[i].size());
    }
    for (Column& c : columns)
        if (stata && c.storage == Storage::Text && c.width > 2045)
            c.storage = Storage::TextRef;
    std::size_t at = 0, refAt = 0;
    auto nextRow = [&](std::vector<std::string>& row) {
        if (at >= rows.size())
            return false;
        row = rows[at++];
        return true;
    };
    auto refs = [&](std::vector<std::string>& row) {
        if (refAt >= rows.size())
            return false;
        row = rows[refAt++];
        return true;
    };
    const std::string target = (fs::path(folder_) / ("resumo" + ext)).string();
    if (Status st =
            writeDataset(target, format_, columns, static_cast<long>(rows.size()), nextRow, refs, ready_.back());
        !st)
        return st;
    for (paradox::files::PendingFile& f : ready_)
        if (Status st = f.commit(); !st)
            return st;
    ready_.clear();
    abandon(); // the spools
    return Status::ok();
}

void LabelledOutput::abandon()
{
    spools_.clear();
    ready_.clear();
}

} // namespace orv::receive
