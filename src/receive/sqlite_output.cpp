#include "receive/sqlite_output.h"

#include "paradox/files.h"
#include "receive/entry_times.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace orv::receive {

namespace fs = std::filesystem;

namespace {

std::string quoteName(std::string_view name)
{
    std::string q = "\"";
    for (const char c : name) {
        if (c == '"')
            q += '"';
        q += c;
    }
    return q + "\"";
}

// SQLite's own messages are in English and speak of its internals: the
// clerk reads what went wrong in Portuguese.
std::string problem(int code)
{
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return "um registro repetido foi recusado pelo banco de dados (outra gravação no mesmo banco ao mesmo "
               "tempo, ou um índice único que esta saída não criou)";
    case SQLITE_FULL:
        return "não há espaço livre no disco";
    case SQLITE_READONLY:
    case SQLITE_READONLY_DIRECTORY:
        return "o banco de dados ou a sua pasta é somente leitura";
    case SQLITE_CANTOPEN:
        return "o arquivo não pôde ser aberto";
    case SQLITE_NOTADB:
        return "o arquivo não é um banco de dados SQLite";
    case SQLITE_CORRUPT:
        return "o banco de dados está danificado";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "o banco de dados está em uso por outro programa";
    case SQLITE_NOMEM:
        return "memória insuficiente";
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "permissão negada";
    default:
        break;
    }
    switch (code & 0xff) {
    case SQLITE_IOERR:
        return "erro de leitura ou gravação no disco";
    case SQLITE_CONSTRAINT:
        return "um registro foi recusado por uma restrição do banco de dados";
    case SQLITE_ERROR:
        return "o banco de dados tem tabelas de formato diferente do esperado";
    default:
        return "erro do SQLite nº " + std::to_string(code);
    }
}

// A value made ready on a worker thread: the text it came from outlives it
// (the outcome's data and messages stay until its chunk is written).
struct Value {
    enum Kind : unsigned char { Null, Int, Real, Text } kind = Null;
    long long whole = 0;
    double real = 0;
    std::string_view text;
};

Value valueOf(paradox::FieldType type, std::string_view v)
{
    Value out;
    if (v.empty())
        return out;
    out.text = v;
    out.kind = Value::Text;
    if (type != paradox::FieldType::Number)
        return out;
    const char* end = v.data() + v.size();
    if (const auto r = std::from_chars(v.data(), end, out.whole); r.ec == std::errc() && r.ptr == end) {
        out.kind = Value::Int;
        return out;
    }
    if (const auto r = std::from_chars(v.data(), end, out.real); r.ec == std::errc() && r.ptr == end)
        out.kind = Value::Real;
    return out;
}

void bindText(sqlite3_stmt* s, int i, std::string_view text)
{
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void bindOptional(sqlite3_stmt* s, int i, std::string_view text)
{
    if (text.empty())
        sqlite3_bind_null(s, i);
    else
        bindText(s, i, text);
}

// The first nine columns of a row of `arquivos`, the same for a row written
// during the run and one written again once the run is settled.
template <class Row>
void bindArchiveColumns(sqlite3_stmt* s, const Row& a)
{
    bindText(s, 1, a.sha256);
    bindText(s, 2, a.path);
    bindText(s, 3, a.numcad);
    bindText(s, 4, a.cnpj);
    bindText(s, 5, a.formType);
    bindText(s, 6, a.name);
    bindText(s, 7, situationText(a.situation));
    if (a.situation == Situation::Refused)
        sqlite3_bind_null(s, 8);
    else
        sqlite3_bind_int64(s, 8, static_cast<sqlite3_int64>(a.errorCount));
    bindText(s, 9, a.reason);
}

void bind(sqlite3_stmt* s, int i, const Value& v)
{
    switch (v.kind) {
    case Value::Null:
        sqlite3_bind_null(s, i);
        break;
    case Value::Int:
        sqlite3_bind_int64(s, i, v.whole);
        break;
    case Value::Real:
        sqlite3_bind_double(s, i, v.real);
        break;
    case Value::Text:
        bindText(s, i, v.text);
        break;
    }
}

// Two sets of shards: one is written while the other is copied into the
// database. A connection attaches ten databases at most (SQLite's limit).
constexpr unsigned kShardSets = 2;
constexpr unsigned kMaxShards = 10 / kShardSets;

// Shards per set: they are written while the run's own threads read on.
unsigned shardCount(unsigned threads) { return std::clamp(threads, 2u, kMaxShards); }

Status failureOn(sqlite3* db, const std::string& path, const char* what)
{
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
    return Status::error(Status::Code::IoError, "banco de dados " + path + ": " + what + ": " + problem(code));
}

bool run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool step(sqlite3_stmt* s)
{
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
}

// The tables as this program creates them; a shard is made with the same
// text, so that its records are the database's own, column for column.
const std::vector<std::string>& tableDefinitions()
{
    static const std::vector<std::string> ddl = [] {
        std::vector<std::string> d{
            "CREATE TABLE arquivos (sha256 TEXT NOT NULL, arquivo TEXT, numcad TEXT, cnpj TEXT, tipo_form TEXT, "
            "nome TEXT, situacao TEXT, n_erros INTEGER, motivo TEXT, duplicado INTEGER, gravado_em TEXT, "
            "vigente INTEGER)",
            "CREATE TABLE erros (sha256 TEXT, arquivo TEXT, numcad TEXT, tipo_form TEXT, bloco TEXT, codigo TEXT, "
            "mensagem TEXT, ordem INTEGER)"};
        for (const store::TableSchema& t : store::schema()) {
            std::string sql = "CREATE TABLE " + quoteName(t.name) + " (sha256 TEXT NOT NULL, arquivo TEXT";
            for (const auto& f : t.def.fields)
                sql += ", " + quoteName(f.name) + (f.type == paradox::FieldType::Number ? " REAL" : " TEXT");
            d.push_back(sql + ")");
        }
        return d;
    }();
    return ddl;
}

const std::vector<std::string>& tableNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"arquivos", "erros"};
        for (const store::TableSchema& t : store::schema())
            n.emplace_back(t.name);
        return n;
    }();
    return names;
}

} // namespace

