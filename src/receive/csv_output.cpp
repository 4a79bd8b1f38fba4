#include "receive/csv_output.h"

#include "paradox/files.h"
#include "receive/leftovers.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <thread>

#include <unistd.h>

namespace orv::receive {

namespace fs = std::filesystem;

namespace {

bool needsQuotes(std::string_view field)
{
    for (const char c : field)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

bool looksLikeFormula(std::string_view field)
{
    if (field.empty())
        return false;
    const char c = field.front();
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// `field` after `lead` (an apostrophe or nothing), quoted as a whole when it must be.
void appendField(std::string& line, std::string_view lead, std::string_view field)
{
    if (!needsQuotes(field)) {
        line += lead;
        line += field;
        return;
    }
    line += '"';
    line += lead;
    for (std::size_t at = 0; at < field.size();) {
        const std::size_t quote = field.find('"', at);
        const std::size_t stop = quote == std::string_view::npos ? field.size() : quote + 1;
        line.append(field.data() + at, stop - at);
        if (quote != std::string_view::npos)
            line += '"';
        at = stop;
    }
    line += '"';
}

} // namespace

void appendCsvField(std::string& line, std::string_view field)
{
    if (!field.empty())
        appendField(line, {}, field);
}

void appendCsvText(std::string& line, std::string_view field)
{
    if (!field.empty())
        appendField(line, looksLikeFormula(field) ? std::string_view("'") : std::string_view(), field);
}

namespace {

void appendRow(std::string& text, std::initializer_list<std::string_view> fields)
{
    bool first = true;
    for (const std::string_view f : fields) {
        if (!first)
            text += ',';
        first = false;
        appendCsvText(text, f);
    }
    text += "\r\n";
}

std::string row(std::initializer_list<std::string_view> fields)
{
    std::string line;
    appendRow(line, fields);
    return line;
}

// One outcome's lines in one buffer: its messages, then its row of every
// table; ends[k] is where file k's part ends (0 the errors, 1 + t table t).
// Shared, so that the background writer gathers them after their chunk.
struct Lines {
    std::string bytes;
    std::vector<std::uint32_t> ends;
};
struct CsvLines : Prepared {
    std::shared_ptr<Lines> lines = std::make_shared<Lines>();
    std::size_t heldBytes() const override
    {
        return lines->bytes.capacity() + lines->ends.capacity() * sizeof(std::uint32_t);
    }
};

// The summary's lines, made in slices side by side.
std::string summaryLines(const std::vector<Outcome>& summary)
{
    const std::size_t parts =
        std::clamp<std::size_t>(summary.size() / 1024, 1, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::string> slices(parts);
    auto make = [&](std::size_t k) {
        std::string& text = slices[k];
        const std::size_t from = k * summary.size() / parts, to = (k + 1) * summary.size() / parts;
        text.reserve((to - from) * 160);
        for (std::size_t i = from; i < to; ++i) {
            const Outcome& o = summary[i];
            char count[24] = "";
            if (o.situation != Situation::Refused)
                *std::to_chars(count, count + sizeof count - 1, o.errorCount).ptr = '\0';
            appendRow(text, {o.path, o.sha256, o.numcad, o.cnpj, o.formType, o.name, situationText(o.situation), count,
                             o.reason, o.duplicate ? "duplicado" : "", o.current ? "vigente" : ""});
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t k = 1; k < parts; ++k)
        pool.emplace_back(make, k);
    make(0);
    for (auto& t : pool)
        t.join();
    std::size_t size = 0;
    for (const std::string& slice : slices)
        size += slice.size();
    std::string text;
    text.reserve(size);
    for (const std::string& slice : slices)
        text += slice;
    return text;
}

// What a chunk adds to a file is gathered here and written in large pieces.
constexpr std::size_t flushAt = 1u << 20;

} // namespace

CsvOutput::CsvOutput(std::string folder) : folder_(std::move(folder)) {}

CsvOutput::~CsvOutput() { abandon(); }

Status CsvOutput::open(File& file, const std::string& header)
{
    if (Status st = paradox::files::PendingFile::create((fs::path(folder_) / file.name).string(), file.file); !st)
        return st;
    return file.file.write(header);
}

Status CsvOutput::flush(File& file)
{
    Status st = file.file.write(file.buffer);
    file.buffer.clear();
    return st;
}

// On the background writer: a file's gathered lines, once they are many,
// appended to it (the pending file starts the disk on them as it grows).
Status CsvOutput::writeBig(File& file) { return file.buffer.size() < flushAt ? Status::ok() : flush(file); }

// A file's last lines written and flushed to the disk. A failed flush is
// told now: a later one on the same file may not see the error again.
Status CsvOutput::writeOut(File& file)
{
    if (Status st = flush(file); !st)
        return st;
    if (::fsync(file.file.fd()) != 0)
        return Status::error(Status::Code::IoError, "não foi possível gravar " + file.file.target() + ": " +
                                                        paradox::files::systemMessage(errno));
    return Status::ok();
}

Status CsvOutput::begin()
{
    if (Status st = openOutputFolder(folder_); !st)
        return st;
    errors_.name = "erros.csv";
    if (Status st = open(errors_, row({"arquivo", "numcad", "tipo_form", "bloco", "codigo", "mensagem"})); !st)
        return st;
    for (const store::TableSchema& t : store::schema()) {
        std::string header = "arquivo";
        for (const auto& f : t.def.fields) {
            header += ',';
            appendCsvText(header, f.name);
        }
        header += "\r\n";
        tables_.emplace_back().name = std::string(t.name) + ".csv";
        if (Status st = open(tables_.back(), header); !st)
            return st;
    }
    writer_ = std::make_unique<BackgroundWriter>();
    return Status::ok();
}

std::unique_ptr<Prepared> CsvOutput::prepare(const Outcome& o) const
{
    auto made = std::make_unique<CsvLines>();
    Lines* lines = made->lines.get();
    std::string& out = lines->bytes;
    const auto& tables = store::schema();
    lines->ends.reserve(tables.size() + 1);
    for (const std::string& m : o.messages) {
        const auto [block, code] = messageParts(m);
        appendRow(out, {o.path, o.numcad, o.formType, block, code, m});
    }
    lines->ends.push_back(static_cast<std::uint32_t>(out.size()));
    if (o.situation == Situation::Refused || !o.data)
        return made;
    out.reserve(out.size() + 4096);
    std::string path;
    appendCsvText(path, o.path);
    for (const store::TableSchema& table : tables) {
        out += path;
        const int n = static_cast<int>(table.def.fields.size());
        for (int f = 0; f < n; ++f) {
            out += ',';
            const std::string_view v = o.data->at(table.id, f);
            if (v.empty())
                continue;
            // Numbers are written as they are, never taken for a formula.
            if (table.def.fields[static_cast<std::size_t>(f)].type == paradox::FieldType::Number)
                appendCsvField(out, v);
            else
                appendCsvText(out, v);
        }
        out += "\r\n";
        lines->ends.push_back(static_cast<std::uint32_t>(out.size()));
    }
    return made;
}

Status CsvOutput::chunk(const std::vector<Outcome>& outcomes, const std::vector<std::unique_ptr<Prepared>>& prepared)
{
    // The lines are gathered into their files by the background writer, in
    // chunk order, so that this thread goes back to reading archives at once.
    std::vector<std::shared_ptr<const Lines>> pieces;
    pieces.reserve(outcomes.size());
    std::size_t weight = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        std::unique_ptr<Prepared> own;
        pieces.push_back(preparedFor<CsvLines>(*this, prepared, i, outcomes[i], own).lines);
        weight += pieces.back()->bytes.size();
    }
    return writer_->post(weight, [this, pieces = std::move(pieces)] {
        for (const auto& lines : pieces) {
            std::uint32_t at = 0;
            for (std::size_t k = 0; k < lines->ends.size() && k <= tables_.size(); ++k) {
                File& file = k == 0 ? errors_ : tables_[k - 1];
                file.buffer.append(lines->bytes, at, lines->ends[k] - at);
                at = lines->ends[k];
            }
        }
        if (Status st = writeBig(errors_); !st)
            return st;
        for (File& f : tables_)
            if (Status st = writeBig(f); !st)
                return st;
        return Status::ok();
    });
}

Status CsvOutput::finish(const std::vector<Outcome>& summary)
{
    if (Status st = writer_->drain(); !st)
        return st;
    // The files written so far go to the disk side by side while the summary is made.
    std::vector<File*> files{&errors_};
    for (File& f : tables_)
        files.push_back(&f);
    std::vector<Status> done(files.size() + 1);
    std::vector<std::thread> pool;
    auto joinAll = [&pool] {
        for (auto& t : pool)
            t.join();
        pool.clear();
    };
    for (std::size_t i = 0; i < files.size(); ++i)
        pool.emplace_back([&done, i, file = files[i]] { done[i] = writeOut(*file); });

    summary_.name = "resumo.csv";
    files.push_back(&summary_);
    Status& made = done.back();
    made = open(summary_, row({"arquivo", "sha256", "numcad", "cnpj", "tipo_form", "nome", "situacao", "n_erros",
                               "motivo", "duplicado", "vigente"}));
    if (made) {
        summary_.buffer = summaryLines(summary);
        made = writeOut(summary_);
    }
    joinAll();
    for (Status& st : done)
        if (!st)
            return std::move(st);
    // Nothing is put in place unless every file made it; what is left of
    // each commit (its name) is as cheap side by side.
    for (std::size_t i = 0; i < files.size(); ++i)
        pool.emplace_back([&done, i, file = files[i]] { done[i] = file->file.commit(); });
    joinAll();
    for (Status& st : done)
        if (!st)
            return std::move(st);
    return Status::ok();
}

void CsvOutput::abandon()
{
    writer_.reset(); // before the files its tasks write
    errors_.file.abandon();
    errors_.buffer.clear();
    summary_.file.abandon();
    summary_.buffer.clear();
    for (File& f : tables_) {
        f.file.abandon();
        f.buffer.clear();
    }
}

} // namespace orv::receive
