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

}  // namespace sorvane
