#include "database/position_list_builder.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "database/text_index_format.h"
#include "text/text_tokens.h"

namespace sorvane {
namespace {

// Texts handed over together (one lock for all of them), and texts that
// may wait for the thread before the writer waits in turn.
constexpr std::size_t kHandedTogether = 64;
// Tested before a group is added: with 448 waiting, 64 more go in and make 512, and the next group
// waits.
constexpr std::size_t kMostWaiting = 512;

// A run is read back in pieces of at least this size.
constexpr std::size_t kReadAhead = std::size_t(256) << 10;

void AppendNumber(std::string& bytes, std::uint32_t n) {
  bytes.append(reinterpret_cast<const char*>(&n), sizeof(n));
}

// The pieces of one spilled run, read in order.
class RunReader {
 public:
  RunReader(const SpillFile& file, std::uint64_t from, std::uint64_t end, std::size_t pieces)
      : file_(file), at_(from), end_(end), left_(pieces) {}

  // Moves to the next piece; done() once there is none.
  Status Next() {
    if (left_ == 0) {
      done_ = true;
      return Status::Ok();
    }
    --left_;
    Status s = Need(2 * sizeof(std::uint32_t));
    if (!s.ok()) return s;
    std::uint32_t size;
    std::memcpy(&number_, buffer_.data() + used_, sizeof(number_));
    std::memcpy(&size, buffer_.data() + used_ + sizeof(number_), sizeof(size));
    used_ += 2 * sizeof(std::uint32_t);
    // Need() may move the buffer's bytes, so the number and size are copied out before it and
    // piece_ is taken after it; piece_ holds until the next Next().
    s = Need(size);
    if (!s.ok()) return s;
    piece_ = std::string_view(buffer_).substr(used_, size);
    used_ += size;
    return Status::Ok();
  }
  bool done() const { return done_; }
  std::uint32_t number() const { return number_; }
  std::string_view piece() const { return piece_; }

 private:
  // At least `n` bytes in the buffer from used_.
  Status Need(std::size_t n) {
    const std::size_t held = buffer_.size() - used_;
    if (held >= n) return Status::Ok();
    // Reads what is short or kReadAhead, whichever is more, but stops at the run's end, since the
    // bytes after it belong to another run.
    const std::size_t more = std::size_t(
        std::min<std::uint64_t>(std::max<std::size_t>(n - held, kReadAhead), end_ - at_));
    if (held + more < n) {
      return Status::Error(QStringLiteral("Une liste de positions écrite n'a pas pu être relue."));
    }
    Status s = file_.ReadAt(at_, more, chunk_);
    if (!s.ok()) return s;
    at_ += more;
    buffer_.erase(0, used_);
    buffer_.append(chunk_);
    used_ = 0;
    return Status::Ok();
  }

  const SpillFile& file_;
  std::uint64_t at_, end_;
  std::size_t left_;
  bool done_ = false;
  std::string buffer_, chunk_;
  std::size_t used_ = 0;
  std::uint32_t number_ = 0;
  std::string_view piece_;
};

// The distinct words of one text, in order of first occurrence, in
// `tokens` (words, hashes) with where each begins and how often it occurs,
// found through a table of their numbers.
class TextWords {
 public:
  explicit TextWords(TextTokens& tokens) : tokens_(tokens), table_(16, kFree) {}

  // The number of `word`, added when it is new.
  std::uint32_t Add(std::string_view word) {
    const std::uint64_t hash = WordHashOf(word);
    std::size_t slot = Slot(word, hash);
    if (table_[slot] == kFree) {
      if (2 * (starts_.size() + 1) > table_.size()) {
        Grow();
        slot = Slot(word, hash);
      }
      table_[slot] = std::uint32_t(starts_.size());
      starts_.push_back(std::uint32_t(tokens_.words.size()));
      sizes_.push_back(std::uint32_t(word.size()));
      tokens_.words.append(word);
      tokens_.words.push_back('\0');
      tokens_.hashes.push_back(hash);
      counts_.push_back(0);
    }
    ++counts_[table_[slot]];
    return table_[slot];
  }
  // The number of a word added before.
  std::uint32_t Find(std::string_view word) const { return table_[Slot(word, WordHashOf(word))]; }

