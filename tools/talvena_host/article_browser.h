// What the host shows of its library: the articles by category, the first
// line of an article's displayed text as its title, and the displayed text
// of one article (its RTF contents read as a reader sees it).
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "engine/article_library.h"

namespace sorvane {

struct ArticleEntry {
  QString code;  // "CO"
  int number;
};

// Every article of données, by category code then number; no text is read.
std::vector<ArticleEntry> ListArticles(ArticleLibrary& library);

// The displayed text of article `number` of category `code`, or nothing
// when the library has no such article.
std::optional<QString> ArticleText(ArticleLibrary& library, const QString& code, int number);

// The title of article `number` of category `code`: TitleOf its displayed
// text; nothing when the library has no such article.
std::optional<QString> ArticleTitle(ArticleLibrary& library, const QString& code, int number);

// The first non-blank line of a displayed text, trimmed.
QString TitleOf(const QString& displayed_text);

// The French name of a category code: "CO" -> "Textes français"; empty for
// a text that is not one of the eleven codes.
QString CategoryName(const QString& code);

}  // namespace sorvane
