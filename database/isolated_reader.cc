#include "database/isolated_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <array>
#include <cerrno>
#include <cstring>

#include "base/win1252.h"

namespace sorvane {
namespace {

// Records on the pipe: one tag byte, then texts, each as a 32-bit count of
// code units and the units themselves (same machine, native order).
constexpr char kArticle = 'A', kWord = 'W', kParameter = 'P', kEnd = 'E';
constexpr int kStallMilliseconds = 60'000;
// Bounds the count before PipeReader::Text resizes to it, so that garbage bytes cannot ask for a
// text of up to 2^32 - 1 units.
constexpr quint32 kMaxText = 1u << 30;

class PipeWriter : public LibrarySink {
 public:
  explicit PipeWriter(int fd) : fd_(fd) {}

  Status AddArticle(const QString& r, const QString& n, const QString& c) override {
    Tag(kArticle);
    Text(r);
    Text(n);
    Text(c);
    return Status::Ok();
  }
  // The pipe carries characters: the bytes are decoded (an Access source
  // hands over characters anyway).
  Status AddArticleWin1252(const QString& r, const QString& n, QByteArray c) override {
    return AddArticle(r, n, DecodeWin1252(c));
  }
  Status AddWord(const QString& mot, const QString& liste) override {
    Tag(kWord);
    Text(mot);
    Text(liste);
    return Status::Ok();
  }
  Status AddParameter(const QString& nbarticles) override {
    Tag(kParameter);
    Text(nbarticles);
    return Status::Ok();
  }
  void End(const Status& status) {
    Tag(kEnd);
    Tag(status.ok() ? 1 : 0);
    Text(status.message());
    Flush();
  }

 private:
  void Tag(char tag) { Put(&tag, 1); }
  void Text(const QString& text) {
    const quint32 size = quint32(text.size());
    Put(&size, sizeof size);
    Put(text.constData(), size * sizeof(QChar));
  }
  void Put(const void* data, size_t size) {
    buffer_.append(static_cast<const char*>(data), qsizetype(size));
    if (buffer_.size() >= (1 << 16)) Flush();
  }
  void Flush() {
    const char* p = buffer_.constData();
    qsizetype left = buffer_.size();
    while (left > 0) {
      const ssize_t n = ::write(fd_, p, size_t(left));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) _exit(3);
      p += n;
      left -= n;
    }
    buffer_.clear();
  }
  int fd_;
  QByteArray buffer_;
};

class PipeReader {
 public:
  explicit PipeReader(int fd) : fd_(fd) {}

  bool Tag(char* tag) { return Get(tag, 1); }
  bool Text(QString* text) {
    quint32 size;
    if (!Get(&size, sizeof size) || size > kMaxText) return false;
    text->resize(qsizetype(size));
    return Get(text->data(), size * sizeof(QChar));
  }

 private:
  bool Get(void* out, size_t size) {
    auto* dest = static_cast<char*>(out);
    while (size > 0) {
      // A value may straddle two reads, so the buffer is refilled only once it is used up and the
      // copy goes on from there.
      if (pos_ == end_ && !Fill()) return false;
      const size_t n = std::min(size, size_t(end_ - pos_));
      std::memcpy(dest, buffer_.data() + pos_, n);
      pos_ += n;
      dest += n;
      size -= n;
    }
    return true;
  }
  bool Fill() {
    for (;;) {
      pollfd waiting{fd_, POLLIN, 0};
      // The limit holds for each wait, not for the whole run; since the writer sends in batches,
      // it bounds the time between flushes.
      const int ready = ::poll(&waiting, 1, kStallMilliseconds);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;  // error, or the reader stalled
      const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      pos_ = 0;
      end_ = size_t(n);
      return true;
    }
  }
  int fd_;
  std::array<char, 1 << 16> buffer_;
  size_t pos_ = 0, end_ = 0;
};

// Replays the child's records into `sink`; the reader's Status when the
// child got to its end record, nothing when the stream broke off.
std::optional<Status> Replay(int fd, LibrarySink& sink) {
  PipeReader in(fd);
  std::array<QString, 3> texts;
  for (;;) {
    char tag;
    if (!in.Tag(&tag)) return std::nullopt;
    const int count = tag == kArticle ? 3 : tag == kWord ? 2 : 1;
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

}  // namespace

Status RunIsolated(const std::function<Status(LibrarySink&)>& read, LibrarySink& sink,
                   const QString& crash_message) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return read(sink);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return read(sink);
  }
  if (child == 0) {
    ::close(fds[0]);
#ifndef SORVANE_SANITIZE
    // The reader's own warnings about a damaged file are not ours to show.
    // A sanitizer build keeps stderr: the child's reports go there unless
    // the sanitizers' options give them a log path.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
#endif
    PipeWriter out(fds[1]);
    out.End(read(out));
    // Leaves without running the exit handlers or flushing the stdio buffers copied from the
    // parent by fork.
    _exit(0);
  }
  ::close(fds[1]);
  // The parent's copy of the write end has to be closed by now, or a dead child would show as a
  // stall, not as end of file.
  const std::optional<Status> result = Replay(fds[0], sink);
  ::close(fds[0]);
  // A stuck child might never exit by itself, and waitpid below would wait for it forever.
  if (!result || !result->ok()) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!result) return Status::Error(crash_message);
  // An end record saying Ok is not enough: the child must also have exited with 0.
  if (result->ok() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    return Status::Error(crash_message);
  }
  return *result;
}

}  // namespace sorvane
