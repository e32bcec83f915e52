// Complete searches on the builder's synthetic library of RTF articles
// (50,000 by default; --articles=N for another size), class by class,
// against the nearest query of an SQLite FTS5 index built in the same run
// over the same displayed texts. For each class: the median time of a
// search from the criteria line to the bytes of the result file, the peak
// memory it adds, and our time divided by FTS5's. The query words are taken
// from the library itself. Then the same lines run from the search window
// against the headless runs, and the build of the working store from an
// SQLite library file against the build of the FTS5 index, with the sizes.
//
// Our warm searches run on the library opened once from its working store,
// open across the timed searches; the FTS5 index (unicode61,
// remove_diacritics 2, prefix='2 3') is in memory up to 200,000 articles,
// past that in a file read mapped, and its queries write the same result
// file. Beside them, each class also runs "fresh": the library
// opened from its working store for every search, as a real run opens it,
// against FTS5 opened from a file of its index for every query. The
// phrases also run against a row-verified FTS5 query, FTS5's phrase match
// whose rows are then checked by our phrase rule, which gives exactly our
// answers (FTS5's own phrase match crosses punctuation and line breaks).
//
// --whole-process-files=DIR writes, instead of running the benchmarks, what
// the whole-process comparison (whole_process_vs_fts5.sh) runs on: the
// SQLite library file, the FTS5 index file and the classes (classes.tsv).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/settings_store.h"
#include "base/win1252.h"
#include "bench/bench_options_support.h"
#include "bench/fts5_index.h"
#include "bench/heap_peak.h"
#include "database/article_database.h"
#include "engine/article_key.h"
#include "engine/headless_search_window.h"
#include "engine/run_control.h"
#include "engine/search_command.h"
#include "tests/support/forwarding_library.h"
#include "tests/support/memory_settings_store.h"
#include "text/phrase_match.h"
#include "text/rtf_reader.h"
#include "tools/library_builder/library_builder.h"
#include "tools/library_builder/synthetic_library.h"
#include "window/frm_sorvane.h"

