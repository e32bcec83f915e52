/*
 * Builds article lists from random words, the same way on each run. A vocabulary, read from a file
 * or put together from syllables, is shuffled into ranks; words are then drawn with a weight that
 * falls with the rank and joined into paragraphs, which become RTF articles. Within
 * SyntheticArticles one generator feeds the shuffle and then each draw, so adding, removing or
 * reordering a draw changes all the text after it. The vocabulary is an input as much as the seed
 * is.
 */
#include "tools/library_builder/synthetic_library.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <random>

#include "engine/article_key.h"
#include "tools/library_builder/article_rtf.h"

namespace sorvane {
namespace {

// A uniform number in [0, 1) from the generator's 32 bits: the same on
// every platform, unlike the standard distributions.
double Uniform(std::mt19937& random) { return double(random()) / 4294967296.0; }
// A number from 0 to n - 1, for n of at least 1. Uniform stays below 1, so for n = 12 the product
// stays below 12 and the cast cuts it to 11 at most.
int Below(std::mt19937& random, int n) { return int(Uniform(random) * n); }

QStringList GeneratedWords(int count) {
  static const char16_t* kSyllables[] = {
      u"ba",  u"bé", u"che",  u"ci",  u"con", u"da", u"dé", u"dro",  u"en", u"fa", u"fè", u"ge",
      u"gra", u"il", u"jo",   u"la",  u"lè",  u"ma", u"mê", u"ne",   u"no", u"ou", u"pa", u"pré",
      u"que", u"ra", u"ré",   u"sa",  u"sé",  u"ta", u"té", u"tion", u"tu", u"va", u"vé", u"çon",
      u"à",   u"ô",  u"ment", u"eur", u"ais", u"oi", u"ui", u"an",   u"in", u"ès", u"ît", u"ù"};
  constexpr int kCount = int(std::size(kSyllables));
  // A fixed seed, apart from the caller's: the fallback vocabulary is the same on each run.
  std::mt19937 random(1);
  QSet<QString> seen;
  QStringList words;
  while (words.size() < count) {
    QString word;
    const int syllables = 1 + Below(random, 4);
    for (int s = 0; s < syllables; ++s)
      word += QString::fromUtf16(kSyllables[Below(random, kCount)]);
    if (!seen.contains(word)) {
      seen.insert(word);
      words << word;
    }
    if (seen.size() >= count || words.size() > count * 4) break;
  }
  return words;
}

}  // namespace

QStringList FrenchVocabulary(const QString& path, int fallback_size) {
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    QStringList words;
    QSet<QString> seen;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
      const QString word = line.trimmed();
      if (!word.isEmpty() && !seen.contains(word)) {
        seen.insert(word);
        words << word;
      }
    }
    // A file that opens but holds only blank lines ends in the generated words, as an unreadable
    // one does.
    if (!words.isEmpty()) return words;
  }
  return GeneratedWords(fallback_size);
}

std::vector<SourceArticle> SyntheticArticles(int n, unsigned seed, const QStringList& vocabulary,
                                             const ArticleProgress& progress) {
  std::mt19937 random(seed);
  // Ranks are a seeded shuffle of the vocabulary; rank r has weight 1/r.
  QStringList ranked = vocabulary;
  // Each place i is swapped with one of 0..i, itself included, hence the bound i + 1.
  for (qsizetype i = ranked.size() - 1; i > 0; --i)
    ranked.swapItemsAt(i, Below(random, int(i + 1)));
  std::vector<double> cumulative(ranked.size());
  double total = 0;
  // Running sums of the weights: three words give 1, 1.5 and 1.83. A draw of u = 1.2 then takes
  // the first sum above it, index 1. The vocabulary must hold at least one word.
  for (qsizetype r = 0; r < ranked.size(); ++r) cumulative[r] = total += 1.0 / double(r + 1);
  auto draw = [&]() -> const QString& {
    const double u = Uniform(random) * total;
    const auto at = std::upper_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin();
    return ranked[std::min<qsizetype>(at, ranked.size() - 1)];
  };

  std::vector<SourceArticle> articles;
  articles.reserve(n);
  int numbers[11] = {};
  for (int i = 0; i < n; ++i) {
    if (progress) progress(i, n);
    const int k = 1 + i % 11;
    QStringList paragraphs;
    const int paragraph_count = 2 + Below(random, 3);
    for (int p = 0; p < paragraph_count; ++p) {
      QString paragraph;
      const int words = 15 + Below(random, 40);
      for (int w = 0; w < words; ++w) {
        QString word = draw();
        // `word` is a copy, so the capital does not reach the ranked list.
        if (w == 0) word[0] = word[0].toUpper();
        if (w > 0) paragraph += Below(random, 12) == 0 ? QStringLiteral(", ") : QStringLiteral(" ");
        paragraph += word;
      }
      paragraphs << paragraph + u'.';
    }
    // Article 0 is number 1 of category 1; article 11 comes back to category 1 as its number 2.
    articles.push_back({CategoryCode(k), ++numbers[k - 1], ArticleRtf(paragraphs)});
  }
  return articles;
}

// Takes the default vocabulary, so the rows also depend on whether the machine has the word list.
LibraryRows SyntheticLibraryRows(int n, unsigned seed) {
  return BuildLibraryRows(SyntheticArticles(n, seed));
}

}  // namespace sorvane
