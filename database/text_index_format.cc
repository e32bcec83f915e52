#include "database/text_index_format.h"

#include "engine/article_key.h"

namespace sorvane {

std::int32_t SlotOfRecord(QStringView reference, QStringView numart) {
  const int k = CategoryIndexOfCode(reference);
  if (k == 0 || numart.size() != 6) return -1;
  int number = 0;
  for (QChar c : numart) {
    if (c < u'0' || c > u'9') return -1;
    number = number * 10 + (c.unicode() - u'0');
  }
  return SlotOf(k, number);
}

std::vector<std::uint32_t> ReadIds(const unsigned char* bytes, std::size_t size) {
  std::vector<std::uint32_t> ids;
  ids.reserve(size);
  std::uint32_t id = 0;
  std::size_t at = 0;
  while (at < size) {
    std::uint32_t delta = 0;
    int shift = 0;
    for (;;) {
      if (at == size || shift > 28) return ids;
      const unsigned char b = bytes[at++];
      delta |= std::uint32_t(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
      shift += 7;
    }
    id += delta;
    ids.push_back(id);
  }
  return ids;
}

}  // namespace sorvane
