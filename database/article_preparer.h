// ArticlePreparer: the part of the working store's build that each article
// needs on its own (the stored form of its contenu, its displayed text read
// and folded for the text index, its tokens), done on a few worker threads while the
// store's single writer writes the rows of the articles before it. Articles
// are taken back in the order they were handed over, so the rows keep their
// order and their bytes.
#pragma once

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "database/stored_text.h"
#include "database/text_index_writer.h"

namespace sorvane {

// From this size on, a folded text's tokens are left to the writer
// (tokens_left), which makes them once the contenu is compressed: a large
// article's contenu, folded text and tokens are then never held at once.
inline constexpr qsizetype kTokensLeftFrom = qsizetype(1) << 20;

struct PreparedArticle {
  QString reference, numart;
  StoredText contenu;        // as contenus holds it
  StoredText folded;         // as textes holds it
  TextTokens tokens;         // the tokens of `folded`, unless tokens_left
  bool tokens_left = false;  // a text of kTokensLeftFrom bytes or more
  bool finished = false;     // `finish` ran on it (see the constructor)
};

class ArticlePreparer {
 public:
  // At most `capacity` articles handed over and not yet taken. The texts
  // are prepared uncompressed, then given to `finish` (when set), which
  // returns true when it made them final (the store compresses them once it
  // has its dictionaries); `finished` tells the writer so.
  ArticlePreparer(int workers, std::size_t capacity,
                  std::function<bool(PreparedArticle&)> finish = {});
  // Stops the workers; articles not taken are dropped.
  ~ArticlePreparer();
  ArticlePreparer(const ArticlePreparer&) = delete;
  ArticlePreparer& operator=(const ArticlePreparer&) = delete;

  // REQUIRES: pending() < capacity().
  void Add(const QString& reference, const QString& numart, const QString& contenu);
  // The same with the contenu as its Windows-1252 bytes (LibrarySink's
  // AddArticleWin1252), which become its stored form as they are.
  void Add(const QString& reference, const QString& numart, QByteArray contenu);
  // Articles handed over and not yet taken.
  std::size_t pending() const { return std::size_t(added_ - taken_); }
  std::size_t capacity() const { return slots_.size(); }
  // The oldest article not yet taken, once prepared (waits for it).
  // REQUIRES: pending() > 0.
  PreparedArticle TakeOldest();

  // The workers a build uses on this machine: a few, leaving a core to
  // the writer and one to the position lists.
  static int WorkersForThisMachine();

 private:
  struct Slot {
    QString contenu;
    std::optional<QByteArray> contenu_bytes;  // instead of contenu
    PreparedArticle article;
    bool ready = false;
  };

  void Run();
  // Hands the slot filled by `fill` to the workers.
  template <typename Fill>
  void Added(Fill fill);

  std::mutex mutex_;
  std::condition_variable work_, done_;
  std::vector<Slot> slots_;  // article n in slots_[n % size]
  std::uint64_t added_ = 0, claimed_ = 0, taken_ = 0;
  bool stopping_ = false;
  const int workers_;
  const std::function<bool(PreparedArticle&)> finish_;
  std::vector<std::thread> threads_;
};

}  // namespace sorvane
