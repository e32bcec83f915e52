#include "base/code_page.h"

#include <iconv.h>

#include <cerrno>

#include "base/win1252.h"

namespace sorvane {
namespace {

// The iconv name of a Windows or Mac code page number.
QByteArray IconvName(int code_page) {
  switch (code_page) {
    case 10000:
      return "MACINTOSH";
    case 1361:
      return "JOHAB";
    case 20127:
      return "ASCII";
    case 20866:
      return "KOI8-R";
    case 21866:
      return "KOI8-U";
    case 65001:
      return "UTF-8";
    default:
      break;
  }
  if (code_page >= 28591 && code_page <= 28606) {
    return "ISO-8859-" + QByteArray::number(code_page - 28590);
  }
  return "CP" + QByteArray::number(code_page);
}

constexpr char16_t kReplacement = 0xFFFD;

}  // namespace

CodePageDecoder::CodePageDecoder(int code_page) : code_page_(code_page) {
  if (code_page == kWindows1252) return;
  iconv_t cd = iconv_open("UTF-16LE", IconvName(code_page).constData());
  if (cd == iconv_t(-1)) {
    code_page_ = kWindows1252;
    return;
  }
  converter_ = cd;
}

CodePageDecoder::~CodePageDecoder() {
  if (converter_ != nullptr) iconv_close(iconv_t(converter_));
}

void CodePageDecoder::AppendDecoded(QByteArrayView bytes, QString& out) {
  if (converter_ == nullptr) {
    for (char b : bytes) out.append(Win1252Char(uchar(b)));
    return;
  }
  iconv_t cd = iconv_t(converter_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
  // Every byte gives at most two UTF-16 units (a character outside the BMP
  // needs at least two bytes in any code page, so 2 units per byte is ample).
  QByteArray buffer(bytes.size() * 4 + 8, Qt::Uninitialized);
  auto append_units = [&](const char* dest) {
    const qsizetype units = (dest - buffer.constData()) / 2;
    out.append(QStringView(reinterpret_cast<const char16_t*>(buffer.constData()), units));
  };
  // Code pages with combining marks (1255, 1258) hold a letter back until
  // they see whether a mark follows: the end of the run, or a byte that does
  // not decode, lets it out and returns to the initial state.
  auto flush_held = [&] {
    char* dest = buffer.data();
    size_t dest_left = size_t(buffer.size());
    iconv(cd, nullptr, nullptr, &dest, &dest_left);
    append_units(dest);
  };
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = size_t(bytes.size());
  while (in_left > 0) {
    char* dest = buffer.data();
    size_t dest_left = size_t(buffer.size());
    const size_t done = iconv(cd, &in, &in_left, &dest, &dest_left);
    const int error = errno;
    append_units(dest);
    if (done != size_t(-1)) break;
    if (error == E2BIG) continue;
    // EILSEQ or EINVAL: one byte that does not decode.
    flush_held();
    out.append(QChar(kReplacement));
    ++in;
    --in_left;
  }
  flush_held();
}

}  // namespace sorvane
