#include "engine/phrase_check.h"

#include <vector>

#include "engine/article_key.h"
#include "engine/phrase_match.h"
#include "engine/rtf_reader.h"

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

// The text holds every phrase of `must` and none of `must_not`; the first
// failing phrase decides.
bool Passes(QStringView folded_text, const std::vector<PhraseMatcher>& must,
            const std::vector<PhraseMatcher>& must_not) {
  for (const PhraseMatcher& phrase : must) {
    if (!phrase.FoundIn(folded_text)) return false;
  }
  for (const PhraseMatcher& phrase : must_not) {
    if (phrase.FoundIn(folded_text)) return false;
  }
  return true;
}

}  // namespace

std::optional<PostingList> CheckPhrases(const PostingList& answers, const QStringList& chaineet,
                                        const QStringList& chainenon, int answer_limit,
                                        Table& donnees, SearchWindow& window, RunControl& run) {
  donnees.SelectIndex(u"primarykey");
  const std::vector<PhraseMatcher> must = Matchers(chaineet);
  const std::vector<PhraseMatcher> must_not = Matchers(chainenon);
  // Only empty phrases: every article that has a record passes, unread.
  const bool read_texts = !must.empty() || !must_not.empty();

  PostingList kept;
  int kept_count = 0;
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
      if (!Passes(text, must, must_not)) continue;
    }
    kept.append(key);
    ShowAnswerCount(window, kept);
    ++kept_count;
    if (kept_count >= answer_limit) break;
  }
  ShowAnswerCount(window, kept);
  return kept;
}

}  // namespace sorvane
