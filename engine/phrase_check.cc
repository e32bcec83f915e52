#include "engine/phrase_check.h"

#include <algorithm>
#include <vector>

#include "engine/article_key.h"
#include "engine/candidate_stream.h"
#include "text/phrase_match.h"
#include "text/rtf_reader.h"

namespace sorvane {
namespace {

// The non-empty phrases of a list, ready to search for.
std::vector<PhraseMatcher> Matchers(const QStringList& phrases) {
  std::vector<PhraseMatcher> matchers;
  for (const QString& phrase : phrases) {
    if (!phrase.isEmpty()) matchers.emplace_back(phrase);
  }
  return matchers;
}

// The text holds every phrase of `must` and none of `must_not`, as
// found(phrase) tells; the first failing phrase decides.
template <typename Phrase, typename Found>
bool Passes(const std::vector<Phrase>& must, const std::vector<Phrase>& must_not, Found found) {
  for (const Phrase& phrase : must) {
    if (!found(phrase)) return false;
  }
  for (const Phrase& phrase : must_not) {
    if (found(phrase)) return false;
  }
  return true;
}

// Adds `key` to the answers and shows their count; true once they reach
// the limit.
bool Keep(QStringView key, PostingList& kept, int answer_limit, SearchWindow& window) {
  kept.append(key);
  ShowAnswerCount(window, kept);
  return KeyCount(kept) >= answer_limit;
}

// Texts read before the index is first considered: a limit met within
// them costs no index reading.
constexpr int kTextsBeforeIndex = 32;

// The texts still to read, judged from the share of read texts that were
// kept.
double ReadsAhead(int texts_read, int kept_count, int answer_limit, qsizetype keys_left) {
  const double reads_per_kept = double(texts_read) / double(std::max(kept_count, 1));
  return std::min(double(keys_left),
                  double(std::max(answer_limit, 1) - kept_count) * reads_per_kept);
}

// A phrase and, once asked for, the articles the index leaves possible.
struct IndexedPhrase {
  explicit IndexedPhrase(const PhraseMatcher& m) : matcher(m) {}
  const PhraseMatcher& matcher;
  std::optional<PhraseCandidates> candidates;  // nothing: every article possible

  // Whether the phrase is in the text of `ref`; `text` is read on demand.
  template <typename ReadText>
  bool FoundIn(std::uint32_t ref, ReadText& text) const {
    if (matcher.found_nowhere()) return false;
    if (candidates) {
      if (!candidates->refs.Contains(ref)) return false;
      if (candidates->exact) return true;
    }
    return matcher.FoundIn(text());
  }
};

// The keys of a list, one at a time, as a candidate source.
class ListCandidates {
 public:
  explicit ListCandidates(const PostingList& list)
      : list_(list), whole_(list.size() - list.size() % kKeyLength) {}
  bool Next(QStringView& key, RunControl&) {
    if (next_ >= whole_) return false;
    key = QStringView(list_).mid(next_, kKeyLength);
    next_ += kKeyLength;
    return true;
  }
  // From the key last given on.
  qsizetype KeysLeft() const { return (whole_ - next_) / kKeyLength + (next_ > 0 ? 1 : 0); }