namespace sorvane {
namespace {

int kArticleCount = 50000;  // --articles=N
// Past this many articles the FTS5 index is built in its file and read
// mapped: in memory (with its merge at the end) it would take gigabytes.
constexpr int kLargestFts5InMemory = 200000;
constexpr int kSampleSize = 1000;

// ---------------------------------------------------------------------------
// The builder's synthetic library, and the words the queries take from it.

struct Corpus {
  // Open across the warm searches: the library opened once from its
  // working store, as a run of the program reads it.
  std::unique_ptr<ArticleLibrary> library;
  // The SQLite library file and the folder of its working store, kept for
  // the fresh opens.
  std::unique_ptr<QTemporaryDir> files;
  QString source, cache;
  // The store built from an SQLite library file of the same rows.
  double store_build_s = 0;
  qint64 source_bytes = 0, store_bytes = 0;
  std::vector<QString> codes, numarts;
  std::vector<QString> sample;  // contenu of the first kSampleSize articles
  qint64 rtf_characters = 0;
  // Lower-case words of letters only, from the library itself.
  QString common_word;      // in about 30% of the articles
  QStringList three_words;  // in about 30%, 20% and 10% of them
  QString beginning;        // the three letters that begin the most dico words
  QString phrase;           // the most frequent pair of adjacent words
};

bool PlainWord(const QString& word) {
  if (word.size() < 3) return false;
  for (QChar c : word) {
    if (!c.isLetter()) return false;
  }
  return true;
}

// The articles and rows are dropped once the library file is written, so
// that a library of a million articles fits beside its FTS5 index: only
// the keys, the first articles and the chosen words stay.
Corpus BuildCorpus() {
  Corpus corpus;
  corpus.files = std::make_unique<QTemporaryDir>();
  corpus.source = corpus.files->filePath("talvena.dat");
  corpus.cache = corpus.files->filePath("cache");
  {
    std::vector<SourceArticle> articles = SyntheticArticles(kArticleCount, 20261222);
    LibraryRows rows = BuildLibraryRows(articles);
    std::map<QString, int> pairs;
    for (size_t i = 0; i < articles.size(); ++i) {
      const SourceArticle& article = articles[i];
      corpus.rtf_characters += article.contenu.size();
      corpus.codes.push_back(article.code);
      corpus.numarts.push_back(ArticleNumberText(article.number));
      if (int(i) < kSampleSize) corpus.sample.push_back(article.contenu);
      // The pairs of the first 5,000 articles (all of a smaller library).
      if (i >= 5000) continue;
      for (const QString& line : RtfDisplayedText(QStringView(article.contenu)).split(u'\n')) {
        const QStringList words = line.split(u' ');
        for (qsizetype w = 0; w + 1 < words.size(); ++w) {
          const QString first = words[w].toLower(), second = words[w + 1].toLower();
          if (PlainWord(first) && PlainWord(second) && first != second) {
            ++pairs[first + u' ' + second];
          }
        }
      }
    }
    for (const auto& [pair, count] : pairs) {
      if (corpus.phrase.isEmpty() || count > pairs[corpus.phrase]) corpus.phrase = pair;
    }
    std::vector<SourceArticle>().swap(articles);

    // Words by the share of articles they are in; beginnings by word count.
    std::vector<std::pair<double, QString>> shares;
    std::map<QString, int> beginnings;
    for (const WordRow& row : *rows.dico) {
      const QString word = row.mot.toLower();
      if (!PlainWord(word) || !row.liste) continue;
      shares.push_back({double(row.liste->size() / kKeyLength) / kArticleCount, word});
      ++beginnings[word.left(3)];
    }
    auto closest = [&](double share, const QStringList& taken) {
      QString best;
      double distance = 2;
      for (const auto& [s, word] : shares) {
        if (std::abs(s - share) < distance && !taken.contains(word)) {
          distance = std::abs(s - share);
          best = word;
        }
      }
      return best;
    };
    corpus.common_word = closest(0.30, {});
    for (double share : {0.30, 0.20, 0.10}) {
      corpus.three_words << closest(share, corpus.three_words);
    }
    for (const auto& [beginning, count] : beginnings) {
      if (corpus.beginning.isEmpty() || count > beginnings[corpus.beginning]) {
        corpus.beginning = beginning;
      }
    }
    if (!WriteSqliteLibrary(corpus.source, rows).ok()) std::abort();
  }
  // What the articles held goes back to the system before the store and
  // the index are built.
  malloc_trim(0);

  QElapsedTimer clock;
  clock.start();
  auto opened = OpenArticleDatabase(corpus.source, {corpus.cache});
  corpus.store_build_s = double(clock.nsecsElapsed()) / 1e9;
  if (!opened.ok()) std::abort();
  corpus.library = std::move(opened.value());
  corpus.source_bytes = QFileInfo(corpus.source).size();
  for (const QFileInfo& store : QDir(corpus.cache).entryInfoList(QDir::Files)) {
    corpus.store_bytes += store.size();
  }
  return corpus;
}

// Each article's displayed text, read back from the library file in
// stored order, for the FTS5 index.
void ForEachDisplayedText(const QString& source, const std::function<void(const QString&)>& use) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(source.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
      SQLITE_OK) {
    std::abort();
  }
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db, R"(SELECT "contenu" FROM "données" ORDER BY rowid)", -1, &select,
                         nullptr) != SQLITE_OK) {
    std::abort();
  }
  while (sqlite3_step(select) == SQLITE_ROW) {
    const QString contenu =
        QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(select, 0)),
                           sqlite3_column_bytes16(select, 0) / 2);
    use(RtfDisplayedText(QStringView(contenu)));
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
}

// ---------------------------------------------------------------------------
// The query classes.

Corpus& TheCorpus() {
  static Corpus corpus = BuildCorpus();
  return corpus;
}
Fts5Index& TheIndex() {
  static Fts5Index index(
      [](const std::function<void(const QString&)>& use) {
        ForEachDisplayedText(TheCorpus().source, use);
      },
      TheCorpus().codes, TheCorpus().numarts, TheCorpus().files->filePath("fts5.db"),
      kArticleCount <= kLargestFts5InMemory);
  return index;
}

