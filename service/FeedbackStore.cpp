// The feedback table in SQLite.
#include "FeedbackStore.h"

#include <sqlite3.h>

#include <memory>

namespace pwxp {
namespace {

// These deleters let unique_ptr close the database and finalize the statement on every return
// path.
struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// Column names are the fixed field names above, never text from a request.
std::string CreateTableSql() {
    // With fields a and b this builds "CREATE TABLE IF NOT EXISTS feedback (id INTEGER PRIMARY
    // KEY, received TEXT NOT NULL, remote_addr TEXT NOT NULL, a TEXT NOT NULL, b TEXT NOT NULL)".
    std::string sql = "CREATE TABLE IF NOT EXISTS feedback (id INTEGER PRIMARY KEY, "
                      "received TEXT NOT NULL, remote_addr TEXT NOT NULL";
    for (const char* field : kFeedbackFields)
        sql += std::string(", ") + field + " TEXT NOT NULL";
    return sql + ")";
}

// There are 2 + kFeedbackFields placeholders, in the order StoreFeedback binds them: received,
// remote_addr, then the fields.
std::string InsertSql() {
    std::string sql = "INSERT INTO feedback (received, remote_addr";
    std::string marks = "?, ?";
    for (const char* field : kFeedbackFields) {
        sql += std::string(", ") + field;
        marks += ", ?";
    }
    return sql + ") VALUES (" + marks + ")";
}

} // namespace

// Each call opens its own connection, creates the table if missing and inserts one row. On failure
// it puts SQLite's message in `why` and returns false.
bool StoreFeedback(const std::string& path, const StoredFeedback& feedback, std::string& why) {
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    // Wrapped before the result is checked: SQLite can return a handle even when opening fails,
    // and that handle must still be closed.
    std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    if (opened != SQLITE_OK) {
        why = raw ? sqlite3_errmsg(raw) : "out of memory";
        return false;
    }
    // Several requests may arrive at once; each waits its turn for the write lock.
    sqlite3_busy_timeout(db.get(), 10000);
    char* message = nullptr;
    if (sqlite3_exec(db.get(), CreateTableSql().c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // A message from sqlite3_exec must be released with sqlite3_free.
        why = message ? message : sqlite3_errmsg(db.get());
        sqlite3_free(message);
        return false;
    }

    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db.get(), InsertSql().c_str(), -1, &rawStatement, nullptr) !=
        SQLITE_OK) {
        why = sqlite3_errmsg(db.get());
        return false;
    }
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(rawStatement);
    // SQLite numbers parameters from 1.
    int index = 1;
    const auto bind = [&](const std::string& text) {
        return sqlite3_bind_text(statement.get(), index++, text.data(),
                                 static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    };
    // The && chain stops binding after the first failure. Extra values fail with an index out of
    // range; missing ones stay NULL and the NOT NULL columns make the step fail.
    bool bound = bind(feedback.Received) && bind(feedback.RemoteAddr);
    for (const std::string& value : feedback.Values)
        bound = bound && bind(value);
    if (!bound || sqlite3_step(statement.get()) != SQLITE_DONE) {
        why = sqlite3_errmsg(db.get());
        return false;
    }
    return true;
}

} // namespace pwxp
