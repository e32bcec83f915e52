#include "database/store_texts.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "base/run_time_error.h"
#include "base/win1252.h"
#include "database/phrase_positions.h"
#include "database/sealed_blob.h"
#include "database/text_index_format.h"
#include "engine/categories.h"
#include "text/phrase_runs.h"

namespace sorvane {
namespace {

// A text at most this many ids after the one last read is reached by
// stepping the text statement forward.
constexpr std::uint32_t kRowsSteppedOver = 8;
// Reading a text (a short one: its lookup, its row, the search in it)
// costs about as much as decoding this many bytes of position lists: the
// positions of a phrase are read when their lists cost less than the texts
// still ahead, which an exact answer spares.
constexpr double kListBytesPerText = 256;

}  // namespace

StoreTexts::StoreTexts(std::shared_ptr<SqliteDb> db) : db_(std::move(db)) {}

void StoreTexts::Close() {
  text_.Finalize();
  text_on_row_ = false;
  walk_.Finalize();
  position_list_.Finalize();
}

SqliteStatement& StoreTexts::Prepared(SqliteStatement& statement, const char* sql) {
  if (!statement.prepared()) {
    const Status s = statement.Prepare(db_->get(), sql);
    if (!s.ok()) throw RunTimeError(s.message());
  } else {
    statement.Reset();
  }
  return statement;
}

template <typename Take>
void StoreTexts::ReadWalk(const QString& name, Take take) {
  SqliteStatement& read = Prepared(walk_, "SELECT records, keys FROM walks WHERE name = ?1");
  read.BindText(1, name);
  if (read.Step() == SQLITE_ROW) take(read.Int(0), read.BlobView(1));
  read.Reset();
}

void StoreTexts::Refs() {
  if (refs_read_) return;
  refs_read_ = true;
  const std::uint32_t largest_id = LargestId();
  bool sound = true;
  ReadWalk(QStringLiteral("refs"), [&](std::int64_t, const QByteArray& bytes) {
    const qsizetype entry = 2 * sizeof(std::uint32_t);
    sound = bytes.size() % entry == 0;
    for (qsizetype at = 0; sound && at < bytes.size(); at += entry) {
      std::uint32_t slot, id;
      std::memcpy(&slot, bytes.constData() + at, sizeof(slot));
      std::memcpy(&id, bytes.constData() + at + sizeof(slot), sizeof(id));
      const std::uint32_t category = slot / 1000000, six_digits = slot % 1000000;
      sound = category >= 1 && category < by_slot_.size() && id >= 1 && id <= largest_id;
      if (!sound) break;
      std::vector<std::uint32_t>& ids = by_slot_[category];
      if (ids.size() <= six_digits) ids.resize(six_digits + 1, 0);
      ids[six_digits] = id;
      ref_count_ = std::max(ref_count_, id + 1);
    }
  });
  if (!sound) Damaged(QStringLiteral("refs"));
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
  const bool walk_on = text_on_row_ && ref > text_row_id_ && ref - text_row_id_ <= kRowsSteppedOver;
  if (!walk_on || !text_.prepared()) {
    SqliteStatement& read =
        Prepared(text_, "SELECT id, wide, folded FROM textes WHERE id >= ?1 ORDER BY id");
    read.BindInt(1, ref);
    text_on_row_ = read.Step() == SQLITE_ROW;
  } else if (ref != text_row_id_) {
    text_on_row_ = text_.Step() == SQLITE_ROW;
  }
  while (text_on_row_ && std::uint32_t(text_.Int(0)) < ref) {
    text_on_row_ = text_.Step() == SQLITE_ROW;
  }
  if (!text_on_row_) throw RunTimeError(db_->ErrorMessage());
  text_row_id_ = std::uint32_t(text_.Int(0));
  if (text_row_id_ != ref) throw RunTimeError(db_->ErrorMessage());
  FoldedText text;
  const QByteArray bytes = text_.BlobView(2);
  text.wide = text_.Int(1) != 0;
  if (text.wide) {
    text.units = QStringView(reinterpret_cast<const char16_t*>(bytes.constData()),
                             bytes.size() / qsizetype(sizeof(char16_t)));
  } else {
    text.narrow = QByteArrayView(bytes.constData(), bytes.size());
  }
  return text;
}

void StoreTexts::Damaged(const QString& what) {
  throw RunTimeError(QStringLiteral("Index des textes endommagé : %1").arg(what));
}

std::uint32_t StoreTexts::LargestId() {
  if (!largest_id_) {
    SqliteStatement read;
    if (!read.Prepare(db_->get(), "SELECT max(id) FROM textes").ok() || read.Step() != SQLITE_ROW) {
      throw RunTimeError(db_->ErrorMessage());
    }
    largest_id_ = std::uint32_t(std::max<std::int64_t>(read.Int(0), 0));
  }
  return *largest_id_;
}

std::int64_t StoreTexts::VocabularyBytes() {
  // length() of a blob is read from its row's header, not its pages.
  SqliteStatement read;
  if (!read.Prepare(db_->get(), "SELECT total(length(bytes)) FROM vocabulary").ok() ||
      read.Step() != SQLITE_ROW) {
    throw RunTimeError(db_->ErrorMessage());
  }
  return read.Int(0);
}

const WordVocabulary& StoreTexts::Vocabulary() {
  if (!vocabulary_) {
    SqliteStatement read;
    if (!read.Prepare(db_->get(), "SELECT name, bytes FROM vocabulary").ok()) {
      throw RunTimeError(db_->ErrorMessage());
    }
    std::map<QString, QByteArray> blobs;
    int rc;
    while ((rc = read.Step()) == SQLITE_ROW) {
      const auto* name = static_cast<const char16_t*>(sqlite3_column_text16(read.get(), 0));
      const int name_size = sqlite3_column_bytes16(read.get(), 0);
      const std::optional<QByteArrayView> bytes = OpenSealedBlob(read.BlobView(1));
      if (!bytes) Damaged(QStringLiteral("vocabulary"));
      blobs[QString::fromUtf16(name, name_size / 2)] = bytes->toByteArray();
    }
    if (rc != SQLITE_DONE) throw RunTimeError(db_->ErrorMessage());
    // Each size is checked against its list when the list is read.
    vocabulary_ = WordVocabulary::Decode(blobs[u"words"_qs], blobs[u"by_end"_qs],
                                         blobs[u"sizes"_qs], 0x7FFFFFFFu);
    if (!vocabulary_) Damaged(QStringLiteral("vocabulary"));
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
  const std::uint32_t largest_id = LargestId();
  Refs();
  SqliteStatement& read = Prepared(position_list_, "SELECT list FROM positions WHERE id = ?1");
  QByteArray bytes;
  const auto list = [&](std::uint32_t rank) -> QByteArrayView {
    read.Reset();
    read.BindInt(1, rank);
    if (read.Step() != SQLITE_ROW) Damaged(QStringLiteral("positions"));
    bytes = read.BlobView(0);
    const std::optional<QByteArrayView> list = OpenSealedBlob(bytes);
    if (!list || list->size() != qsizetype(vocabulary.list_size(rank))) {
      Damaged(QStringLiteral("positions"));
    }
    return *list;
  };
  const std::optional<PositionAnswer> answer =
      FindByPositions(runs, vocabulary, largest_id, budget, list,
                      [this] { Damaged(QStringLiteral("positions")); });
  read.Reset();
  if (!answer) return std::nullopt;
  PhraseCandidates candidates{ArticleSet(ref_count_), answer->exact};
  for (std::uint32_t id : answer->ids) {
    if (id < ref_count_) candidates.refs.Insert(id);
  }
  return candidates;
}

WalkedKeys StoreTexts::CategoryKeys(int k, WalkOrder order) {
  const int slot = k == 0 ? (order == WalkOrder::kStored ? 0 : 1) : 1 + k;
  if (!walks_[slot]) {
    const QString name = k != 0                        ? QStringLiteral("category%1").arg(k)
                         : order == WalkOrder::kStored ? QStringLiteral("stored")
                                                       : QStringLiteral("primarykey");
    WalkedKeys walked;
    ReadWalk(name, [&walked](std::int64_t records, const QByteArray& bytes) {
      walked.records = records;
      walked.keys = QString(reinterpret_cast<const QChar*>(bytes.constData()),
                            bytes.size() / qsizetype(sizeof(QChar)));
    });
    walks_[slot] = std::move(walked);
  }
  return *walks_[slot];
}

}  // namespace sorvane
