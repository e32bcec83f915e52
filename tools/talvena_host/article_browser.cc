/*
 * Reads the donnees table of an open library: one pass over its keys for the list of articles, a
 * keyed search for a single article. Both select the primarykey index first, and both move the
 * table's one current record, so no caller can count on its position afterwards. A title is
 * derived from the whole displayed text, which makes it as costly to get as the article itself.
 */
#include "tools/talvena_host/article_browser.h"

#include <QStringList>

#include "engine/article_key.h"
#include "text/rtf_reader.h"

namespace sorvane {
namespace {

const char16_t kReference[] = u"référence";
const char16_t kNumart[] = u"numart";
const char16_t kContenu[] = u"contenu";

}  // namespace

std::vector<ArticleEntry> ListArticles(ArticleLibrary& library) {
  Table& donnees = library.donnees();
  std::vector<ArticleEntry> entries;
  if (!donnees.SelectIndex(u"primarykey")) return entries;
  for (donnees.MoveFirst(); !donnees.Eof(); donnees.MoveNext()) {
    bool numeric = false;
    const int number = donnees.Text(kNumart).trimmed().toInt(&numeric);
    // A record whose number is not an integer is left out; the loop header still moves on.
    if (!numeric) continue;
    entries.push_back({donnees.Text(kReference), number});
  }
  return entries;
}

std::optional<QString> ArticleText(ArticleLibrary& library, const QString& code, int number) {
  Table& donnees = library.donnees();
  if (!donnees.SelectIndex(u"primarykey")) return std::nullopt;
  // The key holds the number as text, so the integer is put back in that form before the search.
  donnees.Seek(SeekComparison::kEqual, code, ArticleNumberText(number));
  if (donnees.NoMatch()) return std::nullopt;
  return RtfDisplayedText(QStringView(donnees.Text(kContenu)));
}

std::optional<QString> ArticleTitle(ArticleLibrary& library, const QString& code, int number) {
  const std::optional<QString> text = ArticleText(library, code, number);
  if (!text) return std::nullopt;
  return TitleOf(*text);
}

QString TitleOf(const QString& displayed_text) {
  // "\n  Titre \nTexte" gives "Titre"; a text of blank lines gives an empty title.
  for (const QString& line : displayed_text.split(u'\n')) {
    if (!line.trimmed().isEmpty()) return line.trimmed();
  }
  return QString();
}

QString CategoryName(const QString& code) {
  static const QStringList names = {
      u"Textes français"_qs, u"Textes européens"_qs, u"Jurisprudences"_qs, u"Clauses abusives"_qs,
      u"Juridictions"_qs,    u"Procédures"_qs,       u"Lettres type"_qs,   u"Adresses"_qs,
      u"Glossaire"_qs,       u"Vie pratique"_qs,     u"Divers"_qs};
  const int k = CategoryIndexOfCode(code);
  // Indexes start at 1, with 0 for an unknown code: "CO" is 1 and reads names[0].
  return k == 0 ? QString() : names[k - 1];
}

}  // namespace sorvane
