#include "database/article_preparer.h"

#include <algorithm>

namespace sorvane {
namespace {

// The workers are woken once this many articles wait for them, not for
// each one: a wake-up costs about what preparing a short article does.
constexpr std::uint64_t kWakeAfter = 16;

}  // namespace

ArticlePreparer::ArticlePreparer(int workers, std::size_t capacity,
                                 std::function<bool(PreparedArticle&)> finish)
    : slots_(std::max<std::size_t>(capacity, 1)),
      workers_(std::max(workers, 1)),
      finish_(std::move(finish)) {}

ArticlePreparer::~ArticlePreparer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

int ArticlePreparer::WorkersForThisMachine() {
  return std::clamp(int(std::thread::hardware_concurrency()) - 2, 1, 3);
}

void ArticlePreparer::Add(const QString& reference, const QString& numart, const QString& contenu) {
  Added([&](Slot& slot) {
    slot.contenu = contenu;
    slot.contenu_bytes.reset();
    slot.article.reference = reference;
    slot.article.numart = numart;
  });
}

void ArticlePreparer::Add(const QString& reference, const QString& numart, QByteArray contenu) {
  Added([&](Slot& slot) {
    slot.contenu = QString();
    slot.contenu_bytes = std::move(contenu);
    slot.article.reference = reference;
    slot.article.numart = numart;
  });
}

template <typename Fill>
void ArticlePreparer::Added(Fill fill) {
  // The workers start with the first article rather than with the
  // preparer: a source read in a child process forks before its first row
  // comes, and a fork while threads are starting can leave locks of the
  // child's allocator held for ever.
  if (threads_.empty()) {
    for (int i = 0; i < workers_; ++i) threads_.emplace_back([this] { Run(); });
  }
  bool wake;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot& slot = slots_[added_ % slots_.size()];
    fill(slot);
    slot.ready = false;
    ++added_;
    wake = added_ - claimed_ >= kWakeAfter;
  }
  if (wake) work_.notify_all();
}

PreparedArticle ArticlePreparer::TakeOldest() {
  std::unique_lock<std::mutex> lock(mutex_);
  Slot& slot = slots_[taken_ % slots_.size()];
  if (!slot.ready) {
    // The articles left unclaimed below kWakeAfter are asked for now.
    work_.notify_all();
    done_.wait(lock, [&slot] { return slot.ready; });
  }
  ++taken_;
  return std::move(slot.article);
}

void ArticlePreparer::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || claimed_ < added_; });
    if (stopping_) return;
    const std::uint64_t n = claimed_++;
    Slot& slot = slots_[n % slots_.size()];
    // The slot is this worker's until it is marked ready: the writer reuses
    // it only once taken.
    QString contenu = std::move(slot.contenu);
    std::optional<QByteArray> contenu_bytes = std::move(slot.contenu_bytes);
    slot.contenu_bytes.reset();
    lock.unlock();
    PreparedArticle prepared;
    prepared.contenu =
        contenu_bytes ? StoredText{0, std::move(*contenu_bytes)} : EncodeStoredText(contenu);
    // The contenu's characters take twice its bytes: they go as soon as its
    // stored form is made, which gives the displayed text as well when it
    // is of Windows-1252 bytes. A large article then holds its contenu
    // about once at a time, not three times.
    IndexedText text;
    if (prepared.contenu.form == 0) {
      contenu = QString();
      text = IndexedTextOfWin1252(QByteArrayView(prepared.contenu.bytes));
    } else {
      text = IndexedTextOf(contenu);
      contenu = QString();
    }
    const qsizetype text_bytes =
        text.wide ? text.units.size() * qsizetype(sizeof(QChar)) : text.narrow.size();
    if (text_bytes >= kTokensLeftFrom) {
      prepared.tokens_left = true;
    } else if (text.wide) {
      prepared.tokens = TextTokensOf(QStringView(text.units));
    } else {
      prepared.tokens = TextTokensOf(QByteArrayView(text.narrow));
    }
    prepared.folded = FoldedStoredText(std::move(text));
    prepared.finished = finish_ && finish_(prepared);
    lock.lock();
    slot.article.tokens = std::move(prepared.tokens);
    slot.article.tokens_left = prepared.tokens_left;
    slot.article.contenu = std::move(prepared.contenu);
    slot.article.folded = std::move(prepared.folded);
    slot.article.finished = prepared.finished;
    slot.ready = true;
    // The writer only ever waits for the oldest article.
    if (n == taken_) done_.notify_all();
  }
}

}  // namespace sorvane
