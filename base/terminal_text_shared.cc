// The part of terminal_text.h that every platform shares.
#include "base/system_file_name.h"
#include "base/terminal_text.h"

namespace sorvane {

void WriteText(std::FILE* stream, const QString& text) {
  const QByteArray bytes = IsTerminal(stream) ? TerminalBytes(text) : SystemFileName(text);
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

}  // namespace sorvane