// One archive as its rows need it, owned: the database writes it on a
// thread of its own, after its chunk has been handed back.
struct SqliteOutput::Archive {
    std::string sha256, path, numcad, cnpj, formType, name, reason;
    Situation situation = Situation::Refused;
    std::size_t errorCount = 0;
    std::string written;                                    // the newest entry time, as text
    std::vector<std::string> messages;                      // as the error list shows them
    std::vector<std::pair<std::string, std::string>> parts; // block and code of each message
    std::string text;                                       // the texts of `values`, back to back
    std::vector<Value> values;                              // every table's fields, in schema order
};

struct SqliteOutput::Rows : Prepared {
    std::shared_ptr<const Archive> archive;
};

// One chunk's archives in the order they are written, and those among them
// that replace rows already written.
struct SqliteOutput::Job {
    std::vector<std::shared_ptr<const Archive>> archives;
    std::vector<std::string> replaced;
    std::size_t set = 0; // the set of shards that holds its rows (when there are shards)
};

struct SqliteOutput::Writer {
    sqlite3* db = nullptr;
    sqlite3_stmt* archive = nullptr;
    sqlite3_stmt* error = nullptr;
    std::vector<sqlite3_stmt*> tables; // in schema order

    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    explicit Writer(sqlite3* on) : db(on) {}
    ~Writer()
    {
        for (sqlite3_stmt* s : tables)
            sqlite3_finalize(s);
        sqlite3_finalize(archive);
        sqlite3_finalize(error);
    }

    bool prepareOne(const std::string& sql, sqlite3_stmt*& out)
    {
        return sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &out,
                                  nullptr) == SQLITE_OK;
    }

    bool prepare()
    {
        if (!prepareOne("INSERT INTO arquivos (sha256, arquivo, numcad, cnpj, tipo_form, nome, situacao, n_erros, "
                        "motivo, duplicado, gravado_em, vigente) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, ?10, 0)",
                        archive) ||
            !prepareOne("INSERT INTO erros (sha256, arquivo, numcad, tipo_form, bloco, codigo, mensagem, ordem) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                        error))
            return false;
        for (const store::TableSchema& t : store::schema()) {
            std::string sql = "INSERT INTO " + quoteName(t.name) + " (sha256, arquivo";
            for (const auto& f : t.def.fields)
                sql += ", " + quoteName(f.name);
            sql += ") VALUES (?, ?";
            for (std::size_t i = 0; i < t.def.fields.size(); ++i)
                sql += ", ?";
            sql += ")";
            if (!prepareOne(sql, tables.emplace_back()))
                return false;
        }
        return true;
    }

    // One archive's rows (without its row of `arquivos` when `withArchive`
    // is false); false when the database refused one.
    bool write(const Archive& o, bool withArchive) { return (!withArchive || writeArchive(o)) && writeRest(o); }

    bool writeArchive(const Archive& o)
    {
        bindArchiveColumns(archive, o);
        bindOptional(archive, 10, o.written);
        return step(archive);
    }

    bool writeRest(const Archive& o)
    {
        for (std::size_t i = 0; i < o.messages.size() && i < o.parts.size(); ++i) {
            bindText(error, 1, o.sha256);
            bindText(error, 2, o.path);
            bindText(error, 3, o.numcad);
            bindText(error, 4, o.formType);
            bindText(error, 5, o.parts[i].first);
            bindText(error, 6, o.parts[i].second);
            bindText(error, 7, o.messages[i]);
            sqlite3_bind_int64(error, 8, static_cast<sqlite3_int64>(i + 1));
            if (!step(error))
                return false;
        }
        if (o.situation == Situation::Refused || o.values.empty())
            return true;
        std::size_t at = 0;
        for (std::size_t t = 0; t < tables.size(); ++t) {
            const store::TableSchema& table = store::schema()[t];
            sqlite3_stmt* s = tables[t];
            // Most answers are blank: all NULL at once, then the others.
            sqlite3_clear_bindings(s);
            bindText(s, 1, o.sha256);
            bindText(s, 2, o.path);
            for (std::size_t f = 0; f < table.def.fields.size(); ++f, ++at)
                if (o.values[at].kind != Value::Null)
                    bind(s, static_cast<int>(f + 3), o.values[at]);
            if (!step(s))
                return false;
        }
        return true;
    }
};

struct SqliteOutput::Shard {
    sqlite3* db = nullptr;
    std::unique_ptr<Writer> writer;
    std::vector<sqlite3_stmt*> clear; // on the shard: empties each table
    std::vector<sqlite3_stmt*> copy;  // on the database: each table's records from the shard
    std::size_t from = 0, to = 0;     // its share of the chunk's archives
    Status result;

    Shard(const Shard&) = delete;
    Shard& operator=(const Shard&) = delete;
    Shard() = default;
    ~Shard()
    {
        for (sqlite3_stmt* s : copy)
            sqlite3_finalize(s);
        for (sqlite3_stmt* s : clear)
            sqlite3_finalize(s);
        writer.reset();
        sqlite3_close(db);
    }
};

SqliteOutput::SqliteOutput(std::string path) : path_(std::move(path)) {}

SqliteOutput::~SqliteOutput() { abandon(); }

Status SqliteOutput::failure(const char* what) const { return failureOn(db_, path_, what); }

Status SqliteOutput::exec(const char* sql, const char* what)
{
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure(what);
    return Status::ok();
}

sqlite3_stmt* SqliteOutput::prepare(const std::string& sql, Status& error)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) {
        error = failure("preparação");
        return nullptr;
    }
    return s;
}

