// The control words that the RTF reader (rtf_reader.h) knows, and what each
// does to it: a word it does not know is ignored.
//   Words().Find("par") gives {Action::kEmit, u'\n'}
//   Words().Find("fldinst").action == Action::kSkipGroup
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace sorvane::rtf {

// What a control word does to the reader.
enum class Action : std::uint8_t {
  kIgnore,
  kEmit,              // a character of its own (line break, tab, dash, quote)
  kShownDestination,  // a destination whose text is displayed
  kSkipGroup,         // a destination that is not displayed
  kFontTable,         // not displayed, but defines the fonts' code pages
  kUnicode,           // \uN
  kFallbackCount,     // \ucN
  kBinary,            // \binN
  kHidden,            // \v
  kPlain,             // \plain
  kAnsiCodePage,      // \ansicpgN
  kCharacterSet,      // \ansi \mac \pc \pca (the code page in `character`)
  kFont,              // \fN
  kDefaultFont,       // \deffN
  kFontCharset,       // \fcharsetN
  kFontCodePage,      // \cpgN
  kUnicodeAlternate,  // \upr: its text is the fallback of its \ud group
  kUnicodeGroup,      // \ud
};

struct WordAction {
  Action action;
  char16_t character = 0;
};

// Control words and their actions in an open-addressing table (looked up
// once per control word of every article read).
class WordTable {
 public:
  void Add(std::string_view name, WordAction action) {
    std::uint32_t slot = Hash(name) % kSlots;
    while (!slots_[slot].name.empty() && slots_[slot].name != name) slot = (slot + 1) % kSlots;
    slots_[slot] = {name, action};
  }
  // kIgnore for a word the reader does not know.
  WordAction Find(std::string_view name) const {
    for (std::uint32_t slot = Hash(name) % kSlots;; slot = (slot + 1) % kSlots) {
      const Slot& s = slots_[slot];
      if (s.name.empty()) return {Action::kIgnore};
      if (s.name == name) return s.action;
    }
  }

 private:
  static constexpr std::uint32_t kSlots = 1024;  // well over twice the words
  struct Slot {
    std::string_view name;
    WordAction action{Action::kIgnore};
  };
  static std::uint32_t Hash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ std::uint8_t(c)) * 16777619u;
    return h;
  }
  std::array<Slot, kSlots> slots_{};
};

// Every control word the reader knows, built once.
const WordTable& Words();

}  // namespace sorvane::rtf
