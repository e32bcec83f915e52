// The library builder: the rows of an SQLite library from articles.
//
// Each article becomes a record of données (its RTF as contenu); every word
// of its displayed text (cut at the word separators, upper-cased with
// accents kept) gets the article's key in its dico list, once per article,
// in article order; paramètres holds the article count of each category as
// eleven six-digit groups.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "base/status.h"
#include "database/article_database.h"

namespace sorvane {

struct SourceArticle {
  QString code;     // one of the eleven category codes
  int number = 0;   // 0..999999
  QString contenu;  // RTF, each character a Windows-1252 byte
};

// Told after each article: how many are done, of how many.
using ArticleProgress = std::function<void(qint64 done, qint64 total)>;

// REQUIRES: every code is a category code, numbers 0..999999. Articles are
// stored in the given order; dico's rows are in code-unit order of mot.
LibraryRows BuildLibraryRows(const std::vector<SourceArticle>& articles,
                             const ArticleProgress& progress = {});

// The eleven six-digit groups of nbarticles for `articles`.
QString ArticleCounts(const std::vector<SourceArticle>& articles);

}  // namespace sorvane