const QString kAll = QStringLiteral("ABCDEFGHIJK");
const QString kThree = QStringLiteral("ACJ");        // buttons 1, 3 and 10
const QStringList kThreeCodes = {"CO", "JP", "VP"};  // their codes

constexpr char kFtsMatch[] =
    "SELECT a.cat, a.numart FROM fts JOIN articles a ON a.id = fts.rowid WHERE fts MATCH ?1";
constexpr char kFtsMatchThree[] =
    "SELECT a.cat, a.numart FROM fts JOIN articles a ON a.id = fts.rowid "
    "WHERE fts MATCH ?1 AND a.cat IN (?2, ?3, ?4)";
constexpr char kFtsMatch50[] =
    "SELECT a.cat, a.numart FROM fts JOIN articles a ON a.id = fts.rowid "
    "WHERE fts MATCH ?1 LIMIT 50";
// FTS5's phrase match, each row then checked by our phrase rule (?2 the
// phrase without its quotes).
constexpr char kFtsPhraseVerified[] =
    "SELECT a.cat, a.numart FROM fts JOIN articles a ON a.id = fts.rowid "
    "WHERE fts MATCH ?1 AND phrase_rule(fts.texte, ?2)";
constexpr char kFtsPhraseVerified50[] =
    "SELECT a.cat, a.numart FROM fts JOIN articles a ON a.id = fts.rowid "
    "WHERE fts MATCH ?1 AND phrase_rule(fts.texte, ?2) LIMIT 50";
constexpr char kFtsNot[] =
    "SELECT cat, numart FROM articles WHERE id NOT IN (SELECT rowid FROM fts WHERE fts MATCH ?1)";
constexpr char kFtsNotThree[] =
    "SELECT cat, numart FROM articles WHERE cat IN (?2, ?3, ?4) "
    "AND id NOT IN (SELECT rowid FROM fts WHERE fts MATCH ?1)";
constexpr char kFtsNot50[] =
    "SELECT cat, numart FROM articles WHERE id NOT IN (SELECT rowid FROM fts WHERE fts MATCH ?1) "
    "LIMIT 50";

struct QueryClass {
  const char* name;
  QString line;
  QString categories;
  int limit_index;  // of nombre: 0 "50", 4 "illimité"
  // The nearest FTS5 query.
  const char* sql;
  QString match;
  bool three_categories;
  const char* target;
  // The row-verified FTS5 query of a phrase class, bound to `match` and the
  // phrase; nullptr for the other classes.
  const char* verified_sql = nullptr;
};

// Built once the corpus has chosen its words.
const std::vector<QueryClass>& Classes() {
  static const std::vector<QueryClass> classes = [] {
    const Corpus& c = TheCorpus();
    const QString quoted = u'"' + c.phrase + u'"';
    const QString three = c.three_words.join(u' ');
    return std::vector<QueryClass>{
        {"one_common_word", c.common_word, kAll, 0, kFtsMatch, c.common_word, false, "<=0.5x"},
        {"three_words", three, kAll, 0, kFtsMatch, three, false, "<=0.5x"},
        {"word_beginning_3_letters", c.beginning + u'*', kAll, 0, kFtsMatch, c.beginning + u'*',
         false, "<=1x"},
        {"exclusion_only", u'-' + c.common_word, kAll, 0, kFtsNot, c.common_word, false, "<=0.5x"},
        {"phrase_limit_50", quoted, kAll, 0, kFtsMatch50, quoted, false, "<=1x",
         kFtsPhraseVerified50},
        {"phrase_illimite", quoted, kAll, 4, kFtsMatch, quoted, false, "<=1x", kFtsPhraseVerified},
        {"excluded_phrase_only", u'-' + quoted, kAll, 0, kFtsNot50, quoted, false, "<=0.5x"},
        {"word_three_categories", c.common_word, kThree, 0, kFtsMatchThree, c.common_word, true,
         "<=0.5x"},
        {"exclusion_three_categories", u'-' + c.common_word, kThree, 0, kFtsNotThree, c.common_word,
         true, "<=0.5x"},
    };
  }();
  return classes;
}

