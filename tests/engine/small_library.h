// Small article libraries built in a test, and a readable form of posting
// lists: "A1 C1000" is the key of article 1 of category A followed by the
// key of article 1000 of category C.
#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "base/win1252.h"
#include "database/article_database.h"
#include "engine/article_key.h"
#include "engine/posting_list.h"

// Lets the test framework print texts in its messages.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace sorvane::testing {

inline PostingList Keys(const QString& names) {
  PostingList list;
  for (const QString& name : names.split(u' ', Qt::SkipEmptyParts)) {
    const int n = name.mid(1).toInt();
    list += name[0];
    list += Win1252Char(uchar(n >> 16));
    list += Win1252Char(uchar((n >> 8) & 0xFF));
    list += Win1252Char(uchar(n & 0xFF));
  }
  return list;
}

inline QString Names(const PostingList& list) {
  QStringList names;
  for (qsizetype at = 0; at + kKeyLength <= list.size(); at += kKeyLength) {
    int n = 0;
    for (int i = 1; i < kKeyLength; ++i) n = n * 256 + Win1252Byte(list[at + i]);
    names << list[at] + QString::number(n);
  }
  return names.join(u' ');
}

// Names() in a fixed order, for lists whose order is not the point.
inline QString SortedNames(const PostingList& list) {
  QStringList names = Names(list).split(u' ', Qt::SkipEmptyParts);
  std::sort(names.begin(), names.end());
  return names.join(u' ');
}

struct Word {
  QString mot;
  std::optional<QString> list;  // names as for Keys(); nullopt is a NULL liste
};

inline std::vector<WordRow> DicoRows(const std::vector<Word>& words) {
  std::vector<WordRow> rows;
  for (const Word& word : words) {
    rows.push_back({word.mot, word.list ? std::optional<QString>(Keys(*word.list)) : std::nullopt});
  }
  return rows;
}

}  // namespace sorvane::testing
