/*
 * Builds a library's rows in one pass over the articles. Each article is stored as given, then, if
 * a key can be made for it, its displayed text is cut into words and the key is added to the list
 * of each distinct word. The lists are sorted by word only after the pass, and a separate walk
 * counts the articles of each category.
 */
#include "tools/library_builder/library_builder.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <array>

#include "engine/article_key.h"
#include "text/rtf_reader.h"
#include "text/text_normalisation.h"

namespace sorvane {

QString ArticleCounts(const std::vector<SourceArticle>& articles) {
  std::array<int, 11> counts{};
  for (const SourceArticle& a : articles) {
    const int k = CategoryIndexOfCode(a.code);
    // Category indexes start at 1, so index 1 adds to counts[0]; a code whose index is 0 or less
    // is not counted.
    if (k > 0) ++counts[k - 1];
  }
  QString text;
  for (int count : counts) text += ArticleNumberText(count);
  return text;
}

LibraryRows BuildLibraryRows(const std::vector<SourceArticle>& articles,
                             const ArticleProgress& progress) {
  LibraryRows rows;
  QHash<QString, QString> lists;
  QSet<QString> seen;
  qint64 done = 0;
  for (const SourceArticle& a : articles) {
    if (progress) progress(done++, qint64(articles.size()));
    const QString numart = ArticleNumberText(a.number);
    rows.donnees->push_back({a.code, numart, a.contenu});
    const std::optional<QString> key = MakeArticleKey(a.code, numart);
    // An article without a key keeps its donnees row, but none of its words reach dico.
    if (!key) continue;
    const QString text = RtfDisplayedText(QStringView(a.contenu));
    seen.clear();
    ForEachWord(text, [&](qsizetype start, qsizetype length) {
      const QString word = UpperCase(QStringView(text).mid(start, length));
      if (!seen.contains(word)) {
        seen.insert(word);
        lists[word] += *key;
      }
    });
  }
  QStringList words = lists.keys();
  std::sort(words.begin(), words.end());  // code-unit order
  rows.dico->reserve(words.size());
  // take() removes each list from the hash as its row is made, so the hash shrinks while dico
  // grows.
  for (const QString& word : words) rows.dico->push_back({word, lists.take(word)});
  rows.parametres->push_back(ArticleCounts(articles));
  return rows;
}

}  // namespace sorvane
