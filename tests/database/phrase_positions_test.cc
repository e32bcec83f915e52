// The word positions against reading the texts: on seeded random libraries
// and phrases, the refs the positions give hold every text that holds the
// phrase, and exactly those when they say so, which they do for every
// phrase that the positions answer exactly.
#include "database/phrase_positions.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>
#include <set>

#include "base/run_time_error.h"
#include "database/article_database.h"
#include "database/store_texts.h"
#include "database/text_index_format.h"
#include "database/working_store.h"
#include "engine/article_key.h"
#include "text/phrase_match.h"
#include "text/phrase_runs.h"

namespace sorvane {
namespace {

// Words and pieces of displayed text: accented letters in both cases,
// letters outside Windows-1252, digits, a letter beyond the BMP, a
// combining accent, punctuation, runs of spaces, line breaks.
const QStringList kWords = {u"code"_qs,    u"de"_qs,     u"rétractation"_qs,
                            u"Rétr"_qs,    u"clause"_qs, u"ABUSIVE"_qs,
                            u"e"_qs,       u"é"_qs,      u"a"_qs,
                            u"L"_qs,       u"État"_qs,   u"ÉLÈVE"_qs,
                            u"œuvre"_qs,   u"σοφία"_qs,  u"ΣΟΦΙΑ"_qs,
                            u"дом"_qs,     u"12"_qs,     u"L132"_qs,
                            u"1er"_qs,     u"µ"_qs,      u"x\U0001D400y"_qs,
                            u"e\u0301"_qs, u"ǅ"_qs};
const QStringList kGaps = {u" "_qs, u" "_qs, u" "_qs,  u"  "_qs,  u", "_qs,     u"."_qs,
                           u"-"_qs, u"’"_qs, u"\n"_qs, u" \n"_qs, u"\u00A0"_qs, u"\t"_qs};

class RandomTexts {
 public:
  // Half the seeds glue words together at times, so that a run may end or
  // begin several words; the others keep them apart.
  explicit RandomTexts(quint32 seed) : random_(seed), glue_(seed % 2 == 0) {}
  int Below(int n) { return int(random_.bounded(n)); }

  QString Text() {
    QString text;
    if (Below(4) == 0) text += kGaps[Below(int(kGaps.size()))];
    const int words = Below(30);
    for (int i = 0; i < words; ++i) {
      if (i > 0) text += kGaps[Below(int(kGaps.size()))];
      text += kWords[Below(int(kWords.size()))];
      if (glue_ && Below(5) == 0) text += kWords[Below(int(kWords.size()))];
    }
    if (Below(4) == 0) text += kGaps[Below(int(kGaps.size()))];
    return text;
  }

  // Mostly cut from a text at any place, inside words or not, one to a
  // dozen characters, case changed at times; else made of words and gaps.
  QString Phrase(const std::vector<QString>& texts) {
    if (Below(4) > 0) {
      const QString& text = texts[Below(int(texts.size()))];
      const int length = Below(3) == 0 ? 1 + Below(2) : 1 + Below(12);
      QString cut = text.mid(Below(int(text.size()) + 1), length);
      if (cut.isEmpty()) cut = u"de"_qs;
      return Below(3) == 0 ? cut.toUpper() : cut;
    }
    QString phrase = kWords[Below(int(kWords.size()))];
    for (int n = Below(3); n > 0; --n) {
      phrase += kGaps[Below(int(kGaps.size()))] + kWords[Below(int(kWords.size()))];
    }
    return phrase;
  }

