#include "text/rtf_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/code_page.h"
#include "base/win1252.h"
#include "text/rtf_control_words.h"
#include "text/rtf_text_run.h"

namespace sorvane {
namespace {

using rtf::Action;
using rtf::TextRunEnd;
using rtf::WordAction;
using rtf::Words;

// Font numbers beyond this read in the document's code page.
constexpr int kMaxFontNumber = 4096;
// Control words longer than this are cut (the format allows 32 letters).
constexpr int kMaxWordLength = 32;

bool IsLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }
int HexValue(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Character formatting that a group inherits and '}' restores.
struct GroupState {
  int fallback_count = 1;  // \ucN
  int font = -1;
  bool hidden = false;
};

// The displayed text as characters (UTF-16). Most of a source's units give
// at most one character each: the output starts with that room and grows
// when a rare case needs more.
class WideOutput {
 public:
  explicit WideOutput(qsizetype size) : out_(size + 16, Qt::Uninitialized) {
    data_ = reinterpret_cast<char16_t*>(out_.data());
  }
  // Always true: every character has its place.
  bool ok() const { return true; }
  void Put(char16_t c) {
    if (length_ == out_.size()) Grow(1);
    data_[length_++] = c;
  }
  template <typename From>
  void Put(const From* from, qsizetype n) {
    if (length_ + n > out_.size()) Grow(n);
    char16_t* to = data_ + length_;
    if constexpr (sizeof(From) == 2) {
      std::copy(from, from + n, to);
    } else {
      for (qsizetype i = 0; i < n; ++i) to[i] = from[i];  // ASCII only
    }
    length_ += n;
  }
  QString Take() {
    out_.resize(length_);
    if (length_ < out_.capacity() / 4) out_.squeeze();
    return std::move(out_);
  }

 private:
  void Grow(qsizetype n) {
    out_.resize(std::max(out_.size() * 2, length_ + n + 16));
    data_ = reinterpret_cast<char16_t*>(out_.data());
  }

  QString out_;  // the displayed text so far, then room
  char16_t* data_;
  qsizetype length_ = 0;
};

// The displayed text as Windows-1252 bytes, half the memory of its
// characters; not ok() once a character without a byte came.
class NarrowOutput {
 public:
  explicit NarrowOutput(qsizetype size) : out_(size + 16, Qt::Uninitialized) {}
  bool ok() const { return ok_; }
  void Put(char16_t c) {
    const int b = Win1252Byte(QChar(c));
    if (b < 0) {
      ok_ = false;
      return;
    }
    if (length_ == out_.size()) Grow(1);
    out_.data()[length_++] = char(b);
  }
  template <typename From>
  void Put(const From* from, qsizetype n) {
    if constexpr (sizeof(From) == 2) {
      for (qsizetype i = 0; i < n; ++i) Put(char16_t(from[i]));
    } else {
      if (length_ + n > out_.size()) Grow(n);
      std::copy(from, from + n, out_.data() + length_);  // ASCII only
      length_ += n;
    }
  }
  QByteArray Take() {
    out_.truncate(length_);
    if (length_ < out_.capacity() / 4) out_.squeeze();
    return std::move(out_);
  }

 private:
  void Grow(qsizetype n) { out_.resize(std::max(out_.size() * 2, length_ + n + 16)); }

  QByteArray out_;
  qsizetype length_ = 0;
  bool ok_ = true;
};

// One reading of a source whose units are bytes (uchar) or characters that
// stand for Windows-1252 bytes (char16_t), into an Output.
template <typename Unit, typename Output = WideOutput>
class Reader {
 public:
  Reader(const Unit* data, qsizetype size) : data_(data), size_(size), out_(size) {}

  // The displayed text (Output::Take()); REQUIRES: out_.ok() afterwards,
  // else what it gives is not the text.
  auto Read() {
    while (pos_ < size_ && !done_ && out_.ok()) {
      if (skip_depth_ > 0) {
        SkipStep();
      } else {
        Step();
      }
    }
    FlushPending();
    return out_.Take();
  }
  bool ok() const { return out_.ok(); }

 private:
  struct ControlWord {
    char name[kMaxWordLength + 1];
    int length = 0;
    bool has_parameter = false;
    long long parameter = 0;
  };

  // Reads a control word whose first letter is at pos_.
  ControlWord ReadWord() {
    ControlWord w;
    while (pos_ < size_ && IsLetter(data_[pos_])) {
      if (w.length < kMaxWordLength) w.name[w.length++] = char(data_[pos_]);
      ++pos_;
    }
    w.name[w.length] = 0;
    bool negative = false;
    if (pos_ + 1 < size_ && data_[pos_] == '-' && IsDigit(data_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < size_ && IsDigit(data_[pos_])) {
      w.has_parameter = true;
      if (w.parameter < (1LL << 40)) w.parameter = w.parameter * 10 + (data_[pos_] - '0');
      ++pos_;
    }
    if (negative) w.parameter = -w.parameter;
    if (pos_ < size_ && data_[pos_] == ' ') ++pos_;
    return w;
  }

  static int ClampInt(long long v) { return int(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }

  // Reads the two hex digits after "\'"; -1 when the source is damaged
  // there (the digits that are present are consumed).
  int ReadHexByte() {
    int value = 0;
    for (int i = 0; i < 2; ++i) {
      const int h = pos_ < size_ ? HexValue(data_[pos_]) : -1;
      if (h < 0) return -1;
      value = value * 16 + h;
      ++pos_;
    }
    return value;
  }

  void SkipBinary(long long count) {
    if (count > 0) pos_ += qsizetype(std::min<long long>(count, size_ - pos_));
  }

  // One step inside a group that is not displayed: only the nesting, \bin
  // and the font definitions matter.
  void SkipStep() {
    const Unit c = data_[pos_++];
    if (c == '{') {
      ++skip_depth_;
    } else if (c == '}') {
      if (--skip_depth_ == 0) {
        font_table_ = false;
        CloseGroup();
      }
    } else if (c == '\\') {
      if (pos_ >= size_) return;
      if (!IsLetter(data_[pos_])) {
        if (data_[pos_++] == '\'') ReadHexByte();
        return;
      }
      const ControlWord w = ReadWord();
      switch (Words().Find(std::string_view(w.name, w.length)).action) {
        case Action::kBinary:
          SkipBinary(w.parameter);
          break;
        case Action::kFont:
          if (font_table_) defining_font_ = ClampInt(w.parameter);
          break;
        case Action::kFontCharset:
          if (font_table_) SetFontCodePage(CodePageOfCharset(ClampInt(w.parameter)));
          break;
        case Action::kFontCodePage:
          if (font_table_) SetFontCodePage(ClampInt(w.parameter));
          break;
        default:
          break;
      }
    } else {
      // Runs of ignored text go at once.
      while (pos_ < size_ && data_[pos_] != '{' && data_[pos_] != '}' && data_[pos_] != '\\') {
        ++pos_;
      }
    }
  }

  void SetFontCodePage(int code_page) {
    if (defining_font_ < 0 || defining_font_ >= kMaxFontNumber) return;
    if (int(font_code_page_.size()) <= defining_font_) font_code_page_.resize(defining_font_ + 1);
    font_code_page_[defining_font_] = code_page;
  }

  void Step() {
    const Unit c = data_[pos_];
    if (c == '{') {
      ++pos_;
      stack_.push_back(state_);
      fallback_left_ = 0;
      group_start_ = true;
      return;
    }
    if (c == '}') {
      ++pos_;
      CloseGroup();
      return;
    }
    if (c == '\\') {
      ++pos_;
      HandleControl();
      return;
    }
    ++pos_;
    group_start_ = false;
    if (c < 0x20) {
      if (c == '\t') EmitCharacter(u'\t');
      return;  // raw line ends and other control characters show nothing
    }
    if (fallback_left_ == 0 && !state_.hidden && pending_.isEmpty()) {
      // The common case: a run of text. Characters that stand for
      // Windows-1252 bytes in a Windows-1252 document are their own text.
      // (After pending bytes of another code page, ASCII may be the second
      // byte of a pair: it joins them.)
      const bool wide_text = sizeof(Unit) == 2 && CurrentCodePage() == kWindows1252;
      if (c < 0x80 || wide_text) {
        TextRun(pos_ - 1, wide_text);
        return;
      }
    }
    TextUnit(c);
  }

  // A run of text from `start`, with the \'hh escapes and the high bytes
  // of a Windows-1252 document read on the way.
  void TextRun(qsizetype start, bool wide_text) {
    const Unit* const data = data_;
    const bool in_1252 = CurrentCodePage() == kWindows1252;
    for (;;) {
      const qsizetype p = TextRunEnd(data, start, size_, wide_text);
      Put(data + start, p - start);
      start = p;
      if (!in_1252 || p >= size_) break;
      if (data[p] >= 0x80) {  // only in a byte source
        Put(Win1252Char(uchar(data[p])).unicode());
        start = p + 1;
        continue;
      }
      if (data[p] != '\\' || p + 3 >= size_ || data[p + 1] != '\'') break;
      const int high = HexValue(data[p + 2]);
      const int low = HexValue(data[p + 3]);
      if (high < 0 || low < 0) break;
      Put(Win1252Char(uchar(high * 16 + low)).unicode());
      start = p + 4;
    }
    pos_ = start;
  }

  void CloseGroup() {
    fallback_left_ = 0;
    group_start_ = false;
    if (stack_.empty()) {  // a brace that closes nothing: the document is over
      done_ = true;
      return;
    }
    state_ = stack_.back();
    stack_.pop_back();
    if (stack_.empty()) done_ = true;  // the document's own group closed
  }

  void StartSkipping(bool font_table) {
    skip_depth_ = 1;
    font_table_ = font_table;
    defining_font_ = -1;
    group_start_ = false;
  }

  // Whether the source at pos_ holds a control word that names a
  // destination the reader knows, shown or not.
  bool NextWordIsKnownDestination() const {
    if (pos_ >= size_ || data_[pos_] != '\\') return false;
    char name[kMaxWordLength];
    int length = 0;
    for (qsizetype p = pos_ + 1; p < size_ && IsLetter(data_[p]); ++p) {
      if (length == kMaxWordLength) return false;  // longer than any known word
      name[length++] = char(data_[p]);
    }
    switch (Words().Find(std::string_view(name, length)).action) {
      case Action::kShownDestination:
      case Action::kSkipGroup:
      case Action::kFontTable:
      case Action::kUnicodeAlternate:
      case Action::kUnicodeGroup:
        return true;
      default:
        return false;
    }
  }

  // Returns true when a \ucN fallback consumes the token that follows.
  bool ConsumedAsFallback() {
    if (fallback_left_ == 0) return false;
    --fallback_left_;
    return true;
  }

  void HandleControl() {
    if (pos_ >= size_) return;
    const Unit c = data_[pos_];
    if (IsLetter(c)) {
      HandleWord(ReadWord());
      return;
    }
    ++pos_;
    if (c == '\'') {
      const int byte = ReadHexByte();
      group_start_ = false;
      if (byte >= 0) TextByte(byte);
      return;
    }
    if (c == '*') {
      // The star only asks a reader that does not know the destination to
      // skip it: a known one is read as it is without the star.
      if (group_start_ && !NextWordIsKnownDestination()) {
        FlushPending();
        StartSkipping(false);
      }
      return;
    }
    group_start_ = false;
    if (ConsumedAsFallback()) return;
    switch (c) {
      case '\\':
      case '{':
      case '}':
        TextUnit(c);
        break;
      case '~':
        EmitCharacter(0x00A0);
        break;
      case '_':
        EmitCharacter(0x2011);
        break;
      case '\r':
      case '\n':
        EmitCharacter(u'\n');
        break;
      default:  // \- (optional hyphen), \: \| and unknown symbols show nothing
        break;
    }
  }

  void HandleWord(const ControlWord& w) {
    const WordAction known = Words().Find(std::string_view(w.name, w.length));
    const Action action = known.action;
    group_start_ = false;
    if (action == Action::kBinary) {
      SkipBinary(w.parameter);
      ConsumedAsFallback();
      return;
    }
    if (ConsumedAsFallback() || action == Action::kIgnore) return;
    const int parameter = ClampInt(w.parameter);
    switch (action) {
      case Action::kIgnore:
      case Action::kBinary:
      case Action::kShownDestination:
        break;
      case Action::kEmit:
        EmitCharacter(known.character);
        break;
      case Action::kSkipGroup:
      case Action::kFontTable:
        FlushPending();
        StartSkipping(action == Action::kFontTable);
        break;
      case Action::kUnicode:
        Unicode(parameter);
        break;
      case Action::kFallbackCount:
        state_.fallback_count = std::max(parameter, 0);
        break;
      case Action::kHidden:
        state_.hidden = !w.has_parameter || parameter != 0;
        break;
      case Action::kPlain:
        state_.hidden = false;
        state_.font = default_font_;
        break;
      case Action::kAnsiCodePage:
        if (parameter > 0) document_code_page_ = parameter;
        break;
      case Action::kCharacterSet:
        document_code_page_ = known.character;
        break;
      case Action::kFont:
        state_.font = parameter;
        break;
      case Action::kDefaultFont:
        default_font_ = parameter;
        state_.font = parameter;
        break;
      case Action::kFontCharset:
      case Action::kFontCodePage:
        break;  // only meaningful inside the font table
      case Action::kUnicodeAlternate:
        state_.hidden = true;
        break;
      case Action::kUnicodeGroup:
        state_.hidden = false;
        break;
    }
  }

  void Unicode(int n) {
    fallback_left_ = state_.fallback_count;
    if (state_.hidden) return;
    FlushPending();
    if (n < 0) n += 0x10000;  // the parameter is a signed 16-bit value
    if (n < 0) return;
    if (n <= 0xFFFF) {
      Put(char16_t(n));
    } else if (n <= 0x10FFFF) {
      const char32_t ucs4 = char32_t(n);
      Put(QChar::highSurrogate(ucs4));
      Put(QChar::lowSurrogate(ucs4));
    } else {
      Put(char16_t(0xFFFD));
    }
  }

  void EmitCharacter(char16_t c) {
    if (state_.hidden) return;
    FlushPending();
    Put(c);
  }

  int CurrentCodePage() const {
    const int font = state_.font;
    if (font >= 0 && font < int(font_code_page_.size()) && font_code_page_[font] != 0) {
      return font_code_page_[font];
    }
    return document_code_page_;
  }

  // A text byte of the source (raw or \'hh).
  void TextByte(int byte) {
    if (ConsumedAsFallback() || state_.hidden) return;
    const int code_page = CurrentCodePage();
    if (code_page == kWindows1252) {
      FlushPending();
      Put(Win1252Char(uchar(byte)).unicode());
      return;
    }
    if (code_page != pending_code_page_) FlushPending();
    pending_code_page_ = code_page;
    pending_.append(char(byte));
  }

  // A raw text unit of the source.
  void TextUnit(Unit c) {
    if constexpr (sizeof(Unit) == 1) {
      TextByte(c);
    } else {
      if (CurrentCodePage() == kWindows1252) {
        // The character is what the byte it stands for decodes to.
        if (ConsumedAsFallback() || state_.hidden) return;
        FlushPending();
        Put(c);
        return;
      }
      const int byte = Win1252Byte(QChar(c));
      if (byte >= 0) {
        TextByte(byte);
      } else if (!ConsumedAsFallback()) {
        EmitCharacter(c);  // beyond Windows-1252: shown as it stands
      }
    }
  }

  void FlushPending() {
    if (pending_.isEmpty()) return;
    QString decoded;
    Decoder(pending_code_page_).AppendDecoded(pending_, decoded);
    pending_.clear();
    Put(reinterpret_cast<const char16_t*>(decoded.constData()), decoded.size());
  }

  void Put(char16_t c) { out_.Put(c); }
  template <typename From>
  void Put(const From* from, qsizetype n) {
    out_.Put(from, n);
  }

  // One decoder for each code page the source uses, opened on first use.
  CodePageDecoder& Decoder(int code_page) {
    std::unique_ptr<CodePageDecoder>& decoder = decoders_[code_page];
    if (!decoder) decoder = std::make_unique<CodePageDecoder>(code_page);
    return *decoder;
  }

  const Unit* data_;
  qsizetype size_;
  qsizetype pos_ = 0;
  bool done_ = false;

  GroupState state_;
  std::vector<GroupState> stack_;
  bool group_start_ = false;  // nothing read since the group's '{'
  int fallback_left_ = 0;     // tokens of a \uN fallback still to skip

  int skip_depth_ = 0;  // > 0: inside a group that is not displayed
  bool font_table_ = false;
  int defining_font_ = -1;

  int document_code_page_ = kWindows1252;
  int default_font_ = -1;
  std::vector<int> font_code_page_;  // by font number; 0: the document's

  QByteArray pending_;  // text bytes of a code page other than 1252
  int pending_code_page_ = 0;
  std::unordered_map<int, std::unique_ptr<CodePageDecoder>> decoders_;

  Output out_;
};

template <typename Unit>
bool StartsAsRtf(const Unit* data, qsizetype size) {
  static constexpr char kStart[] = "{\\rtf";
  if (size < 5) return false;
  for (int i = 0; i < 5; ++i) {
    if (data[i] != Unit(kStart[i])) return false;
  }
  return true;
}

// Plain text with its line ends made '\n'.
QString PlainText(QString text) {
  if (!text.contains(u'\r')) return text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

}  // namespace

QString RtfDisplayedText(QByteArrayView rtf) {
  if (!StartsAsRtf(reinterpret_cast<const uchar*>(rtf.data()), rtf.size()))
    return PlainText(DecodeWin1252(rtf));
  return Reader<uchar>(reinterpret_cast<const uchar*>(rtf.data()), rtf.size()).Read();
}

std::optional<QByteArray> RtfDisplayedWin1252(QByteArrayView rtf) {
  const auto* data = reinterpret_cast<const uchar*>(rtf.data());
  if (!StartsAsRtf(data, rtf.size())) return std::nullopt;
  Reader<uchar, NarrowOutput> reader(data, rtf.size());
  QByteArray displayed = reader.Read();
  if (!reader.ok()) return std::nullopt;
  return displayed;
}

QString RtfDisplayedText(QStringView contenu) {
  const char16_t* data = contenu.utf16();
  if (!StartsAsRtf(data, contenu.size())) return PlainText(contenu.toString());
  return Reader<char16_t>(data, contenu.size()).Read();
}

}  // namespace sorvane
