/* fts5_query: one query of an FTS5 index file, as a whole process, for the
 * whole-process comparison with sorvane-query (bench/whole_process_vs_fts5.sh).
 *   fts5_query INDEX OUTPUT LIMIT SQL [VALUE ...]
 * Opens INDEX (a file of bench/fts5_index.h's index) read-only, runs SQL
 * with ?1, ?2, ... bound to the VALUEs (UTF-8 text), counts the rows and
 * writes OUTPUT as the comparison's FTS5 queries do: "x", an empty line,
 * then "<cat><numart>" for each of the first LIMIT rows, CR LF after each
 * line. OUTPUT is replaced as the result file is: a fresh file beside it,
 * synced, then renamed over it. Prints the number of rows. Plain C over
 * SQLite alone, so that the process pays for nothing but the query. */
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void Fail(const char* what, const char* why) {
  fprintf(stderr, "fts5_query: %s: %s\n", what, why);
  exit(1);
}

/* The bytes of the result, grown as rows come. */
struct Bytes {
  char* data;
  size_t size, capacity;
};

static void Append(struct Bytes* bytes, const char* text, size_t size) {
  if (bytes->size + size > bytes->capacity) {
    bytes->capacity = 2 * (bytes->size + size) + 4096;
    bytes->data = realloc(bytes->data, bytes->capacity);
    if (!bytes->data) Fail("memory", "exhausted");
  }
  memcpy(bytes->data + bytes->size, text, size);
  bytes->size += size;
}

/* Writes `bytes` to a fresh file beside `path`, syncs it and renames it over
 * `path`. */
static void Replace(const char* path, const struct Bytes* bytes) {
  char temporary[4096];
  if (snprintf(temporary, sizeof temporary, "%s.%ld.part", path, (long)getpid()) >=
      (int)sizeof temporary) {
    Fail(path, "name too long");
  }
  const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) Fail(temporary, "cannot be created");
  size_t written = 0;
  while (written < bytes->size) {
    const ssize_t n = write(fd, bytes->data + written, bytes->size - written);
    if (n <= 0) Fail(temporary, "cannot be written");
    written += (size_t)n;
  }
  if (fsync(fd) != 0 || close(fd) != 0 || rename(temporary, path) != 0) {
    unlink(temporary);
    Fail(path, "cannot be put in place");
  }
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: fts5_query INDEX OUTPUT LIMIT SQL [VALUE ...]\n");
    return 2;
  }
  const long limit = strtol(argv[3], NULL, 10);
  sqlite3* db = NULL;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, NULL) != SQLITE_OK) {
    Fail(argv[1], sqlite3_errmsg(db));
  }
  sqlite3_stmt* stmt = NULL;
  if (sqlite3_prepare_v2(db, argv[4], -1, &stmt, NULL) != SQLITE_OK) {
    Fail("query", sqlite3_errmsg(db));
  }
  for (int i = 5; i < argc; ++i) sqlite3_bind_text(stmt, i - 4, argv[i], -1, SQLITE_STATIC);

  struct Bytes bytes = {NULL, 0, 0};
  Append(&bytes, "x\r\n\r\n", 5);
  long rows = 0;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (rows++ < limit) {
      Append(&bytes, (const char*)sqlite3_column_text(stmt, 0),
             (size_t)sqlite3_column_bytes(stmt, 0));
      Append(&bytes, (const char*)sqlite3_column_text(stmt, 1),
             (size_t)sqlite3_column_bytes(stmt, 1));
      Append(&bytes, "\r\n", 2);
    }
  }
  if (rc != SQLITE_DONE) Fail("query", sqlite3_errmsg(db));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  Replace(argv[2], &bytes);
  free(bytes.data);
  printf("%ld\n", rows);
  return 0;
}
