#include "receive/csv_output.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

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

namespace {

std::string row(const std::vector<std::string_view>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += ',';
        appendCsvField(line, fields[i]);
    }
    line += "\r\n";
    return line;
}

std::string systemError() { return std::strerror(errno); }

} // namespace

CsvOutput::CsvOutput(std::string folder) : folder_(std::move(folder)) {}

CsvOutput::~CsvOutput()
{
    if (!finished_)
        abandon();
}

std::string CsvOutput::open(File& file, const std::string& header)
{
    file.temp = (fs::path(folder_) / ("." + file.name + ".parcial-" + std::to_string(::getpid()))).string();
    file.f = std::fopen(file.temp.c_str(), "wbx");
    if (file.f == nullptr)
        return "não foi possível criar " + file.temp + ": " + systemError();
    return write(file, header);
}

std::string CsvOutput::write(File& file, const std::string& text)
{
    if (std::fwrite(text.data(), 1, text.size(), file.f) != text.size())
        return "não foi possível gravar " + file.temp + ": " + systemError();
    return {};
}

std::string CsvOutput::close(File& file)
{
    if (file.f == nullptr)
        return {};
    const bool ok = std::fflush(file.f) == 0 && ::fsync(::fileno(file.f)) == 0;
    const std::string why = ok ? std::string() : systemError();
    std::fclose(file.f);
    file.f = nullptr;
    if (!ok)
        return "não foi possível gravar " + file.temp + ": " + why;
    return {};
}

std::string CsvOutput::begin()
{
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (!fs::is_directory(folder_, ec))
        return "pasta de saída inválida: " + folder_;
    errors_.name = "erros.csv";
    if (auto e = open(errors_, row({"arquivo", "numcad", "tipo_form", "bloco", "codigo", "mensagem"})); !e.empty())
        return e;
    for (const store::TableSchema& t : store::schema()) {
        File file;
        file.name = std::string(t.name) + ".csv";
        std::vector<std::string_view> header{"arquivo"};
        for (const auto& f : t.def.fields)
            header.push_back(f.name);
        tables_.push_back(std::move(file));
        if (auto e = open(tables_.back(), row(header)); !e.empty())
            return e;
    }
    return {};
}

std::string CsvOutput::chunk(const std::vector<Outcome>& outcomes)
{
    std::string errors;
    std::vector<std::string> tables(tables_.size());
    for (const Outcome& o : outcomes) {
        for (const std::string& m : o.messages) {
            const auto [block, code] = messageParts(m);
            errors += row({o.path, o.numcad, o.formType, block, code, m});
        }
        if (o.situation == Situation::Refused)
            continue;
        for (std::size_t t = 0; t < tables_.size(); ++t) {
            std::string& out = tables[t];
            appendCsvField(out, o.path);
            const store::TableSchema& table = store::schema()[t];
            for (int f = 0; f < static_cast<int>(table.def.fields.size()); ++f) {
                out += ',';
                appendCsvField(out, o.data->at(table.id, f));
            }
            out += "\r\n";
        }
    }
    if (auto e = write(errors_, errors); !e.empty())
        return e;
    for (std::size_t t = 0; t < tables_.size(); ++t)
        if (auto e = write(tables_[t], tables[t]); !e.empty())
            return e;
    return {};
}

std::string CsvOutput::finish(const std::vector<Outcome>& summary)
{
    File summaryFile;
    summaryFile.name = "resumo.csv";
    if (auto e = open(summaryFile, row({"arquivo", "sha256", "numcad", "cnpj", "tipo_form", "nome", "situacao",
                                        "n_erros", "motivo", "duplicado"}));
        !e.empty()) {
        tables_.push_back(std::move(summaryFile));
        return e;
    }
    std::string text;
    for (const Outcome& o : summary) {
        const std::string n = o.situation == Situation::Refused ? std::string() : std::to_string(o.errorCount);
        text += row({o.path, o.sha256, o.numcad, o.cnpj, o.formType, o.name, situationText(o.situation), n, o.reason,
                     o.duplicate ? "duplicado" : ""});
    }
    const std::string e = write(summaryFile, text);
    tables_.push_back(std::move(summaryFile));
    if (!e.empty())
        return e;

    std::vector<File*> all{&errors_};
    for (File& f : tables_)
        all.push_back(&f);
    for (File* f : all)
        if (auto e2 = close(*f); !e2.empty())
            return e2;
    for (File* f : all) {
        const std::string target = (fs::path(folder_) / f->name).string();
        if (std::rename(f->temp.c_str(), target.c_str()) != 0)
            return "não foi possível gravar " + target + ": " + systemError();
        f->temp.clear();
    }
    finished_ = true;
    return {};
}

void CsvOutput::abandon()
{
    std::vector<File*> all{&errors_};
    for (File& f : tables_)
        all.push_back(&f);
    for (File* f : all) {
        if (f->f != nullptr) {
            std::fclose(f->f);
            f->f = nullptr;
        }
        if (!f->temp.empty()) {
            std::remove(f->temp.c_str());
            f->temp.clear();
        }
    }
    finished_ = true;
}

} // namespace orv::receive
