// Synthetic libraries for benchmarks: n articles in the eleven categories
// (round robin, numbered from 1 within each), each of two to four paragraphs
// of words drawn with Zipf frequencies from a French vocabulary (the wfrench
// word list where installed, else a generated French-like one), accents
// stored as RTF escapes. The same n and seed give the same library.
#pragma once

#include <QStringList>
#include <vector>

#include "database/article_database.h"
#include "tools/library_builder/library_builder.h"

namespace sorvane {

// The vocabulary: the word list at `path` (one word a line) when it can be
// read, else `fallback_size` generated words. Duplicates removed.
QStringList FrenchVocabulary(const QString& path = QStringLiteral("/usr/share/dict/french"),
                             int fallback_size = 350000);

std::vector<SourceArticle> SyntheticArticles(int n, unsigned seed,
                                             const QStringList& vocabulary = FrenchVocabulary(),
                                             const ArticleProgress& progress = {});

LibraryRows SyntheticLibraryRows(int n, unsigned seed);

}  // namespace sorvane
