// Reading back what `orv lote` writes: its RFC 4180 CSV files and its
// SQLite database, through the library as an analyst's tool would.
#pragma once

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::test {

using Row = std::vector<std::string>;

// RFC 4180 as the output writes it (CRLF between records, quotes doubled).
inline std::vector<Row> parseCsv(const std::string& text)
{
    std::vector<Row> rows;
    Row row;
    std::string field;
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
        any = true;
    }
    EXPECT_TRUE(!any || (row.empty() && field.empty())) << "last record without CRLF";
    return rows;
}

// The database read back through the library, read only.
struct SqliteReader {
    sqlite3* db = nullptr;
    explicit SqliteReader(const std::string& path)
    {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    }
    ~SqliteReader() { sqlite3_close(db); }
    SqliteReader(const SqliteReader&) = delete;
    SqliteReader& operator=(const SqliteReader&) = delete;
    // The first column of every row, as text ("NULL" for a null).
    std::vector<std::string> column(const std::string& sql) const
    {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql << sqlite3_errmsg(db);
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(s, 0);
            out.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
        sqlite3_finalize(s);
        return out;
    }
    std::string one(const std::string& sql) const
    {
        const auto c = column(sql);
        return c.empty() ? "<nada>" : c.front();
    }
};

} // namespace orv::test
