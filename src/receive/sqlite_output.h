// `--sqlite ARQUIVO.db`: the run's content in an SQLite database — tables
// `arquivos`, `erros` and one per questionnaire table, typed columns, indexes
// on the SHA-256 and the NUMCAD. Every value is bound as a parameter. Each
// chunk of archives is one transaction, so a run stopped at any moment
// leaves whole archives only; an archive is known by its SHA-256, and
// reading it again replaces its rows.
//
// Over the whole database, after each run: `duplicado` marks every readable
// archive whose NUMCAD another readable archive carries, and `vigente` the
// one current archive of each NUMCAD (the latest by its own entry times,
// then by path); the views `vigentes_<tabela>` hold the current rows only.
#pragma once

#include "paradox/pending_file.h"
#include "receive/batch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orv::receive {

class SqliteOutput : public Sink {
public:
    explicit SqliteOutput(std::string path);
    ~SqliteOutput() override;
    Status begin() override;
    std::unique_ptr<Prepared> prepare(const Outcome& o) const override;
    Status chunk(const std::vector<Outcome>& outcomes, const std::vector<std::unique_ptr<Prepared>>& prepared) override;
    Status finish(const std::vector<Outcome>& summary) override;
    void abandon() override;

    // For the test of a run killed half-way: when set (> 0), the process
    // ends at once in the middle of the chunk after that many loaded ones.
    void setStopAfterChunks(int n) { stopAfter_ = n; }
    // Into an existing database, a transaction is committed once it holds
    // this many archives (whole chunks), and at the end.
    void setArchivesPerCommit(std::size_t n) { perCommit_ = std::max<std::size_t>(n, 1); }
    // How many threads may write a chunk's rows at once (the run's own
    // count; set before begin()). One: every row through the one connection.
    void setThreads(unsigned n) { threads_ = n; }

    struct Archive; // one archive's rows, owned
    struct Rows;    // what prepare() makes of an outcome
    struct Writer;  // one connection's insert statements
    struct Shard;   // a private in-memory database and its share of a chunk
    struct Job;     // one chunk on its way to the database

    // What the table `arquivos` gets of one archive in a new database: its
    // rows are written at the end, once the resubmissions are settled.
    struct ArchiveRow {
        std::string sha256, path, numcad, cnpj, formType, name, reason, written;
        Situation situation = Situation::Refused;
        std::size_t errorCount = 0;
        bool live = true; // false: replaced by a later copy of the same archive
    };

private:
    Status exec(const char* sql, const char* what);
    Status failure(const char* what) const;
    sqlite3_stmt* prepare(const std::string& sql, Status& error);
    bool hasColumn(const char* table, const char* column);
    Status createIndexes();
    Status openDatabase(const std::string& name);
    Status openNew();
    Status removeReplaced(const std::vector<std::string>& replaced);
    Status writeArchiveRows();
    Status putInPlace();
    Status openShards();
    Shard& shard(std::size_t set, std::size_t i);
    Status writeShards(const Job& job);
    Status load(const Job& job);
    Status commit();
    void startLoader();
    Status enqueue(std::unique_ptr<Job> job);
    Status loadFailure();
    Status stopLoader(bool drain);
    void finalizeAll();
    void startCheckpoints(const std::string& name);
    void stopCheckpoints();

    std::string path_;
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> deletes_;         // one per table, by sha256
    std::unique_ptr<Writer> direct_;             // the rows straight into the database
    std::vector<std::unique_ptr<Shard>> shards_; // empty: no shards
    std::unordered_set<std::string> known_;      // sha256 of every archive the database holds
    bool indexesLater_ = false;                  // a first load: the indexes are built at the end
    // A new database: built under the hidden name of `pending_` without a
    // journal (nobody else can see it), then flushed and renamed into place.
    bool building_ = false;
    bool replaceEmpty_ = false; // the output's name holds an empty file, which the database replaces
    paradox::files::PendingFile pending_;
    std::vector<ArchiveRow> archives_;
    std::unordered_map<std::string, std::size_t> archiveAt_; // sha256 -> place in archives_
    int loaded_ = 0;                                         // chunks written
    bool openTransaction_ = false;                           // holds whole chunks not committed yet
    std::size_t uncommitted_ = 0;                            // archives in it
    std::size_t perCommit_ = 2048;
    int stopAfter_ = 0;
    unsigned threads_ = 1;

    // The chunks go into the database on a thread of their own, while the
    // run reads the next ones; the run's writing thread only hands them over.
    std::thread loader_;
    std::mutex loadLock_;
    std::condition_variable loadWake_, loadRoom_;
    std::deque<std::unique_ptr<Job>> jobs_;
    bool loadStop_ = false, loadBusy_ = false;
    bool setBusy_[2] = {false, false}; // a set of shards holds a chunk not yet copied
    std::size_t nextSet_ = 0;
    Status loadFailure_ = Status::ok();

    // The log goes into the database while the load goes on, on a thread
    // and connection of its own, so that little is left to copy at the end.
    sqlite3* checkpointDb_ = nullptr;
    std::thread checkpointer_;
    std::mutex checkpointLock_;
    std::condition_variable checkpointWake_;
    bool checkpointDue_ = false, checkpointStop_ = false;
};

} // namespace orv::receive
