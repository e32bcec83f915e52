#include "database/position_list_builder.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "database/text_index_format.h"
#include "text/text_tokens.h"

namespace sorvane {
namespace {

// Texts handed over together (one lock for all of them), and texts that
// may wait for the thread before the writer waits in turn.
constexpr std::size_t kHandedTogether = 64;
constexpr std::size_t kMostWaiting = 512;

template <typename Text>
TextTokens TokensOf(Text text) {
  // Every occurrence, then grouped by word through a table of the text's
  // own (words in order of first occurrence, positions in text order).
  std::string all;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> at;  // (start in all, length)
  std::vector<std::uint32_t> positions;
  ForEachToken(text, [&](std::string_view word, std::uint32_t position) {
    at.push_back({std::uint32_t(all.size()), std::uint32_t(word.size())});
    all.append(word);
    positions.push_back(position);
  });
  const auto word = [&](std::uint32_t n) {
    return std::string_view(all).substr(at[n].first, at[n].second);
  };
  const std::size_t n = at.size();
  std::size_t capacity = 16;
  while (capacity < 2 * n) capacity *= 2;
  constexpr std::uint32_t kFree = 0xFFFFFFFFu;
  std::vector<std::uint32_t> table(capacity, kFree);  // a distinct word's number
  std::vector<std::uint32_t> first, counts, number_of(n);
  TextTokens tokens;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::string_view w = word(i);
    const std::uint64_t hash = WordHashOf(w);
    std::size_t slot = hash & (capacity - 1);
    while (table[slot] != kFree &&
           (tokens.hashes[table[slot]] != hash || word(first[table[slot]]) != w)) {
      slot = (slot + 1) & (capacity - 1);
    }
    if (table[slot] == kFree) {
      table[slot] = std::uint32_t(first.size());
      first.push_back(i);
      tokens.hashes.push_back(hash);
      counts.push_back(0);
    }
    number_of[i] = table[slot];
    ++counts[table[slot]];
  }
  std::vector<std::uint32_t> fill(first.size());
  std::size_t offset = 0;
  tokens.positions.resize(n + first.size());
  for (std::size_t d = 0; d < first.size(); ++d) {
    tokens.words.append(word(first[d]));
    tokens.words.push_back('\0');
    tokens.positions[offset] = counts[d];
    fill[d] = std::uint32_t(offset + 1);
    offset += counts[d] + 1;
  }
  for (std::uint32_t i = 0; i < n; ++i) tokens.positions[fill[number_of[i]]++] = positions[i];
  return tokens;
}

}  // namespace

TextTokens TextTokensOf(QByteArrayView narrow) { return TokensOf(narrow); }
TextTokens TextTokensOf(QStringView units) { return TokensOf(units); }

std::uint64_t WordHashOf(std::string_view word) {
  // FNV-1a, then mixed: words differ mostly in their last bytes.
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (char c : word) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  hash ^= hash >> 29;
  hash *= 0xbf58476d1ce4e5b9u;
  return hash ^ (hash >> 32);
}

PositionListBuilder::PositionListBuilder() {
  thread_ = std::thread([this] { Run(); });
}

PositionListBuilder::~PositionListBuilder() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PositionListBuilder::Add(std::uint32_t id, TextTokens tokens) {
  handing_.push_back({id, std::move(tokens)});
  if (handing_.size() < kHandedTogether) return;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.size() < kMostWaiting; });
  for (Text& text : handing_) waiting_.push_back(std::move(text));
  handing_.clear();
  lock.unlock();
  changed_.notify_all();
}

PositionListBuilder::Lists PositionListBuilder::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Text& text : handing_) waiting_.push_back(std::move(text));
    handing_.clear();
    finishing_ = true;
  }
  changed_.notify_all();
  thread_.join();
  slots_.clear();
  std::vector<std::uint32_t> order(words_.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(),
            [this](std::uint32_t a, std::uint32_t b) { return words_[a] < words_[b]; });
  Lists lists;
  lists.words.reserve(order.size());
  lists.lists.reserve(order.size());
  for (std::uint32_t n : order) {
    lists.words.push_back(std::move(words_[n]));
    lists.lists.push_back(std::move(lists_[n]));
  }
  words_.clear();
  lists_.clear();
  return lists;
}

void PositionListBuilder::Run() {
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
    for (const Text& text : taken) Join(text);
    taken.clear();
  }
}

std::uint32_t PositionListBuilder::NumberOf(std::string_view word, std::uint64_t hash) {
  if (2 * (words_.size() + 1) > slots_.size()) {
    // Half full: twice the room, every word placed again.
    std::vector<Slot> old(std::max<std::size_t>(1024, 2 * slots_.size()));
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.number == kFree) continue;
      std::size_t at = slot.hash & (slots_.size() - 1);
      while (slots_[at].number != kFree) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = slot;
    }
  }
  std::size_t at = hash & (slots_.size() - 1);
  while (slots_[at].number != kFree) {
    if (slots_[at].hash == hash && words_[slots_[at].number] == word) return slots_[at].number;
    at = (at + 1) & (slots_.size() - 1);
  }
  slots_[at] = {hash, std::uint32_t(words_.size())};
  words_.emplace_back(word);
  lists_.emplace_back();
  last_id_.push_back(0);
  return slots_[at].number;
}

void PositionListBuilder::Join(const Text& text) {
  const std::string_view words(text.tokens.words);
  const std::uint32_t* p = text.tokens.positions.data();
  std::size_t from = 0;
  for (std::uint64_t hash : text.tokens.hashes) {
    const std::size_t end = words.find('\0', from);
    const std::string_view word = words.substr(from, end - from);
    from = end + 1;
    const std::uint32_t n = NumberOf(word, hash);
    std::string& list = lists_[n];
    AppendId(list, text.id - last_id_[n]);
    last_id_[n] = text.id;
    const std::uint32_t count = *p++;
    AppendId(list, count);
    std::uint32_t last = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
      AppendId(list, *p - last);
      last = *p++;
    }
  }
}

}  // namespace sorvane