 private:
  const PostingList& list_;
  const qsizetype whole_;
  qsizetype next_ = 0;
};

// The check over the texts of `texts`, the candidates given one at a time
// by `candidates` (Next(key, run), KeysLeft()).
template <typename Candidates>
std::optional<PostingList> CheckIndexed(Candidates& candidates, const QStringList& chaineet,
                                        const QStringList& chainenon, int answer_limit,
                                        Table& donnees, ArticleTexts& texts, SearchWindow& window,
                                        RunControl& run) {
  donnees.SelectIndex(u"primarykey");
  const std::vector<PhraseMatcher> must_matchers = Matchers(chaineet);
  const std::vector<PhraseMatcher> must_not_matchers = Matchers(chainenon);
  std::vector<IndexedPhrase> must(must_matchers.begin(), must_matchers.end());
  std::vector<IndexedPhrase> must_not(must_not_matchers.begin(), must_not_matchers.end());
  const bool read_texts = !must.empty() || !must_not.empty();

  PostingList kept;
  int texts_read = 0;
  int next_index_check = kTextsBeforeIndex;
  bool index_asked = false;
  QStringView key;
  while (candidates.Next(key, run)) {
    if (!run.YieldAndCheck()) return std::nullopt;
    const std::optional<std::uint32_t> ref = texts.Find(key);
    if (!ref) continue;
    if (read_texts) {
      if (!index_asked && texts_read >= next_index_check) {
        next_index_check *= 2;  // judged again after as many texts again
        // The index is worth reading when many more texts are still to
        // read than were read so far; near its limit a check just reads the
        // few texts left.
        const double ahead =
            ReadsAhead(texts_read, KeyCount(kept), answer_limit, candidates.KeysLeft());
        index_asked = ahead > double(texts_read);
        for (auto* phrases : {&must, &must_not}) {
          for (IndexedPhrase& phrase : *phrases) {
            if (index_asked && !phrase.matcher.found_nowhere()) {
              phrase.candidates = texts.Candidates(phrase.matcher.folded(), ahead);
            }
          }
        }
      }
      std::optional<FoldedText> text;
      auto read = [&]() -> const FoldedText& {
        if (!text) {
          text = texts.Text(*ref);
          ++texts_read;
        }
        return *text;
      };
      const auto found = [&](const IndexedPhrase& phrase) { return phrase.FoundIn(*ref, read); };
      if (!Passes(must, must_not, found)) continue;
    }
    if (Keep(key, kept, answer_limit, window)) break;
  }
  if (!run.running()) return std::nullopt;
  ShowAnswerCount(window, kept);
  return kept;
}

}  // namespace

std::optional<PostingList> CheckPhrases(const PostingList& answers, const QStringList& chaineet,
                                        const QStringList& chainenon, int answer_limit,
                                        Table& donnees, ArticleTexts& texts, SearchWindow& window,
                                        RunControl& run) {
  ListCandidates candidates(answers);
  return CheckIndexed(candidates, chaineet, chainenon, answer_limit, donnees, texts, window, run);
}

std::optional<PostingList> CheckPhrases(CandidateStream& candidates, const QStringList& chaineet,
                                        const QStringList& chainenon, int answer_limit,
                                        Table& donnees, ArticleTexts& texts, SearchWindow& window,
                                        RunControl& run) {
  return CheckIndexed(candidates, chaineet, chainenon, answer_limit, donnees, texts, window, run);
}

std::optional<PostingList> CheckPhrases(const PostingList& answers, const QStringList& chaineet,
                                        const QStringList& chainenon, int answer_limit,
                                        Table& donnees, SearchWindow& window, RunControl& run) {
  donnees.SelectIndex(u"primarykey");
  const std::vector<PhraseMatcher> must = Matchers(chaineet);
  const std::vector<PhraseMatcher> must_not = Matchers(chainenon);
  // Only empty phrases: every article that has a record passes, unread.
  const bool read_texts = !must.empty() || !must_not.empty();

  PostingList kept;
  const qsizetype whole = answers.size() - answers.size() % kKeyLength;
  for (qsizetype at = 0; at < whole; at += kKeyLength) {
    if (!run.YieldAndCheck()) return std::nullopt;
    const QStringView key = QStringView(answers).mid(at, kKeyLength);
    // A key whose letter names no category has no record either.
    const std::optional<DecodedKey> decoded = DecodeArticleKey(key);
    if (!decoded) continue;
    donnees.Seek(SeekComparison::kEqual, decoded->code, ArticleNumberText(decoded->number));
    if (donnees.NoMatch()) continue;
    if (read_texts) {
      QString text = RtfDisplayedText(QStringView(donnees.Text(u"contenu")));
      FoldCaseInPlace(text);
      const auto found = [&](const PhraseMatcher& phrase) { return phrase.FoundIn(text); };
      if (!Passes(must, must_not, found)) continue;
    }
    if (Keep(key, kept, answer_limit, window)) break;
  }
  ShowAnswerCount(window, kept);
  return kept;
}

}  // namespace sorvane
