// PositionListBuilder: the word positions of the working store, built while
// the store is written. Each text's tokens (text/text_tokens.h), grouped
// by TextTokensOf on the preparing threads, are handed over in id order and
// joined to their lists on a thread of the builder's own, so that the
// store's writing does not wait for them. Finish() gives the vocabulary in
// UTF-8 byte order and each word's list in position_lists.h's format.
//
// The memory held stays bounded whatever the library's size: once the
// lists held pass a budget, they are written out to a SpillFile as a run
// (each word's piece, words in byte order) and dropped. A word's list is
// its pieces one after the other in the order of the runs, since each
// piece goes on from the last id of the one before; Finish() joins them,
// reading every run once from start to end.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/status.h"
#include "database/spill_file.h"

namespace sorvane {

// The tokens of one text, each once: `words` holds them each followed by a
// 0 byte (never a token unit), `hashes` their WordHashOf, `positions` for
// each in that order its count of occurrences and then its positions,
// increasing.
struct TextTokens {
  std::string words;
  std::vector<std::uint64_t> hashes;
  std::vector<std::uint32_t> positions;
};
std::uint64_t WordHashOf(std::string_view word);
// Of a folded text, Windows-1252 or UTF-16.
TextTokens TextTokensOf(QByteArrayView narrow);
TextTokens TextTokensOf(QStringView units);

class PositionListBuilder {
 public:
  // Bytes of lists held before they are spilled, by default.
  static constexpr std::size_t kDefaultBudget = std::size_t(32) << 20;

  // Runs are spilled to a file in `spill_folder`, created at the first.
  explicit PositionListBuilder(QString spill_folder, std::size_t budget = kDefaultBudget);
  // Stops the thread; lists not taken are lost.
  ~PositionListBuilder();
  PositionListBuilder(const PositionListBuilder&) = delete;
  PositionListBuilder& operator=(const PositionListBuilder&) = delete;

  // REQUIRES: ids strictly increasing, from 1.
  void Add(std::uint32_t id, TextTokens tokens);
  // Says that no text should follow: the thread then puts the vocabulary in
  // order while the store's writer goes on with other rows. A text added
  // after all the same waits for that and starts the thread again.
  void EndOfTexts();
  // Waits until every text handed over is in its lists, then gives each
  // word, in byte order, with its whole list to `write`. Fails when a run
  // could not be written or read back, or with `write`'s first failure.
  // REQUIRES: called once.
  Status Finish(const std::function<Status(std::string_view word, std::string_view list)>& write);
  // Runs spilled so far (for the tests).
  std::size_t runs_spilled() const { return runs_.size(); }
  // After Finish(): the ranks of the words in the order Finish() gave them,
  // ordered by their bytes read backwards (position_lists.h's "by_end").
  std::vector<std::uint32_t> TakeByEnd() { return std::move(by_end_); }

 private:
  struct Text {
    std::uint32_t id;
    TextTokens tokens;
  };
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t number = kFree;
  };

  // Where a run's pieces are in the spill file: `pieces` of them from
  // `offset`, each its word's number and size (4 bytes each) then its bytes.
  struct SpilledRun {
    std::uint64_t offset, end;
    std::size_t pieces;
  };

  // The thread, unless it runs already.
  void StartThread();
  void Run();
  void Join(const Text& text);
  // The number of `word`, given one when it is new.
  std::uint32_t NumberOf(std::string_view word, std::uint64_t hash);
  // Writes the lists held as a run and drops them.
  Status Spill();
  // Once every text is in: order_ and by_end_.
  void PutInOrder();
  // The numbers of the words, in byte order of the words, of those
  // `taken` says to take.
  std::vector<std::uint32_t> InWordOrder(const std::function<bool(std::uint32_t)>& taken) const;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Text> waiting_;
  bool finishing_ = false, texts_ended_ = false;
  std::vector<Text> handing_;  // the writer's side, handed over in groups

  // The thread's own: the words by hash (an open table, at most half
  // full) and, by number (in order of first sight), each word with its list
  // and the last id written to it, side by side: a token's join then
  // touches the memory of its slot and of its entry, which Join() asks for
  // a few tokens ahead.
  struct Entry {
    std::string word, list;
    std::uint32_t last_id = 0;
  };
  std::vector<Slot> slots_;
  std::vector<Entry> entries_;
  // The bytes of the lists, the spilled runs and the first failure.
  const QString spill_folder_;
  const std::size_t budget_;
  std::size_t held_ = 0;
  SpillFile spill_;
  std::vector<SpilledRun> runs_;
  Status failure_ = Status::Ok();
  // The word numbers in byte order of the words, and by_end.
  std::vector<std::uint32_t> order_, by_end_;

  std::thread thread_;
};

}  // namespace sorvane
