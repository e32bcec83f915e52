// The Windows side of terminal_text.h: a console, and its output code page.
#include <io.h>
#include <windows.h>

#include <string>

#include "base/system_file_name.h"
#include "base/terminal_text.h"

namespace sorvane {

bool IsTerminal(std::FILE* stream) {
  const HANDLE handle = HANDLE(::_get_osfhandle(::_fileno(stream)));
  DWORD mode = 0;
  // _isatty would call the NUL device a terminal too: a console answers
  // GetConsoleMode, nothing else does.
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

QByteArray TerminalBytes(const QString& text) {
  UINT code_page = ::GetConsoleOutputCP();
  if (code_page == 0) code_page = ::GetOEMCP();
  const std::wstring wide = text.toStdWString();
  if (wide.empty()) return QByteArray();
  const int size = ::WideCharToMultiByte(code_page, 0, wide.data(), int(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  if (size <= 0) return SystemFileName(text);
  QByteArray bytes(size, '\0');
  ::WideCharToMultiByte(code_page, 0, wide.data(), int(wide.size()), bytes.data(), size, nullptr,
                        nullptr);
  return bytes;
}

}  // namespace sorvane
