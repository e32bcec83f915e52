// PositionListBuilder: the word positions of the working store, built while
// the store is written. Each text's tokens (text/text_tokens.h), grouped
// by TextTokensOf on the preparing threads, are handed over in id order and
// joined to their lists on a thread of the builder's own, so that the
// store's writing does not wait for them. Finish() gives the vocabulary in
// UTF-8 byte order and each word's list in position_lists.h's format.
#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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
  struct Lists {
    std::vector<std::string> words;  // sorted bytewise, each once
    std::vector<std::string> lists;  // each word's list
  };

  PositionListBuilder();
  // Stops the thread; lists not taken are lost.
  ~PositionListBuilder();
  PositionListBuilder(const PositionListBuilder&) = delete;
  PositionListBuilder& operator=(const PositionListBuilder&) = delete;

  // REQUIRES: ids strictly increasing, from 1.
  void Add(std::uint32_t id, TextTokens tokens);
  // Waits until every text handed over is in its lists.
  Lists Finish();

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

  void Run();
  void Join(const Text& text);
  // The number of `word`, given one when it is new.
  std::uint32_t NumberOf(std::string_view word, std::uint64_t hash);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Text> waiting_;
  bool finishing_ = false;
  std::vector<Text> handing_;  // the writer's side, handed over in groups

  // The thread's own: the words by hash (an open table, at most half
  // full), each word's number (in order of first sight), its list and the
  // last id written to it.
  std::vector<Slot> slots_;
  std::vector<std::string> words_, lists_;
  std::vector<std::uint32_t> last_id_;

  std::thread thread_;
};

}  // namespace sorvane
