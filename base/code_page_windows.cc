// The Windows side of code_page.h: MultiByteToWideChar, read the way the
// Linux side (iconv of the C library) reads the same bytes. Three things
// differ between the two, and each is brought to the Linux reading here:
//   - bytes a code page leaves undefined: Windows gives the C1 control of
//     the same number (1252's 0x81 is U+0081) or a private-use character;
//     the C library refuses them, and so they give U+FFFD here;
//   - a few bytes whose letters the two tables disagree on (kCorrections);
//   - 1255 and 1258 put a combining mark together with the letter before it
//     into one letter on Linux ("â" and a tone mark make "ấ"); Windows keeps
//     both: Compose() joins them as the C library does.
// Checked against iconv for every byte and pair of bytes of the code pages
// the RTF character sets name: the same text, but for Johab (1361), whose
// Won sign and jamo the two read otherwise (149 pairs), and one pair of 949.
#include <windows.h>

#include <QHash>
#include <array>
#include <memory>

#include "base/code_page.h"
#include "base/win1252.h"

namespace sorvane {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsIsoPage(int code_page) { return code_page >= 28591 && code_page <= 28606; }

// A unit that the C library never gives for the code page: the C1 controls
// (except in the ISO 8859 pages, where they are the bytes 0x80-0x9F, and
// in 950, whose 0x80 is U+0080) and the private-use area (except in 932,
// whose user-defined rows are there, and the rows C6A1-C8FE of 950).
bool IsForeignUnit(int code_page, char16_t unit) {
  if (unit >= 0x80 && unit <= 0x9F) return !IsIsoPage(code_page) && code_page != 950;
  if (unit >= 0xE000 && unit <= 0xF8FF) {
    return code_page != 932 && !(code_page == 950 && unit >= 0xF6B1 && unit <= 0xF848);
  }
  return false;
}

// Single bytes that the system reads otherwise than the C library.
struct Correction {
  int code_page;
  uchar byte;
  char16_t unit;  // kReplacement: the byte does not decode
};
constexpr Correction kCorrections[] = {
    {1255, 0xCA, kReplacement},  // Windows: U+05BA
    {10000, 0xBD, 0x03A9},       // Windows: U+2126, the ohm sign
    {10000, 0xC6, 0x0394},       // Windows: U+2206, the increment
    {10000, 0xF0, 0xE01E},       // Windows: undefined; the C library: Apple's logo
    {21866, 0xAE, 0x255D},       // Windows: U+045E (KOI8-RU)
    {21866, 0xBE, 0x256C},       // Windows: U+040E (KOI8-RU)
};

// Every byte's unit in a single-byte code page, kReplacement for a byte
// that does not decode.
std::array<char16_t, 256> SingleByteTable(int code_page) {
  std::array<char16_t, 256> table;
  for (int byte = 0; byte < 256; ++byte) {
    const char in = char(byte);
    wchar_t out[2];
    const int units = MultiByteToWideChar(UINT(code_page), MB_ERR_INVALID_CHARS, &in, 1, out, 2);
    table[byte] = units == 1 && !IsForeignUnit(code_page, out[0]) ? char16_t(out[0]) : kReplacement;
  }
  // ASCII is 7 bits: Windows strips the eighth, the C library refuses it.
  if (code_page == 20127) std::fill(table.begin() + 0x80, table.end(), kReplacement);
  for (const Correction& c : kCorrections) {
    if (c.code_page == code_page) table[c.byte] = c.unit;
  }
  return table;
}

// How many bytes the sequence that starts with `lead` takes.
int SequenceLength(int code_page, uchar lead) {
  if (lead < 0x80) return 1;
  if (code_page == CP_UTF8) return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return IsDBCSLeadByteEx(UINT(code_page), lead) ? 2 : 1;
}

// `bytes` of a multi-byte code page: each sequence that does not decode
// gives U+FFFD for its first byte, and decoding goes on at the next byte.
void AppendMultiByte(int code_page, QByteArrayView bytes, QString& out) {
  const auto decode = [&](const char* from, int size, QString& into) {
    const int units =
        MultiByteToWideChar(UINT(code_page), MB_ERR_INVALID_CHARS, from, size, nullptr, 0);
    if (units <= 0) return false;
    QString text(units, Qt::Uninitialized);
    MultiByteToWideChar(UINT(code_page), MB_ERR_INVALID_CHARS, from, size,
                        reinterpret_cast<wchar_t*>(text.data()), units);
    for (QChar c : text) {
      if (IsForeignUnit(code_page, c.unicode())) return false;
    }
    into += text;
    return true;
  };
  if (bytes.empty() || decode(bytes.data(), int(bytes.size()), out)) return;
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    const int length = SequenceLength(code_page, uchar(bytes[i]));
    if (i + length <= n && decode(bytes.data() + i, length, out)) {
      i += length;
    } else {
      out += QChar(kReplacement);
      ++i;
    }
  }
}