// One search in a window without widgets, as sorvane-query runs it; the
// answer count it shows last.
int HeadlessSearch(benchmark::State& state, ArticleLibrary& library, const QString& line,
                   const QString& categories, int limit_index, const QString& path) {
  HeadlessSearchWindow window;
  window.set_records_every_change(false);
  window.set_criteria(line);
  window.set_pressed_categories(categories);
  window.set_answer_limit_index(limit_index);
  RunControl run;
  SearchCommand(library, window, run, path).Run();
  if (!window.ended()) state.SkipWithError("the search did not end");
  return window.last_count().toInt();
}

void OurSearch(benchmark::State& state, const QueryClass& query) {
  KeptOpenLibrary library(*TheCorpus().library);
  QTemporaryDir dir;
  const QString path = dir.filePath("select.tmp");
  const long long base = ResetHeapPeak();
  int answers = 0;
  for (auto _ : state) {
    answers = HeadlessSearch(state, library, query.line, query.categories, query.limit_index, path);
  }
  state.counters["answers"] = answers;
  state.counters["peak_added_KiB"] = double(HeapPeak() - base) / 1024;
}

// The library opened from its working store for each search, as a run of
// the program opens it (the store is built already).
void OurFreshSearch(benchmark::State& state, const QueryClass& query) {
  const Corpus& corpus = TheCorpus();
  QTemporaryDir dir;
  const QString path = dir.filePath("select.tmp");
  int answers = 0;
  for (auto _ : state) {
    auto library = OpenArticleDatabase(corpus.source, {corpus.cache});
    if (!library.ok()) state.SkipWithError("the library did not open");
    answers = HeadlessSearch(state, *library.value(), query.line, query.categories,
                             query.limit_index, path);
  }
  state.counters["answers"] = answers;
}

// `fresh`: the index opened from its file for each query; `verified`: the
// row-verified phrase query.
void Fts5Search(benchmark::State& state, const QueryClass& query, bool fresh, bool verified) {
  Fts5Index& index = TheIndex();
  QTemporaryDir dir;
  const QString path = dir.filePath("select.tmp");
  const int limit = AnswerLimitForIndex(query.limit_index);
  QStringList binds = query.three_categories ? kThreeCodes : QStringList();
  if (verified) binds = {TheCorpus().phrase};
  const char* sql = verified ? query.verified_sql : query.sql;
  const long long base = ResetHeapPeak();
  int answers = 0;
  for (auto _ : state) {
    answers = fresh ? index.FreshQuery(sql, query.match, binds, limit, path)
                    : index.Query(sql, query.match, binds, limit, path);
  }
  state.counters["answers"] = answers;
  state.counters["peak_added_KiB"] = double(HeapPeak() - base) / 1024;
}

// The same lines typed into the search window and run by its button, which
// ends the program after a completed run: the end is caught here.
struct WindowEnded {};
class CaughtEnd : public ProgramEnd {
 public:
  [[noreturn]] void End(int) override { throw WindowEnded{}; }
};

struct WindowLine {
  const char* name;
  QString line;
  int limit_index;
};

const std::vector<WindowLine>& WindowLines() {
  static const std::vector<WindowLine> lines = [] {
    const QString quoted = u'"' + TheCorpus().phrase + u'"';
    return std::vector<WindowLine>{
        {"excluded_absent_phrase_illimite", QStringLiteral("-\"zzz yyy\""), 4},
        {"phrase_illimite", quoted, 4},
        {"exclusion_only_illimite", u'-' + TheCorpus().common_word, 4},
    };
  }();
  return lines;
}

void WindowSearch(benchmark::State& state, const WindowLine& query) {
  KeptOpenLibrary library(*TheCorpus().library);
  QTemporaryDir dir;
  MemorySettingsStore settings;  // the run is measured, not the writing of the history
  RunControl run;
  CaughtEnd end;
  FrmSorvane window(library, settings, run, end, dir.filePath("select.tmp"));
  window.show();
  auto* criteria = window.findChild<QComboBox*>("Combo1");
  auto* limit = window.findChild<QComboBox*>("nombre");
  auto* search = window.findChild<QPushButton*>("lancerrecherche");
  for (auto _ : state) {
    // The line is typed and painted before the press, as a user's would be:
    // the run is measured from the click.
    state.PauseTiming();
    criteria->setEditText(query.line);
    limit->setCurrentIndex(query.limit_index);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    try {
      search->click();
      state.SkipWithError("the search did not end");
    } catch (const WindowEnded&) {
    }
  }
}

