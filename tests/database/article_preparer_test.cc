#include "database/article_preparer.h"

#include <gtest/gtest.h>

#include <memory>

#include "database/position_list_builder.h"

namespace sorvane {
namespace {

QString Contenu(int n) {
  if (n % 5 == 0) return QStringLiteral("{\\rtf1 Art. %1 \\u963? \\par Vente}").arg(n);
  return QStringLiteral("{\\rtf1\\ansi Article %1, {\\b Garantie} l\\'e9t\\'e9}").arg(n);
}

// Far more articles than the preparer holds, on several workers, taken
// back as the writer takes them (a few at a time, or when it is full):
// each comes back in its place with what the store writes of it.
TEST(ArticlePreparer, GivesBackEachArticleInOrderPreparedAsAlone) {
  constexpr int kArticles = 3000;
  ArticlePreparer preparer(3, 32);
  int taken = 0;
  const auto take_oldest = [&] {
    const PreparedArticle article = preparer.TakeOldest();
    const QString contenu = Contenu(taken);
    ASSERT_EQ(article.reference, QString::number(taken));
    EXPECT_EQ(article.numart, u"000001"_qs);
    const StoredText stored = EncodeStoredText(contenu);
    EXPECT_EQ(article.contenu.form, stored.form);
    EXPECT_EQ(article.contenu.bytes, stored.bytes);
    const IndexedText text = IndexedTextOf(contenu);
    const StoredText folded = FoldedStoredText(text);
    EXPECT_EQ(article.folded.form, folded.form);
    EXPECT_EQ(article.folded.bytes, folded.bytes);
    const TextTokens tokens = text.wide ? TextTokensOf(QStringView(text.units))
                                        : TextTokensOf(QByteArrayView(text.narrow));
    EXPECT_EQ(article.tokens.words, tokens.words);
    EXPECT_EQ(article.tokens.positions, tokens.positions);
    ++taken;
  };
  for (int n = 0; n < kArticles; ++n) {
    if (preparer.pending() == preparer.capacity() || (n % 7 == 0 && preparer.pending() > 0)) {
      take_oldest();
    }
    preparer.Add(QString::number(n), u"000001"_qs, Contenu(n));
  }
  while (preparer.pending() > 0) take_oldest();
  EXPECT_EQ(taken, kArticles);
}

// A preparer ended with articles handed over and not taken drops them and
// joins its workers, whether they were never woken for them (fewer than a
// batch), are at work on them or have some ready; what was taken before the
// end is whole. A hang here is the fault.
TEST(ArticlePreparer, APreparerLeftWithArticlesStopsCleanly) {
  const struct { int added, taken; } cases[] = {{0, 0}, {5, 0}, {16, 0}, {16, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.added << " added, " << c.taken << " taken");
    auto preparer = std::make_unique<ArticlePreparer>(2, 16);
    for (int n = 0; n < c.added; ++n) preparer->Add(QString::number(n), u"000001"_qs, Contenu(n));
    for (int n = 0; n < c.taken; ++n) {
      const PreparedArticle article = preparer->TakeOldest();
      EXPECT_EQ(article.reference, QString::number(n));
      EXPECT_EQ(article.contenu.bytes, EncodeStoredText(Contenu(n)).bytes);
    }
    EXPECT_EQ(preparer->pending(), std::size_t(c.added - c.taken));
    preparer.reset();
  }
}

}  // namespace
}  // namespace sorvane
