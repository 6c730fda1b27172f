// Reading back what the service stored.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvane::test {

using FeedbackRow = std::map<std::string, std::string>;

// Every row of the feedback table, each column's bytes as stored; empty when there is no
// database or no table.
inline std::vector<FeedbackRow> ReadFeedbackRows(const std::filesystem::path& database) {
    std::vector<FeedbackRow> rows;
    if (!std::filesystem::exists(database))
        return rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM feedback ORDER BY id", -1, &statement, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            FeedbackRow row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                row[sqlite3_column_name(statement, i)] =
                    text
                        ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, i)))
                        : std::string();
            }
            rows.push_back(std::move(row));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

} // namespace corvane::test