void HeadlessLine(benchmark::State& state, const WindowLine& query) {
  KeptOpenLibrary library(*TheCorpus().library);
  QTemporaryDir dir;
  const QString path = dir.filePath("select.tmp");
  for (auto _ : state) HeadlessSearch(state, library, query.line, kAll, query.limit_index, path);
}

// The two costs of each article the phrase check reads, apart: its seek and
// the fetch of contenu from the store, then the reading of the RTF, its case
// folding and the search for one phrase. Times are per kSampleSize articles.
void PartSeekAndText(benchmark::State& state) {
  Table& donnees = TheCorpus().library->donnees();
  donnees.SelectIndex(u"primarykey");
  qint64 characters = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSampleSize; ++i) {
      donnees.Seek(SeekComparison::kEqual, TheCorpus().codes[i], TheCorpus().numarts[i]);
      characters += donnees.Text(u"contenu").size();
    }
  }
  benchmark::DoNotOptimize(characters);
}

void PartReadFoldMatch(benchmark::State& state) {
  const PhraseMatcher phrase(TheCorpus().phrase);
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (const QString& contenu : TheCorpus().sample) {
      QString text = RtfDisplayedText(QStringView(contenu));
      FoldCaseInPlace(text);
      found += phrase.FoundIn(text);
    }
  }
  state.counters["found"] = found;
}

// The same article read through the library's text index: the key's
// lookup, the fetch of the stored folded text and the search for the phrase.
void PartIndexedTextMatch(benchmark::State& state) {
  ArticleTexts& texts = *TheCorpus().library->texts();
  const PhraseMatcher phrase(TheCorpus().phrase);
  std::vector<QString> keys;
  for (int i = 0; i < kSampleSize; ++i) {
    keys.push_back(*MakeArticleKey(TheCorpus().codes[i], TheCorpus().numarts[i]));
  }
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (const QString& key : keys) {
      if (const auto ref = texts.Find(key)) found += phrase.FoundIn(texts.Text(*ref));
    }
  }
  state.counters["found"] = found;
}

