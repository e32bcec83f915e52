// Long texts of the working store (contenu, liste, the folded texts):
// Windows-1252 bytes when every character has one (the usual case, half the
// size), else UTF-16; a form beside the value tells which (kWideText),
// whether the bytes are compressed with the store's dictionary of their
// kind (kCompressedText, compressed_blob.h), and whether a list is in its
// compact form (kKeyList, key_list.h).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace sorvane {

class Compressor;
class Decompressor;

inline constexpr int kWideText = 1;
inline constexpr int kCompressedText = 2;
inline constexpr int kKeyList = 4;
inline constexpr int kAllTextForms = kWideText | kCompressedText | kKeyList;

struct StoredText {
  int form;  // kWideText, kCompressedText and kKeyList, or 0
  QByteArray bytes;
};

// UTF-16 is big-endian.
StoredText EncodeStoredText(const QString& text);
// A dico list: in its compact form where that is shorter.
StoredText EncodeStoredList(const QString& list);
// Compresses `stored` with `compressor` where that pays.
void CompressStoredText(StoredText& stored, const Compressor& compressor);

// The text of a form and its bytes; nothing when they cannot be one (a form
// of no known bits, compressed bytes that do not decompress or without a
// `decompressor`, a compact list that breaks its form, UTF-16 of an odd
// size): damage, for the caller to report.
std::optional<QString> DecodeStoredText(int form, QByteArrayView bytes,
                                        const Decompressor* decompressor = nullptr);

}  // namespace sorvane