  std::size_t size() const { return starts_.size(); }
  std::uint32_t count(std::size_t d) const { return counts_[d]; }

 private:
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;

  std::string_view Word(std::uint32_t d) const {
    return std::string_view(tokens_.words).substr(starts_[d], sizes_[d]);
  }
  std::size_t Slot(std::string_view word, std::uint64_t hash) const {
    const std::size_t mask = table_.size() - 1;
    std::size_t slot = hash & mask;
    while (table_[slot] != kFree &&
           (tokens_.hashes[table_[slot]] != hash || Word(table_[slot]) != word)) {
      slot = (slot + 1) & mask;
    }
    return slot;
  }
  void Grow() {
    std::vector<std::uint32_t> table(table_.size() * 2, kFree);
    const std::size_t mask = table.size() - 1;
    for (std::uint32_t d = 0; d < starts_.size(); ++d) {
      std::size_t slot = tokens_.hashes[d] & mask;
      while (table[slot] != kFree) slot = (slot + 1) & mask;
      table[slot] = d;
    }
    table_ = std::move(table);
  }

  TextTokens& tokens_;
  std::vector<std::uint32_t> table_;  // a distinct word's number, or kFree
  std::vector<std::uint32_t> starts_, sizes_, counts_;
};

// Below this many units a text's occurrences are kept from one walk; from
// it on the text is walked twice.
constexpr qsizetype kTwoWalksFrom = qsizetype(1) << 20;

template <typename Text>
TextTokens TokensOf(Text text) {
  // The distinct words are found and counted in a first walk; each
  // occurrence's position is then put in its word's place. A short text
  // keeps its occurrences (word number and position) from that walk; a
  // long one is walked a second time instead, so that the memory beside
  // the text is the distinct words and one number per occurrence (the
  // occurrences held whole, their words, a number each and a table of twice
  // their number cost some 40 bytes an occurrence: 1 GB for an article of
  // 200 MB).
  TextTokens tokens;
  TextWords words(tokens);
  const bool two_walks = text.size() >= kTwoWalksFrom;
  std::size_t occurrences = 0;
  std::vector<std::uint32_t> numbers, positions;
  ForEachToken(text, [&](std::string_view word, std::uint32_t position) {
    const std::uint32_t number = words.Add(word);
    ++occurrences;
    if (two_walks) return;
    numbers.push_back(number);
    positions.push_back(position);
  });
  std::vector<std::uint32_t> fill(words.size());
  tokens.positions.resize(occurrences + words.size());
  std::size_t offset = 0;
  for (std::size_t d = 0; d < words.size(); ++d) {
    tokens.positions[offset] = words.count(d);
    fill[d] = std::uint32_t(offset + 1);
    offset += words.count(d) + 1;
  }
  if (two_walks) {
    ForEachToken(text, [&](std::string_view word, std::uint32_t position) {
      tokens.positions[fill[words.Find(word)]++] = position;
    });
  } else {
    for (std::size_t i = 0; i < occurrences; ++i) {
      tokens.positions[fill[numbers[i]]++] = positions[i];
    }
  }
  return tokens;
}

}  // namespace

TextTokens TextTokensOf(QByteArrayView narrow) { return TokensOf(narrow); }
TextTokens TextTokensOf(QStringView units) { return TokensOf(units); }

std::uint64_t WordHashOf(std::string_view word) {
  // FNV-1a, then mixed: words differ mostly in their last bytes.
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (char c : word) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  // The tables take the low bits as the slot, and a multiplication carries only upwards: the
  // shifts bring the high bits down to them.
  hash ^= hash >> 29;
  hash *= 0xbf58476d1ce4e5b9u;
  return hash ^ (hash >> 32);
}

PositionListBuilder::PositionListBuilder(QString spill_folder, std::size_t budget)
    : spill_folder_(std::move(spill_folder)), budget_(budget) {}

void PositionListBuilder::StartThread() {
  // Started with the first text rather than with the builder, for the
  // reason the article preparer's workers are (article_preparer.cc).
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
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
  if (texts_ended_) {
    // Once the old thread is joined, the state it shared can be reset without the lock. finishing_
    // has to be false again, or the new thread would end as soon as it found waiting_ empty.
    if (thread_.joinable()) thread_.join();
    order_.clear();
    by_end_.clear();
    finishing_ = texts_ended_ = false;
  }
  StartThread();
  handing_.push_back({id, std::move(tokens)});
  if (handing_.size() < kHandedTogether) return;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.size() < kMostWaiting; });
  for (Text& text : handing_) waiting_.push_back(std::move(text));
  handing_.clear();
  lock.unlock();
  changed_.notify_all();
}

