// The text index of a library against the reading of données record by
// record: on seeded random libraries and lines, the phrase check and the
// walks over every article of the chosen categories give the same answers,
// in the same order, with the same counts, progress and yields, and stop at
// the same yield. The reading path is the oracle.
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "database/article_database.h"
#include "engine/article_key.h"
#include "engine/headless_search_window.h"
#include "engine/phrase_check.h"
#include "engine/result_assembly.h"
#include "engine/search_command.h"
#include "tests/engine/small_library.h"
#include "tests/support/forwarding_library.h"

namespace sorvane {
namespace {

// Pieces of displayed text: letters in both cases with and without accents,
// letters outside Windows-1252 (Greek, Cyrillic, µ whose folding leaves the
// code page, a letter beyond the BMP), punctuation, runs of spaces.
const QStringList kPieces = {
    u"clause"_qs, u"Abusive"_qs, u"élève"_qs,  u"ÉLÈVE"_qs, u"energie"_qs, u"énergie"_qs,
    u"Œuvre"_qs,  u"œuvre"_qs,   u"µ"_qs,      u"ΣΟΦΙΑ"_qs, u"σοφία"_qs,   u"дом"_qs,
    u"ДОМ"_qs,    u"€"_qs,       u"l’état"_qs, u"a"_qs,     u"ab"_qs,      u"  "_qs,
    u" "_qs,      u" "_qs,       u","_qs,      u"."_qs,     u"-"_qs,       u"\U0001D400x"_qs};

// The words of the dictionary, from the pieces of text.
const QStringList kDicoWords = {u"CLAUSE"_qs,  u"ABUSIVE"_qs, u"ÉLÈVE"_qs, u"ENERGIE"_qs,
                                u"ÉNERGIE"_qs, u"ŒUVRE"_qs,   u"ΣΟΦΙΑ"_qs, u"ДОМ"_qs};

class RandomLibrary {
 public:
  explicit RandomLibrary(quint32 seed) : random_(seed) {
    const int count = 40 + Below(120);
    LibraryRows rows;
    for (int i = 0; i < count; ++i) {
      const QString displayed = Displayed();
      displayed_.push_back(displayed);
      const QString reference = Reference(), numart = Numart();
      if (const auto key = MakeArticleKey(reference, numart)) {
        keys_.push_back(*key);
        keyed_texts_.push_back({*key, displayed});
      }
      rows.donnees->push_back({reference, numart, Below(2) ? Rtf(displayed) : Plain(displayed)});
    }
    QString counts;
    for (int k = 0; k < 11; ++k) counts += ArticleNumberText(Below(50));
    rows.parametres->push_back(counts);
    *rows.dico = Dico(seed);
    library_ = OpenLibraryFromRows(rows);
  }

  ArticleLibrary& indexed() { return *library_; }
  int Below(int n) { return int(random_.bounded(n)); }

  // A criteria line of one to four elements: dictionary words as typed
  // (some beginnings), phrases cut from the texts or made of pieces, and
  // the same excluded; most lines hold a phrase.
  QString Line() {
    QStringList elements;
    const int count = 1 + Below(4);
    for (int i = 0; i < count; ++i) {
      const int pick = Below(10);
      const QString sign = Below(5) == 0 ? u"-"_qs : QString();
      if (pick < 4) {
        QString word = kDicoWords[Below(int(kDicoWords.size()))];
        if (Below(2)) word = word.toLower();
        if (Below(6) == 0) word = word.left(3) + u'*';
        elements << sign + word;
      } else {
        QString phrase = Phrases().value(0, u"clause abusive"_qs).trimmed();
        phrase.remove(u'"');
        if (phrase.isEmpty()) phrase = u"ab"_qs;
        elements << sign + u'"' + phrase + u'"';
      }
    }
    return elements.join(u' ');
  }

  // Keys of the articles (most of them), of articles that may not exist, of
  // numbers past six digits (their seek looks for the last six) and of no
  // category, with repeats; long enough for the index to be consulted. Half
  // the time in key order without repeats, as the dictionary steps give
  // them, so that texts are asked for a few records apart.
  PostingList Candidates() {
    std::vector<QString> keys;
    const int count = Below(400);
    for (int i = 0; i < count; ++i) {
      const int pick = Below(20);
      if (pick > 4 && !keys_.empty()) {
        keys.push_back(keys_[Below(int(keys_.size()))]);
      } else if (pick == 0) {
        keys.push_back(u"L\u0000\u0000\u0001"_qs);
      } else {
        const long long number = pick == 1 ? 1000000 + Below(70) : Below(70);
        keys.push_back(*MakeArticleKey(CategoryCode(1 + Below(11)), QString::number(number)));
      }
    }
    if (Below(2)) {
      std::sort(keys.begin(), keys.end());
      keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    }
    PostingList list;
    for (const QString& key : keys) list += key;
    return list;
  }

