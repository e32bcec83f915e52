/*
 * Turns a folder of article files into articles ready for BuildLibraryRows. Plain text is cut into
 * paragraphs and wrapped as RTF, while RTF files are only decoded, so both kinds end as RTF in
 * contenu. The first failure ends the reading and no partial list is returned.
 */
#include "tools/library_builder/article_folder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

#include "base/win1252.h"
#include "engine/article_key.h"
#include "tools/library_builder/article_rtf.h"

namespace sorvane {

QStringList TextParagraphs(const QString& text) {
  QStringList paragraphs;
  QString current;
  const QStringList lines =
      QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    // Further blank lines find `current` empty and add nothing, so a paragraph is never empty.
    if (line.isEmpty()) {
      if (!current.isEmpty()) paragraphs << current;
      current.clear();
    } else {
      current += current.isEmpty() ? line : u' ' + line;
    }
  }
  // The last paragraph may have no blank line after it to close it.
  if (!current.isEmpty()) paragraphs << current;
  return paragraphs;
}

StatusOr<std::vector<SourceArticle>> ReadArticleFolder(const QString& folder) {
  const QDir dir(folder);
  if (!dir.exists()) return Status::Error(QStringLiteral("Dossier introuvable : %1").arg(folder));
  // Matching is case-sensitive: vp000007.txt is skipped without an error. Six digits keep the
  // number within 999999.
  static const QRegularExpression kName(QStringLiteral("^([A-Z]{2})([0-9]{6})\\.(txt|rtf)$"));
  std::vector<SourceArticle> articles;
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
    const QRegularExpressionMatch match = kName.match(name);
    if (!match.hasMatch()) continue;
    SourceArticle article;
    article.code = match.captured(1);
    article.number = match.captured(2).toInt();
    if (CategoryIndexOfCode(article.code) == 0) {
      return Status::Error(QStringLiteral("Catégorie inconnue : %1").arg(name));
    }
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
      return Status::Error(QStringLiteral("Article illisible : %1").arg(file.fileName()));
    }
    const QByteArray bytes = file.readAll();
    article.contenu = match.captured(3) == u"rtf"
                          ? DecodeWin1252(bytes)
                          : ArticleRtf(TextParagraphs(QString::fromUtf8(bytes)));
    articles.push_back(std::move(article));
  }
  // The listing is in name order, which need not be category order. The sort is stable, so if
  // VP000007.rtf and VP000007.txt both exist, both are kept, the .rtf first.
  std::stable_sort(articles.begin(), articles.end(), [](const auto& a, const auto& b) {
    const int ka = CategoryIndexOfCode(a.code), kb = CategoryIndexOfCode(b.code);
    return ka != kb ? ka < kb : a.number < b.number;
  });
  return articles;
}

}  // namespace sorvane
