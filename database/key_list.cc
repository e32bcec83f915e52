#include "database/key_list.h"

#include <cstdint>
#include <string>

#include "base/win1252.h"
#include "database/text_index_format.h"

namespace sorvane {
namespace {

constexpr std::uint32_t kLargestNumber = 0xFFFFFF;

std::uint32_t NumberAt(const unsigned char* key) {
  return std::uint32_t(key[1]) << 16 | std::uint32_t(key[2]) << 8 | key[3];
}

// Reads a number of at most four bytes (28 bits) at `at`; false when it
// runs past `end` or is longer.
bool ReadNumber(const unsigned char*& at, const unsigned char* end, std::uint32_t& value) {
  value = 0;
  for (int shift = 0; shift < 28; shift += 7) {
    if (at == end) return false;
    const unsigned char byte = *at++;
    value |= std::uint32_t(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

}  // namespace

std::optional<QByteArray> CompactKeyList(QByteArrayView keys) {
  if (keys.size() % 4 != 0 || keys.isEmpty()) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(keys.data());
  const qsizetype count = keys.size() / 4;
  std::string out;
  out.reserve(std::size_t(keys.size()));
  qsizetype start = 0;
  while (start < count) {
    // The run: keys of the first one's letter with growing numbers.
    qsizetype end = start + 1;
    while (end < count && bytes[4 * end] == bytes[4 * start] &&
           NumberAt(bytes + 4 * end) > NumberAt(bytes + 4 * (end - 1))) {
      ++end;
    }
    out.push_back(char(bytes[4 * start]));
    AppendId(out, std::uint32_t(end - start - 1));
    AppendId(out, NumberAt(bytes + 4 * start));
    for (qsizetype i = start + 1; i < end; ++i) {
      AppendId(out, NumberAt(bytes + 4 * i) - NumberAt(bytes + 4 * (i - 1)) - 1);
    }
    if (qsizetype(out.size()) >= keys.size()) return std::nullopt;
    start = end;
  }
  return QByteArray(out.data(), qsizetype(out.size()));
}

std::optional<QString> ExpandKeyList(QByteArrayView compact) {
  const auto* at = reinterpret_cast<const unsigned char*>(compact.data());
  const unsigned char* const end = at + compact.size();
  // A key takes at least one byte of the compact form.
  QString text(4 * compact.size(), Qt::Uninitialized);
  QChar* out = text.data();
  QChar* const out_end = out + text.size();
  while (at != end) {
    const QChar letter = Win1252Char(*at++);
    std::uint32_t more, number;
    if (!ReadNumber(at, end, more) || !ReadNumber(at, end, number)) return std::nullopt;
    if (number > kLargestNumber || more > std::uint32_t(end - at)) return std::nullopt;
    for (std::uint32_t i = 0;; ++i) {
      if (out_end - out < 4) return std::nullopt;
      *out++ = letter;
      *out++ = Win1252Char((unsigned char)(number >> 16));
      *out++ = Win1252Char((unsigned char)(number >> 8));
      *out++ = Win1252Char((unsigned char)number);
      if (i == more) break;
      std::uint32_t step;
      if (!ReadNumber(at, end, step) || step >= kLargestNumber - number) return std::nullopt;
      number += step + 1;
    }
  }
  text.truncate(out - text.constData());
  return text;
}

}  // namespace sorvane