  // Phrases cut from the texts (so that some match), case changed, and
  // pieces, short phrases, a line break, the empty phrase.
  QStringList Phrases() {
    QStringList phrases;
    const int count = Below(3);
    for (int i = 0; i < count; ++i) {
      const int pick = Below(10);
      if (pick < 6) {
        const QString& text = displayed_[Below(int(displayed_.size()))];
        const int from = Below(int(text.size()) + 1);
        QString cut = text.mid(from, 1 + Below(pick < 3 ? 2 : 9));
        phrases << (Below(2) ? cut.toUpper() : cut);
      } else if (pick < 9) {
        phrases << kPieces[Below(int(kPieces.size()))] + (Below(2) ? kPieces[Below(6)] : QString());
      } else {
        phrases << (Below(2) ? u"a\nb"_qs : QString());
      }
    }
    return phrases;
  }

 private:
  QString Reference() {
    if (Below(12) == 0) return Below(2) ? u"XX"_qs : u"co"_qs;
    return CategoryCode(1 + Below(11));
  }
  // Mostly six digits; sometimes a short or long form that no key's seek
  // finds, or a number past what a key holds.
  QString Numart() {
    switch (Below(12)) {
      case 0:
        return QString::number(Below(70));
      case 1:
        return u"0"_qs + ArticleNumberText(Below(70));
      case 2:
        return u"99999999"_qs;
      default:
        return ArticleNumberText(Below(70));
    }
  }
  QString Displayed() {
    QString text;
    const int pieces = Below(40);
    for (int i = 0; i < pieces; ++i) {
      text += Below(8) == 0 ? u"\n"_qs : kPieces[Below(int(kPieces.size()))];
    }
    return text;
  }
  // The displayed text as RTF: Windows-1252 characters as \'hh, others as
  // \uN, line breaks as \par, with a font table whose name is not shown.
  static QString Rtf(const QString& displayed) {
    QString rtf = u"{\\rtf1\\ansi{\\fonttbl{\\f0 Clause Abusive;}}\\f0 "_qs;
    for (qsizetype i = 0; i < displayed.size(); ++i) {
      const QChar c = displayed[i];
      const int b = Win1252Byte(c);
      if (c == u'\n') {
        rtf += u"\\par "_qs;
      } else if (b >= 0x20 && b < 0x80 && c != u'\\' && c != u'{' && c != u'}') {
        rtf += c;
      } else if (b >= 0) {
        rtf += QStringLiteral("\\'%1").arg(b, 2, 16, QLatin1Char('0'));
      } else {
        rtf += QStringLiteral("\\u%1?").arg(int(short(c.unicode())));
      }
    }
    return rtf + u"}"_qs;
  }
  // Plain text as stored: characters beyond Windows-1252 stand as they are;
  // line breaks in either form.
  QString Plain(const QString& displayed) {
    QString plain = displayed;
    if (Below(2)) plain.replace(u'\n', u"\r\n"_qs);
    return plain;
  }

  // Each word's list: the keys of most of the articles whose text holds
  // it, case aside, sometimes in key order, sometimes not, with now and
  // then a key of no article, a number past six digits, a key of no
  // category or a repeat.
  std::vector<WordRow> Dico(quint32 seed) const {
    QRandomGenerator random(seed * 7919 + 1);
    const auto below = [&](int n) { return int(random.bounded(n)); };
    std::vector<WordRow> rows;
    for (const QString& word : kDicoWords) {
      std::vector<QString> keys;
      for (const auto& [key, text] : keyed_texts_) {
        const bool holds = text.contains(word, Qt::CaseInsensitive);
        if ((holds && below(8) != 0) || below(30) == 0) keys.push_back(key);
        if (below(60) == 0) keys.push_back(u"L\u0000\u0000\u0001"_qs);
        if (below(40) == 0) {
          keys.push_back(
              *MakeArticleKey(CategoryCode(1 + below(11)),
                              QString::number(below(2) ? 1000000 + below(70) : below(70))));
        }
        if (!keys.empty() && below(50) == 0) keys.push_back(keys[size_t(below(int(keys.size())))]);
      }
      if (below(2)) std::sort(keys.begin(), keys.end());
      PostingList list;
      for (const QString& key : keys) list += key;
      rows.push_back({word, list});
    }
    return rows;
  }