 private:
  QRandomGenerator random_;
  bool glue_;
};

TEST(PhrasePositions, AnswersAsReadingTheTextsDoes) {
  int exact_answers = 0, verified_answers = 0;
  for (quint32 seed = 1; seed <= 30; ++seed) {
    RandomTexts random(seed);
    LibraryRows rows;
    std::vector<QString> texts;
    const int count = 20 + random.Below(60);
    for (int i = 0; i < count; ++i) {
      texts.push_back(random.Text());
      // Plain contenu is shown as it is; its line breaks as \r\n at times.
      QString contenu = texts.back();
      if (random.Below(2)) contenu.replace(u'\n', u"\r\n"_qs);
      rows.donnees->push_back({CategoryCode(1 + i % 11), ArticleNumberText(1 + i / 11), contenu});
    }
    rows.parametres->push_back(QString(66, u'0'));
    const std::unique_ptr<ArticleLibrary> library = OpenLibraryFromRows(rows);
    ArticleTexts& index = *library->texts();
    std::vector<std::uint32_t> refs;
    const PostingList keys = index.CategoryKeys(0, WalkOrder::kStored).keys;
    for (qsizetype at = 0; at + kKeyLength <= keys.size(); at += kKeyLength) {
      refs.push_back(*index.Find(QStringView(keys).mid(at, kKeyLength)));
    }
    ASSERT_EQ(refs.size(), texts.size());

    for (int trial = 0; trial < 60; ++trial) {
      const QString phrase = random.Phrase(texts);
      const PhraseMatcher matcher(phrase);
      // Enough texts ahead that every run is worth reading.
      const std::optional<PhraseCandidates> found = index.Candidates(matcher.folded(), 1e9);
      const PhraseRuns runs = RunsOfPhrase(matcher.folded());
      SCOPED_TRACE("seed " + std::to_string(seed) + ", phrase \"" + phrase.toStdString() + "\"");
      if (runs.runs.empty() && matcher.folded().size() < 3) {
        EXPECT_FALSE(found);
        continue;
      }
      ASSERT_TRUE(found);
      bool any = false;
      for (std::uint32_t ref : refs) {
        const bool holds = matcher.FoundIn(index.Text(ref));
        any = any || holds;
        if (found->exact) {
          EXPECT_EQ(found->refs.Contains(ref), holds) << "ref " << ref;
        } else {
          EXPECT_TRUE(!holds || found->refs.Contains(ref)) << "ref " << ref;
        }
      }
      if (!runs.runs.empty() && runs.exact && !matcher.found_nowhere()) {
        EXPECT_TRUE(found->exact);
      }
      if (any) ++(found->exact ? exact_answers : verified_answers);
    }
  }
  // Both kinds of phrase were met, with answers.
  EXPECT_GT(exact_answers, 200);
  EXPECT_GT(verified_answers, 50);
}

// A list as AppendId numbers: id delta, count, positions.
QByteArray List(std::initializer_list<std::uint32_t> numbers) {
  std::string bytes;
  for (std::uint32_t n : numbers) AppendId(bytes, n);
  return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

TEST(PositionLists, ADamagedListIsRefusedNeverFollowed) {
  const struct {
    const char* what;
    QByteArray list;
    bool sound;
  } kCases[] = {
      {"two texts", List({3, 2, 0, 4, 2, 2, 1, 7}), true},
      {"an id repeated", List({3, 1, 0, 0, 1, 0}), false},
      {"an id past the library", List({3, 1, 0, 8, 1, 0}), false},
      {"no occurrence", List({3, 0}), false},
      {"more occurrences than bytes", List({3, 9, 1}), false},
      {"positions not increasing", List({3, 2, 5, 0}), false},
      {"a number cut short", List({3, 1}) + QByteArray("\x85", 1), false},
      {"a number past 32 bits", List({3, 1}) + QByteArray("\xFF\xFF\xFF\xFF\x7F", 5), false},
  };
  for (const auto& c : kCases) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> taken;
    const bool sound = DecodePositionList(
        c.list, 10, [](std::uint32_t) { return true; },
        [&](std::uint32_t id, std::uint32_t position) {
          taken.push_back({id, position});
        });
    EXPECT_EQ(sound, c.sound) << c.what;
    if (c.sound) {
      EXPECT_EQ(taken, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                           {3, 0}, {3, 4}, {5, 1}, {5, 8}}));
    }
  }
}

TEST(PositionLists, AVocabularyOutOfRangeIsRefused) {
  const auto numbers = [](std::initializer_list<std::uint32_t> values) {
    QByteArray bytes;
    for (std::uint32_t v : values) bytes.append(reinterpret_cast<const char*>(&v), 4);
    return bytes;
  };
  const QByteArray words("ab\0b\0", 5);
  EXPECT_TRUE(WordVocabulary::Decode(words, numbers({1, 0}), numbers({4, 4}), 100));
  EXPECT_FALSE(WordVocabulary::Decode(QByteArray("ab\0b", 4), numbers({0}), numbers({4}), 100));
  EXPECT_FALSE(WordVocabulary::Decode(words, numbers({1, 1}), numbers({4, 4}), 100));
  EXPECT_FALSE(WordVocabulary::Decode(words, numbers({1, 2}), numbers({4, 4}), 100));
  EXPECT_FALSE(WordVocabulary::Decode(words, numbers({1, 0}), numbers({4}), 100));
  EXPECT_FALSE(WordVocabulary::Decode(words, numbers({1, 0}), numbers({4, 101}), 100));
}

// A store whose positions were damaged after it was built: the phrase that
// reads them reports the damage instead of answering from it.
TEST(PositionLists, ADamagedStoredListIsReported) {
  const struct {
    const char* what;
    const char* damage;
  } kCases[] = {
      {"a byte of a list changed", "UPDATE positions SET list = x'01' || substr(list, 2)"},
      {"a list cut short", "UPDATE positions SET list = substr(list, 1, length(list) - 1)"},
      {"a list gone", "DELETE FROM positions"},
      {"the vocabulary changed", "UPDATE vocabulary SET bytes = x'00' || bytes"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto db = std::make_shared<SqliteDb>();
    ASSERT_TRUE(db->Open(u":memory:"_qs, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).ok());
    const Status built = BuildWorkingStore(
        *db,
        [](LibrarySink& sink) {
          for (const QString& text : {u"code de la consommation"_qs, u"la clause"_qs}) {
            const Status s = sink.AddArticle(u"CC"_qs, u"000001"_qs, text);
            if (!s.ok()) return s;
          }
          return Status::Ok();
        },
        {});
    ASSERT_TRUE(built.ok()) << built.message().toStdString();
    ASSERT_TRUE(db->Exec(c.damage).ok());
    StoreTexts texts(db, 2);
    EXPECT_THROW(texts.Candidates(u"la"_qs, 1e9), RunTimeError);
    texts.Close();
  }
}

}  // namespace
}  // namespace sorvane
