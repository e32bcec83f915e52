// LinePhrases: what the phrases of a criteria line find, for its
// explanation, told as the search's phrase check would tell it. The word
// positions of the library's text index answer most phrases exactly
// (engine/article_texts.h): those are counted without reading a text. The
// others, and the phrases whose positions would cost too much to read, are
// verified on the texts, each text read once for every phrase and every
// count, within a budget of bytes of folded text; past it, a count is only
// an upper bound ("au plus"). What is read depends on the library and the
// line alone, never on the time it takes.
//   "de rétr"   answered by the positions: exact
//   "l'état"    candidates from the positions, verified on their texts
//   "a\nb"      holds a line break: in no text, exact
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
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

  // The non-empty phrases of `chaineet` (must occur) and `chainenon` (must
  // not), over `texts`, which must outlive this object. Texts are read while
  // less than `text_bytes` of folded text has been (a text begun is read
  // whole).
  LinePhrases(const QStringList& chaineet, const QStringList& chainenon, ArticleTexts& texts,
              std::int64_t text_bytes);

  // Asks the word positions for each phrase, reading at most about what
  // `texts_ahead` texts would cost for each (ArticleTexts::Candidates);
  // false when go_on() stopped it (asked before each reading).
  bool AskPositions(double texts_ahead, const GoOn& go_on);

  // How many keys of `candidates` the phrase check keeps, before its limit:
  // those whose record exists and whose text holds every must phrase and
  // none of the others. An upper bound when a text that had to be read could
  // not be. Nothing when go_on() stopped it. A text is read only for a key
  // that the positions leave possible.
  std::optional<BoundedCount> Kept(const PostingList& candidates, const GoOn& go_on);

  // For each entry of chaineet, then of chainenon, in order: the articles of
  // `chosen_categories` whose text holds it (none for an empty entry), each
  // record of données counted, walked in stored order. Nothing when go_on()
  // stopped it. The texts Kept() read are not read again.
  std::optional<std::vector<std::optional<BoundedCount>>> InCategories(
      const QString& chosen_categories, const GoOn& go_on);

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
  // For every phrase, whether the text of `ref` holds it: from a text read
  // before, else from the positions; with `read`, the text is then read if
  // any phrase is left unknown and the budget allows.
  void Verdicts(std::uint32_t ref, bool read, std::vector<Holds>& verdicts);

  ArticleTexts& texts_;
  const std::int64_t text_bytes_;
  int entries_ = 0;
  std::vector<Phrase> phrases_;
  std::int64_t bytes_read_ = 0;  // of folded text
  // By ref, for each text read: 1 + the text's number in reading order
  // (0: not read). One flat table rather than a node a text: it grows by
  // doubling and is freed at once, where a hash table of 200,000 nodes
  // would hold the thread for milliseconds when it rehashes or goes.
  std::vector<std::uint32_t> read_;
  // The verdicts of the texts read, one a phrase, text after text.
  std::vector<bool> found_;
};

}  // namespace sorvane
