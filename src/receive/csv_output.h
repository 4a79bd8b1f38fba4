// `--csv PASTA`: RFC 4180 files (UTF-8, comma, CRLF, a header row):
// resumo.csv, erros.csv and one file per questionnaire table. Each is written
// as a pending file of the folder and put in place at the end, so that a run
// that fails or is killed leaves no half file.
//
// Spreadsheet safety: a text cell whose first character is '=', '+', '-',
// '@', TAB or CR is written with a leading apostrophe, so that a spreadsheet
// shows it as text instead of running it as a formula; number fields are
// written as they are.
#pragma once

#include "paradox/pending_file.h"
#include "receive/background_writer.h"
#include "receive/batch.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv::receive {

// One field as RFC 4180 writes it: quoted when it holds a comma, a quote,
// CR or LF, quotes doubled.
void appendCsvField(std::string& line, std::string_view field);
// A text field: as appendCsvField, with the leading apostrophe where a
// spreadsheet would read a formula.
void appendCsvText(std::string& line, std::string_view field);

class CsvOutput : public Sink {
public:
    explicit CsvOutput(std::string folder);
    ~CsvOutput() override;
    Status begin() override;
    std::unique_ptr<Prepared> prepare(const Outcome& o) const override;
    bool readsOutcomeData() const override { return false; }
    Status chunk(const std::vector<Outcome>& outcomes, const std::vector<std::unique_ptr<Prepared>>& prepared) override;
    Status finish(const std::vector<Outcome>& summary) override;
    void abandon() override;

private:
    struct File {
        std::string name; // final name, e.g. "T_CAD.csv"
        paradox::files::PendingFile file;
        std::string buffer; // lines not yet written (the background writer's until drained)
    };
    Status open(File& file, const std::string& header);
    static Status flush(File& file);
    Status writeBig(File& file);
    static Status writeOut(File& file);

    std::string folder_;
    File errors_, summary_;
    std::vector<File> tables_; // in schema order
    std::unique_ptr<BackgroundWriter> writer_;
};

} // namespace orv::receive
