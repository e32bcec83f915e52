#include "database/store_texts.h"

#include <algorithm>
#include <map>

#include "base/run_time_error.h"
#include "base/win1252.h"
#include "database/phrase_positions.h"
#include "database/sealed_row.h"
#include "database/store_dictionary.h"
#include "database/stored_text.h"
#include "database/text_index_format.h"
#include "engine/article_key.h"
#include "engine/categories.h"
#include "text/phrase_runs.h"

namespace sorvane {
namespace {

// A text at most this many ids after the one last read is reached by
// stepping the text statement forward.
constexpr std::uint32_t kRowsSteppedOver = 8;
// Reading a text (a short one: its lookup, its row, its decompression, the
// search in it: some 2 us) costs about as much as decoding this many bytes
// of position lists: the positions of a phrase are read when their lists
// cost less than the texts still ahead, which an exact answer spares.
constexpr double kListBytesPerText = 1536;

}  // namespace

StoreTexts::StoreTexts(std::shared_ptr<SqliteDb> db, std::int64_t articles)
    : db_(std::move(db)),
      articles_(std::uint32_t(std::clamp<std::int64_t>(articles, 0, 0xFFFFFFFE))),
      ref_count_(articles_ + 1) {}

void StoreTexts::Damaged() const { throw RunTimeError(db_->Damage()); }

void StoreTexts::Close() {
  text_.Finalize();
  text_on_row_ = false;
  walk_.Finalize();
  position_list_.Finalize();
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

void StoreTexts::Refs() {
  if (refs_read_) return;
  ReadWalk(QStringLiteral("refs"), articles_, [this](std::int64_t records, QByteArrayView bytes) {
    const std::optional<std::size_t> count = CheckRefs(bytes, articles_);
    if (!count || std::int64_t(*count) != records) Damaged();
    // Slots are valid (1..11, six digits), strictly increasing, and ids
    // within the library: each category's table is sized once, by its last
    // slot (found by a binary search), then filled. The categories come in
    // order: each slot's is found by stepping, not by dividing.
    std::size_t end = 0;  // of the refs of the categories before c
    for (int c = 1; c <= 11; ++c) {
      std::size_t low = end, high = *count;
      while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (RefAt(bytes, mid).first < std::uint32_t(SlotOf(c + 1, 0))) {
          low = mid + 1;
        } else {
          high = mid;
        }
      }
      const std::size_t size = low > end ? RefAt(bytes, low - 1).first - SlotOf(c, 0) + 1 : 0;
      by_slot_[c].assign(size, 0);
      end = low;
    }
    int k = 0;
    std::uint32_t* ids = by_slot_[0].data();
    std::uint32_t first = 0;
    for (std::size_t i = 0; i < *count; ++i) {
      const auto [slot, id] = RefAt(bytes, i);
      while (slot >= std::uint32_t(SlotOf(k + 1, 0))) {
        ++k;
        ids = by_slot_[k].data();
        first = std::uint32_t(SlotOf(k, 0));
      }
      ids[slot - first] = id;
    }
  });
  refs_read_ = true;
}

std::optional<std::uint32_t> StoreTexts::Find(QStringView key) {
  // The slot of the key's seek (text_index_format.h), read straight from
  // its characters: its category from the letter, its six digits from the
  // number the three others make.
  const int category = CategoryOfLetter(key[0]);
  if (category == 0) return std::nullopt;
  const std::int16_t* bytes = Win1252ByteTable();
  int number = 0;
  for (int i = 1; i < 4; ++i) {
    const int b = bytes[key[i].unicode()];
    if (b < 0) return std::nullopt;
    number = number * 256 + b;
  }
  Refs();
  const std::vector<std::uint32_t>& ids = by_slot_[category];
  const auto six_digits = std::size_t(number % 1000000);
  if (six_digits >= ids.size() || ids[six_digits] == 0) return std::nullopt;
  return ids[six_digits];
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
        Prepared(text_, "SELECT id, form, folded FROM textes WHERE id >= ?1 ORDER BY id");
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
  const std::int64_t form = text_.Int(1);
  const std::optional<QByteArrayView> bytes = OpenFoldedText(
      std::int64_t(ref), form, text_.BlobView(2), *db_, folded_dictionary_, decompressed_);
  if (!bytes) {
    text_on_row_ = false;
    Damaged();
  }
  text.wide = (form & kWideText) != 0;
  if (text.wide) {
    text.units = QStringView(reinterpret_cast<const char16_t*>(bytes->data()),
                             bytes->size() / qsizetype(sizeof(char16_t)));
  } else {
    text.narrow = *bytes;
  }
  return text;
}

std::int64_t StoreTexts::VocabularyBytes() {
  if (vocabulary_bytes_) return *vocabulary_bytes_;
  // length() of a blob is read from its row's header, not its pages.
  SqliteStatement read;
  if (!read.Prepare(db_->get(), "SELECT total(length(bytes)) FROM vocabulary").ok() ||
      read.Step() != SQLITE_ROW) {
    Damaged();
  }
  vocabulary_bytes_ = read.Int(0);
  return *vocabulary_bytes_;
}

const WordVocabulary& StoreTexts::Vocabulary() {
  if (!vocabulary_) {
    SqliteStatement read;
    if (!read.Prepare(db_->get(), "SELECT name, bytes FROM vocabulary").ok()) Damaged();
    std::map<QString, QByteArray> blobs;
    int rc;
    while ((rc = read.Step()) == SQLITE_ROW) {
      const auto* name = static_cast<const char16_t*>(sqlite3_column_text16(read.get(), 0));
      const int name_size = sqlite3_column_bytes16(read.get(), 0);
      const QString row_name = QString::fromUtf16(name, name_size / 2);
      const std::optional<QByteArrayView> bytes =
          OpenRowBlob(read.BlobView(1), RowSeed({NameValue(row_name)}));
      if (!bytes) Damaged();
      blobs[row_name] = bytes->toByteArray();
    }
    if (rc != SQLITE_DONE) Damaged();
    // The three parts are written with the store: one that is missing is
    // damage. Each size is checked against its list when the list is read.
    for (const char16_t* part : {u"words", u"by_end", u"sizes"}) {
      if (!blobs.count(QString::fromUtf16(part))) Damaged();
    }
    vocabulary_ = WordVocabulary::Decode(blobs[u"words"_qs], blobs[u"by_end"_qs],
                                         blobs[u"sizes"_qs], 0x7FFFFFFFu);
    if (!vocabulary_) Damaged();
  }
  return *vocabulary_;
}

std::optional<PhraseCandidates> StoreTexts::Candidates(QStringView folded_phrase,
                                                       double texts_ahead) {
  const PhraseRuns runs = RunsOfPhrase(folded_phrase);
  if (runs.runs.empty()) return std::nullopt;
  // The vocabulary is read once per opening: not before the texts ahead
  // are worth its bytes (a limit nearly met reads its few texts instead).
  const double budget = kListBytesPerText * texts_ahead;
  if (!vocabulary_ && double(VocabularyBytes()) > budget) return std::nullopt;
  const WordVocabulary& vocabulary = Vocabulary();
  Refs();
  SqliteStatement& read = Prepared(position_list_, "SELECT list FROM positions WHERE id = ?1");
  const auto list = [&](std::uint32_t rank) -> QByteArrayView {
    read.Reset();
    read.BindInt(1, rank);
    // Every word of the vocabulary has its list.
    if (read.Step() != SQLITE_ROW) Damaged();
    const std::optional<QByteArrayView> list =
        OpenRowBlob(read.BlobView(0), RowSeed({std::int64_t(rank)}));
    if (!list || list->size() != qsizetype(vocabulary.list_size(rank))) Damaged();
    return *list;
  };
  const std::optional<PositionAnswer> answer =
      FindByPositions(runs, vocabulary, articles_, budget, list, [this] { Damaged(); });
  read.Reset();
  if (!answer) return std::nullopt;
  PhraseCandidates candidates{ArticleSet(ref_count_), answer->exact};
  for (std::uint32_t id : answer->ids) candidates.refs.Insert(id);  // each at most articles_
  return candidates;
}

void StoreTexts::PrepareCandidates() {
  Vocabulary();
  Refs();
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
