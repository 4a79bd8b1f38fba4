#include "receive/sqlite_output.h"

#include "receive/entry_times.h"

#include <sqlite3.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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

struct SqliteRows : Prepared {
    std::string written;                                       // the newest entry time, as text
    std::vector<std::pair<std::string, std::string>> messages; // block and code of each message
    std::vector<Value> values;                                 // every table's fields, in schema order
};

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

SqliteOutput::SqliteOutput(std::string path) : path_(std::move(path)) {}

SqliteOutput::~SqliteOutput() { abandon(); }

Status SqliteOutput::failure(const char* what) const
{
    const int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
    return Status::error(Status::Code::IoError, "banco de dados " + path_ + ": " + what + ": " + problem(code));
}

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
    struct stat st;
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
    } else {
        const fs::path parent = fs::path(path_).parent_path();
        std::error_code ec;
        if (!parent.empty())
            fs::create_directories(parent, ec);
        if (!parent.empty() && !fs::is_directory(parent, ec))
            return refuse("a pasta " + parent.string() + " não pôde ser criada");
    }
    // One thread at a time uses the connection (the run's writing thread):
    // no lock around every call.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        Status e = failure("não foi possível abrir");
        sqlite3_close(db_);
        db_ = nullptr;
        return e;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 10000);
    // WAL: a commit appends to one log instead of rewriting pages in place;
    // NORMAL keeps every committed chunk through a killed process.
    // Large pages for a new database: the load writes each page to the log
    // and then to the file, one call each (ignored for an existing file).
    if (Status e = exec("PRAGMA page_size=65536;", "configuração"); !e)
        return e;
    // No checkpoint while loading: each would wait for the disk on the
    // writing thread; the log goes into the database once, at the end.
    if (Status e = exec("PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;PRAGMA cache_size=-65536;"
                        "PRAGMA temp_store=MEMORY;PRAGMA wal_autocheckpoint=0;",
                        "configuração");
        !e)
        return e;
    std::string ddl = "BEGIN IMMEDIATE;"
                      "CREATE TABLE IF NOT EXISTS arquivos (sha256 TEXT NOT NULL, arquivo TEXT, numcad TEXT, "
                      "cnpj TEXT, tipo_form TEXT, nome TEXT, situacao TEXT, n_erros INTEGER, motivo TEXT, "
                      "duplicado INTEGER, gravado_em TEXT, vigente INTEGER);"
                      "CREATE TABLE IF NOT EXISTS erros (sha256 TEXT, arquivo TEXT, numcad TEXT, tipo_form TEXT, "
                      "bloco TEXT, codigo TEXT, mensagem TEXT, ordem INTEGER);";
    for (const store::TableSchema& t : store::schema()) {
        ddl += "CREATE TABLE IF NOT EXISTS " + quoteName(t.name) + " (sha256 TEXT NOT NULL, arquivo TEXT";
        for (const auto& f : t.def.fields)
            ddl += ", " + quoteName(f.name) + (f.type == paradox::FieldType::Number ? " REAL" : " TEXT");
        ddl += ");";
    }
    if (Status e = exec(ddl.c_str(), "criação das tabelas"); !e) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return e;
    }
    // A database of an earlier version lacks the newer columns.
    for (const char* column : {"gravado_em", "vigente"})
        if (!hasColumn("arquivos", column)) {
            const std::string alter = std::string("ALTER TABLE arquivos ADD COLUMN ") + column +
                                      (std::strcmp(column, "vigente") == 0 ? " INTEGER" : " TEXT");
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
    insertArchive_ = prepare("INSERT INTO arquivos (sha256, arquivo, numcad, cnpj, tipo_form, nome, situacao, "
                             "n_erros, motivo, duplicado, gravado_em, vigente) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, ?10, 0)",
                             error);
    if (!error)
        return error;
    insertError_ = prepare("INSERT INTO erros (sha256, arquivo, numcad, tipo_form, bloco, codigo, mensagem, ordem) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                           error);
    if (!error)
        return error;
    for (const store::TableSchema& t : store::schema()) {
        std::string sql = "INSERT INTO " + quoteName(t.name) + " (sha256, arquivo";
        for (const auto& f : t.def.fields)
            sql += ", " + quoteName(f.name);
        sql += ") VALUES (?, ?";
        for (std::size_t i = 0; i < t.def.fields.size(); ++i)
            sql += ", ?";
        sql += ")";
        insertTable_.push_back(prepare(sql, error));
        if (!error)
            return error;
    }
    return Status::ok();
}

std::unique_ptr<Prepared> SqliteOutput::prepare(const Outcome& o) const
{
    auto rows = std::make_unique<SqliteRows>();
    rows->written = entryTimeText(o.latestEntry);
    rows->messages.reserve(o.messages.size());
    for (const std::string& m : o.messages)
        rows->messages.push_back(messageParts(m));
    if (o.situation == Situation::Refused || !o.data)
        return rows;
    for (const store::TableSchema& t : store::schema())
        for (std::size_t f = 0; f < t.def.fields.size(); ++f)
            rows->values.push_back(valueOf(t.def.fields[f].type, o.data->at(t.id, static_cast<int>(f))));
    return rows;
}

Status SqliteOutput::chunk(const std::vector<Outcome>& outcomes, const std::vector<std::unique_ptr<Prepared>>& prepared)
{
    if (Status e = exec("BEGIN IMMEDIATE", "início da gravação"); !e)
        return e;
    auto step = [&](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    auto fail = [&](const char* what) {
        Status e = failure(what);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return e;
    };
    std::size_t written = 0;
    for (std::size_t k = 0; k < outcomes.size(); ++k) {
        const Outcome& o = outcomes[k];
        std::unique_ptr<Prepared> own;
        const auto* rows = dynamic_cast<const SqliteRows*>(prepared.size() > k ? prepared[k].get() : nullptr);
        if (rows == nullptr) {
            own = prepare(o);
            rows = static_cast<const SqliteRows*>(own.get());
        }
        if (!known_.insert(o.sha256).second)
            for (sqlite3_stmt* d : deletes_) {
                bindText(d, 1, o.sha256);
                if (!step(d))
                    return fail("remoção");
            }
        const bool refused = o.situation == Situation::Refused;
        bindText(insertArchive_, 1, o.sha256);
        bindText(insertArchive_, 2, o.path);
        bindText(insertArchive_, 3, o.numcad);
        bindText(insertArchive_, 4, o.cnpj);
        bindText(insertArchive_, 5, o.formType);
        bindText(insertArchive_, 6, o.name);
        bindText(insertArchive_, 7, situationText(o.situation));
        if (refused)
            sqlite3_bind_null(insertArchive_, 8);
        else
            sqlite3_bind_int64(insertArchive_, 8, static_cast<sqlite3_int64>(o.errorCount));
        bindText(insertArchive_, 9, o.reason);
        bindOptional(insertArchive_, 10, rows->written);
        if (!step(insertArchive_))
            return fail("inclusão");
        for (std::size_t i = 0; i < o.messages.size() && i < rows->messages.size(); ++i) {
            bindText(insertError_, 1, o.sha256);
            bindText(insertError_, 2, o.path);
            bindText(insertError_, 3, o.numcad);
            bindText(insertError_, 4, o.formType);
            bindText(insertError_, 5, rows->messages[i].first);
            bindText(insertError_, 6, rows->messages[i].second);
            bindText(insertError_, 7, o.messages[i]);
            sqlite3_bind_int64(insertError_, 8, static_cast<sqlite3_int64>(i + 1));
            if (!step(insertError_))
                return fail("inclusão");
        }
        if (!refused && !rows->values.empty()) {
            std::size_t at = 0;
            for (std::size_t t = 0; t < insertTable_.size(); ++t) {
                const store::TableSchema& table = store::schema()[t];
                sqlite3_stmt* s = insertTable_[t];
                // Most answers are blank: all NULL at once, then the others.
                sqlite3_clear_bindings(s);
                bindText(s, 1, o.sha256);
                bindText(s, 2, o.path);
                for (std::size_t f = 0; f < table.def.fields.size(); ++f, ++at)
                    if (rows->values[at].kind != Value::Null)
                        bind(s, static_cast<int>(f + 3), rows->values[at]);
                if (!step(s))
                    return fail("inclusão");
            }
        }
        // The hook of the kill test: stop hard with a chunk half written.
        if (stopAfter_ > 0 && committed_ == stopAfter_ && ++written == (outcomes.size() + 1) / 2)
            std::_Exit(9);
    }
    if (Status e = exec("COMMIT", "gravação"); !e) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return e;
    }
    ++committed_;
    return Status::ok();
}

Status SqliteOutput::finish(const std::vector<Outcome>&)
{
    if (Status e = exec("BEGIN IMMEDIATE", "início da gravação"); !e)
        return e;
    std::string sql;
    if (indexesLater_) {
        if (Status e = createIndexes(); !e) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return e;
        }
    }
    // Resubmissions are settled over every run the database holds.
    sql = "UPDATE arquivos SET duplicado = CASE WHEN situacao <> 'recusado' AND coalesce(numcad, '') <> '' AND "
          "(SELECT count(*) FROM arquivos b WHERE b.numcad = arquivos.numcad AND b.situacao <> 'recusado') > 1 "
          "THEN 1 ELSE 0 END;"
          "UPDATE arquivos SET vigente = 0 WHERE vigente IS NOT 0;"
          "UPDATE arquivos SET vigente = 1 WHERE rowid IN (SELECT r FROM (SELECT rowid AS r, row_number() OVER "
          "(PARTITION BY numcad ORDER BY gravado_em DESC, arquivo DESC) AS n FROM arquivos "
          "WHERE situacao <> 'recusado' AND coalesce(numcad, '') <> '') WHERE n = 1);"
          "CREATE VIEW IF NOT EXISTS vigentes_erros AS SELECT * FROM erros "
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
    // The delivered file stands alone: no log beside it, and a reader on a
    // read-only share can open it. Everything is committed by now: while
    // another program reads the database it stays in WAL, which is no fault.
    sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (sqlite3_close(db_) != SQLITE_OK)
        return failure("fechamento");
    db_ = nullptr;
    return Status::ok();
}

void SqliteOutput::finalizeAll()
{
    for (sqlite3_stmt* s : deletes_)
        sqlite3_finalize(s);
    for (sqlite3_stmt* s : insertTable_)
        sqlite3_finalize(s);
    deletes_.clear();
    insertTable_.clear();
    for (sqlite3_stmt** s : {&insertArchive_, &insertError_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

void SqliteOutput::abandon()
{
    if (db_ == nullptr)
        return;
    // What was committed stays: whole chunks of whole archives.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    finalizeAll();
    sqlite3_close(db_);
    db_ = nullptr;
}

} // namespace orv::receive
