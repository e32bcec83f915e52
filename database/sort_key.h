// Keys of the working store: texts held as UTF-16 big-endian bytes, so that
// SQLite's bytewise BLOB comparison orders them code unit by code unit (and
// a text before every longer text it begins). The words of dico are held
// in a shorter code of the same order (ordered_key.h).
//
// The order of dico's primarykey compares primary forms first, then the
// words themselves. The primary form of a word is each character under
// canonical decomposition, its combining marks dropped, upper-cased one to
// one:
//   PrimaryForm(u"élève") == u"ELEVE"     PrimaryForm(u"Été") == u"ETE"
//   PrimaryForm(u"œuf") == u"ŒUF"         PrimaryForm(u"straße") == u"STRAßE"
// so ELEPHANT < élève < ELEVER, and ETE < ete < ÉTÉ < Été < été.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace sorvane {

QString PrimaryForm(QStringView word);

// The code units of `text`, each as two bytes, high byte first.
QByteArray Utf16BigEndian(QStringView text);
// The inverse; a trailing odd byte is ignored.
QString FromUtf16BigEndian(const void* bytes, int size);

}  // namespace sorvane
