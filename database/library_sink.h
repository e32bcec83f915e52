// LibrarySink: where a source's reader hands the rows of a library, table by
// table, in stored order. The working store's writer is the one sink; each
// source format (rows in memory, SQLite file, Access file) has a reader that
// feeds it.
#pragma once

#include <QByteArray>
#include <QString>

#include "base/status.h"

namespace sorvane {

class LibrarySink {
 public:
  virtual ~LibrarySink() = default;

  // A NULL value arrives as the empty text: the tables read NULL as empty,
  // and an empty liste, like a NULL one, leads to no article.
  virtual Status AddArticle(const QString& reference, const QString& numart,
                            const QString& contenu) = 0;
  // The same article with its contenu as Windows-1252 bytes, a byte for
  // each of its characters (AddArticle with DecodeWin1252(contenu)): a
  // source hands a large contenu that has them over so, without its
  // characters, which take twice its bytes.
  virtual Status AddArticleWin1252(const QString& reference, const QString& numart,
                                   QByteArray contenu) = 0;
  // `liste`: the posting-list characters, as stored (trailing pieces kept).
  virtual Status AddWord(const QString& mot, const QString& liste) = 0;
  virtual Status AddParameter(const QString& nbarticles) = 0;
};

}  // namespace sorvane
