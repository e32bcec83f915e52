// Fts5Index: an SQLite FTS5 index over the displayed texts of a library
// (unicode61, remove_diacritics 2, prefix='2 3'), in memory with a copy in
// a file for the queries that open it afresh (or, too large for memory, in
// that file alone), and the queries the search comparison runs on it. Each query writes the same
// result file as a search of ours, through the same checked replacement. phrase_rule(text, phrase)
// is defined on every connection: our phrase rule, for the row-verified
// phrase queries. Any SQLite failure aborts the benchmark.
#pragma once

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "base/file_replacement.h"
#include "text/phrase_match.h"

namespace sorvane {

class Fts5Index {
 public:
  // Indexes the i-th text that `texts` gives (i from 0) as the article
  // codes[i], numarts[i], and keeps a copy of the index in the file `file`
  // for FreshQuery. build_s is the time of the index alone, the making of
  // the texts aside. `in_memory` false: the index is built in `file` itself
  // and the warm queries read it mapped (a library too large for memory).
  using Texts = std::function<void(const std::function<void(const QString&)>&)>;
  Fts5Index(const Texts& texts, const std::vector<QString>& codes,
            const std::vector<QString>& numarts, const QString& file, bool in_memory = true) {
    QElapsedTimer clock;
    clock.start();
    path_ = file;
    sqlite3_open(in_memory ? ":memory:" : path_.toUtf8().constData(), &db_);
    if (!in_memory) {
      Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144");
    }
    Exec(
        "CREATE VIRTUAL TABLE fts USING fts5(texte, tokenize='unicode61 remove_diacritics 2', "
        "prefix='2 3')");
    Exec("CREATE TABLE articles(id INTEGER PRIMARY KEY, cat TEXT, numart TEXT)");
    Exec("BEGIN");
    sqlite3_stmt* text = Prepare("INSERT INTO fts(rowid, texte) VALUES(?1, ?2)");
    sqlite3_stmt* article = Prepare("INSERT INTO articles(id, cat, numart) VALUES(?1, ?2, ?3)");
    qint64 indexing_ns = clock.nsecsElapsed();
    std::size_t i = 0;
    texts([&](const QString& displayed) {
      clock.restart();
      sqlite3_bind_int64(text, 1, qint64(i) + 1);
      BindText(text, 2, displayed);
      Step(text);
      sqlite3_bind_int64(article, 1, qint64(i) + 1);
      BindText(article, 2, codes[i]);
      BindText(article, 3, numarts[i]);
      Step(article);
      ++i;
      indexing_ns += clock.nsecsElapsed();
    });
    clock.restart();
    sqlite3_finalize(text);
    sqlite3_finalize(article);
    Exec("COMMIT");
    Exec("INSERT INTO fts(fts) VALUES('optimize')");
    build_s = double(indexing_ns + clock.nsecsElapsed()) / 1e9;
    AddPhraseRule(db_);
    if (!in_memory) {
      Exec("PRAGMA cache_size=-2000; PRAGMA mmap_size=17179869184");
      return;
    }
    // The same index in a file, for the queries that open it afresh.
    sqlite3_stmt* copy = Prepare("VACUUM INTO ?1");
    BindText(copy, 1, path_);
    if (sqlite3_step(copy) != SQLITE_DONE) std::abort();
    sqlite3_finalize(copy);
  }
  double build_s = 0;
  ~Fts5Index() { sqlite3_close(db_); }

  // Query() on the index opened from its file, closed after.
  int FreshQuery(const char* sql, const QString& match, const QStringList& categories, int limit,
                 const QString& result_path) {
    sqlite3* kept = db_;
    if (sqlite3_open_v2(path_.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
      std::abort();
    }
    AddPhraseRule(db_);
    const int answers = Query(sql, match, categories, limit, result_path);
    sqlite3_close(db_);
    db_ = kept;
    return answers;
  }

  // Runs `sql` with ?1 bound to `match` and ?2.. to `categories`; counts the
  // rows and writes the result file with the first `limit` of them.
  int Query(const char* sql, const QString& match, const QStringList& categories, int limit,
            const QString& result_path) {
    sqlite3_stmt* stmt = Prepare(sql);
    BindText(stmt, 1, match);
    for (int i = 0; i < categories.size(); ++i) BindText(stmt, i + 2, categories[i]);
    QByteArray bytes = "x\r\n\r\n";
    int answers = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      if (answers++ < limit) {
        bytes.append(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        bytes.append(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        bytes.append("\r\n");
      }
    }
    sqlite3_finalize(stmt);
    // Written as ours is, checked and renamed into place, so that both sides
    // pay for a result file the host can trust.
    FileReplacement file(result_path);
    if (!file.Open().ok() || !file.Write(bytes).ok() || !file.Commit().ok()) std::abort();
    return answers;
  }

 private:
  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::fprintf(stderr, "fts5: %s\n", error);
      std::abort();
    }
  }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "fts5: %s\n", sqlite3_errmsg(db_));
      std::abort();
    }
    return stmt;
  }
  static void BindText(sqlite3_stmt* stmt, int index, const QString& text) {
    sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
  }
  static void Step(sqlite3_stmt* stmt) {
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
  }
  // phrase_rule(text, phrase): whether the text holds the phrase by our
  // phrase rule, for the row-verified phrase queries.
  static void AddPhraseRule(sqlite3* db) {
    sqlite3_create_function(
        db, "phrase_rule", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr,
        [](sqlite3_context* context, int, sqlite3_value** values) {
          const auto text = [&](int i) {
            return QStringView(static_cast<const char16_t*>(sqlite3_value_text16(values[i])),
                               sqlite3_value_bytes16(values[i]) / 2);
          };
          sqlite3_result_int(context, ContainsPhrase(text(0), text(1)) ? 1 : 0);
        },
        nullptr, nullptr);
  }
  sqlite3* db_ = nullptr;
  QString path_;
};

}  // namespace sorvane
