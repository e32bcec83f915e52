// Complete searches on a synthetic library of 50,000 RTF articles, class by
// class, against the nearest query of an SQLite FTS5 index built in the same
// run over the same displayed texts. For each class: the median time of a
// search from the criteria line to the bytes of the result file, the peak
// memory it adds, and our time divided by FTS5's.
//
// Our searches run on the library held in memory (OpenLibraryFromRows); the
// FTS5 index is in memory too (unicode61, remove_diacritics 2, no prefix
// index) and its queries write the same result file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "database/article_database.h"
#include "engine/article_key.h"
#include "engine/headless_search_window.h"
#include "engine/phrase_match.h"
#include "engine/rtf_reader.h"
#include "engine/run_control.h"
#include "engine/search_command.h"
#include "engine/win1252.h"

namespace sorvane {
namespace {

constexpr int kArticleCount = 50000;
constexpr int kSampleSize = 1000;

// ---------------------------------------------------------------------------
// The synthetic library.

// Words of a consumer-law text, most frequent first; the rest of the
// vocabulary is made of syllables. "clause" and "abusive" sit lower, and the
// phrase "clause abusive" is written into 3% of the articles.
const char* const kHeadWords[] = {
    "contrat",   "vendeur",   "garantie",      "consommateur", "délai",       "prix",
    "article",   "paiement",  "vice",          "caché",        "conformité",  "livraison",
    "crédit",    "assurance", "bail",          "location",     "loyer",       "service",
    "offre",     "commande",  "remboursement", "rétractation", "dommage",     "tribunal",
    "juge",      "preuve",    "obligation",    "information",  "résiliation", "professionnel",
    "condition", "conseil",   "énergie",       "réparation",   "échéance",    "litige",
    "médiateur", "facture",   "acheteur",      "prêteur",      "intérêts",    "pénalité"};
constexpr int kClauseRank = 100;
constexpr int kAbusiveRank = 150;
constexpr int kVocabularySize = 8000;

struct Corpus {
  std::unique_ptr<ArticleLibrary> library;
  std::vector<QString> displayed;  // what RtfDisplayedText gives of each contenu
  std::vector<QString> codes, numarts;
  std::vector<QString> sample;  // contenu of the first kSampleSize articles
  qint64 rtf_characters = 0;
};

QStringList Vocabulary(std::mt19937& random) {
  static const char* const kSyllables[] = {"ba",  "con", "tra", "li", "de",  "ga",  "ran", "mo",
                                           "pri", "su",  "ve",  "ne", "ta",  "ro",  "lu",  "mé",
                                           "ci",  "po",  "sa",  "fè", "qui", "dro", "nu",  "ré"};
  QStringList words;
  for (const char* w : kHeadWords) words << QString::fromUtf8(w);
  QSet<QString> seen(words.begin(), words.end());
  seen << "clause"
       << "abusive";
  std::uniform_int_distribution<int> syllable(0, int(std::size(kSyllables)) - 1);
  std::uniform_int_distribution<int> length(2, 4);
  while (words.size() < kVocabularySize) {
    if (words.size() == kClauseRank) words << "clause";
    if (words.size() == kAbusiveRank) words << "abusive";
    QString word;
    for (int n = length(random); n > 0; --n)
      word += QString::fromUtf8(kSyllables[syllable(random)]);
    if (!seen.contains(word)) {
      seen.insert(word);
      words << word;
    }
  }
  return words;
}

// The header a word processor writes: font and colour tables, generator.
const QString kRtfHeader = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl{\\f0\\fswiss\\fcharset0 "
    "Arial;}{\\f1\\froman\\fcharset0 Times New Roman;}}{\\colortbl ;\\red0\\green0\\blue128;}"
    "{\\*\\generator Editeur "
    "5.50.99.2014;}\\viewkind4\\uc1\\pard\\qj\\sa120\\lang1036\\f0\\fs20 ");
const QString kRtfParagraph = QStringLiteral("\\par\n\\pard\\qj\\sa120 ");

// `text` in RTF: accented letters as \'hh escapes.
void AppendRtf(QString& rtf, const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 0x80) {
      rtf += c;
    } else {
      rtf += QStringLiteral("\\'%1").arg(Win1252Byte(c), 2, 16, QChar(u'0'));
    }
  }
}

