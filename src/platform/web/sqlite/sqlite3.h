// The small part of the SQL database interface the progress store uses, for the browser build,
// where no database library is at hand. kv_file.cpp implements it as one key/value table kept in
// a plain file: the store's own statements are understood, nothing else.
#pragma once

#include <cstdint>

extern "C" {

// Declares C functions and codes under SQLite's own names, so code written for that library
// compiles against this header unchanged. A caller opens a connection, runs plain statements with
// exec or prepares one, binds its values, steps it while SQLITE_ROW comes back and reads the
// columns of each row. Every statement is finalized before its connection is closed. Both structs
// stay incomplete here, so callers hold them only by pointer.
struct sqlite3;
struct sqlite3_stmt;
typedef std::int64_t sqlite3_int64;
typedef void (*sqlite3_destructor_type)(void*);

// The numbers are SQLite's own and have to stay so if they are compared with codes from the real
// library. Several, such as SQLITE_BUSY and SQLITE_LOCKED, are there for callers to name;
// kv_file.cpp does not return them.
#define SQLITE_OK 0
#define SQLITE_ERROR 1
#define SQLITE_PERM 3
#define SQLITE_BUSY 5
#define SQLITE_LOCKED 6
#define SQLITE_NOMEM 7
#define SQLITE_READONLY 8
#define SQLITE_IOERR 10
#define SQLITE_CORRUPT 11
#define SQLITE_FULL 13
#define SQLITE_CONSTRAINT 19
#define SQLITE_CANTOPEN 14
#define SQLITE_MISUSE 21
#define SQLITE_AUTH 23
#define SQLITE_FORMAT 24
#define SQLITE_NOTADB 26
#define SQLITE_ROW 100
#define SQLITE_DONE 101

#define SQLITE_INTEGER 1
#define SQLITE_FLOAT 2
#define SQLITE_TEXT 3
#define SQLITE_BLOB 4
#define SQLITE_NULL 5

// Bits to be combined with |. Without SQLITE_OPEN_READWRITE the connection is read-only, and
// without SQLITE_OPEN_CREATE a missing file is an error.
#define SQLITE_OPEN_READONLY 0x00000001
#define SQLITE_OPEN_READWRITE 0x00000002
#define SQLITE_OPEN_CREATE 0x00000004
#define SQLITE_OPEN_URI 0x00000040
#define SQLITE_OPEN_NOMUTEX 0x00008000
#define SQLITE_OPEN_NOFOLLOW 0x01000000

#define SQLITE_DBCONFIG_ENABLE_TRIGGER 1003
#define SQLITE_DBCONFIG_DEFENSIVE 1010
#define SQLITE_DBCONFIG_ENABLE_VIEW 1015
#define SQLITE_DBCONFIG_TRUSTED_SCHEMA 1017

#define SQLITE_CHECKPOINT_TRUNCATE 3

// In SQLite this special value asks for the bound text to be copied during the call; it is a
// marker and must never be called as a function.
#define SQLITE_TRANSIENT (reinterpret_cast<sqlite3_destructor_type>(-1))

int sqlite3_open_v2(const char* filename, sqlite3** db, int flags, const char* vfs);
int sqlite3_close(sqlite3* db);
int sqlite3_db_config(sqlite3* db, int op, ...);
int sqlite3_busy_timeout(sqlite3* db, int ms);
int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* arg,
                 char** errmsg);
void sqlite3_free(void* p);
const char* sqlite3_errmsg(sqlite3* db);
int sqlite3_extended_errcode(sqlite3* db);
int sqlite3_get_autocommit(sqlite3* db);
int sqlite3_wal_checkpoint_v2(sqlite3* db, const char* schema, int mode, int* log, int* checkpointed);

int sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** stmt, const char** tail);
int sqlite3_step(sqlite3_stmt* stmt);
int sqlite3_reset(sqlite3_stmt* stmt);
int sqlite3_clear_bindings(sqlite3_stmt* stmt);
int sqlite3_finalize(sqlite3_stmt* stmt);
int sqlite3_bind_text(sqlite3_stmt* stmt, int index, const char* text, int bytes, sqlite3_destructor_type);
int sqlite3_bind_int(sqlite3_stmt* stmt, int index, int value);
int sqlite3_column_type(sqlite3_stmt* stmt, int column);
const unsigned char* sqlite3_column_text(sqlite3_stmt* stmt, int column);
int sqlite3_column_int(sqlite3_stmt* stmt, int column);
sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* stmt, int column);

}
