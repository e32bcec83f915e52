#include "text/edit_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace sorvane {
namespace {

// The whole distance table, row by row, swaps of neighbours included: the
// reference.
int PlainDistance(const QString& a, const QString& b) {
  std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
  for (qsizetype i = 0; i <= a.size(); ++i) d[i][0] = int(i);
  for (qsizetype j = 0; j <= b.size(); ++j) d[0][j] = int(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    for (qsizetype j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

TEST(EditDistance, CountsEditsUpToTheBound) {
  const struct {
    const char16_t* pattern;
    const char16_t* text;
    int bound;
    int expected;
  } cases[] = {
      {u"RETRACATION", u"RETRACTATION", 2, 1},  // one insertion
      {u"GARANTIE", u"GARANTIE", 2, 0},
      {u"GARANTIE", u"GRAANTIE", 2, 1},  // a swap is one edit
      {u"FRNAAÇIS", u"FRANÇAIS", 2, 2},  // two swaps
      {u"CA", u"ABC", 2, 3},             // a swapped pair is not edited again
      {u"CHIEN", u"NICHE", 2, 3},        // beyond the bound: bound + 1
      {u"VISE", u"VICE", 0, 1},
      {u"", u"ABC", 5, 3},
      {u"ABC", u"", 2, 3},
      {u"ŒUVRE", u"OEUVRE", 2, 2},  // code units above 255
      {u"ÉTÉ", u"ETE", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.pattern).toStdString() + " / " +
                 QString::fromUtf16(c.text).toStdString());
    EXPECT_EQ(
        EditDistance(QString::fromUtf16(c.pattern)).Within(QString::fromUtf16(c.text), c.bound),
        c.expected);
  }
}

// Random words over a small alphabet (so that many are close), short ones
// and ones past 64 code units, which take the other road.
TEST(EditDistance, AgreesWithTheWholeTable) {
  std::mt19937 random(20261222);
  const QString alphabet = QStringLiteral("AEIRSTÉœ");
  const auto word = [&](int longest) {
    QString w;
    const int n = std::uniform_int_distribution<int>(0, longest)(random);
    for (int i = 0; i < n; ++i) w += alphabet[random() % alphabet.size()];
    return w;
  };
  for (int round = 0; round < 3000; ++round) {
    const int longest = round % 10 == 0 ? 80 : 12;
    const QString a = word(longest);
    QString b = a;
    // Mostly a few edits away from a, sometimes anything.
    if (round % 3 == 0) {
      b = word(longest);
    } else {
      for (int e = random() % 4; e > 0; --e) {
        const qsizetype at = b.isEmpty() ? 0 : qsizetype(random() % b.size());
        switch (random() % 4) {
          case 0:
            b.insert(at, alphabet[random() % alphabet.size()]);
            break;
          case 1:
            if (!b.isEmpty()) b.remove(at, 1);
            break;
          case 2:
            if (at + 1 < b.size()) std::swap(b[at], b[at + 1]);
            break;
          default:
            if (!b.isEmpty()) b[at] = alphabet[random() % alphabet.size()];
        }
      }
    }
    const int bound = int(random() % 4);
    const int plain = PlainDistance(a, b);
    ASSERT_EQ(EditDistance(a).Within(b, bound), std::min(plain, bound + 1))
        << a.toStdString() << " / " << b.toStdString() << " bound " << bound;
  }
}

}  // namespace
}  // namespace sorvane