Corpus BuildCorpus() {
  std::mt19937 random(20261222);
  const QStringList vocabulary = Vocabulary(random);
  std::vector<double> weights;
  for (int w = 0; w < vocabulary.size(); ++w) weights.push_back(1.0 / double(w + 30));
  std::discrete_distribution<int> draw(weights.begin(), weights.end());
  std::uniform_int_distribution<int> category(1, kCategoryCount);
  std::uniform_int_distribution<int> word_count(100, 250);
  std::uniform_int_distribution<int> paragraph(30, 80);
  std::uniform_int_distribution<int> percent(0, 99);

  Corpus corpus;
  LibraryRows rows;
  rows.donnees->reserve(kArticleCount);
  std::vector<QString> lists(vocabulary.size());
  std::vector<int> last_article(vocabulary.size(), -1);
  const int clause = int(vocabulary.indexOf("clause"));
  const int abusive = int(vocabulary.indexOf("abusive"));
  int counts[kCategoryCount] = {};
  for (int a = 0; a < kArticleCount; ++a) {
    const int k = category(random);
    const QString code = CategoryCode(k);
    const QString numart = ArticleNumberText(++counts[k - 1]);
    const QString key = *MakeArticleKey(code, numart);
    const int n = word_count(random);
    const int phrase_at = percent(random) < 3 ? int(random() % n) : -1;
    QString text;
    QString contenu = kRtfHeader;
    int next_break = paragraph(random);
    bool sentence_start = true;
    for (int i = 0; i < n; ++i) {
      std::vector<int> words = {draw(random)};
      if (i == phrase_at) words = {clause, abusive};
      for (size_t j = 0; j < words.size(); ++j) {
        const int w = words[j];
        if (last_article[w] != a) {
          last_article[w] = a;
          lists[w] += key;
        }
        QString word = vocabulary[w];
        if (sentence_start) word[0] = word[0].toUpper();
        text += word;
        const bool bold = percent(random) < 4;
        if (bold) contenu += QStringLiteral("{\\b ");
        AppendRtf(contenu, word);
        if (bold) contenu += u'}';
        if (j + 1 < words.size()) {  // inside the phrase: a plain space
          text += u' ';
          contenu += u' ';
          continue;
        }
        if (--next_break == 0 || i == n - 1) {
          text += u".\n";
          contenu += u'.' + kRtfParagraph;
          next_break = paragraph(random);
          sentence_start = true;
        } else {
          const int p = percent(random);
          const QString separator = p < 6 ? ". " : p < 14 ? ", " : " ";
          text += separator;
          contenu += separator;
          sentence_start = p < 6;
        }
      }
    }
    contenu += u'}';
    // The texts FTS5 indexes are the ones the reader shows.
    if (RtfDisplayedText(QStringView(contenu)) != text) std::abort();
    corpus.rtf_characters += contenu.size();
    corpus.displayed.push_back(text);
    if (a < kSampleSize) corpus.sample.push_back(contenu);
    corpus.codes.push_back(code);
    corpus.numarts.push_back(numart);
    rows.donnees->push_back({code, numart, contenu});
  }
  for (int w = 0; w < vocabulary.size(); ++w) {
    if (!lists[w].isEmpty()) rows.dico->push_back({vocabulary[w].toUpper(), lists[w]});
  }
  QString nbarticles;
  for (const int count : counts) nbarticles += ArticleNumberText(count);
  rows.parametres->push_back(nbarticles);
  corpus.library = OpenLibraryFromRows(rows);
  return corpus;
}

// The search closes the library when it ends; the benchmark keeps it open.
class KeptOpenLibrary : public ArticleLibrary {
 public:
  explicit KeptOpenLibrary(ArticleLibrary& library) : library_(library) {}
  Table& donnees() override { return library_.donnees(); }
  Table& dico() override { return library_.dico(); }
  Table& parametres() override { return library_.parametres(); }
  void Close() override {}

 private:
  ArticleLibrary& library_;
};

// ---------------------------------------------------------------------------
// The FTS5 index over the displayed texts, and its queries.

class Fts5Index {
 public:
  explicit Fts5Index(const Corpus& corpus) {
    sqlite3_open(":memory:", &db_);
    Exec("CREATE VIRTUAL TABLE fts USING fts5(texte, tokenize='unicode61 remove_diacritics 2')");
    Exec("CREATE TABLE articles(id INTEGER PRIMARY KEY, cat TEXT, numart TEXT)");
    Exec("BEGIN");
    sqlite3_stmt* text = Prepare("INSERT INTO fts(rowid, texte) VALUES(?1, ?2)");
    sqlite3_stmt* article = Prepare("INSERT INTO articles(id, cat, numart) VALUES(?1, ?2, ?3)");
    for (size_t i = 0; i < corpus.displayed.size(); ++i) {
      sqlite3_bind_int64(text, 1, qint64(i) + 1);
      BindText(text, 2, corpus.displayed[i]);
      Step(text);
      sqlite3_bind_int64(article, 1, qint64(i) + 1);
      BindText(article, 2, corpus.codes[i]);
      BindText(article, 3, corpus.numarts[i]);
      Step(article);
    }
    sqlite3_finalize(text);
    sqlite3_finalize(article);
    Exec("COMMIT");
    Exec("INSERT INTO fts(fts) VALUES('optimize')");
  }
  ~Fts5Index() { sqlite3_close(db_); }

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
    QFile file(result_path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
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
  sqlite3* db_ = nullptr;
};

// ---------------------------------------------------------------------------
// Memory: the peak resident size a search adds to what the process holds.

long StatusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return 0;
}