bool SqliteOutput::hasColumn(const char* table, const char* column)
{
    Status ignored;
    sqlite3_stmt* q = prepare(std::string("SELECT 1 FROM pragma_table_info('") + table + "') WHERE name = ?1", ignored);
    if (q == nullptr)
        return false;
    bindText(q, 1, column);
    const bool found = sqlite3_step(q) == SQLITE_ROW;
    sqlite3_finalize(q);
    return found;
}

Status SqliteOutput::createIndexes()
{
    std::string ddl = "CREATE UNIQUE INDEX IF NOT EXISTS arquivos_sha256 ON arquivos(sha256);"
                      "CREATE INDEX IF NOT EXISTS arquivos_numcad ON arquivos(numcad);"
                      "CREATE INDEX IF NOT EXISTS erros_numcad ON erros(numcad);"
                      "CREATE INDEX IF NOT EXISTS erros_sha256 ON erros(sha256);";
    for (const store::TableSchema& t : store::schema())
        ddl += "CREATE UNIQUE INDEX IF NOT EXISTS " + quoteName(std::string(t.name) + "_sha256") + " ON " +
               quoteName(t.name) + "(sha256);CREATE INDEX IF NOT EXISTS " + quoteName(std::string(t.name) + "_numcad") +
               " ON " + quoteName(t.name) + "(\"NUMCAD\");";
    return exec(ddl.c_str(), "criação dos índices");
}

Status SqliteOutput::begin()
{
    // Never take over a file that is something else: SQLite would write its
    // database over any file too short to carry a header. A FIFO or a device
    // is refused before it is opened, and the probe never blocks.
    auto refuse = [&](const std::string& why) {
        return Status::error(Status::Code::InvalidValue, "banco de dados " + path_ + ": " + why);
    };
    const fs::path parent = fs::path(path_).parent_path();
    struct stat st;
    bool fresh = false; // nothing under the name, or an empty file
    if (::stat(path_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return refuse(S_ISDIR(st.st_mode) ? "é uma pasta, não um arquivo" : "não é um arquivo comum");
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return refuse("não foi possível abrir: " +
                          std::string(errno == EACCES ? "permissão negada" : "erro do sistema"));
        char header[16] = {};
        ssize_t got = -1;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            got = ::read(fd, header, sizeof header);
        ::close(fd);
        if (got < 0)
            return refuse("não é um arquivo comum");
        if (got > 0 && (got < 16 || std::memcmp(header, "SQLite format 3", 16) != 0))
            return refuse("o arquivo existe e não é um banco de dados SQLite");
        // Built apart, a database would take the place of a link rather
        // than fill the file it names: a link is filled in place.
        struct stat own;
        fresh = got == 0 && ::lstat(path_.c_str(), &own) == 0 && S_ISREG(own.st_mode);
        replaceEmpty_ = fresh;
    } else {
        struct stat own;
        fresh = errno == ENOENT && ::lstat(path_.c_str(), &own) != 0; // not even a dangling link
        std::error_code ec;
        if (!parent.empty())
            fs::create_directories(parent, ec);
        if (!parent.empty() && !fs::is_directory(parent, ec))
            return refuse("a pasta " + parent.string() + " não pôde ser criada");
    }
    // SQLite's count of its memory is one lock shared by every connection
    // of the process: the shards' threads would wait on it at each
    // allocation. Taken only before SQLite's first use; later it stays on.
    static const int uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)uncounted;
    // What a killed run left beside the output is removed once its process is gone.
    paradox::files::removeLeftovers(parent.empty() ? std::string(".") : parent.string());
    if (fresh) {
        if (Status e = openNew(); !e)
            return e;
        if (building_) {
            startLoader();
            return Status::ok();
        }
    }
    // Names are read as URIs, so that the shards can be attached; a path of
    // the user's that looks like one stays a path.
    const std::string name = path_.rfind("file:", 0) == 0 ? "./" + path_ : path_;
    if (Status e = openDatabase(name); !e)
        return e;
    // WAL: a commit appends to one log instead of rewriting pages in place;
    // NORMAL keeps every committed chunk through a killed process.
    // Pages of a new database (ignored for an existing file): each commit
    // logs again the last, partly filled page of every table, so larger
    // pages make more to write; smaller ones, more calls.
    if (Status e = exec("PRAGMA page_size=16384;", "configuração"); !e)
        return e;
    // No checkpoint on the writing thread: each would wait for the disk
    // there; a thread of its own copies the log while the load goes on.
    if (Status e = exec("PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;PRAGMA cache_size=-65536;"
                        "PRAGMA temp_store=MEMORY;PRAGMA wal_autocheckpoint=0;",
                        "configuração");
        !e)
        return e;
    std::string ddl = "BEGIN IMMEDIATE;";
    for (const std::string& d : tableDefinitions())
        ddl += "CREATE TABLE IF NOT EXISTS " + d.substr(std::strlen("CREATE TABLE ")) + ";";
    if (Status e = exec(ddl.c_str(), "criação das tabelas"); !e) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return e;
    }
    // A database of an earlier version lacks the newer columns.
    for (const auto& [column, type] : {std::pair{"gravado_em", " TEXT"}, std::pair{"vigente", " INTEGER"}})
        if (!hasColumn("arquivos", column)) {
            const std::string alter = std::string("ALTER TABLE arquivos ADD COLUMN ") + column + type;
            if (Status e = exec(alter.c_str(), "atualização das tabelas"); !e) {
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                return e;
            }
        }

    Status error;
    // Only an archive the database already holds has rows to replace.
    if (sqlite3_stmt* q = prepare("SELECT sha256 FROM arquivos", error)) {
        while (sqlite3_step(q) == SQLITE_ROW)
            if (const auto* t = sqlite3_column_text(q, 0))
                known_.insert(reinterpret_cast<const char*>(t));
        sqlite3_finalize(q);
    }
    if (!error) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return error;
    }
    // Into an empty database the indexes are built once, after the load;
    // into one that holds archives they are kept up row by row, since the
    // new rows are few beside the old and each replaced archive is found by
    // its key.
    indexesLater_ = known_.empty();
    if (!indexesLater_)
        if (Status e = createIndexes(); !e) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return e;
        }
    if (Status e = exec("COMMIT", "criação das tabelas"); !e)
        return e;

    for (const std::string& table : tableNames()) {
        deletes_.push_back(prepare("DELETE FROM " + quoteName(table) + " WHERE sha256 = ?1", error));
        if (!error)
            return error;
    }
    direct_ = std::make_unique<Writer>(db_);
    if (!direct_->prepare())
        return failure("preparação");
    startCheckpoints(name);
    startLoader();
    return Status::ok();
}

