#include "text/text_grams.h"

#include <array>
#include <memory>

#include "base/win1252.h"

namespace sorvane {

std::uint8_t GramByte(char16_t unit) {
  static const std::unique_ptr<std::array<std::uint8_t, 0x10000>> table = [] {
    auto t = std::make_unique<std::array<std::uint8_t, 0x10000>>();
    for (char32_t c = 0; c < 0x10000; ++c) {
      const int b = Win1252Byte(QChar(char16_t(c)));
      // Units outside the code page share bytes: any spread will do.
      (*t)[c] = b >= 0 ? std::uint8_t(b) : std::uint8_t((c * 2654435761u) >> 24);
    }
    return t;
  }();
  return (*table)[unit];
}

}  // namespace sorvane