// Resets the peak resident size to the current one; returns the latter.
long ResetPeakKiB() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKiB("VmRSS");
}

// ---------------------------------------------------------------------------
// The query classes.

Corpus& TheCorpus() {
  static Corpus corpus = BuildCorpus();
  return corpus;
}
Fts5Index& TheIndex() {
  static Fts5Index index(TheCorpus());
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
};

const std::vector<QueryClass>& Classes() {
  static const std::vector<QueryClass> classes = {
      {"one_common_word", "contrat", kAll, 0, kFtsMatch, "contrat", false, "<=1x"},
      {"three_words", "contrat vendeur garantie", kAll, 0, kFtsMatch, "contrat vendeur garantie",
       false, "<=1x"},
      {"word_beginning_3_letters", "con*", kAll, 0, kFtsMatch, "con*", false, "<=1x"},
      {"exclusion_only", "-garantie", kAll, 0, kFtsNot, "garantie", false, "<=1x <100ms"},
      {"phrase_limit_50", "\"clause abusive\"", kAll, 0, kFtsMatch50, "\"clause abusive\"", false,
       "<=3x <100ms"},
      {"phrase_illimite", "\"clause abusive\"", kAll, 4, kFtsMatch, "\"clause abusive\"", false,
       "<100ms"},
      {"excluded_phrase_only", "-\"clause abusive\"", kAll, 0, kFtsNot50, "\"clause abusive\"",
       false, "<100ms"},
      {"word_all_categories", "garantie", kAll, 0, kFtsMatch, "garantie", false, "<=1x"},
      {"word_three_categories", "garantie", kThree, 0, kFtsMatchThree, "garantie", true, "<=1x"},
      {"exclusion_three_categories", "-garantie", kThree, 0, kFtsNotThree, "garantie", true,
       "<=1x <100ms"},
  };
  return classes;
}

void OurSearch(benchmark::State& state, const QueryClass& query) {
  KeptOpenLibrary library(*TheCorpus().library);
  QTemporaryDir dir;
  const QString path = dir.filePath("select.tmp");
  const long base = ResetPeakKiB();
  int answers = 0;
  for (auto _ : state) {
    HeadlessSearchWindow window;
    window.set_criteria(query.line);
    window.set_pressed_categories(query.categories);
    window.set_answer_limit_index(query.limit_index);
    RunControl run;
    SearchCommand(library, window, run, path).Run();
    if (!window.ended()) state.SkipWithError("the search did not end");
    answers = window.counts().isEmpty() ? 0 : window.counts().last().toInt();
  }
  state.counters["answers"] = answers;
  state.counters["peak_added_KiB"] = double(StatusKiB("VmHWM") - base);
}

void Fts5Search(benchmark::State& state, const QueryClass& query) {
  Fts5Index& index = TheIndex();
  QTemporaryDir dir;
  const QString path = dir.filePath("select.tmp");
  const int limit = AnswerLimitForIndex(query.limit_index);
  const QStringList categories = query.three_categories ? kThreeCodes : QStringList();
  const long base = ResetPeakKiB();
  int answers = 0;
  for (auto _ : state) answers = index.Query(query.sql, query.match, categories, limit, path);
  state.counters["answers"] = answers;
  state.counters["peak_added_KiB"] = double(StatusKiB("VmHWM") - base);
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
  const PhraseMatcher phrase(u"clause abusive");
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
    for (const char* part : {"part/seek_and_text", "part/read_fold_match"}) {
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

}  // namespace
}  // namespace sorvane

int main(int argc, char** argv) {
  using namespace sorvane;
  // Five repetitions of at least 0.2 s, medians only; flags given on the
  // command line come later and win.
  std::vector<char*> arguments = {argv[0], const_cast<char*>("--benchmark_repetitions=5"),
                                  const_cast<char*>("--benchmark_min_time=0.2"),
                                  const_cast<char*>("--benchmark_report_aggregates_only=true")};
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int count = int(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;

  for (const QueryClass& query : Classes()) {
    for (const bool ours : {true, false}) {
      const std::string name = std::string(ours ? "ours/" : "fts5/") + query.name;
      benchmark::RegisterBenchmark(name.c_str(), [&query, ours](benchmark::State& state) {
        ours ? OurSearch(state, query) : Fts5Search(state, query);
      })->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RegisterBenchmark("part/seek_and_text", PartSeekAndText)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("part/read_fold_match", PartReadFoldMatch)
      ->Unit(benchmark::kMillisecond);
  const long before = StatusKiB("VmRSS");
  TheIndex();  // builds the library and the index before any timing
  std::printf(
      "library: %d articles, %.1f million characters of RTF; resident: %ld MiB before "
      "building, %ld MiB with the library and the FTS5 index\n",
      kArticleCount, double(TheCorpus().rtf_characters) / 1e6, before / 1024,
      StatusKiB("VmRSS") / 1024);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
