/*
 * Holds the separator set in two forms, a string built on first use and the cases of a switch; a
 * character added to one must be added to the other. Upper-casing and accent folding write one
 * code unit for each one read, so an offset in the result is the same offset in the source.
 */
#include "text/text_normalisation.h"

#include <array>

namespace sorvane {
namespace {

QString AssembleWordSeparators() {
  QString s;
  s += QChar(0x000D);
  s += QChar(0x000A);
  s += QStringView(u" ,.[]/\u00BB\u00AB\u201C");
  s += QChar(u'"');
  s += QChar(0x0009);
  s += QStringView(u"()'{}:!;?-+=<>_\u00B0%\u2026|");
  s += QChar(0x00FF);  // Windows-1252 character 255
  s += QChar(0x00A0);  // Windows-1252 character 160
  return s;
}

// Folded capital of each character from U+00C0 to U+00FF, 0 when unfolded.
constexpr std::array<char16_t, 64> MakeLatin1Folding() {
  std::array<char16_t, 64> table{};
  struct Group {
    const char16_t* chars;
    char16_t to;
  };
  constexpr Group groups[] = {{u"éèêëÉÈÊË", u'E'}, {u"ãÃàâäÀÂÄ", u'A'}, {u"îïÎÏ", u'I'},
                              {u"ôÔõÕ", u'O'},     {u"ûùÙÛ", u'U'},     {u"ñÑ", u'N'},
                              {u"çÇ", u'C'}};
  // Each listed character must lie in U+00C0 to U+00FF, as its distance from U+00C0 is the index:
  // é, U+00E9, sets entry 41 to E. The table is constexpr, so a character outside that range stops
  // the build.
  for (const Group& g : groups)
    for (const char16_t* p = g.chars; *p; ++p) table[*p - 0xC0] = g.to;
  return table;
}

constexpr std::array<char16_t, 64> kLatin1Folding = MakeLatin1Folding();

}  // namespace

const QString& WordSeparators() {
  static const QString separators = AssembleWordSeparators();
  return separators;
}

bool IsWordSeparator(QChar c) {
  // The set is small and fixed; a switch beats a scan of the text.
  switch (c.unicode()) {
    case 0x000D:
    case 0x000A:
    case u' ':
    case u',':
    case u'.':
    case u'[':
    case u']':
    case u'/':
    case 0x00BB:
    case 0x00AB:
    case 0x201C:
    case u'"':
    case 0x0009:
    case u'(':
    case u')':
    case u'\'':
    case u'{':
    case u'}':
    case u':':
    case u'!':
    case u';':
    case u'?':
    case u'-':
    case u'+':
    case u'=':
    case u'<':
    case u'>':
    case u'_':
    case 0x00B0:
    case u'%':
    case 0x2026:
    case u'|':
    case 0x00FF:
    case 0x00A0:
      return true;
    default:
      return false;
  }
}

// Mapping unit by unit keeps the length: ß stays ß, where QString::toUpper would give SS.
QString UpperCase(QStringView text) {
  QString result(text.size(), Qt::Uninitialized);
  QChar* out = result.data();
  for (QChar c : text) *out++ = c.toUpper();
  return result;
}

QString FoldAccents(QStringView text) {
  QString result(text.size(), Qt::Uninitialized);
  QChar* out = result.data();
  for (QChar c : text) {
    const char16_t u = c.unicode();
    // Up to 'z' plain arithmetic is enough. Above it a table entry of 0 keeps the character: ÿ
    // reads entry 63, which is 0.
    if (u > u'z') {
      const char16_t folded = (u >= 0xC0 && u <= 0xFF) ? kLatin1Folding[u - 0xC0] : char16_t(0);
      *out++ = folded ? QChar(folded) : c;
    } else {
      *out++ = (u >= u'a') ? QChar(char16_t(u - (u'a' - u'A'))) : c;
    }
  }
  return result;
}

QString TrimSpaces(QStringView text) {
  // With only spaces, begin reaches end, the second loop does nothing and the result is empty.
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  return text.mid(begin, end - begin).toString();
}

}  // namespace sorvane
