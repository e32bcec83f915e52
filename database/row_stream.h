// The rows of a reader as the bytes that carry them from a child process to
// its parent (isolated_reader.h): one tag byte a record, then its texts,
// each a 32-bit count of code units and the units themselves (the same
// program at both ends, so native order). The last record is the reader's
// status.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "base/status.h"
#include "database/library_sink.h"

namespace sorvane {

// A sink that turns every row into its record and hands the bytes to
// `write` in pieces of about 64 KiB. `write` writes them all or ends the
// process: a child that cannot reach its parent has nothing left to do.
class RowStreamWriter : public LibrarySink {
 public:
  explicit RowStreamWriter(std::function<void(const char* data, qsizetype size)> write)
      : write_(std::move(write)) {}

  Status AddArticle(const QString& reference, const QString& numart,
                    const QString& contenu) override;
  // The stream carries characters: the bytes are decoded (an Access source
  // hands over characters anyway).
  Status AddArticleWin1252(const QString& reference, const QString& numart,
                           QByteArray contenu) override;
  Status AddWord(const QString& mot, const QString& liste) override;
  Status AddParameter(const QString& nbarticles) override;
  // The reader's status, then every byte still held.
  void End(const Status& status);

 private:
  void Tag(char tag);
  void Text(const QString& text);
  void Put(const void* data, size_t size);
  void Flush();

  std::function<void(const char*, qsizetype)> write_;
  QByteArray buffer_;
};

// Replays the records that `read` gives into `sink`, in order. `read` fills
// up to `capacity` bytes of `into` and gives how many it filled; 0 or less
// at the end of the stream, or when it broke off or stalled. Gives the
// reader's status when the stream got to its end record, the sink's first
// failure when the sink refused a row, and nothing when the stream ended
// early or held garbage.
std::optional<Status> ReplayRowStream(
    const std::function<qsizetype(char* into, qsizetype capacity)>& read, LibrarySink& sink);

}  // namespace sorvane
