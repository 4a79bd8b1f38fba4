// `--csv PASTA`: RFC 4180 files (UTF-8, comma, CRLF, a header row) written
// under temporary names in the folder and renamed at the end, so that a run
// that fails leaves no half file: resumo.csv, erros.csv and one file per
// questionnaire table.
#pragma once

#include "receive/batch.h"

#include <cstdio>
#include <string>
#include <vector>

namespace orv::receive {

// One field as RFC 4180 writes it: quoted when it holds a comma, a quote,
// CR or LF, quotes doubled.
void appendCsvField(std::string& line, std::string_view field);

class CsvOutput : public Sink {
public:
    explicit CsvOutput(std::string folder);
    ~CsvOutput() override;
    std::string begin() override;
    std::string chunk(const std::vector<Outcome>& outcomes) override;
    std::string finish(const std::vector<Outcome>& summary) override;
    void abandon() override;

private:
    struct File {
        std::string name; // final name, e.g. "T_CAD.csv"
        std::string temp; // full temporary path
        std::FILE* f = nullptr;
    };
    std::string open(File& file, const std::string& header);
    std::string write(File& file, const std::string& text);
    std::string close(File& file);

    std::string folder_;
    File errors_;
    std::vector<File> tables_; // in schema order
    bool finished_ = false;
};

} // namespace orv::receive