// The full canonical decomposition of `code`: its base letter, then its marks.
QList<uint> FullDecomposition(uint code) {
  if (QChar::decompositionTag(code) != QChar::Canonical) return {code};
  QList<uint> full;
  const QString parts = QChar::decomposition(code);
  for (uint part : parts.toUcs4()) full += FullDecomposition(part);
  return full;
}

// A letter and its marks in an order of their own, to find a letter by.
QList<uint> LetterKey(QList<uint> full) {
  std::sort(full.begin() + 1, full.end());
  return full;
}

// Each precomposed letter of the BMP by its LetterKey.
const QHash<QList<uint>, char16_t>& PrecomposedLetters() {
  static const QHash<QList<uint>, char16_t> letters = [] {
    QHash<QList<uint>, char16_t> found;
    for (uint code = 0; code < 0x10000; ++code) {
      if (QChar::isSurrogate(code)) continue;
      const QList<uint> full = FullDecomposition(code);
      if (full.size() > 1) found.insert(LetterKey(full), char16_t(code));
    }
    return found;
  }();
  return letters;
}

// Joins a combining mark with the letter before it into the one letter
// whose canonical decomposition holds that letter's base and the same marks,
// in any order ("Ó" and a tilde make "Ṍ", as the C library makes it); in
// 1258 a letter takes one mark at most. Checked against the C library for
// every pair and triple of bytes of both code pages.
void Compose(int code_page, QString& text, qsizetype from) {
  const auto& letters = PrecomposedLetters();
  QString composed = text.left(from);
  bool last_was_composed = false;
  for (qsizetype i = from; i < text.size(); ++i) {
    const QChar c = text[i];
    if (composed.size() > from && c.combiningClass() != 0 &&
        !(code_page == 1258 && last_was_composed)) {
      QList<uint> full = FullDecomposition(composed.back().unicode());
      full += c.unicode();
      const auto letter = letters.constFind(LetterKey(full));
      if (letter != letters.cend()) {
        composed.back() = QChar(*letter);
        last_was_composed = true;
        continue;
      }
    }
    composed += c;
    last_was_composed = false;
  }
  text = composed;
}

struct Converter {
  bool single_byte = false;
  std::array<char16_t, 256> table{};
};

}  // namespace

CodePageDecoder::CodePageDecoder(int code_page) : code_page_(code_page) {
  CPINFO info;
  if (code_page == kWindows1252 || !IsValidCodePage(UINT(code_page)) ||
      !GetCPInfo(UINT(code_page), &info)) {
    code_page_ = kWindows1252;
    return;
  }
  auto converter = std::make_unique<Converter>();
  converter->single_byte = info.MaxCharSize == 1;
  if (converter->single_byte) converter->table = SingleByteTable(code_page);
  converter_ = converter.release();
}

CodePageDecoder::~CodePageDecoder() { delete static_cast<Converter*>(converter_); }

void CodePageDecoder::AppendDecoded(QByteArrayView bytes, QString& out) {
  const auto* converter = static_cast<const Converter*>(converter_);
  if (converter == nullptr) {
    for (char b : bytes) out.append(Win1252Char(uchar(b)));
    return;
  }
  const qsizetype from = out.size();
  if (converter->single_byte) {
    out.reserve(from + bytes.size());
    for (char b : bytes) out.append(QChar(converter->table[uchar(b)]));
  } else {
    AppendMultiByte(code_page_, bytes, out);
  }
  if (code_page_ == 1255 || code_page_ == 1258) Compose(code_page_, out, from);
}

}  // namespace sorvane
