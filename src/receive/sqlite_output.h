// `--sqlite ARQUIVO.db`: the run's content in an SQLite database — tables
// `arquivos`, `erros` and one per questionnaire table, typed columns, an
// index on the NUMCAD. Every value is bound as a parameter. Each chunk of
// archives is one transaction, so a run stopped at any moment leaves whole
// archives only; an archive is known by its SHA-256, and reading it again
// replaces its rows.
#pragma once

#include "receive/batch.h"

#include <string>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orv::receive {

class SqliteOutput : public Sink {
public:
    explicit SqliteOutput(std::string path);
    ~SqliteOutput() override;
    std::string begin() override;
    std::string chunk(const std::vector<Outcome>& outcomes) override;
    std::string finish(const std::vector<Outcome>& summary) override;
    void abandon() override;

    // For the test of a run killed half-way: when set (> 0), the process
    // ends at once in the middle of the chunk after that many committed ones.
    void setStopAfterChunks(int n) { stopAfter_ = n; }

private:
    std::string exec(const char* sql);
    std::string failure(const std::string& what);
    sqlite3_stmt* prepare(const std::string& sql, std::string& error);
    void finalizeAll();

    std::string path_;
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> deletes_; // one per table, by sha256
    sqlite3_stmt* insertArchive_ = nullptr;
    sqlite3_stmt* insertError_ = nullptr;
    sqlite3_stmt* markDuplicate_ = nullptr;
    std::vector<sqlite3_stmt*> insertTable_; // in schema order
    std::unordered_set<std::string> known_;  // sha256 of every archive the database holds
    int committed_ = 0;
    int stopAfter_ = 0;
};

} // namespace orv::receive
