// StoreTexts: ArticleTexts over the text index of an open working store
// (text_index_writer.h). The store is never written while it is open, so
// what is read once (the refs, the walks) is kept for the next searches.
#pragma once

#include <QByteArray>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "database/position_lists.h"
#include "database/sqlite_util.h"
#include "engine/article_texts.h"

namespace sorvane {

class StoreTexts : public ArticleTexts {
 public:
  explicit StoreTexts(std::shared_ptr<SqliteDb> db);

  std::optional<std::uint32_t> Find(QStringView key) override;
  FoldedText Text(std::uint32_t ref) override;
  // From the word positions, when the phrase has runs of token units and
  // their lists are worth reading (exactly, for the phrases that
  // text/phrase_runs.h says they answer); nothing otherwise.
  std::optional<PhraseCandidates> Candidates(QStringView folded_phrase,
                                             double texts_ahead) override;
  WalkedKeys CategoryKeys(int k, WalkOrder order) override;

  // Drops the statements (before the store closes).
  void Close();

 private:
  SqliteStatement& Prepared(SqliteStatement& statement, const char* sql);
  // The vocabulary of the positions, read on first use.
  const WordVocabulary& Vocabulary();
  // The bytes of its blobs, without reading them.
  std::int64_t VocabularyBytes();
  // The largest id of textes.
  std::uint32_t LargestId();
  // Reports a damaged part of the text index; does not return.
  [[noreturn]] void Damaged(const QString& what);
  // Calls take(records, keys) with the row of walks named `name`; nothing
  // when there is none. `keys` is valid during the call only.
  template <typename Take>
  void ReadWalk(const QString& name, Take take);
  // Reads the refs into by_slot_, once.
  void Refs();

  std::shared_ptr<SqliteDb> db_;
  SqliteStatement text_, walk_, position_list_;
  std::optional<WordVocabulary> vocabulary_;
  std::optional<std::uint32_t> largest_id_;
  // The ref of each slot, by category and then six digits; 0: none.
  std::array<std::vector<std::uint32_t>, 12> by_slot_;
  bool refs_read_ = false;
  std::uint32_t ref_count_ = 0;  // largest ref + 1
  // The text statement is on a row, whose id is text_row_id_.
  bool text_on_row_ = false;
  std::uint32_t text_row_id_ = 0;
  // 0 stored, 1 primarykey, 1 + k category k.
  std::array<std::optional<WalkedKeys>, 13> walks_;
};

}  // namespace sorvane
