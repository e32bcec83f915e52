// LinePhrases: what the phrases of a criteria line find, for its
// explanation, told as the search's phrase check would tell it. The word
// positions of the library's text index answer most phrases exactly
// (engine/article_texts.h): those are counted without reading a text. The
// others, and the phrases whose positions would cost too much to read, are
// verified on the texts while `may_read` allows; past that, a count is only
// an upper bound ("au plus").
//   "de rétr"   answered by the positions: exact
//   "l'état"    candidates from the positions, verified on their texts
//   "a\nb"      holds a line break: in no text, exact
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "engine/article_texts.h"
#include "engine/posting_list.h"
#include "text/phrase_match.h"

namespace sorvane {

// A count that may be an upper bound only.
struct BoundedCount {
  int count = 0;
  bool at_most = false;
};

class LinePhrases {
 public:
  // Asked between steps of a walk: false stops it (the answer is then
  // nothing). The caller may pause there.
  using GoOn = std::function<bool()>;
  // Whether one more text may be read.
  using MayRead = std::function<bool()>;

  // The non-empty phrases of `chaineet` (must occur) and `chainenon` (must
  // not), over `texts`, which must outlive this object.
  LinePhrases(const QStringList& chaineet, const QStringList& chainenon, ArticleTexts& texts);

  // Asks the word positions for each phrase, reading at most about what
  // `texts_ahead` texts would cost for each (ArticleTexts::Candidates);
  // false when go_on() stopped it (asked before each reading).
  bool AskPositions(double texts_ahead, const GoOn& go_on);

  // How many keys of `candidates` the phrase check keeps, before its limit:
  // those whose record exists and whose text holds every must phrase and
  // none of the others. An upper bound when a text that had to be read could
  // not be. Nothing when go_on() stopped it.
  std::optional<BoundedCount> Kept(const PostingList& candidates, const MayRead& may_read,
                                   const GoOn& go_on);

  // For each entry of chaineet, then of chainenon, in order: the articles of
  // `chosen_categories` whose text holds it (none for an empty entry).
  // Nothing when go_on() stopped it.
  std::optional<std::vector<std::optional<BoundedCount>>> InCategories(
      const QString& chosen_categories, const MayRead& may_read, const GoOn& go_on);

 private:
  enum class Holds { kNo, kYes, kUnknown };
  struct Phrase {
    Phrase(const QString& text, bool must, int entry) : matcher(text), must(must), entry(entry) {}
    PhraseMatcher matcher;
    bool must;  // else must not occur
    int entry;  // index among chaineet's entries, then chainenon's
    std::optional<PhraseCandidates> candidates;
  };
  static constexpr int kKeysPerGoOn = 64;

  // Whether the text of `ref` holds `phrase`, from the positions alone.
  static Holds Known(const Phrase& phrase, std::uint32_t ref);
  // For every phrase, whether the text of `ref` holds it, reading the text
  // once if need be and may_read() allows.
  void Verdicts(std::uint32_t ref, const MayRead& may_read, std::vector<Holds>& verdicts);

  ArticleTexts& texts_;
  int entries_ = 0;
  std::vector<Phrase> phrases_;
};

}  // namespace sorvane
