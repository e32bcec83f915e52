#include "database/store_texts.h"

#include <algorithm>
#include <cstring>

#include "database/sealed_blob.h"
#include "database/sealed_row.h"
#include "engine/article_key.h"
#include "base/run_time_error.h"
#include "text/text_grams.h"

namespace sorvane {
namespace {

// Once the candidates are this few, a list that would cost more to read
// than the texts it might strike off is left unread.
constexpr std::size_t kBytesReadPerCandidate = 256;
// A list that struck off less than this share of the candidates tells that
// the longer ones after it will not do much better: they are left unread.
constexpr double kLeastUsefulShrink = 0.05;
// A text at most this many ids after the one last read is reached by
// stepping the text statement forward.
constexpr std::uint32_t kRowsSteppedOver = 8;
// The entries after the last ref found that are searched first.
constexpr std::ptrdiff_t kNearEntries = 16;

}  // namespace

StoreTexts::StoreTexts(std::shared_ptr<SqliteDb> db, std::int64_t articles)
    : db_(std::move(db)),
      articles_(std::uint32_t(std::clamp<std::int64_t>(articles, 0, 0xFFFFFFFE))),
      ref_count_(articles_ + 1) {}

void StoreTexts::Damaged() const { throw RunTimeError(db_->Damage()); }

void StoreTexts::Close() {
  text_.Finalize();
  text_on_row_ = false;
  gram_size_.Finalize();
  gram_ids_.Finalize();
  walk_.Finalize();
}

SqliteStatement& StoreTexts::Prepared(SqliteStatement& statement, const char* sql) {
  if (!statement.prepared()) {
    // A table of the text index that is gone (or changed) is damage.
    if (!statement.Prepare(db_->get(), sql).ok()) Damaged();
  } else {
    statement.Reset();
  }
  return statement;
}

template <typename Take>
void StoreTexts::ReadWalk(const QString& name, std::int64_t most_records, Take take) {
  SqliteStatement& read = Prepared(walk_, "SELECT records, keys FROM walks WHERE name = ?1");
  read.BindText(1, name);
  // Every walk is written with the store: one that is missing is damage.
  if (read.Step() != SQLITE_ROW) Damaged();
  const std::int64_t records = read.Int(0);
  const std::optional<QByteArrayView> keys =
      OpenRowBlob(read.BlobView(1), RowSeed({NameValue(name), records}));
  if (!keys || records < 0 || records > most_records) Damaged();
  take(records, *keys);
  read.Reset();
}

const std::vector<SlotRef>& StoreTexts::Refs() {
  if (!refs_) {
    ReadWalk(QStringLiteral("refs"), articles_, [this](std::int64_t records, QByteArrayView bytes) {
      refs_ = ReadRefs(bytes, articles_);
      if (!refs_ || std::int64_t(refs_->size()) != records) {
        refs_.reset();
        Damaged();
      }
    });
  }
  return *refs_;
}

bool StoreTexts::HasGramRow(std::uint32_t gram) {
  if (!grams_) {
    ReadWalk(QStringLiteral("grams"), kGramCount,
             [this](std::int64_t records, QByteArrayView bytes) {
               grams_ = ReadIds(bytes, kGramCount);
               if (!grams_ || std::int64_t(grams_->size()) != records) {
                 grams_.reset();
                 Damaged();
               }
             });
  }
  return std::binary_search(grams_->begin(), grams_->end(), gram + 1);
}

std::optional<std::uint32_t> StoreTexts::Find(QStringView key) {
  const std::optional<DecodedKey> decoded = DecodeArticleKey(key);
  if (!decoded) return std::nullopt;
  const int category = CategoryOfLetter(key[0]);
  const std::uint32_t slot = std::uint32_t(SlotOf(category, decoded->number % 1000000));
  const auto& refs = Refs();
  // Keys come mostly in slot order: when the slot lies after the last one
  // found, the few entries after it are searched before the rest.
  const auto first_of = [&slot](auto from, auto to) {
    return std::lower_bound(from, to, std::make_pair(slot, 0u));
  };
  if (find_hint_ > 0 && find_hint_ <= refs.size() && refs[find_hint_ - 1].first < slot) {
    const auto from = refs.begin() + std::ptrdiff_t(find_hint_);
    if (from != refs.end() && from->first == slot) return FoundRef(refs, from, slot);
    const auto near_end = refs.end() - from > kNearEntries ? from + kNearEntries : refs.end();
    const auto near = first_of(from, near_end);
    return FoundRef(refs, near != near_end ? near : first_of(near_end, refs.end()), slot);
  }
  return FoundRef(refs, first_of(refs.begin(), refs.end()), slot);
}

std::optional<std::uint32_t> StoreTexts::FoundRef(const std::vector<SlotRef>& refs,
                                                  std::vector<SlotRef>::const_iterator at,
                                                  std::uint32_t slot) {
  if (at == refs.end() || at->first != slot) return std::nullopt;
  find_hint_ = std::size_t(at - refs.begin()) + 1;
  return at->second;
}

FoldedText StoreTexts::Text(std::uint32_t ref) {
  // The check asks for texts mostly in id order, a few ids apart: the
  // statement walks forward from the row it is on rather than seeking each
  // text again (a seek and a reset cost more than stepping over a few rows).
  // The statement stays on the row returned until the next call: the view
  // reads it.
  if (ref == 0 || ref > articles_) Damaged();
  const bool walk_on = text_on_row_ && ref > text_row_id_ && ref - text_row_id_ <= kRowsSteppedOver;
  if (!walk_on || !text_.prepared()) {
    SqliteStatement& read =
        Prepared(text_, "SELECT id, wide, folded FROM textes WHERE id >= ?1 ORDER BY id");
    read.BindInt(1, ref);
    text_on_row_ = read.Step() == SQLITE_ROW;
  } else if (ref != text_row_id_) {
    text_on_row_ = text_.Step() == SQLITE_ROW;
  }
  while (text_on_row_ && text_.Int(0) < std::int64_t(ref)) {
    text_on_row_ = text_.Step() == SQLITE_ROW;
  }
  // Every article has its text: a row missing, or one that cannot be read,
  // is damage.
  if (!text_on_row_ || text_.Int(0) != std::int64_t(ref)) {
    text_on_row_ = false;
    Damaged();
  }
  text_row_id_ = ref;
  FoldedText text;
  const std::int64_t wide = text_.Int(1);
  const std::optional<QByteArrayView> bytes =
      OpenRowBlob(text_.BlobView(2), RowSeed({std::int64_t(ref), wide}));
  if (!bytes || (wide != 0 && wide != 1) || (wide == 1 && bytes->size() % 2 != 0)) {
    text_on_row_ = false;
    Damaged();
  }
  text.wide = wide != 0;
  if (text.wide) {
    text.units = QStringView(reinterpret_cast<const char16_t*>(bytes->data()),
                             bytes->size() / qsizetype(sizeof(char16_t)));
  } else {
    text.narrow = *bytes;
  }
  return text;
}

std::optional<ArticleSet> StoreTexts::Candidates(QStringView folded_phrase, double texts_ahead) {
  if (folded_phrase.size() < kGramLength) return std::nullopt;
  std::vector<std::uint32_t> grams;
  ForEachGram(folded_phrase, [&grams](std::uint32_t gram) { grams.push_back(gram); });
  std::sort(grams.begin(), grams.end());
  grams.erase(std::unique(grams.begin(), grams.end()), grams.end());

  Refs();
  // The lists by size, the shortest first; a gram no text holds leaves no
  // candidate.
  std::vector<std::pair<std::int64_t, std::uint32_t>> sizes;
  for (std::uint32_t gram : grams) {
    if (!HasGramRow(gram)) return ArticleSet(ref_count_);
  }
  SqliteStatement& size = Prepared(gram_size_, "SELECT length(ids) FROM ngrams WHERE gram = ?1");
  for (std::uint32_t gram : grams) {
    size.Reset();
    size.BindInt(1, gram);
    if (size.Step() != SQLITE_ROW) Damaged();
    sizes.push_back({size.Int(0) - kBlobSealSize, gram});
  }
  size.Reset();
  std::sort(sizes.begin(), sizes.end());
  // The shortest list holds about a byte an id (fewer ids when they lie far
  // apart): it can strike off at most the share of the texts ahead that it
  // leaves out. When that is worth less than its reading, it stays unread.
  const double shortest = double(sizes.front().first);
  const double struck_off = texts_ahead * std::max(0.0, 1.0 - shortest / double(ref_count_));
  if (shortest > kBytesReadPerCandidate * struck_off) return std::nullopt;

  SqliteStatement& read = Prepared(gram_ids_, "SELECT ids FROM ngrams WHERE gram = ?1");
  std::vector<std::uint32_t> candidates;
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (i > 0 && std::size_t(sizes[i].first) > kBytesReadPerCandidate * candidates.size()) break;
    read.Reset();
    read.BindInt(1, sizes[i].second);
    if (read.Step() != SQLITE_ROW) Damaged();
    const std::optional<QByteArrayView> bytes =
        OpenRowBlob(read.BlobView(0), RowSeed({std::int64_t(sizes[i].second)}));
    if (!bytes) Damaged();
    std::optional<std::vector<std::uint32_t>> read_ids = ReadIds(*bytes, articles_);
    if (!read_ids) Damaged();
    std::vector<std::uint32_t> ids = std::move(*read_ids);
    if (i == 0) {
      candidates = std::move(ids);
    } else {
      std::vector<std::uint32_t> both;
      std::set_intersection(candidates.begin(), candidates.end(), ids.begin(), ids.end(),
                            std::back_inserter(both));
      const bool useful =
          double(candidates.size() - both.size()) >= kLeastUsefulShrink * double(candidates.size());
      candidates = std::move(both);
      if (!useful) break;
    }
    if (candidates.empty()) break;
  }
  read.Reset();
  ArticleSet set(ref_count_);
  for (std::uint32_t id : candidates) set.Insert(id);  // each at most articles_
  return set;
}

WalkedKeys StoreTexts::CategoryKeys(int k, WalkOrder order) {
  const int slot = k == 0 ? (order == WalkOrder::kStored ? 0 : 1) : 1 + k;
  if (!walks_[slot]) {
    const QString name = k != 0                        ? QStringLiteral("category%1").arg(k)
                         : order == WalkOrder::kStored ? QStringLiteral("stored")
                                                       : QStringLiteral("primarykey");
    WalkedKeys walked;
    ReadWalk(name, articles_, [&](std::int64_t records, QByteArrayView bytes) {
      // A walk of the whole table walks every record.
      if (k == 0 && records != std::int64_t(articles_)) Damaged();
      std::optional<QString> keys = ReadWalkKeys(bytes, k, records);
      if (!keys) Damaged();
      walked.records = records;
      walked.keys = std::move(*keys);
    });
    walks_[slot] = std::move(walked);
  }
  return *walks_[slot];
}

}  // namespace sorvane
