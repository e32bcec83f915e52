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
  // Every occurrence, then grouped by word (in order of the words' bytes,
  // occurrences in text order within a word).
  std::string all;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> at;  // (start in all, length)
  std::vector<std::uint32_t> positions;
  const auto take = [&](std::string_view word, std::uint32_t position) {
    at.push_back({std::uint32_t(all.size()), std::uint32_t(word.size())});
    all.append(word);
    positions.push_back(position);
  };
  ForEachToken(text, take);
  const auto word = [&](std::uint32_t n) {
    return std::string_view(all).substr(at[n].first, at[n].second);
  };
  std::vector<std::uint32_t> order(at.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return word(a) < word(b); });
  TextTokens tokens;
  for (std::size_t i = 0; i < order.size();) {
    std::size_t end = i + 1;
    while (end < order.size() && word(order[end]) == word(order[i])) ++end;
    tokens.words.append(word(order[i]));
    tokens.words.push_back('\0');
    tokens.positions.push_back(std::uint32_t(end - i));
    for (std::size_t k = i; k < end; ++k) tokens.positions.push_back(positions[order[k]]);
    i = end;
  }
  return tokens;
}

}  // namespace

TextTokens TextTokensOf(QByteArrayView narrow) { return TokensOf(narrow); }
TextTokens TextTokensOf(QStringView units) { return TokensOf(units); }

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
  numbers_.clear();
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

void PositionListBuilder::Join(const Text& text) {
  const std::string_view words(text.tokens.words);
  const std::uint32_t* p = text.tokens.positions.data();
  std::size_t from = 0;
  while (from < words.size()) {
    const std::size_t end = words.find('\0', from);
    const std::string_view word = words.substr(from, end - from);
    from = end + 1;
    auto found = numbers_.find(word);
    if (found == numbers_.end()) {
      found = numbers_.emplace(std::string(word), std::uint32_t(words_.size())).first;
      words_.emplace_back(word);
      lists_.emplace_back();
      last_id_.push_back(0);
    }
    const std::uint32_t n = found->second;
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
