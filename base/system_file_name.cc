#include "base/system_file_name.h"

#include <QDir>
#include <QFile>

namespace sorvane {

QString AbsoluteFileName(const QString& name) {
  if (QDir::isAbsolutePath(name)) return QDir::cleanPath(name);
  return QDir::cleanPath(QDir::currentPath() + u'/' + name);
}

namespace {

// Bytes below 0x80 are valid by themselves, so only 0x80 to 0xFF are ever added to this.
constexpr char16_t kEscapedByte = 0xDC00;

// The length of the valid UTF-8 sequence at `p` (at most `left` bytes) and
// its code point; 0 when the bytes there are not valid UTF-8 (a stray or
// missing continuation byte, an overlong form, a surrogate, past U+10FFFF).
int Utf8Sequence(const unsigned char* p, qsizetype left, char32_t* code) {
  const unsigned char lead = p[0];
  int length;
  char32_t value, least;
  if (lead < 0x80) {
    *code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // Checked before the continuation bytes are read, so a sequence cut short at the end never reads
  // past it.
  if (left < length) return 0;
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    value = value << 6 | (p[i] & 0x3F);
  }
  // E0 80 AF gives 0x2F, below 0x800, and is refused as overlong. Surrogates must be refused too:
  // ED B2 80 would give U+DC80, which encodes back as the single byte 80.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *code = value;
  return length;
}

}  // namespace

QString FileNameFromSystem(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  QString name;
  name.reserve(n);
  for (qsizetype i = 0; i < n;) {
    char32_t code;
    const int length = Utf8Sequence(p + i, n - i, &code);
    if (length == 0) {
      name += QChar(char16_t(kEscapedByte + p[i]));
      // Steps over one byte only, so a valid character right after a bad lead byte is still
      // decoded.
      ++i;
      continue;
    }
    name += QString::fromUcs4(&code, 1);
    i += length;
  }
  return name;
}

QByteArray SystemFileName(const QString& name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  qsizetype plain_from = 0;
  const auto flush_plain = [&](qsizetype to) {
    bytes += name.mid(plain_from, to - plain_from).toUtf8();
  };
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t unit = name[i].unicode();
    const bool escaped = unit >= kEscapedByte + 0x80 && unit <= kEscapedByte + 0xFF &&
                         (i == 0 || !name[i - 1].isHighSurrogate());
    if (!escaped) continue;
    flush_plain(i);
    bytes += char(unit - kEscapedByte);
    plain_from = i + 1;
  }
  flush_plain(name.size());
  return bytes;
}

}  // namespace sorvane