  QRandomGenerator random_;
  std::vector<QString> displayed_;
  std::vector<QString> keys_;
  std::vector<std::pair<QString, QString>> keyed_texts_;  // key, displayed text
  std::unique_ptr<ArticleLibrary> library_;
};

// What a run showed, yielded and gave.
struct Outcome {
  std::optional<PostingList> answers;
  QStringList events;
  std::vector<int> progress;
  int yields = 0;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
  *out << (o.answers ? testing::Names(*o.answers).toStdString() : "stopped") << " / "
       << o.events.join(u',').toStdString() << " / " << o.yields << " yields";
}

// Runs `step` with a run that stops at yield `stop_at` (0: never).
template <typename Step>
Outcome Observe(int stop_at, Step step) {
  HeadlessSearchWindow window;
  window.set_pressed_categories(u""_qs);
  RunControl run;
  run.set_running(true);
  Outcome outcome;
  run.set_yield_hook([&] {
    if (++outcome.yields == stop_at) run.set_running(false);
  });
  outcome.answers = step(window, run);
  outcome.events = window.events();
  outcome.progress = window.progress_values();
  return outcome;
}

TEST(IndexedReading, PhraseCheckGivesWhatReadingTheRecordsGives) {
  const int kLimits[] = {0, 1, 3, 50, 10000000};
  for (quint32 seed = 1; seed <= 40; ++seed) {
    RandomLibrary library(seed);
    ArticleTexts* texts = library.indexed().texts();
    ASSERT_NE(texts, nullptr);
    Table& donnees = library.indexed().donnees();
    for (int trial = 0; trial < 30; ++trial) {
      const PostingList answers = library.Candidates();
      const QStringList must = library.Phrases();
      const QStringList must_not = library.Phrases();
      const int limit = kLimits[library.Below(5)];
      const int stop_at = library.Below(4) == 0 ? 1 + library.Below(200) : 0;
      const Outcome read = Observe(stop_at, [&](SearchWindow& window, RunControl& run) {
        return CheckPhrases(answers, must, must_not, limit, donnees, window, run);
      });
      const Outcome indexed = Observe(stop_at, [&](SearchWindow& window, RunControl& run) {
        return CheckPhrases(answers, must, must_not, limit, donnees, *texts, window, run);
      });
      EXPECT_EQ(indexed, read) << "seed " << seed << ", trial " << trial << ", phrases \""
                               << must.join(u'|').toStdString() << "\" and not \""
                               << must_not.join(u'|').toStdString() << "\", limit " << limit;
    }
  }
}

TEST(IndexedReading, EveryArticleOfTheChosenCategoriesAsTheWalksGiveThem) {
  for (quint32 seed = 100; seed < 130; ++seed) {
    RandomLibrary library(seed);
    RecordByRecordLibrary reading(library.indexed());
    for (int trial = 0; trial < 8; ++trial) {
      // All eleven categories walk données in its current order.
      QString letters;
      for (int k = 0; k < 11; ++k) {
        if (trial < 2 || library.Below(3) == 0) letters += QChar(char16_t(u'A' + k));
      }
      const bool indexed_order = trial % 2 == 1;
      const int stop_at = library.Below(4) == 0 ? 1 + library.Below(150) : 0;
      auto collect = [&](ArticleLibrary& from) {
        return Observe(stop_at, [&](SearchWindow& window, RunControl& run) {
          static_cast<HeadlessSearchWindow&>(window).set_pressed_categories(letters);
          from.donnees().SelectIndex(indexed_order ? u"primarykey" : u"");
          return CollectAllArticles(letters, from, window, run);
        });
      };
      const Outcome read = collect(reading);
      EXPECT_EQ(collect(library.indexed()), read)
          << "seed " << seed << ", categories " << letters.toStdString()
          << (indexed_order ? ", primarykey" : ", stored order");
    }
  }
}

// The library without its text index, kept open across searches.
class KeptOpenReading : public RecordByRecordLibrary {
 public:
  using RecordByRecordLibrary::RecordByRecordLibrary;
  void Close() override {}
};

// What a whole search wrote and showed last.
struct Written {
  QByteArray file;
  QString count;
  bool ended = false;
  bool operator==(const Written&) const = default;
};

void PrintTo(const Written& w, std::ostream* out) {
  *out << (w.ended ? "ended" : "open") << ", count " << w.count.toStdString() << ", file \""
       << w.file.toStdString() << '"';
}

// Whole searches, where the phrase check takes the assembled answers one at
// a time and stops at its limit, against the same searches read record by
// record: the same result file and the same final count, for lines of
// words, beginnings, phrases and exclusions of both kinds, with all or some
// categories, plurals on or off, every answer limit and none.
TEST(IndexedReading, WholeSearchesWriteWhatReadingTheRecordsWrites) {
  QTemporaryDir dir;
  const QString path = dir.filePath(u"select.tmp"_qs);
  int with_answers = 0;
  for (quint32 seed = 200; seed < 240; ++seed) {
    RandomLibrary library(seed);
    KeptOpenLibrary indexed(library.indexed());
    KeptOpenReading reading(library.indexed());
    for (int trial = 0; trial < 20; ++trial) {
      const QString line = library.Line();
      QString letters = u"ABCDEFGHIJK"_qs;
      if (library.Below(2)) {
        letters.clear();
        for (int k = 0; k < 11; ++k) {
          if (library.Below(3) == 0) letters += QChar(char16_t(u'A' + k));
        }
        if (letters.isEmpty()) letters = u"C"_qs;
      }
      const int limit_index = library.Below(6) - 1;  // -1: no entry, a limit of 0
      const bool plurals = library.Below(2) == 0;
      // Both libraries share their tables: each search starts from the same
      // order of données (a phrase check leaves it on primarykey).
      const bool primarykey = library.Below(2) == 0;
      const auto search = [&](ArticleLibrary& from) {
        QFile::remove(path);
        from.donnees().SelectIndex(primarykey ? u"primarykey" : u"");
        HeadlessSearchWindow window;
        window.set_criteria(line);
        window.set_pressed_categories(letters);
        window.set_answer_limit_index(limit_index);
        window.set_plurals_ticked(plurals);
        RunControl run;
        SearchCommand(from, window, run, path).Run();
        Written written{{}, window.last_count(), window.ended()};
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) written.file = file.readAll();
        return written;
      };
      const Written read = search(reading);
      EXPECT_EQ(search(indexed), read)
          << "seed " << seed << ", trial " << trial << ", line " << line.toStdString()
          << ", categories " << letters.toStdString() << ", limit index " << limit_index;
      with_answers += read.count != u"0"_qs;
    }
  }
  EXPECT_GT(with_answers, 200);  // the lines found answers, not only nothing
}

// 3,000 articles that all hold the phrase, its two words' lists in opposite
// orders: a limit of 50 examines the first 50 candidates, never the rest of
// the lists, and shows no count of them before its first answer.
TEST(IndexedReading, ALimitMetEarlyExaminesNoFurtherCandidate) {
  LibraryRows rows;
  PostingList forward, backward;
  for (int n = 1; n <= 3000; ++n) {
    rows.donnees->push_back({u"CO"_qs, ArticleNumberText(n), u"une clause abusive"_qs});
    const QString key = *MakeArticleKey(u"CO"_qs, QString::number(n));
    forward += key;
    backward.prepend(key);
  }
  *rows.dico = {{u"ABUSIVE"_qs, backward}, {u"CLAUSE"_qs, forward}};
  rows.parametres->push_back(QString(66, u'0'));
  KeptOpenLibrary library(OpenLibraryFromRows(rows));
  QTemporaryDir dir;
  HeadlessSearchWindow window;
  window.set_criteria(u"\"clause abusive\""_qs);
  RunControl run;
  int yields = 0;
  run.set_yield_hook([&] { ++yields; });
  SearchCommand(library, window, run, dir.filePath(u"select.tmp"_qs)).Run();
  ASSERT_TRUE(window.ended());
  EXPECT_EQ(window.last_count(), u"50"_qs);
  EXPECT_EQ(window.counts().value(0), u"1"_qs);
  EXPECT_LT(yields, 100);  // one a candidate, and a few while the lists are read
}

// A stop at any yield of such a search writes no result file and leaves the
// window open.
TEST(IndexedReading, AStoppedSearchWritesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath(u"select.tmp"_qs);
  RandomLibrary library(7);
  KeptOpenLibrary indexed(library.indexed());
  for (int stop_at = 1; stop_at <= 40; ++stop_at) {
    HeadlessSearchWindow window;
    window.set_criteria(u"clause \"clause\" -energie"_qs);
    window.set_answer_limit_index(4);
    RunControl run;
    int yields = 0;
    run.set_yield_hook([&] {
      if (++yields == stop_at) SearchCommand(indexed, window, run, path).Run();  // the stop request
    });
    SearchCommand(indexed, window, run, path).Run();
    if (yields < stop_at) break;  // the search ended before
    EXPECT_FALSE(window.ended()) << "stopped at yield " << stop_at;
    EXPECT_FALSE(QFile::exists(path)) << "stopped at yield " << stop_at;
  }
}

}  // namespace
}  // namespace sorvane
