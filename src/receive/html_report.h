// `--relatorio PASTA`: relatorio.html, the run as one self-contained page
// that opens offline in any browser: the totals, the most frequent rules of
// each form type, the errors by block, a histogram of errors per archive, the
// refused archives with their reasons and the establishments with the most
// errors (a table the reader sorts by clicking its headings). Charts are
// drawn by Chart.js, built into the page; the page forbids itself any
// network request. Every text from outside is escaped.
#pragma once

#include "paradox/pending_file.h"
#include "receive/batch.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace orv::receive {

// Text made safe to stand in HTML content or a quoted attribute.
std::string escapeHtml(std::string_view text);

class HtmlReport : public Sink {
public:
    explicit HtmlReport(std::string folder);
    ~HtmlReport() override;
    Status begin() override;
    std::unique_ptr<Prepared> prepare(const Outcome& o) const override;
    bool readsOutcomeData() const override { return false; }
    Status chunk(const std::vector<Outcome>& outcomes, const std::vector<std::unique_ptr<Prepared>>& prepared) override;
    Status finish(const std::vector<Outcome>& summary) override;
    void abandon() override;

    struct Rule {
        std::size_t count = 0;
        std::string message; // the first one met, without its block and code
    };

private:
    std::string folder_;
    paradox::files::PendingFile file_;
    std::map<std::string, std::map<std::string, Rule>> rules_; // form type -> code -> rule
    std::map<std::string, std::size_t> blocks_;                // block -> messages
};

} // namespace orv::receive
