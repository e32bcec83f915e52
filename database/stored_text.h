// Long texts of the working store (contenu, liste): Windows-1252 bytes when
// every character has one (the usual case, half the size), else UTF-16
// big-endian; a `wide` flag beside the value tells which.
#pragma once

#include <QByteArray>
#include <QString>

namespace sorvane {

struct StoredText {
  bool wide;
  QByteArray bytes;
};

StoredText EncodeStoredText(const QString& text);
QString DecodeStoredText(bool wide, const QByteArray& bytes);

}  // namespace sorvane
