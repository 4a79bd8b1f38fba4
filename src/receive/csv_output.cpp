#include "receive/csv_output.h"

#include "receive/leftovers.h"

#include <filesystem>

namespace orv::receive {

namespace fs = std::filesystem;

void appendCsvField(std::string& line, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        line += field;
        return;
    }
    line += '"';
    for (const char c : field) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

void appendCsvText(std::string& line, std::string_view field)
{
    if (field.empty() || std::string_view("=+-@\t\r").find(field.front()) == std::string_view::npos) {
        appendCsvField(line, field);
        return;
    }
    std::string guarded;
    guarded.reserve(field.size() + 1);
    guarded += '\'';
    guarded += field;
    appendCsvField(line, guarded);
}

namespace {

std::string row(const std::vector<std::string_view>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += ',';
        appendCsvText(line, fields[i]);
    }
    line += "\r\n";
    return line;
}

// One outcome's lines: its messages, then its row of every table.
struct CsvLines : Prepared {
    std::string errors;
    std::vector<std::string> tables;
};

} // namespace

CsvOutput::CsvOutput(std::string folder) : folder_(std::move(folder)) {}

CsvOutput::~CsvOutput() { abandon(); }

Status CsvOutput::open(File& file, const std::string& header)
{
    if (Status st = paradox::files::PendingFile::create((fs::path(folder_) / file.name).string(), file.file); !st)
        return st;
    return file.file.write(header);
}

Status CsvOutput::begin()
{
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (!fs::is_directory(folder_, ec))
        return Status::error(Status::Code::ReadOnly, "pasta de saída inválida: " + folder_);
    removeLeftovers(folder_);
    errors_.name = "erros.csv";
    if (Status st = open(errors_, row({"arquivo", "numcad", "tipo_form", "bloco", "codigo", "mensagem"})); !st)
        return st;
    for (const store::TableSchema& t : store::schema()) {
        std::vector<std::string_view> header{"arquivo"};
        for (const auto& f : t.def.fields)
            header.push_back(f.name);
        tables_.emplace_back().name = std::string(t.name) + ".csv";
        if (Status st = open(tables_.back(), row(header)); !st)
            return st;
    }
    return Status::ok();
}

std::unique_ptr<Prepared> CsvOutput::prepare(const Outcome& o) const
{
    auto lines = std::make_unique<CsvLines>();
    for (const std::string& m : o.messages) {
        const auto [block, code] = messageParts(m);
        lines->errors += row({o.path, o.numcad, o.formType, block, code, m});
    }
    if (o.situation == Situation::Refused || !o.data)
        return lines;
    lines->tables.resize(store::schema().size());
    for (std::size_t t = 0; t < store::schema().size(); ++t) {
        std::string& out = lines->tables[t];
        appendCsvText(out, o.path);
        const store::TableSchema& table = store::schema()[t];
        for (int f = 0; f < static_cast<int>(table.def.fields.size()); ++f) {
            out += ',';
            if (table.def.fields[static_cast<std::size_t>(f)].type == paradox::FieldType::Number)
                appendCsvField(out, o.data->at(table.id, f));
            else
                appendCsvText(out, o.data->at(table.id, f));
        }
        out += "\r\n";
    }
    return lines;
}

Status CsvOutput::chunk(const std::vector<Outcome>& outcomes, const std::vector<std::unique_ptr<Prepared>>& prepared)
{
    std::string errors;
    std::vector<std::string> tables(tables_.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        std::unique_ptr<Prepared> own;
        const auto* lines = dynamic_cast<const CsvLines*>(prepared.size() > i ? prepared[i].get() : nullptr);
        if (lines == nullptr) {
            own = prepare(outcomes[i]);
            lines = static_cast<const CsvLines*>(own.get());
        }
        errors += lines->errors;
        for (std::size_t t = 0; t < lines->tables.size() && t < tables.size(); ++t)
            tables[t] += lines->tables[t];
    }
    if (Status st = errors_.file.write(errors); !st)
        return st;
    for (std::size_t t = 0; t < tables_.size(); ++t)
        if (Status st = tables_[t].file.write(tables[t]); !st)
            return st;
    return Status::ok();
}

Status CsvOutput::finish(const std::vector<Outcome>& summary)
{
    File& summaryFile = tables_.emplace_back();
    summaryFile.name = "resumo.csv";
    if (Status st = open(summaryFile, row({"arquivo", "sha256", "numcad", "cnpj", "tipo_form", "nome", "situacao",
                                           "n_erros", "motivo", "duplicado", "vigente"}));
        !st)
        return st;
    std::string text;
    for (const Outcome& o : summary) {
        const std::string n = o.situation == Situation::Refused ? std::string() : std::to_string(o.errorCount);
        text += row({o.path, o.sha256, o.numcad, o.cnpj, o.formType, o.name, situationText(o.situation), n, o.reason,
                     o.duplicate ? "duplicado" : "", o.current ? "vigente" : ""});
    }
    if (Status st = summaryFile.file.write(text); !st)
        return st;
    if (Status st = errors_.file.commit(); !st)
        return st;
    for (File& f : tables_)
        if (Status st = f.file.commit(); !st)
            return st;
    return Status::ok();
}

void CsvOutput::abandon()
{
    errors_.file.abandon();
    for (File& f : tables_)
        f.file.abandon();
}

} // namespace orv::receive
