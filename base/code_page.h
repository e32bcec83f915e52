// Code pages of RTF documents: the bytes of a document's text in the code
// page its header (\ansicpg) or its fonts (\fcharset) name. Windows-1252 is
// built in; every other code page goes through the C library's iconv on
// Linux and MultiByteToWideChar on Windows, which give the same text: where
// the system's tables and the C library's differ, the Windows side follows
// the Linux reading (code_page_windows.cc), so that a document shows the
// same letters on both.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace sorvane {

inline constexpr int kWindows1252 = 1252;

// The code page of an RTF font character set (\fcharsetN), or 0 when the
// set means "the document's code page" (ANSI, default, symbol, unknown).
//   CodePageOfCharset(204) == 1251   CodePageOfCharset(0) == 0
int CodePageOfCharset(int charset);

// Decodes byte runs of one code page. A code page the system's converter
// does not know reads as Windows-1252. Bytes that are not valid in the code page
// (or a multi-byte sequence cut short) each give U+FFFD.
class CodePageDecoder {
 public:
  explicit CodePageDecoder(int code_page);
  ~CodePageDecoder();
  CodePageDecoder(const CodePageDecoder&) = delete;
  CodePageDecoder& operator=(const CodePageDecoder&) = delete;

  int code_page() const { return code_page_; }
  // Appends the characters of `bytes` to `out`. Each call decodes its bytes
  // whole: a letter that the code page holds back for a combining mark that
  // might follow (1255, 1258) is appended at the end of the call.
  void AppendDecoded(QByteArrayView bytes, QString& out);

 private:
  int code_page_;
  void* converter_ = nullptr;  // Linux: the iconv_t, null for Windows-1252
};

}  // namespace sorvane
