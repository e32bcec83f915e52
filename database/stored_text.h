// Long texts of the working store (contenu, liste): Windows-1252 bytes when
// every character has one (the usual case, half the size), else UTF-16
// big-endian; a form beside the value tells which (kWideText), and whether
// the bytes are compressed (kCompressedText, compressed_blob.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace sorvane {

inline constexpr int kWideText = 1;
inline constexpr int kCompressedText = 2;

struct StoredText {
  int form;  // kWideText and kCompressedText, or 0
  QByteArray bytes;
};

// `compress`: compressed where that pays (the contenus, read seldom).
StoredText EncodeStoredText(const QString& text, bool compress = false);
// The text of a form and its bytes; nothing when they cannot be one (a form
// of no known bits, compressed bytes that do not decompress, UTF-16 of an
// odd size): damage, for the caller to report.
std::optional<QString> DecodeStoredText(int form, const QByteArray& bytes);

}  // namespace sorvane
