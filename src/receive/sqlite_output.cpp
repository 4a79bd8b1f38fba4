#include "receive/sqlite_output.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace orv::receive {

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

void bindText(sqlite3_stmt* s, int i, std::string_view text)
{
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Blank stays NULL; a number field's text is bound as an integer when it is
// whole, else as a real.
void bindValue(sqlite3_stmt* s, int i, paradox::FieldType type, std::string_view v)
{
    if (v.empty()) {
        sqlite3_bind_null(s, i);
        return;
    }
    if (type != paradox::FieldType::Number) {
        bindText(s, i, v);
        return;
    }
    const char* end = v.data() + v.size();
    long long whole = 0;
    if (const auto r = std::from_chars(v.data(), end, whole); r.ec == std::errc() && r.ptr == end) {
        sqlite3_bind_int64(s, i, whole);
        return;
    }
    double d = 0;
    if (const auto r = std::from_chars(v.data(), end, d); r.ec == std::errc() && r.ptr == end)
        sqlite3_bind_double(s, i, d);
    else
        bindText(s, i, v);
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

std::string SqliteOutput::failure(const std::string& what)
{
    return "banco de dados " + path_ + ": " + what + ": " + (db_ ? sqlite3_errmsg(db_) : "erro desconhecido");
}

std::string SqliteOutput::exec(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string e = "banco de dados " + path_ + ": " + (message ? message : "erro desconhecido");
        sqlite3_free(message);
        return e;
    }
    return {};
}

sqlite3_stmt* SqliteOutput::prepare(const std::string& sql, std::string& error)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) {
        error = failure("preparação");
        return nullptr;
    }
    return s;
}

std::string SqliteOutput::begin()
{
    // Never take over a file that is something else: SQLite would write its
    // database over any file too short to carry a header.
    if (std::FILE* f = std::fopen(path_.c_str(), "rb")) {
        char header[16] = {};
        const std::size_t got = std::fread(header, 1, sizeof header, f);
        std::fclose(f);
        if (got > 0 && (got < sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0))
            return "banco de dados " + path_ + ": o arquivo existe e não é um banco de dados SQLite";
    }
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::string e = failure("não foi possível abrir");
        sqlite3_close(db_);
        db_ = nullptr;
        return e;
    }
    sqlite3_busy_timeout(db_, 10000);
    std::string ddl = "BEGIN;"
                      "CREATE TABLE IF NOT EXISTS arquivos (sha256 TEXT PRIMARY KEY, arquivo TEXT, numcad TEXT, "
                      "cnpj TEXT, tipo_form TEXT, nome TEXT, situacao TEXT, n_erros INTEGER, motivo TEXT, "
                      "duplicado INTEGER);"
                      "CREATE INDEX IF NOT EXISTS arquivos_numcad ON arquivos(numcad);"
                      "CREATE TABLE IF NOT EXISTS erros (sha256 TEXT, arquivo TEXT, numcad TEXT, tipo_form TEXT, "
                      "bloco TEXT, codigo TEXT, mensagem TEXT, ordem INTEGER);"
                      "CREATE INDEX IF NOT EXISTS erros_numcad ON erros(numcad);"
                      "CREATE INDEX IF NOT EXISTS erros_sha256 ON erros(sha256);";
    for (const store::TableSchema& t : store::schema()) {
        ddl += "CREATE TABLE IF NOT EXISTS " + quoteName(t.name) + " (sha256 TEXT PRIMARY KEY, arquivo TEXT";
        for (const auto& f : t.def.fields)
            ddl += ", " + quoteName(f.name) + (f.type == paradox::FieldType::Number ? " REAL" : " TEXT");
        ddl += ");CREATE INDEX IF NOT EXISTS " + quoteName(std::string(t.name) + "_numcad") + " ON " +
               quoteName(t.name) + "(\"NUMCAD\");";
    }
    ddl += "COMMIT;";
    if (auto e = exec(ddl.c_str()); !e.empty())
        return e;

    std::string error;
    // Only an archive the database already holds has rows to replace.
    if (sqlite3_stmt* q = prepare("SELECT sha256 FROM arquivos", error)) {
        while (sqlite3_step(q) == SQLITE_ROW)
            if (const auto* t = sqlite3_column_text(q, 0))
                known_.insert(reinterpret_cast<const char*>(t));
        sqlite3_finalize(q);
    }
    if (!error.empty())
        return error;
    for (const std::string& table : tableNames()) {
        deletes_.push_back(prepare("DELETE FROM " + quoteName(table) + " WHERE sha256 = ?1", error));
        if (!error.empty())
            return error;
    }
    insertArchive_ = prepare("INSERT INTO arquivos (sha256, arquivo, numcad, cnpj, tipo_form, nome, situacao, "
                             "n_erros, motivo, duplicado) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0)",
                             error);
    if (!error.empty())
        return error;
    insertError_ = prepare("INSERT INTO erros (sha256, arquivo, numcad, tipo_form, bloco, codigo, mensagem, ordem) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                           error);
    if (!error.empty())
        return error;
    markDuplicate_ = prepare("UPDATE arquivos SET duplicado = ?2 WHERE sha256 = ?1", error);
    if (!error.empty())
        return error;
    for (const store::TableSchema& t : store::schema()) {
        std::string sql = "INSERT INTO " + quoteName(t.name) + " VALUES (?, ?";
        for (std::size_t i = 0; i < t.def.fields.size(); ++i)
            sql += ", ?";
        sql += ")";
        insertTable_.push_back(prepare(sql, error));
        if (!error.empty())
            return error;
    }
    return {};
}

