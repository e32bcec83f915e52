/*
 * Rows go out as tagged records and come back as calls on a sink. On the writing side the Add
 * methods funnel through Put into one buffer, which Flush hands to the callback; on the reading
 * side ReplayRowStream pulls pieces through RecordReader and rebuilds each row. Both sides must
 * keep the same tags, text counts and field order. End has to come last: it alone sends what is
 * left below a full piece, and a stream without its record replays as broken off.
 */
#include "database/row_stream.h"

#include <array>
#include <cstring>

#include "base/win1252.h"

namespace sorvane {
namespace {

constexpr char kArticle = 'A', kWord = 'W', kParameter = 'P', kEnd = 'E';
constexpr qsizetype kPiece = 1 << 16;
// Counted in code units, so 2 GiB of text. A larger count is taken as garbage before any memory is
// asked for.
constexpr quint32 kMaxText = 1u << 30;

class RecordReader {
 public:
  explicit RecordReader(const std::function<qsizetype(char*, qsizetype)>& read) : read_(read) {}

  bool Tag(char* tag) { return Get(tag, 1); }
  bool Text(QString* text) {
    quint32 size;
    if (!Get(&size, sizeof size) || size > kMaxText) return false;
    text->resize(qsizetype(size));
    return Get(text->data(), size * sizeof(QChar));
  }

 private:
  // Loops because a piece may end inside a number or a text: with 3 bytes left and 4 wanted, it
  // copies 3, reads the next piece, then copies 1. An empty text asks for 0 bytes and succeeds
  // without reading.
  bool Get(void* out, size_t size) {
    auto* dest = static_cast<char*>(out);
    while (size > 0) {
      if (pos_ == end_) {
        const qsizetype n = read_(buffer_.data(), qsizetype(buffer_.size()));
        if (n <= 0) return false;
        pos_ = 0;
        end_ = size_t(n);
      }
      const size_t n = std::min(size, end_ - pos_);
      std::memcpy(dest, buffer_.data() + pos_, n);
      pos_ += n;
      dest += n;
      size -= n;
    }
    return true;
  }

  const std::function<qsizetype(char*, qsizetype)>& read_;
  std::array<char, kPiece> buffer_;
  size_t pos_ = 0, end_ = 0;
};

}  // namespace

Status RowStreamWriter::AddArticle(const QString& r, const QString& n, const QString& c) {
  Tag(kArticle);
  Text(r);
  Text(n);
  Text(c);
  return Status::Ok();
}

Status RowStreamWriter::AddArticleWin1252(const QString& r, const QString& n, QByteArray c) {
  return AddArticle(r, n, DecodeWin1252(c));
}

Status RowStreamWriter::AddWord(const QString& mot, const QString& liste) {
  Tag(kWord);
  Text(mot);
  Text(liste);
  return Status::Ok();
}

Status RowStreamWriter::AddParameter(const QString& nbarticles) {
  Tag(kParameter);
  Text(nbarticles);
  return Status::Ok();
}

void RowStreamWriter::End(const Status& status) {
  Tag(kEnd);
  Tag(status.ok() ? 1 : 0);
  Text(status.message());
  Flush();
}

void RowStreamWriter::Tag(char tag) { Put(&tag, 1); }

void RowStreamWriter::Text(const QString& text) {
  const quint32 size = quint32(text.size());
  Put(&size, sizeof size);
  Put(text.constData(), size * sizeof(QChar));
}

void RowStreamWriter::Put(const void* data, size_t size) {
  buffer_.append(static_cast<const char*>(data), qsizetype(size));
  // Tested after the append, so a long text leaves in one larger piece and is never split here.
  if (buffer_.size() >= kPiece) Flush();
}

void RowStreamWriter::Flush() {
  if (!buffer_.isEmpty()) write_(buffer_.constData(), buffer_.size());
  buffer_.clear();
}

std::optional<Status> ReplayRowStream(const std::function<qsizetype(char*, qsizetype)>& read,
                                      LibrarySink& sink) {
  RecordReader in(read);
  std::array<QString, 3> texts;
  for (;;) {
    char tag;
    if (!in.Tag(&tag)) return std::nullopt;
    const int count = tag == kArticle ? 3 : tag == kWord ? 2 : 1;
    // Handled before the row loop, since a status byte stands between this tag and its text.
    if (tag == kEnd) {
      char ok;
      if (!in.Tag(&ok) || !in.Text(&texts[0])) return std::nullopt;
      return ok == 1 ? Status::Ok() : Status::Error(texts[0]);
    }
    if (tag != kArticle && tag != kWord && tag != kParameter) return std::nullopt;
    for (int i = 0; i < count; ++i) {
      if (!in.Text(&texts[i])) return std::nullopt;
    }
    const Status s = tag == kArticle ? sink.AddArticle(texts[0], texts[1], texts[2])
                     : tag == kWord  ? sink.AddWord(texts[0], texts[1])
                                     : sink.AddParameter(texts[0]);
    if (!s.ok()) return s;
  }
}

}  // namespace sorvane
