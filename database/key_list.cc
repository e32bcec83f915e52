/*
 * Packs a list of four-byte keys by splitting it into streams, one of four-bit letter ranks in key
 * order and one of number steps for each letter, and weaves them together again. CompactKeyList
 * gives nothing when the list does not fit the form or would not shrink. ExpandKeyList checks
 * counts, sizes and ranks before using them as bounds or indexes, and accepts the bytes only when
 * each part is used up exactly.
 */
#include "database/key_list.h"

#include <array>
#include <cstdint>
#include <string>

#include "base/win1252.h"
#include "database/text_index_format.h"

namespace sorvane {
namespace {

constexpr std::uint32_t kLargestNumber = 0xFFFFFF;
// A rank has four bits, so it runs from 0 to 15.
constexpr int kMostLetters = 16;

std::uint32_t NumberAt(const unsigned char* key) {
  return std::uint32_t(key[1]) << 16 | std::uint32_t(key[2]) << 8 | key[3];
}

// Reads a number of at most four bytes (28 bits) at `at`; false when it
// runs past `end` or is longer.
bool ReadNumber(const unsigned char*& at, const unsigned char* end, std::uint32_t& value) {
  value = 0;
  // The low seven bits come first, and a set high bit means more follow: 0xAC 0x02 gives 0x2C + (2
  // << 7) = 300.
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
  std::string letters;
  std::array<std::string, kMostLetters> numbers;
  std::array<std::uint32_t, kMostLetters> last{};
  std::string ranks(std::size_t((count + 1) / 2), '\0');
  for (qsizetype i = 0; i < count; ++i) {
    const unsigned char* key = bytes + 4 * i;
    std::size_t rank = letters.find(char(key[0]));
    if (rank == std::string::npos) {
      if (letters.size() == kMostLetters) return std::nullopt;
      rank = letters.size();
      letters.push_back(char(key[0]));
      AppendId(numbers[rank], NumberAt(key));
    } else {
      // A repeated number is refused like a falling one, since the step less one would go below
      // zero.
      if (NumberAt(key) <= last[rank]) return std::nullopt;
      // Numbers 5, 6, 9 of one letter are stored as 5, 0, 2.
      AppendId(numbers[rank], NumberAt(key) - last[rank] - 1);
    }
    last[rank] = NumberAt(key);
    // Even keys take the low half of the byte, odd ones the high half: key 3 with rank 2 puts 0x20
    // into byte 1.
    ranks[std::size_t(i / 2)] |= char(rank << (4 * (i % 2)));
  }
  std::string out;
  AppendId(out, std::uint32_t(count));
  out.push_back(char(letters.size()));
  out += letters;
  // The sizes go before the streams so that ExpandKeyList can place a cursor at the start of each.
  for (std::size_t rank = 0; rank < letters.size(); ++rank) {
    AppendId(out, std::uint32_t(numbers[rank].size()));
  }
  out += ranks;
  for (std::size_t rank = 0; rank < letters.size(); ++rank) out += numbers[rank];
  if (qsizetype(out.size()) >= keys.size()) return std::nullopt;
  return QByteArray(out.data(), qsizetype(out.size()));
}

std::optional<QString> ExpandKeyList(QByteArrayView compact) {
  const auto* at = reinterpret_cast<const unsigned char*>(compact.data());
  const unsigned char* const end = at + compact.size();
  std::uint32_t count;
  // A key takes at least half a byte (its rank).
  if (!ReadNumber(at, end, count) || count > 2 * std::uint64_t(compact.size())) {
    return std::nullopt;
  }
  if (at == end) return std::nullopt;
  const int letter_count = *at++;
  if (letter_count < 1 || letter_count > kMostLetters || end - at < letter_count) {
    return std::nullopt;
  }
  std::array<QChar, kMostLetters> letters;
  for (int rank = 0; rank < letter_count; ++rank) letters[rank] = Win1252Char(*at++);
  std::array<std::uint32_t, kMostLetters> sizes;
  for (int rank = 0; rank < letter_count; ++rank) {
    if (!ReadNumber(at, end, sizes[rank])) return std::nullopt;
  }
  const unsigned char* const ranks = at;
  const std::uint64_t rank_bytes = (std::uint64_t(count) + 1) / 2;
  if (std::uint64_t(end - at) < rank_bytes) return std::nullopt;
  at += rank_bytes;
  // With an odd count the last high half belongs to no key, and CompactKeyList leaves it zero.
  if (count % 2 == 1 && (ranks[rank_bytes - 1] >> 4) != 0) return std::nullopt;
  // Where each letter's numbers are, and the last number read of each.
  std::array<const unsigned char*, kMostLetters> cursors, ends;
  std::array<std::int64_t, kMostLetters> last;
  for (int rank = 0; rank < letter_count; ++rank) {
    if (std::uint64_t(end - at) < sizes[rank]) return std::nullopt;
    cursors[rank] = at;
    at += sizes[rank];
    ends[rank] = at;
    // -1 marks a letter with no number yet, which 0 could not, being a valid number; the signed
    // 64-bit type also keeps the sum below from wrapping.
    last[rank] = -1;
  }
  if (at != end) return std::nullopt;
  // The characters of the number bytes from a table: a long list's bytes
  // fall in 128..159 too often for Win1252Char's branch to be guessed.
  static const std::array<char16_t, 256> kChars = [] {
    std::array<char16_t, 256> chars{};
    for (int b = 0; b < 256; ++b) chars[b] = Win1252Char((unsigned char)b).unicode();
    return chars;
  }();
  QString text(qsizetype(4) * count, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  for (std::uint32_t i = 0; i < count; ++i) {
    const int rank = (ranks[i / 2] >> (4 * (i % 2))) & 0xF;
    // Only letter_count entries of the arrays are filled, while four bits can name 16.
    if (rank >= letter_count) return std::nullopt;
    std::uint32_t value;
    const unsigned char*& cursor = cursors[rank];
    if (cursor < ends[rank] && *cursor < 0x80) {
      value = *cursor++;  // most steps take one byte
    } else if (!ReadNumber(cursor, ends[rank], value)) {
      return std::nullopt;
    }
    // After 6, a stored 2 gives 6 + 1 + 2 = 9.
    const std::int64_t next = last[rank] < 0 ? std::int64_t(value) : last[rank] + 1 + value;
    if (next > kLargestNumber) return std::nullopt;
    last[rank] = next;
    out[0] = letters[rank].unicode();
    out[1] = kChars[(next >> 16) & 0xFF];
    out[2] = kChars[(next >> 8) & 0xFF];
    out[3] = kChars[next & 0xFF];
    out += 4;
  }
  // Every letter's numbers are read to their end.
  for (int rank = 0; rank < letter_count; ++rank) {
    if (cursors[rank] != ends[rank]) return std::nullopt;
  }
  return text;
}

}  // namespace sorvane
