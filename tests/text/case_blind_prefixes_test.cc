#include "text/case_blind_prefixes.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <algorithm>

namespace sorvane {
namespace {

// Each row is read in turn into one set: whether a text read before begins
// it, as Qt's case-blind startsWith says too. The set starts with room for
// one unit, so it grows on the way.
TEST(CaseBlindPrefixes, ATextIsBegunByAnEarlierOneCaseAside) {
  const struct {
    const char16_t* text;
    bool begun;
  } rows[] = {
      {u"chien", false},       {u"Chiens", true},      {u"chi", false},
      {u"CHAT", false},        {u"ch", false},         {u"c", false},
      {u"élève", false},       {u"ÉLÈVES", true},      {u"ſoleil", false},
      {u"Soleil", true},       {u"\u212Aab", false},   {u"kabc", true},
      {u"\U00010400x", false}, {u"\U00010428X", true}, {u"\xD801", false},
      {u"\xD801y", true},      {u"", false},           {u"zèbre", true},
  };
  CaseBlindPrefixes earlier(1);
  QStringList added;
  for (const auto& [text, begun] : rows) {
    const QString t = QString::fromUtf16(text);
    const bool by_qt = std::any_of(added.begin(), added.end(), [&](const QString& a) {
      return t.startsWith(a, Qt::CaseInsensitive);
    });
    EXPECT_EQ(by_qt, begun) << t.toStdString();
    EXPECT_EQ(earlier.BeginsOrAdd(t), begun) << t.toStdString();
    if (!begun) added << t;
  }
}

}  // namespace
}  // namespace sorvane