// The usual console report, then one line per class with both medians and
// their ratio. The machine is shared, so the ratio is taken on CPU time.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      Median& m = medians_[run.run_name.function_name];  // "ours/<class>" or "fts5/<class>"
      m.real_ms = run.GetAdjustedRealTime();
      m.cpu_ms = run.GetAdjustedCPUTime();
      if (auto it = run.counters.find("peak_added_KiB"); it != run.counters.end()) {
        m.peak_kib = it->second.value;
      }
      if (auto it = run.counters.find("answers"); it != run.counters.end()) {
        m.answers = it->second.value;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-27s %9s %9s %9s %9s %7s %8s %8s %7s %7s  %s\n", "median (ms)", "ours cpu",
                "fts5 cpu", "ours real", "fts5 real", "ratio", "ours KiB", "fts5 KiB", "ours n",
                "fts5 n", "target");
    for (const QueryClass& query : Classes()) {
      const auto ours = medians_.find(std::string("ours/") + query.name);
      const auto fts5 = medians_.find(std::string("fts5/") + query.name);
      if (ours == medians_.end() || fts5 == medians_.end()) continue;
      const Median& o = ours->second;
      const Median& f = fts5->second;
      std::printf("%-27s %9.3f %9.3f %9.3f %9.3f %7.2f %8.0f %8.0f %7.0f %7.0f  %s\n", query.name,
                  o.cpu_ms, f.cpu_ms, o.real_ms, f.real_ms, o.cpu_ms / f.cpu_ms, o.peak_kib,
                  f.peak_kib, o.answers, f.answers, query.target);
    }
    const auto ratio_line = [this](const std::string& name, const char* ours_prefix,
                                   const char* theirs_prefix, const char* target) {
      const auto ours = medians_.find(ours_prefix + name);
      const auto theirs = medians_.find(theirs_prefix + name);
      if (ours == medians_.end() || theirs == medians_.end()) return;
      std::printf("%-27s %9.3f %9.3f %9.3f %9.3f %7.2f %7.0f %7.0f  %s\n", name.c_str(),
                  ours->second.cpu_ms, theirs->second.cpu_ms, ours->second.real_ms,
                  theirs->second.real_ms, ours->second.cpu_ms / theirs->second.cpu_ms,
                  ours->second.answers, theirs->second.answers, target);
    };
    std::printf("\n%-27s %9s %9s %9s %9s %7s %7s %7s  %s\n", "phrases vs row-verified FTS5",
                "ours cpu", "fts5 cpu", "ours real", "fts5 real", "ratio", "ours n", "fts5 n",
                "target");
    for (const QueryClass& query : Classes()) {
      if (query.verified_sql) ratio_line(query.name, "ours/", "fts5_verified/", "(same answers)");
    }
    std::printf("\n%-27s %9s %9s %9s %9s %7s %7s %7s  %s\n", "opened for each search", "ours cpu",
                "fts5 cpu", "ours real", "fts5 real", "ratio", "ours n", "fts5 n", "target");
    for (const QueryClass& query : Classes()) {
      ratio_line(query.name, "ours_fresh/", "fts5_fresh/", query.target);
    }
    std::printf("\n%-32s %12s %12s %7s  %s\n", "window vs headless (ms, real)", "window",
                "headless", "ratio", "target");
    for (const WindowLine& line : WindowLines()) {
      const auto window = medians_.find(std::string("window/") + line.name);
      const auto headless = medians_.find(std::string("headless/") + line.name);
      if (window == medians_.end() || headless == medians_.end()) continue;
      std::printf("%-32s %12.3f %12.3f %7.2f  <=1.2x\n", line.name, window->second.real_ms,
                  headless->second.real_ms, window->second.real_ms / headless->second.real_ms);
    }
    const Corpus& corpus = TheCorpus();
    const double fts5_build = TheIndex().build_s;
    std::printf(
        "\nstore build from the SQLite library file: %.2f s; FTS5 index build over the "
        "displayed texts: %.2f s; ratio %.2f (target <=0.3x)\n",
        corpus.store_build_s, fts5_build, corpus.store_build_s / fts5_build);
    std::printf("store %.1f MB for a source of %.1f MB: %.2fx (target <=1x)\n",
                double(corpus.store_bytes) / 1e6, double(corpus.source_bytes) / 1e6,
                double(corpus.store_bytes) / double(corpus.source_bytes));
    for (const char* part :
         {"part/seek_and_text", "part/read_fold_match", "part/indexed_text_match"}) {
      if (const auto it = medians_.find(part); it != medians_.end()) {
        std::printf("%-27s %9.2f us cpu per article\n", part,
                    it->second.cpu_ms * 1000.0 / kSampleSize);
      }
    }
    std::fflush(stdout);
  }

 private:
  struct Median {
    double real_ms = 0, cpu_ms = 0, peak_kib = 0, answers = 0;
  };
  std::map<std::string, Median> medians_;
};

// The files of the whole-process comparison in `folder`: talvena.dat (the
// library), fts5.db (the index) and classes.tsv, one class a line with tabs
// between: the name, our line, its categories, its --limit of
// sorvane-query, FTS5's limit, FTS5's query and the values it is bound to.
// A word absent from the library comes first, for the fixed cost of a run.
int WriteWholeProcessFiles(const QString& folder) {
  const Corpus& corpus = TheCorpus();
  const QDir dir(folder);
  const QString library = dir.filePath("talvena.dat"), index = dir.filePath("fts5.db");
  TheIndex();  // writes its file
  for (const auto& [from, to] :
       {std::pair(corpus.source, library), std::pair(corpus.files->filePath("fts5.db"), index)}) {
    QFile::remove(to);
    if (!QFile::copy(from, to)) {
      std::fprintf(stderr, "%s could not be written\n", qPrintable(to));
      return 1;
    }
  }
  QFile classes(dir.filePath("classes.tsv"));
  if (!classes.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  const QString absent = QStringLiteral("zqxwvk");
  std::vector<QueryClass> lines = {
      {"absent_word", absent, kAll, 0, kFtsMatch, absent, false, "<=1.5x"}};
  lines.insert(lines.end(), Classes().begin(), Classes().end());
  const QStringList limits = {"50", "100", "200", "500", QStringLiteral("illimité")};
  for (const QueryClass& query : lines) {
    QStringList fields = {QString::fromLatin1(query.name),
                          query.line,
                          query.categories,
                          limits[query.limit_index],
                          QString::number(AnswerLimitForIndex(query.limit_index)),
                          QString::fromLatin1(query.sql),
                          query.match};
    if (query.three_categories) fields << kThreeCodes;
    classes.write((fields.join(u'\t') + u'\n').toUtf8());
  }
  return classes.flush() ? 0 : 1;
}

}  // namespace
}  // namespace sorvane

