// `--spss PASTA` and `--stata PASTA`: one labelled data file per
// questionnaire table plus `resumo` (.sav or .dta, written with libreadstat),
// variable labels and value labels from the block catalogue, blanks as
// missing values, numbers as numbers. Rows are spooled to temporary files in
// the output folder while the run goes (the formats want the row count up
// front); each data file is written under a temporary name and renamed.
//
// Stata keeps value labels on whole numbers only: there a radio group whose
// options and answers are all whole numbers is stored as that number, a
// check box as 1 ("T") / 0 ("F"); any other labelled item stays text.
#pragma once

#include "receive/batch.h"

#include <cstdio>
#include <string>
#include <vector>

namespace orv::receive {

enum class LabelledFormat { Spss, Stata };

class LabelledOutput : public Sink {
public:
    LabelledOutput(std::string folder, LabelledFormat format);
    ~LabelledOutput() override;
    std::string begin() override;
    std::string chunk(const std::vector<Outcome>& outcomes) override;
    std::string finish(const std::vector<Outcome>& summary) override;
    void abandon() override;

    struct ColumnStats {
        std::size_t width = 1;    // longest text in bytes
        bool wholeNumbers = true; // every non-blank value is a whole number
        bool checkValues = true;  // every non-blank value is "T" or "F"
    };
    struct Spool {
        std::string temp;
        std::FILE* f = nullptr;
        std::vector<ColumnStats> stats;
        long rows = 0;
    };

private:
    std::string folder_;
    LabelledFormat format_;
    std::vector<Spool> spools_;        // in schema order
    std::vector<std::string> written_; // temporary data files not yet renamed
};

} // namespace orv::receive
