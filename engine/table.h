// Table: a handle on one table of the article library, with the cursor
// operations the search relies on (seek by index, walk, bookmarks, fields).
// The database layer implements it; the search engine only sees this.
//
// A handle has its own current record and current index. Without a current
// index, MoveFirst()/MoveNext() follow the table's stored order; with the
// index "primarykey" selected they follow the index order:
//   dico:    by mot (primary forms, then exact text; see the database layer)
//   données: by référence, then numart
// Failures of the underlying store during these calls are unexpected and
// throw RunTimeError.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

#include "engine/posting_list.h"

namespace sorvane {

enum class SeekComparison { kEqual, kGreaterOrEqual };

class Table {
 public:
  using Bookmark = std::int64_t;

  virtual ~Table() = default;

  // Makes `index` the current order. Returns false (and changes nothing)
  // when the table has no index of that name.
  virtual bool SelectIndex(QStringView index) = 0;
  // The name of the current index, empty when there is none.
  virtual QString CurrentIndex() const = 0;

  // REQUIRES: a current index. Positions on the first record, in index
  // order, whose key satisfies the comparison with the given key values
  // (one or two, in index-key order), or sets NoMatch() and leaves the
  // table past its end (Eof() true).
  virtual void Seek(SeekComparison comparison, const QString& key1,
                    const std::optional<QString>& key2 = std::nullopt) = 0;
  // True when the last Seek found nothing.
  virtual bool NoMatch() const = 0;

  virtual void MoveFirst() = 0;
  // REQUIRES: !Eof()
  virtual void MoveNext() = 0;
  // True when there is no current record (past the last one, or empty table).
  virtual bool Eof() const = 0;
  virtual std::int64_t RecordCount() const = 0;

  // REQUIRES: !Eof(). A bookmark stays valid as long as the handle is open.
  virtual Bookmark GetBookmark() const = 0;
  virtual void GoToBookmark(Bookmark bookmark) = 0;

  // REQUIRES: !Eof(). The field of the current record as text; NULL reads as
  // the empty text; an unknown field name throws RunTimeError.
  virtual QString Text(QStringView field) const = 0;
  // REQUIRES: !Eof(). A field holding a posting list (dico.liste), whole
  // keys only: a trailing piece of one to three characters is dropped.
  virtual PostingList List(QStringView field) const = 0;

  virtual void Close() = 0;
};

}  // namespace sorvane
