// ObservedSink: passes every row to another sink and tells an observer how
// many rows have gone through, so that a long store build can show its
// progress. Used by OpenArticleDatabase when it is given an observer.
#pragma once

#include <QString>
#include <functional>

#include "database/library_sink.h"

namespace sorvane {

// Called after each row with the rows read so far and the rows the source
// holds (0 when that is not known in advance).
using RowsReadObserver = std::function<void(qint64 rows_read, qint64 rows_expected)>;

class ObservedSink : public LibrarySink {
 public:
  // `sink` and `observer` must outlive this object.
  ObservedSink(LibrarySink& sink, const RowsReadObserver& observer, qint64 rows_expected)
      : sink_(sink), observer_(observer), rows_expected_(rows_expected) {}

  Status AddArticle(const QString& reference, const QString& numart,
                    const QString& contenu) override {
    return Observed(sink_.AddArticle(reference, numart, contenu));
  }
  Status AddArticleWin1252(const QString& reference, const QString& numart,
                           QByteArray contenu) override {
    return Observed(sink_.AddArticleWin1252(reference, numart, std::move(contenu)));
  }
  Status AddWord(const QString& mot, const QString& liste) override {
    return Observed(sink_.AddWord(mot, liste));
  }
  Status AddParameter(const QString& nbarticles) override {
    return Observed(sink_.AddParameter(nbarticles));
  }

 private:
  Status Observed(Status added) {
    observer_(++rows_read_, rows_expected_);
    return added;
  }

  LibrarySink& sink_;
  const RowsReadObserver& observer_;
  qint64 rows_expected_;
  qint64 rows_read_ = 0;
};

// The number of rows of the three tables of the SQLite library at `path`;
// 0 when it cannot be counted.
qint64 CountSqliteLibraryRows(const QString& path);

}  // namespace sorvane