void PositionListBuilder::EndOfTexts() {
  if (texts_ended_) return;
  texts_ended_ = true;
  // Started even when no text came, so that Finish() has a thread to join.
  StartThread();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Text& text : handing_) waiting_.push_back(std::move(text));
    handing_.clear();
    finishing_ = true;
  }
  changed_.notify_all();
}

// by_end_ holds ranks in order_, not word numbers. If ca, ab, bb were seen in that order, order_
// is 1, 2, 0 (ab, bb, ca); read backwards they sort as ca, ab, bb, so by_end_ is 2, 0, 1.
void PositionListBuilder::PutInOrder() {
  order_ = InWordOrder([](std::uint32_t) { return true; });
  by_end_.resize(order_.size());
  for (std::uint32_t r = 0; r < by_end_.size(); ++r) by_end_[r] = r;
  // Bytes compare as unsigned, as in the binary search of WordVocabulary::Matching(), which relies
  // on this order.
  const auto backwards_before = [this](std::uint32_t a, std::uint32_t b) {
    const std::string& x = entries_[order_[a]].word;
    const std::string& y = entries_[order_[b]].word;
    return std::lexicographical_compare(
        x.rbegin(), x.rend(), y.rbegin(), y.rend(), [](char c, char d) {
          return static_cast<unsigned char>(c) < static_cast<unsigned char>(d);
        });
  };
  std::sort(by_end_.begin(), by_end_.end(), backwards_before);
}

Status PositionListBuilder::Finish(
    const std::function<Status(std::string_view word, std::string_view list)>& write) {
  EndOfTexts();
  thread_.join();
  std::vector<Slot>().swap(slots_);
  if (!failure_.ok()) return failure_;
  std::vector<RunReader> readers;
  if (!runs_.empty()) {
    Status s = spill_.Flush();
    if (!s.ok()) return s;
    // Reserved in full because piece_ points into its reader's own buffer_: a reallocation would
    // move the readers, and the bytes of a short buffer, kept inside the string itself, would move
    // away from under piece_.
    readers.reserve(runs_.size());
    for (const SpilledRun& run : runs_) {
      readers.emplace_back(spill_, run.offset, run.end, run.pieces);
      s = readers.back().Next();
      if (!s.ok()) return s;
    }
  }
  // Every run is in word order too: each one's next piece is of the word
  // at hand or of a later one.
  std::string list;
  for (const std::uint32_t n : order_) {
    list.clear();
    for (RunReader& reader : readers) {
      if (reader.done() || reader.number() != n) continue;
      list.append(reader.piece());
      const Status s = reader.Next();
      if (!s.ok()) return s;
    }
    // What is in memory came after the last spill, so it goes last; in another order the id
    // differences would add up wrongly.
    list.append(entries_[n].list);
    std::string().swap(entries_[n].list);
    const Status s = write(entries_[n].word, list);
    if (!s.ok()) return s;
  }
  // A piece left over was never matched to a word, so its positions would be missing from the
  // lists given.
  for (const RunReader& reader : readers) {
    if (!reader.done()) {
      return Status::Error(QStringLiteral("Une liste de positions écrite n'a pas pu être relue."));
    }
  }
  return Status::Ok();
}

std::vector<std::uint32_t> PositionListBuilder::InWordOrder(
    const std::function<bool(std::uint32_t)>& taken) const {
  std::vector<std::uint32_t> order;
  for (std::uint32_t n = 0; n < entries_.size(); ++n) {
    if (taken(n)) order.push_back(n);
  }
  // std::string compares bytes as unsigned, which is UTF-8 order. Words seen later do not change
  // the order of earlier ones, so a run's pieces stay in step with order_.
  std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
    return entries_[a].word < entries_[b].word;
  });
  return order;
}

