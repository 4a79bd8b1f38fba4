// `--spss PASTA` and `--stata PASTA`: one labelled data file per
// questionnaire table plus `resumo` (.sav or .dta, written with libreadstat),
// variable labels and value labels from the block catalogue, blanks as
// missing values, numbers as numbers. Rows are spooled while the run goes
// (the formats want the row count and the widths up front), already typed:
// numbers as numbers, texts with their length; in memory, and past a bound
// in scratch files of the output folder. At the end the data files are
// written side by side, each as a pending file, and put in place together,
// so a run killed at any moment leaves nothing half made.
//
// Stata keeps value labels on whole numbers only: there a radio group whose
// options and answers are all whole numbers is stored as that number, a
// check box as 1 ("T") / 0 ("F"); any other labelled item stays text.
#pragma once

#include "paradox/pending_file.h"
#include "receive/batch.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace orv::receive {

class BackgroundWriter;

enum class LabelledFormat { Spss, Stata };

class LabelledOutput : public Sink {
public:
    LabelledOutput(std::string folder, LabelledFormat format);
    ~LabelledOutput() override;
    Status begin() override;
    std::unique_ptr<Prepared> prepare(const Outcome& o) const override;
    bool readsOutcomeData() const override { return false; }
    Status chunk(const std::vector<Outcome>& outcomes, const std::vector<std::unique_ptr<Prepared>>& prepared) override;
    Status finish(const std::vector<Outcome>& summary) override;
    void abandon() override;

    // For tests: the rows all spools keep in memory before they go on in
    // scratch files, the pieces they are handed to the spools in, and the
    // rows of a slice in which they are looked over at the end.
    void setSpooling(std::size_t memory, std::size_t piece, long sliceRows)
    {
        spoolMemory_ = memory;
        pieceBytes_ = piece;
        sliceRows_ = std::max(1L, sliceRows);
    }

private:
    struct Spool;
    Status handOff(Spool& s);

    std::string folder_;
    LabelledFormat format_;
    std::vector<std::unique_ptr<Spool>> spools_;     // in schema order
    std::unique_ptr<BackgroundWriter> writer_;       // appends the spools' rows
    std::vector<paradox::files::PendingFile> ready_; // data files written, put in place together
    std::size_t spoolMemory_ = 128u << 20;
    // A spool's rows are handed to the background writer in pieces of about
    // this size: small enough that little is left for it at the end.
    std::size_t pieceBytes_ = 256u << 10;
    std::size_t inMemory_ = 0; // rows the spools keep in memory (the background writer's)
    long sliceRows_ = 1024;
};

} // namespace orv::receive
