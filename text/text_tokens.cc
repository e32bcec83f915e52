/*
 * Decides which code units belong to tokens and writes units as UTF-8. A set built once from Qt's
 * character data answers for UTF-16, and a 256-entry table derived from that set and from
 * AppendUtf8 answers for Windows-1252 bytes, so both forms of a text give the same tokens.
 */
#include "text/text_tokens.h"

#include <QChar>
#include <array>
#include <bitset>
#include <memory>

#include "base/win1252.h"

namespace sorvane {
namespace {

const std::bitset<0x10000>& TokenUnits() {
  static const std::unique_ptr<std::bitset<0x10000>> units = [] {
    auto set = std::make_unique<std::bitset<0x10000>>();
    for (char32_t c = 0; c < 0x10000; ++c) {
      // Number covers more than the decimal digits: '²' is a token unit too.
      if (!QChar::isSurrogate(c) && QChar::isLetterOrNumber(c)) set->set(c);
    }
    return set;
  }();
  return *units;
}

}  // namespace

bool IsTokenUnit(char16_t unit) { return TokenUnits().test(unit); }

// Adds to `out` without clearing it. é, U+00E9, becomes C3 A9.
void AppendUtf8(QStringView units, std::string& out) {
  for (QChar c : units) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
      out.push_back(char(u));
    } else if (u < 0x800) {
      out.push_back(char(0xC0 | (u >> 6)));
      out.push_back(char(0x80 | (u & 0x3F)));
    } else {
      out.push_back(char(0xE0 | (u >> 12)));
      out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(char(0x80 | (u & 0x3F)));
    }
  }
}

namespace text_tokens_internal {

const NarrowUnit* NarrowUnits() {
  static const std::array<NarrowUnit, 256> table = [] {
    std::array<NarrowUnit, 256> t{};
    for (int b = 0; b < 256; ++b) {
      const char16_t c = Win1252Char(uchar(b)).unicode();
      t[b].token = IsTokenUnit(c);
      std::string utf8;
      AppendUtf8(QStringView(&c, 1), utf8);
      for (std::size_t i = 0; i < utf8.size(); ++i) t[b].utf8[i] = utf8[i];
      // One UTF-16 unit takes at most three bytes, so the fourth is free for the length. The
      // length is needed because byte 0 encodes to a real NUL.
      t[b].utf8[3] = char(utf8.size());
    }
    return t;
  }();
  return table.data();
}

}  // namespace text_tokens_internal
}  // namespace sorvane
