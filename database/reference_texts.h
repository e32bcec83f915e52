// ReferenceTexts: the texts of the référence values that a table handle of
// the working store read lately, as stored (UTF-16 big-endian) and as text.
// A library has a handful of référence values, met again and again by walks:
// each is decoded once and its text shared. The search starts at the value
// last found: walks in index order find it again, walks in stored order
// often find the one after it. Sixteen values are kept; a seventeenth
// replaces the one kept longest.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <vector>

namespace sorvane {

class ReferenceTexts {
 public:
  // The text of a référence stored as `bytes`.
  QString TextOf(const QByteArray& bytes);

 private:
  struct Known {
    QByteArray bytes;
    QString text;
  };
  static constexpr std::size_t kKept = 16;
  std::vector<Known> known_;
  std::size_t next_replaced_ = 0;
  std::size_t last_ = 0;
};

}  // namespace sorvane