// One thread at a time uses the connection (the run's writing thread): no
// lock around every call.
Status SqliteOutput::openDatabase(const std::string& name)
{
    if (sqlite3_open_v2(name.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK) {
        Status e = failure("não foi possível abrir");
        sqlite3_close(db_);
        db_ = nullptr;
        return e;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 10000);
    return Status::ok();
}

// A new database, made under a hidden name of its own. Where no such name
// can be made, the database is made in place as an existing one is filled.
Status SqliteOutput::openNew()
{
    if (!paradox::files::PendingFile::create(path_, pending_, false))
        return Status::ok();
    // SQLite opens it again by its hidden name.
    const std::string& name = pending_.name();
    if (name.empty()) {
        pending_.abandon();
        return Status::ok();
    }
    if (Status e = openDatabase(name.front() == '/' ? name : "./" + name); !e) {
        pending_.abandon();
        return e;
    }
    building_ = true;
    indexesLater_ = true;
    // Nobody else opens the file before it is renamed, and a failed run
    // leaves nothing to roll back to: no journal, no lock calls, no waits
    // for the disk until the one flush at the end.
    std::string sql = "PRAGMA page_size=16384;PRAGMA journal_mode=OFF;PRAGMA synchronous=OFF;"
                      "PRAGMA main.locking_mode=EXCLUSIVE;PRAGMA cache_size=-131072;PRAGMA temp_store=MEMORY;"
                      "CREATE TEMP TABLE orv_replaced (sha256 TEXT PRIMARY KEY);";
    for (const std::string& d : tableDefinitions())
        sql += d + ";";
    if (Status e = exec(sql.c_str(), "criação das tabelas"); !e)
        return e;
    direct_ = std::make_unique<Writer>(db_);
    if (!direct_->prepare())
        return failure("preparação");
    if (threads_ > 1)
        if (Status e = openShards(); !e)
            return e;
    return Status::ok();
}

void SqliteOutput::startCheckpoints(const std::string& name)
{
    // Without its own connection the log is copied at the end, as before.
    if (sqlite3_open_v2(name.c_str(), &checkpointDb_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK ||
        !run(checkpointDb_, "PRAGMA synchronous=NORMAL")) {
        sqlite3_close(checkpointDb_);
        checkpointDb_ = nullptr;
        return;
    }
    try {
        checkpointer_ = std::thread([this] {
            std::unique_lock lock(checkpointLock_);
            for (;;) {
                checkpointWake_.wait(lock, [this] { return checkpointDue_ || checkpointStop_; });
                if (checkpointStop_)
                    return;
                checkpointDue_ = false;
                lock.unlock();
                // Passive: never waits for the writing thread, nor it for this.
                sqlite3_wal_checkpoint_v2(checkpointDb_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                lock.lock();
            }
        });
    } catch (const std::system_error&) {
        sqlite3_close(checkpointDb_);
        checkpointDb_ = nullptr;
    }
}

void SqliteOutput::stopCheckpoints()
{
    if (checkpointer_.joinable()) {
        {
            std::lock_guard lock(checkpointLock_);
            checkpointStop_ = true;
        }
        checkpointWake_.notify_one();
        checkpointer_.join();
    }
    sqlite3_close(checkpointDb_);
    checkpointDb_ = nullptr;
}

Status SqliteOutput::openShards()
{
    // A name of this process only: the memory databases are shared by name
    // between the connections of one process, never with another.
    static std::atomic<unsigned long> serial{0};
    const unsigned count = shardCount(threads_) * kShardSets;
    for (unsigned i = 0; i < count; ++i) {
        auto shard = std::make_unique<Shard>();
        const std::string name = "/orv-lote-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        const std::string schema = "shard" + std::to_string(i);
        if (sqlite3_open_v2(name.c_str(), &shard->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            "memdb") != SQLITE_OK)
            return failureOn(shard->db, path_, "preparação");
        sqlite3_extended_result_codes(shard->db, 1);
        // A shard lives for one chunk and is never read after a failure:
        // no journal, nothing kept for a crash, freed pages not overwritten.
        bool ok = run(shard->db, "PRAGMA page_size=65536;PRAGMA journal_mode=OFF;PRAGMA synchronous=OFF;"
                                 "PRAGMA secure_delete=OFF;");
        for (std::size_t t = 0; ok && t < tableDefinitions().size(); ++t)
            ok = run(shard->db, tableDefinitions()[t].c_str());
        if (!ok)
            return failureOn(shard->db, path_, "preparação");
        shard->writer = std::make_unique<Writer>(shard->db);
        ok = shard->writer->prepare();
        for (std::size_t t = 0; ok && t < tableNames().size(); ++t)
            ok = shard->writer->prepareOne("DELETE FROM " + quoteName(tableNames()[t]), shard->clear.emplace_back());
        if (!ok)
            return failureOn(shard->db, path_, "preparação");
        // The database reads the shard only while no thread writes it; its
        // view of the shard never writes a journal file.
        const std::string attach =
            "ATTACH 'file:" + name + "?vfs=memdb' AS " + schema + ";PRAGMA " + schema + ".journal_mode=OFF;";
        if (Status e = exec(attach.c_str(), "preparação"); !e)
            return e;
        shards_.push_back(std::move(shard));
        Shard& s = *shards_.back();
        for (const std::string& table : tableNames()) {
            Status error;
            s.copy.push_back(prepare(
                "INSERT INTO main." + quoteName(table) + " SELECT * FROM " + schema + "." + quoteName(table), error));
            if (!error)
                return error;
        }
    }
    return Status::ok();
}

std::unique_ptr<Prepared> SqliteOutput::prepare(const Outcome& o) const
{
    auto a = std::make_shared<Archive>();
    a->sha256 = o.sha256;
    a->path = o.path;
    a->numcad = o.numcad;
    a->cnpj = o.cnpj;
    a->formType = o.formType;
    a->name = o.name;
    a->reason = o.reason;
    a->situation = o.situation;
    a->errorCount = o.errorCount;
    a->written = entryTimeText(o.latestEntry);
    a->messages = o.messages;
    a->parts.reserve(o.messages.size());
    for (const std::string& m : o.messages)
        a->parts.push_back(messageParts(m));
    if (o.situation != Situation::Refused && o.data) {
        // The texts are copied into one block of the archive's own, and the
        // values pointed at them once it is whole.
        std::vector<std::size_t> at;
        for (const store::TableSchema& t : store::schema())
            for (std::size_t f = 0; f < t.def.fields.size(); ++f) {
                Value v = valueOf(t.def.fields[f].type, o.data->at(t.id, static_cast<int>(f)));
                at.push_back(a->text.size());
                if (v.kind == Value::Text)
                    a->text += v.text;
                a->values.push_back(v);
            }
        const std::string_view block = a->text;
        for (std::size_t i = 0; i < a->values.size(); ++i) {
            Value& v = a->values[i];
            v.text = v.kind == Value::Text ? block.substr(at[i], v.text.size()) : std::string_view();
        }
    }
    auto rows = std::make_unique<Rows>();
    rows->archive = std::move(a);
    return rows;
}

// The shard `i` of the set `set`.
SqliteOutput::Shard& SqliteOutput::shard(std::size_t set, std::size_t i)
{
    return *shards_[set * (shards_.size() / kShardSets) + i];
}

// The job's rows into its set of shards, a share for each, all at once.
Status SqliteOutput::writeShards(const Job& job)
{
    const std::size_t count = job.archives.size();
    const std::size_t used = std::min(shards_.size() / kShardSets, count);
    auto write = [&](Shard& shard) {
        bool ok = run(shard.db, "BEGIN");
        for (sqlite3_stmt* c : shard.clear)
            ok = ok && step(c);
        for (std::size_t j = shard.from; ok && j < shard.to; ++j)
            ok = shard.writer->write(*job.archives[j], !building_);
        ok = ok && run(shard.db, "COMMIT");
        shard.result = ok ? Status::ok() : failureOn(shard.db, path_, "inclusão");
    };
    // In the chunk's order: shard i holds its i-th share.
    for (std::size_t i = 0; i < used; ++i) {
        shard(job.set, i).from = count * i / used;
        shard(job.set, i).to = count * (i + 1) / used;
    }
    std::vector<std::thread> pool;
    pool.reserve(used);
    for (std::size_t i = 1; i < used; ++i) {
        try {
            pool.emplace_back(write, std::ref(shard(job.set, i)));
        } catch (const std::system_error&) {
            write(shard(job.set, i)); // no thread to be had: in this one
        }
    }
    if (used > 0)
        write(shard(job.set, 0));
    for (std::thread& t : pool)
        t.join();
    for (std::size_t i = 0; i < used; ++i)
        if (!shard(job.set, i).result)
            return shard(job.set, i).result;
    return Status::ok();
}

Status SqliteOutput::chunk(const std::vector<Outcome>& outcomes, const std::vector<std::unique_ptr<Prepared>>& prepared)
{
    if (Status e = loadFailure(); !e)
        return e;
    // An archive read again replaces its rows: those of an earlier chunk or
    // run are removed, and of two copies in this chunk the later is written.
    std::vector<std::size_t> order;
    auto job = std::make_unique<Job>();
    std::unordered_map<std::string_view, std::size_t> seen; // sha256 -> place in order
    order.reserve(outcomes.size());
    for (std::size_t k = 0; k < outcomes.size(); ++k) {
        const std::string& sha = outcomes[k].sha256;
        if (const auto it = seen.find(sha); it != seen.end()) {
            order[it->second] = SIZE_MAX;
        } else if (!known_.insert(sha).second) {
            job->replaced.push_back(sha);
        }
        seen[sha] = order.size();
        order.push_back(k);
    }
    std::erase(order, SIZE_MAX);
    job->archives.reserve(order.size());
    for (const std::size_t k : order) {
        std::unique_ptr<Prepared> own;
        job->archives.push_back(preparedFor<Rows>(*this, prepared, k, outcomes[k], own).archive);
    }
    if (building_)
        for (const auto& a : job->archives) {
            auto [at, added] = archiveAt_.try_emplace(a->sha256, archives_.size());
            if (!added)
                archives_[at->second].live = false;
            at->second = archives_.size();
            archives_.push_back({a->sha256, a->path, a->numcad, a->cnpj, a->formType, a->name, a->reason, a->written,
                                 a->situation, a->errorCount, true});
        }
    // The shards are written here, while the loading thread copies the
    // other set into the database.
    if (!shards_.empty()) {
        {
            std::unique_lock lock(loadLock_);
            loadRoom_.wait(lock, [this] { return !setBusy_[nextSet_] || !loadFailure_; });
            if (!loadFailure_)
                return loadFailure_;
        }
        job->set = nextSet_;
        nextSet_ = (nextSet_ + 1) % kShardSets;
        if (Status e = writeShards(*job); !e)
            return e;
        std::lock_guard lock(loadLock_);
        setBusy_[job->set] = true;
    }
    return enqueue(std::move(job));
}

// One chunk into the database, on the loading thread, in the order handed.
Status SqliteOutput::load(const Job& job)
{
    // In a new database each chunk is a transaction: its set of shards can
    // be written again only once it has ended (deferred: an immediate one
    // would lock every attached shard, including the set being written
    // meanwhile); the database is given up whole on a failure, never rolled
    // back (it has no journal). Into an existing one, a transaction holds
    // whole chunks up to `perCommit_` archives: each commit writes again the
    // index pages its rows touched.
    if (!openTransaction_)
        if (Status e = exec(building_ ? "BEGIN" : "BEGIN IMMEDIATE", "início da gravação"); !e)
            return e;
    openTransaction_ = true;
    auto fail = [&](const char* what) {
        Status e = failure(what);
        openTransaction_ = false;
        if (!building_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return e;
    };
    if (building_) {
        if (Status e = removeReplaced(job.replaced); !e)
            return e;
    } else {
        for (const std::string& sha : job.replaced)
            for (sqlite3_stmt* d : deletes_) {
                bindText(d, 1, sha);
                if (!step(d))
                    return fail("remoção");
            }
    }
    // The hook of the kill test: stop hard with a chunk half written.
    std::size_t written = 0;
    auto wrote = [&](std::size_t archives) {
        written += archives;
        if (stopAfter_ > 0 && loaded_ == stopAfter_ && written >= (job.archives.size() + 1) / 2)
            std::_Exit(9);
    };
    if (shards_.empty()) {
        for (const auto& a : job.archives) {
            if (!direct_->write(*a, !building_))
                return fail("inclusão");
            wrote(1);
        }
    } else {
        for (std::size_t i = 0; i < std::min(shards_.size() / kShardSets, job.archives.size()); ++i) {
            for (sqlite3_stmt* c : shard(job.set, i).copy)
                if (!step(c))
                    return fail("inclusão");
            wrote(shard(job.set, i).to - shard(job.set, i).from);
        }
    }
    ++loaded_;
    uncommitted_ += job.archives.size();
    if (!building_ && uncommitted_ < perCommit_)
        return Status::ok();
    if (Status e = commit(); !e)
        return fail("gravação");
    // The disk starts on what is written while the load goes on, so that
    // the flush at the end has little left to wait for.
    if (building_)
        ::sync_file_range(pending_.fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
    if (checkpointer_.joinable()) {
        {
            std::lock_guard lock(checkpointLock_);
            checkpointDue_ = true;
        }
        checkpointWake_.notify_one();
    }
    return Status::ok();
}

Status SqliteOutput::commit()
{
    if (!openTransaction_)
        return Status::ok();
    if (Status e = exec("COMMIT", "gravação"); !e)
        return e;
    openTransaction_ = false;
    uncommitted_ = 0;
    return Status::ok();
}

void SqliteOutput::startLoader()
{
    try {
        loader_ = std::thread([this] {
            std::unique_lock lock(loadLock_);
            for (;;) {
                loadWake_.wait(lock, [this] { return !jobs_.empty() || loadStop_; });
                if (jobs_.empty())
                    return;
                std::unique_ptr<Job> job = std::move(jobs_.front());
                jobs_.pop_front();
                loadBusy_ = true;
                const bool skip = !loadFailure_;
                lock.unlock();
                // After a failure the rest only waits to be dropped.
                Status result = skip ? Status::ok() : load(*job);
                const std::size_t set = job->set;
                job.reset();
                lock.lock();
                loadBusy_ = false;
                setBusy_[set] = false;
                if (!result && loadFailure_)
                    loadFailure_ = std::move(result);
                loadRoom_.notify_all();
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: each chunk is loaded as it is handed.
    }
}

Status SqliteOutput::enqueue(std::unique_ptr<Job> job)
{
    if (!loader_.joinable()) {
        Status r = load(*job);
        setBusy_[job->set] = false;
        if (!r)
            loadFailure_ = r;
        return r;
    }
    std::unique_lock lock(loadLock_);
    // Two chunks wait at most: enough to keep the loading thread busy while
    // the reading goes on, and the memory they hold stays small.
    loadRoom_.wait(lock, [this] { return jobs_.size() < 2 || !loadFailure_; });
    if (!loadFailure_)
        return loadFailure_;
    jobs_.push_back(std::move(job));
    loadWake_.notify_one();
    return Status::ok();
}

Status SqliteOutput::loadFailure()
{
    std::lock_guard lock(loadLock_);
    return loadFailure_;
}

// Waits for what was handed (`drain`) or drops it, and ends the thread.
Status SqliteOutput::stopLoader(bool drain)
{
    if (loader_.joinable()) {
        {
            std::unique_lock lock(loadLock_);
            if (drain)
                loadRoom_.wait(lock, [this] { return (jobs_.empty() && !loadBusy_) || !loadFailure_; });
            jobs_.clear();
            loadStop_ = true;
        }
        loadWake_.notify_one();
        loader_.join();
    }
    return loadFailure_;
}

Status SqliteOutput::finish(const std::vector<Outcome>&)
{
    if (Status e = stopLoader(true); !e)
        return e;
    if (Status e = commit(); !e) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return e;
    }
    stopCheckpoints();
    if (Status e = exec(building_ ? "BEGIN" : "BEGIN IMMEDIATE", "início da gravação"); !e)
        return e;
    if (building_)
        if (Status e = writeArchiveRows(); !e)
            return e;
    std::string sql;
    if (indexesLater_) {
        if (Status e = createIndexes(); !e) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return e;
        }
    }
    // Resubmissions are settled over every run the database holds (a new
    // database has them already).
    if (!building_)
        sql = "UPDATE arquivos SET duplicado = CASE WHEN situacao <> 'recusado' AND coalesce(numcad, '') <> '' AND "
              "(SELECT count(*) FROM arquivos b WHERE b.numcad = arquivos.numcad AND b.situacao <> 'recusado') > 1 "
              "THEN 1 ELSE 0 END;"
              "UPDATE arquivos SET vigente = 0 WHERE vigente IS NOT 0;"
              "UPDATE arquivos SET vigente = 1 WHERE rowid IN (SELECT r FROM (SELECT rowid AS r, row_number() OVER "
              "(PARTITION BY numcad ORDER BY gravado_em DESC, arquivo DESC) AS n FROM arquivos "
              "WHERE situacao <> 'recusado' AND coalesce(numcad, '') <> '') WHERE n = 1);";
    sql += "CREATE VIEW IF NOT EXISTS vigentes_erros AS SELECT * FROM erros "
           "WHERE sha256 IN (SELECT sha256 FROM arquivos WHERE vigente = 1);";
    for (const store::TableSchema& t : store::schema())
        sql += "CREATE VIEW IF NOT EXISTS " + quoteName("vigentes_" + std::string(t.name)) + " AS SELECT * FROM " +
               quoteName(t.name) + " WHERE sha256 IN (SELECT sha256 FROM arquivos WHERE vigente = 1);";
    if (Status e = exec(sql.c_str(), "atualização"); !e) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return e;
    }
    if (Status e = exec("COMMIT", "gravação"); !e) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return e;
    }
    finalizeAll();
    if (building_)
        return putInPlace();
    // The delivered file stands alone: no log beside it, and a reader on a
    // read-only share can open it. Everything is committed by now: while
    // another program reads the database it stays in WAL, which is no fault.
    sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (sqlite3_close(db_) != SQLITE_OK)
        return failure("fechamento");
    db_ = nullptr;
    return Status::ok();
}

// Rows of archives read again in this run: those of the earlier copy go.
// The tables have no index yet, so each is read once for all of them.
Status SqliteOutput::removeReplaced(const std::vector<std::string>& replaced)
{
    if (replaced.empty())
        return Status::ok();
    Status error;
    sqlite3_stmt* add = prepare("INSERT OR IGNORE INTO temp.orv_replaced (sha256) VALUES (?1)", error);
    if (add == nullptr)
        return error;
    bool ok = run(db_, "DELETE FROM temp.orv_replaced");
    for (const std::string& sha : replaced) {
        bindText(add, 1, sha);
        ok = ok && step(add);
    }
    sqlite3_finalize(add);
    for (std::size_t t = 1; ok && t < tableNames().size(); ++t)
        ok = run(db_, ("DELETE FROM main." + quoteName(tableNames()[t]) +
                       " WHERE sha256 IN (SELECT sha256 FROM temp.orv_replaced)")
                          .c_str());
    return ok ? Status::ok() : failure("remoção");
}

// The table `arquivos` of a new database, in the order the archives were
// written, with "duplicado" and "vigente" settled here over all its rows as
// they would be over the database: a readable archive with a NUMCAD is
// duplicado when another one carries it, and vigente when it is the latest
// of them by its entry times (none counts as the earliest), then by path.
Status SqliteOutput::writeArchiveRows()
{
    struct Group {
        std::size_t count = 0;
        std::size_t latest = 0;
    };
    auto settled = [](const ArchiveRow& a) { return a.live && a.situation != Situation::Refused && !a.numcad.empty(); };
    auto later = [](const ArchiveRow& a, const ArchiveRow& b) {
        if (a.written.empty() != b.written.empty())
            return b.written.empty();
        if (a.written != b.written)
            return a.written > b.written;
        return a.path > b.path;
    };
    std::unordered_map<std::string_view, Group> groups;
    for (std::size_t i = 0; i < archives_.size(); ++i) {
        const ArchiveRow& a = archives_[i];
        if (!settled(a))
            continue;
        Group& g = groups[a.numcad];
        if (g.count++ == 0 || later(a, archives_[g.latest]))
            g.latest = i;
    }
    Status error;
    sqlite3_stmt* s = prepare("INSERT INTO arquivos (sha256, arquivo, numcad, cnpj, tipo_form, nome, situacao, "
                              "n_erros, motivo, duplicado, gravado_em, vigente) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
                              error);
    if (s == nullptr)
        return error;
    bool ok = true;
    for (std::size_t i = 0; ok && i < archives_.size(); ++i) {
        const ArchiveRow& a = archives_[i];
        if (!a.live)
            continue;
        const Group* g = settled(a) ? &groups[a.numcad] : nullptr;
        bindArchiveColumns(s, a);
        sqlite3_bind_int(s, 10, g != nullptr && g->count > 1 ? 1 : 0);
        bindOptional(s, 11, a.written);
        sqlite3_bind_int(s, 12, g != nullptr && g->latest == i ? 1 : 0);
        ok = step(s);
    }
    sqlite3_finalize(s);
    return ok ? Status::ok() : failure("inclusão");
}

// The new database, closed, goes to the disk and then under the output's
// name in one step; until then the name shows nothing of it.
Status SqliteOutput::putInPlace()
{
    if (sqlite3_close(db_) != SQLITE_OK)
        return failure("fechamento");
    db_ = nullptr;
    const fs::path target(path_);
    const std::string folder = target.parent_path().empty() ? std::string(".") : target.parent_path().string();
    const std::string name = pending_.name();
    auto failed = [&](const std::string& why) {
        pending_.abandon();
        return Status::error(Status::Code::IoError, "banco de dados " + path_ + ": " + why);
    };
    if (::fsync(pending_.fd()) != 0)
        return failed("gravação: " + paradox::files::systemMessage(errno));
    // Another program may have made a database under that name meanwhile:
    // it is never replaced, nor is anything but the empty file found there.
    if (replaceEmpty_) {
        struct stat st;
        if (::lstat(path_.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size != 0))
            return failed("outro programa gravou um arquivo com este nome durante a leitura");
    }
    const paradox::files::IoResult moved = paradox::files::renameFile(name, path_, !replaceEmpty_);
    if (!moved)
        return failed(moved.result == paradox::files::Result::Exists
                          ? "outro programa gravou um arquivo com este nome durante a leitura"
                          : "gravação: " + paradox::files::systemMessage(moved.error));
    paradox::files::syncDir(folder);
    pending_.abandon(); // closes the descriptor; the hidden name is gone already
    return Status::ok();
}

void SqliteOutput::finalizeAll()
{
    for (sqlite3_stmt* s : deletes_)
        sqlite3_finalize(s);
    deletes_.clear();
    direct_.reset();
    shards_.clear();
}

void SqliteOutput::abandon()
{
    (void)stopLoader(false); // what was handed and not loaded is dropped
    stopCheckpoints();
    if (db_ == nullptr) {
        pending_.abandon();
        return;
    }
    // What was loaded stays: whole chunks of whole archives (a failure in a
    // chunk has rolled its transaction back already). A new database goes
    // whole.
    if (!building_ && (!commit() || openTransaction_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    finalizeAll();
    sqlite3_close(db_);
    db_ = nullptr;
    pending_.abandon();
}

} // namespace orv::receive