Status PositionListBuilder::Spill() {
  if (!spill_.is_open()) {
    const Status s = spill_.Create(spill_folder_);
    if (!s.ok()) return s;
  }
  SpilledRun run{spill_.size(), 0, 0};
  std::string header;
  for (const std::uint32_t n :
       InWordOrder([this](std::uint32_t n) { return !entries_[n].list.empty(); })) {
    header.clear();
    AppendNumber(header, n);
    AppendNumber(header, std::uint32_t(entries_[n].list.size()));
    Status s = spill_.Append(header);
    if (s.ok()) s = spill_.Append(entries_[n].list);
    if (!s.ok()) return s;
    // Swapped with an empty string, since clear() may keep the memory. last_id stays: after a
    // piece ending at id 40, text 45 begins the next one with 5.
    std::string().swap(entries_[n].list);
    ++run.pieces;
  }
  run.end = spill_.size();
  runs_.push_back(run);
  held_ = 0;
  return Status::Ok();
}

void PositionListBuilder::Run() {
  std::vector<Text> taken;
  for (;;) {
    bool last;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !waiting_.empty() || finishing_; });
      taken.swap(waiting_);
      // Texts queued before finishing_ was set are taken and joined in a round of their own first.
      last = finishing_ && taken.empty();
    }
    changed_.notify_all();
    if (last) {
      if (failure_.ok()) PutInOrder();
      break;
    }
    for (const Text& text : taken) {
      // After a failure the texts are only taken, so that the writer
      // never waits; Finish() reports it.
      if (!failure_.ok()) continue;
      Join(text);
      if (held_ >= budget_) failure_ = Spill();
    }
    taken.clear();
  }
}

std::uint32_t PositionListBuilder::NumberOf(std::string_view word, std::uint64_t hash) {
  // Tested before the lookup, so a known word can cause it too: with 1024 slots and 512 words, 2 *
  // 513 passes 1024 and the table goes to 2048. Sizes stay powers of two, which the masks need.
  if (2 * (entries_.size() + 1) > slots_.size()) {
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
    if (slots_[at].hash == hash && entries_[slots_[at].number].word == word) {
      return slots_[at].number;
    }
    at = (at + 1) & (slots_.size() - 1);
  }
  slots_[at] = {hash, std::uint32_t(entries_.size())};
  entries_.push_back({std::string(word), std::string(), 0});
  return slots_[at].number;
}

// Adds one entry to the list of each word of the text. For a word last met in text 4, text 7 with
// positions 3 and 10 adds 3, 2, 3, 7: id difference, count, first position, step. Ids must
// increase, since a difference of 0 reads back as damage.
void PositionListBuilder::Join(const Text& text) {
  const std::string_view words(text.tokens.words);
  const std::vector<std::uint64_t>& hashes = text.tokens.hashes;
  const std::uint32_t* p = text.tokens.positions.data();
  std::size_t from = 0;
  // The memory of a token's slot is asked for kAhead tokens before its
  // join, and that of its entry (when the slot is already the word's, as
  // it mostly is) half as many: the table and the entries are far larger
  // than the processor's caches.
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < hashes.size(); ++i) {
    if (!slots_.empty()) {
      const std::size_t mask = slots_.size() - 1;
      if (i + kAhead < hashes.size()) __builtin_prefetch(&slots_[hashes[i + kAhead] & mask]);
      if (i + kAhead / 2 < hashes.size()) {
        const Slot& slot = slots_[hashes[i + kAhead / 2] & mask];
        if (slot.number != kFree && slot.hash == hashes[i + kAhead / 2]) {
          __builtin_prefetch(&entries_[slot.number]);
        }
      }
    }
    const std::size_t end = words.find('\0', from);
    const std::string_view word = words.substr(from, end - from);
    from = end + 1;
    // The reference is taken after NumberOf(), which may add an entry and so move all the others.
    Entry& entry = entries_[NumberOf(word, hashes[i])];
    std::string& list = entry.list;
    const std::size_t before = list.size();
    AppendId(list, text.id - entry.last_id);
    entry.last_id = text.id;
    const std::uint32_t count = *p++;
    AppendId(list, count);
    std::uint32_t last = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
      AppendId(list, *p - last);
      last = *p++;
    }
    held_ += list.size() - before;
  }
}

}  // namespace sorvane
