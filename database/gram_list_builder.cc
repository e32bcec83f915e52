#include "database/gram_list_builder.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "database/text_index_format.h"
#include "text/text_grams.h"

namespace sorvane {
namespace {

// Texts handed over together (one lock for all of them), and texts whose
// grams are gathered before they join their lists.
constexpr std::size_t kHandedTogether = 64;
constexpr std::size_t kBatchTexts = 512;
// Texts that may wait for the thread before the writer waits in turn.
constexpr std::size_t kMostWaiting = 512;

}  // namespace

void GramListBuilder::FreeMemory::operator()(std::uint32_t* p) const { std::free(p); }

GramListBuilder::GramListBuilder() {
  // Zeroed pages are only mapped when first written: the few thousand grams
  // a library holds touch a small part of the table.
  numbers_.reset(static_cast<std::uint32_t*>(std::calloc(kGramCount, sizeof(std::uint32_t))));
  if (!numbers_) throw std::bad_alloc();
  thread_ = std::thread([this] { Run(); });
}

GramListBuilder::~GramListBuilder() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void GramListBuilder::Add(std::uint32_t id, std::vector<std::uint32_t> grams) {
  handing_.push_back({id, std::move(grams)});
  if (handing_.size() < kHandedTogether) return;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.size() < kMostWaiting; });
  for (Text& text : handing_) waiting_.push_back(std::move(text));
  handing_.clear();
  lock.unlock();
  changed_.notify_all();
}

GramListBuilder::Lists GramListBuilder::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Text& text : handing_) waiting_.push_back(std::move(text));
    handing_.clear();
    finishing_ = true;
  }
  changed_.notify_all();
  thread_.join();
  return std::move(lists_);
}

void GramListBuilder::Run() {
  std::vector<Text> taken;
  for (;;) {
    bool last;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !waiting_.empty() || finishing_; });
      taken.swap(waiting_);
      last = finishing_ && taken.empty();
    }
    changed_.notify_all();
    if (last) break;
    for (const Text& text : taken) Gather(text);
    taken.clear();
  }
  FlushBatch();
  numbers_.reset();
}

void GramListBuilder::Gather(const Text& text) {
  std::uint32_t* numbers = numbers_.get();
  for (std::uint32_t gram : text.grams) {
    std::uint32_t& number = numbers[gram];
    if (number == 0) {
      lists_.grams.push_back(gram);
      number = std::uint32_t(lists_.grams.size());
    }
    batch_grams_.push_back(number - 1);
  }
  batch_texts_.push_back({text.id, batch_grams_.size()});
  if (batch_texts_.size() == kBatchTexts) FlushBatch();
}

void GramListBuilder::FlushBatch() {
  const std::size_t grams = lists_.grams.size();
  lists_.ids.resize(grams);
  last_written_.resize(grams, 0);
  // Counting sort of the batch's ids by list; ids stay increasing within
  // each list since the texts come in id order.
  batch_counts_.assign(grams + 1, 0);
  for (std::uint32_t number : batch_grams_) ++batch_counts_[number + 1];
  for (std::size_t g = 1; g <= grams; ++g) batch_counts_[g] += batch_counts_[g - 1];
  batch_ids_.resize(batch_grams_.size());
  std::size_t from = 0;
  for (const auto& [id, end] : batch_texts_) {
    for (std::size_t at = from; at < end; ++at) batch_ids_[batch_counts_[batch_grams_[at]]++] = id;
    from = end;
  }
  // batch_counts_[g] is now where the ids of list g + 1 begin.
  std::size_t begin = 0;
  for (std::size_t g = 0; g < grams; ++g) {
    const std::size_t end = batch_counts_[g];
    if (begin == end) continue;
    std::string& list = lists_.ids[g];
    // Most entries take a byte or two. Grown by a quarter rather than
    // doubled, the lists, the most memory the build holds, keep little
    // room unused.
    const std::size_t room = 2 * (end - begin);
    if (list.capacity() - list.size() < room) {
      list.reserve(list.size() + std::max(room, list.size() / 4));
    }
    std::uint32_t last = last_written_[g];
    for (std::size_t at = begin; at < end; ++at) {
      AppendId(list, batch_ids_[at] - last);
      last = batch_ids_[at];
    }
    last_written_[g] = last;
    begin = end;
  }
  batch_grams_.clear();
  batch_texts_.clear();
}

}  // namespace sorvane
