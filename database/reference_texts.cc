/*
 * Looks a stored value up by its bytes among those already decoded, going round from the one last
 * found, and decodes it only when none matches.
 */
#include "database/reference_texts.h"

#include <cstring>
#include <utility>

#include "database/sort_key.h"

namespace sorvane {

QString ReferenceTexts::TextOf(const QByteArray& bytes) {
  const std::size_t known_count = known_.size();
  for (std::size_t i = 0; i < known_count; ++i) {
    const std::size_t at = (last_ + i) % known_count;
    const QByteArray& known = known_[at].bytes;
    if (known.size() == bytes.size() &&
        std::memcmp(known.constData(), bytes.constData(), std::size_t(bytes.size())) == 0) {
      last_ = at;
      return known_[at].text;
    }
  }
  // Built from pointer and size to copy the bytes: a plain copy would share the caller's data,
  // which may be a view of memory that does not last.
  Known known{QByteArray(bytes.constData(), bytes.size()),
              FromUtf16BigEndian(bytes.constData(), int(bytes.size()))};
  if (known_.size() < kKept) {
    known_.push_back(std::move(known));
    last_ = known_.size() - 1;
  } else {
    next_replaced_ = (next_replaced_ + 1) % kKept;
    known_[next_replaced_] = std::move(known);
    last_ = next_replaced_;
  }
  return known_[last_].text;
}

}  // namespace sorvane