std::string SqliteOutput::chunk(const std::vector<Outcome>& outcomes)
{
    if (auto e = exec("BEGIN IMMEDIATE"); !e.empty())
        return e;
    auto step = [&](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE;
    };
    std::size_t written = 0;
    for (const Outcome& o : outcomes) {
        if (!known_.insert(o.sha256).second)
            for (sqlite3_stmt* d : deletes_) {
                bindText(d, 1, o.sha256);
                if (!step(d))
                    return failure("remoção");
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
        if (!step(insertArchive_))
            return failure("inclusão");
        for (std::size_t i = 0; i < o.messages.size(); ++i) {
            const auto [block, code] = messageParts(o.messages[i]);
            bindText(insertError_, 1, o.sha256);
            bindText(insertError_, 2, o.path);
            bindText(insertError_, 3, o.numcad);
            bindText(insertError_, 4, o.formType);
            bindText(insertError_, 5, block);
            bindText(insertError_, 6, code);
            bindText(insertError_, 7, o.messages[i]);
            sqlite3_bind_int64(insertError_, 8, static_cast<sqlite3_int64>(i + 1));
            if (!step(insertError_))
                return failure("inclusão");
        }
        if (!refused) {
            for (std::size_t t = 0; t < insertTable_.size(); ++t) {
                const store::TableSchema& table = store::schema()[t];
                sqlite3_stmt* s = insertTable_[t];
                bindText(s, 1, o.sha256);
                bindText(s, 2, o.path);
                for (std::size_t f = 0; f < table.def.fields.size(); ++f)
                    bindValue(s, static_cast<int>(f + 3), table.def.fields[f].type,
                              o.data->at(table.id, static_cast<int>(f)));
                if (!step(s))
                    return failure("inclusão");
            }
        }
        // The hook of the kill test: stop hard with a chunk half written.
        if (stopAfter_ > 0 && committed_ == stopAfter_ && ++written == (outcomes.size() + 1) / 2)
            std::_Exit(9);
    }
    if (auto e = exec("COMMIT"); !e.empty())
        return e;
    ++committed_;
    return {};
}

std::string SqliteOutput::finish(const std::vector<Outcome>& summary)
{
    if (auto e = exec("BEGIN IMMEDIATE"); !e.empty())
        return e;
    for (const Outcome& o : summary) {
        bindText(markDuplicate_, 1, o.sha256);
        sqlite3_bind_int(markDuplicate_, 2, o.duplicate ? 1 : 0);
        const int rc = sqlite3_step(markDuplicate_);
        sqlite3_reset(markDuplicate_);
        if (rc != SQLITE_DONE)
            return failure("atualização");
    }
    if (auto e = exec("COMMIT"); !e.empty())
        return e;
    finalizeAll();
    if (sqlite3_close(db_) != SQLITE_OK)
        return failure("fechamento");
    db_ = nullptr;
    return {};
}

void SqliteOutput::finalizeAll()
{
    for (sqlite3_stmt* s : deletes_)
        sqlite3_finalize(s);
    for (sqlite3_stmt* s : insertTable_)
        sqlite3_finalize(s);
    deletes_.clear();
    insertTable_.clear();
    for (sqlite3_stmt** s : {&insertArchive_, &insertError_, &markDuplicate_}) {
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