int main(int argc, char** argv) {
  using namespace sorvane;
  // --articles=N chooses the size of the library; the rest goes to the
  // benchmark library.
  kArticleCount = TakeArticlesOption(argc, argv, kArticleCount);
  const char* whole_process_files = TakeValueOption(argc, argv, "--whole-process-files=");
  // The window's benchmarks need an application; its end of the program is
  // thrown through Qt's own event dispatcher, not GLib's.
  qputenv("QT_NO_GLIB", "1");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  QApplication application(qt_argc, qt_argv);
  if (whole_process_files)
    return WriteWholeProcessFiles(QString::fromLocal8Bit(whole_process_files));
  // Five repetitions of at least 0.2 s, medians only; flags given on the
  // command line come later and win.
  std::vector<char*> arguments = {argv[0], const_cast<char*>("--benchmark_repetitions=5"),
                                  const_cast<char*>("--benchmark_min_time=0.2"),
                                  const_cast<char*>("--benchmark_report_aggregates_only=true")};
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int count = int(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;

  const long before = StatusKiB("VmRSS");
  for (const QueryClass& query : Classes()) {  // builds the library
    for (const bool ours : {true, false}) {
      const std::string name = std::string(ours ? "ours/" : "fts5/") + query.name;
      benchmark::RegisterBenchmark(name.c_str(), [&query, ours](benchmark::State& state) {
        ours ? OurSearch(state, query) : Fts5Search(state, query, false, false);
      })->Unit(benchmark::kMillisecond);
    }
    if (query.verified_sql) {
      benchmark::RegisterBenchmark(
          (std::string("fts5_verified/") + query.name).c_str(),
          [&query](benchmark::State& state) { Fts5Search(state, query, false, true); })
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const QueryClass& query : Classes()) {
    benchmark::RegisterBenchmark(
        (std::string("ours_fresh/") + query.name).c_str(),
        [&query](benchmark::State& state) { OurFreshSearch(state, query); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        (std::string("fts5_fresh/") + query.name).c_str(),
        [&query](benchmark::State& state) { Fts5Search(state, query, true, false); })
        ->Unit(benchmark::kMillisecond);
  }
  for (const WindowLine& line : WindowLines()) {
    benchmark::RegisterBenchmark((std::string("window/") + line.name).c_str(),
                                 [&line](benchmark::State& state) { WindowSearch(state, line); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("headless/") + line.name).c_str(),
                                 [&line](benchmark::State& state) { HeadlessLine(state, line); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark("part/seek_and_text", PartSeekAndText)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("part/read_fold_match", PartReadFoldMatch)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("part/indexed_text_match", PartIndexedTextMatch)
      ->Unit(benchmark::kMillisecond);
  TheIndex();  // built before any timing
  const Corpus& corpus = TheCorpus();
  std::printf(
      "library: %d articles, %.1f million characters of RTF; resident: %ld MiB before "
      "building, %ld MiB with the library and the FTS5 index\n",
      kArticleCount, double(corpus.rtf_characters) / 1e6, before / 1024, StatusKiB("VmRSS") / 1024);
  std::printf("words: common \"%s\", three \"%s\", beginning \"%s*\", phrase \"%s\"\n",
              qPrintable(corpus.common_word), qPrintable(corpus.three_words.join(u' ')),
              qPrintable(corpus.beginning), qPrintable(corpus.phrase));
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
