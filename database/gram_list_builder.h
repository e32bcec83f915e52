// GramListBuilder: the lists of the n-gram index of the working store,
// built while the store is written. The distinct grams of each text
// (distinct_grams.h) are handed over one text at a time in id order and
// joined to their lists on a thread of the builder's own, so that the
// store's writing does not wait for them; Finish() waits for that thread
// and gives the lists, in the order their grams first came. Each list is the sorted ids of the texts holding its
// gram, written by AppendId (text_index_format.h).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sorvane {

class GramListBuilder {
 public:
  struct Lists {
    std::vector<std::uint32_t> grams;  // each list's gram
    std::vector<std::string> ids;      // and its ids
  };

  GramListBuilder();
  // Stops the thread; lists not taken are lost.
  ~GramListBuilder();
  GramListBuilder(const GramListBuilder&) = delete;
  GramListBuilder& operator=(const GramListBuilder&) = delete;

  // REQUIRES: ids strictly increasing, from 1; `grams` each once.
  void Add(std::uint32_t id, std::vector<std::uint32_t> grams);
  // Waits until every text handed over is in its lists.
  Lists Finish();

 private:
  struct Text {
    std::uint32_t id;
    std::vector<std::uint32_t> grams;
  };
  struct FreeMemory {
    void operator()(std::uint32_t* p) const;
  };

  void Run();
  void Gather(const Text& text);
  // Appends the ids gathered since the last flush to their lists.
  void FlushBatch();

  // Between the two threads.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Text> waiting_;
  bool finishing_ = false;
  std::vector<Text> handing_;  // the writer's side, handed over in groups

  // The thread's own.
  // For each gram, 1 + the number of its list; 0: not met yet.
  std::unique_ptr<std::uint32_t[], FreeMemory> numbers_;
  Lists lists_;
  std::vector<std::uint32_t> last_written_;
  // The grams (by list number) of the texts since the last flush, each
  // text's once, and where each text's grams end. Appending a batch list by
  // list writes each list in one run instead of one entry at a time all
  // over memory.
  std::vector<std::uint32_t> batch_grams_;
  std::vector<std::pair<std::uint32_t, std::size_t>> batch_texts_;  // id, end
  std::vector<std::uint32_t> batch_counts_, batch_ids_;

  std::thread thread_;
};

}  // namespace sorvane
