// TextIndexWriter: the part of the working store that the phrase check and
// the walks over every article read instead of données (engine/
// article_texts.h). Fed each article as the store receives it, it writes
//
//   textes(id, form, folded)     the folded displayed text of each article
//                                (stored_text.h: kWideText, kCompressedText)
//   dictionaries(name, bytes)    what the folded texts and the contenus
//                                are compressed with (store_dictionary.h)
//   walks(name, records, keys)   the keys of each walk over données
//   positions(id, list)          the word positions: the list of the word
//                                of rank id in the vocabulary
//   vocabulary(name, bytes)      its "words", "by_end" and "sizes"
//                                (position_lists.h)
//
// id is the article's id in donnees; a wide text is in the machine's own
// byte order (a store is a cache of this machine, never moved). A folded
// text is compressed: read as a candidate of a phrase, it costs a
// decompression (some 2 us for a usual text) on top of its search.
// walks holds "refs" (the sorted (slot, id) pairs that name the record a
// key's seek finds, see text_index_format.h), "stored" and "primarykey"
// (the whole of données in either order) and "category1".."category11".
//
// The rows are sealed (sealed_row.h): folded with RowSeed({id, form}), list
// with RowSeed({id}), bytes (of vocabulary and dictionaries) with
// RowSeed({NameValue(name)}), keys with RowSeed({NameValue(name), records}).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/status.h"
#include "database/position_list_builder.h"
#include "database/sqlite_util.h"
#include "database/stored_text.h"

namespace sorvane {

// What textes keeps of an article: its displayed text (text/rtf_reader.h)
// case-folded by the phrase rule, as Windows-1252 bytes when every
// character has one, else as UTF-16 (`wide`).
struct IndexedText {
  bool wide = false;
  QByteArray narrow;  // when !wide
  QString units;      // when wide
};
IndexedText IndexedTextOf(const QString& contenu);
// The same of a contenu given as its Windows-1252 bytes (EncodeStoredText's
// narrow form), which give the same displayed text.
IndexedText IndexedTextOfWin1252(QByteArrayView contenu);
// The row of textes of `text`, uncompressed: its bytes as they are searched.
StoredText FoldedStoredText(IndexedText text);

class TextIndexWriter {
 public:
  explicit TextIndexWriter(SqliteDb& db);
  ~TextIndexWriter();

  // Creates the tables and prepares the statements.
  Status Prepare();
  // The tokens of the folded text of article `id`, handed over before its
  // rows so that they are joined to the lists while its texts are
  // compressed. REQUIRES: before AddArticle(id, ...).
  void AddTokens(std::int64_t id, TextTokens tokens);
  // The article of id `id` (ids grow by one from 1, in stored order), its
  // référence and numart also as bound to donnees (UTF-16 big-endian), and
  // its folded text as textes holds it. REQUIRES: AddTokens(id, ...) before.
  Status AddArticle(std::int64_t id, const QString& reference, const QString& numart,
                    QByteArray reference_bytes, QByteArray numart_bytes, const StoredText& folded);
  // The row of dictionaries named `name`.
  Status AddDictionary(const QString& name, const QByteArray& dictionary);
  // Says that no article follows (the positions are put in order
  // meanwhile); Finish() says it too.
  void EndOfArticles();
  // Writes the positions and the walks.
  Status Finish();

 private:
  // 40 bytes a record: a library of millions of articles holds them all
  // until the walks are written.
  struct Record {
    // Its référence and numart as stored, for the index order: their sizes,
    // one after the other in stored_keys_ from `stored_at`.
    std::uint64_t stored_at;
    std::uint32_t reference_size, numart_size;
    std::uint32_t id;
    std::int32_t slot;     // -1: no key's seek finds this record
    std::int8_t category;  // 1..11 when référence is that category's code, else 0
    bool has_key;
    char16_t key[4];
  };
  // The keys of `records` as the walk `name`.
  Status WriteWalk(const QString& name, const std::vector<const Record*>& records);
  Status WritePositions();
  // One row of walks.
  Status WriteWalkRow(const QString& name, std::int64_t records, const QByteArray& bytes);

  SqliteDb& db_;
  SqliteStatement text_, walk_, position_, vocabulary_, dictionary_;
  std::vector<Record> records_;
  std::string stored_keys_;
  std::unique_ptr<PositionListBuilder> positions_;
};

}  // namespace sorvane
