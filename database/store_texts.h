// StoreTexts: ArticleTexts over the text index of an open working store
// (text_index_writer.h). The store is never written while it is open, so
// what is read once (the refs, the walks) is kept for the next searches.
//
// Every row read is checked (sealed_row.h) and every list validated as it is
// decoded, against the library's number of articles: a row missing, a check
// that fails or a list out of bounds is damage, reported through the
// store's damage report (SqliteDb::Damage) as a RunTimeError. The checks
// hash each byte read once more (XXH3, several GB/s): about 0.1 to 0.2 us
// per text checked for a phrase (bench/search_vs_fts5_bench,
// part/indexed_text_match: 0.3-0.4 us an article before, 0.4-0.6 after), so
// a phrase that reads every text of 50,000 articles takes some 5 to 10 ms
// more; a list of positions is hashed at the same rate. A folded text is
// kept compressed (text_index_writer.h): reading one costs its
// decompression too, some 1.5 us (part/indexed_text_match: 0.30 us an
// article kept whole, 1.7 us compressed). The walks, the refs, the
// vocabulary and the dictionary are read and checked once per process.
#pragma once

#include <QByteArray>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "database/compressed_blob.h"
#include "database/position_lists.h"
#include "database/sqlite_util.h"
#include "database/text_index_format.h"
#include "engine/article_texts.h"

namespace sorvane {

class StoreTexts : public ArticleTexts {
 public:
  // `articles`: the number of articles of the library (ids 1..articles).
  StoreTexts(std::shared_ptr<SqliteDb> db, std::int64_t articles);

  std::optional<std::uint32_t> Find(QStringView key) override;
  FoldedText Text(std::uint32_t ref) override;
  // From the word positions, when the phrase has runs of token units and
  // their lists are worth reading (exactly, for the phrases that
  // text/phrase_runs.h says they answer); nothing otherwise.
  std::optional<PhraseCandidates> Candidates(QStringView folded_phrase,
                                             double texts_ahead) override;
  // The vocabulary of the positions and the refs.
  void PrepareCandidates() override;
  WalkedKeys CategoryKeys(int k, WalkOrder order) override;

  // Drops the statements (before the store closes).
  void Close();

 private:
  SqliteStatement& Prepared(SqliteStatement& statement, const char* sql);
  // Throws the store's damage.
  [[noreturn]] void Damaged() const;
  // The vocabulary of the positions, read on first use.
  const WordVocabulary& Vocabulary();
  // The bytes of its blobs, without reading them; read once.
  std::int64_t VocabularyBytes();
  // Calls take(records, keys) with the row of walks named `name`, its seal
  // checked and its records at most `most_records`. `keys` is valid during
  // the call only.
  template <typename Take>
  void ReadWalk(const QString& name, std::int64_t most_records, Take take);
  // Reads the refs, checked, into by_slot_, once.
  void Refs();

  std::shared_ptr<SqliteDb> db_;
  SqliteStatement text_, walk_, position_list_;
  const std::uint32_t articles_;   // the largest id
  const std::uint32_t ref_count_;  // articles_ + 1
  std::optional<WordVocabulary> vocabulary_;
  // Its size, asked once: every phrase check that considers the index asks.
  std::optional<std::int64_t> vocabulary_bytes_;
  // The ref of each slot, by category and then six digits; 0: none.
  std::array<std::vector<std::uint32_t>, 12> by_slot_;
  bool refs_read_ = false;
  // The text statement is on a row, whose id is text_row_id_.
  bool text_on_row_ = false;
  std::uint32_t text_row_id_ = 0;
  // The dictionary of the folded texts, read with the first compressed
  // one, and the last text decompressed (the view Text returns).
  std::unique_ptr<Decompressor> folded_dictionary_;
  QByteArray decompressed_;
  // 0 stored, 1 primarykey, 1 + k category k.
  std::array<std::optional<WalkedKeys>, 13> walks_;
};

}  // namespace sorvane
