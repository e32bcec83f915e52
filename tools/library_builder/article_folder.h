// Article source files: a folder of files named CC######.txt or .rtf (the
// two-letter category code and the six-digit article number, VP000007.txt).
// A .txt file is UTF-8 text whose paragraphs are separated by blank lines;
// a .rtf file is RTF in Windows-1252 and is stored as it stands.
#pragma once

#include <QString>
#include <vector>

#include "base/status.h"
#include "tools/library_builder/library_builder.h"

namespace sorvane {

// The paragraphs of a text: runs of lines separated by blank lines, the
// lines of one paragraph joined by a space, each trimmed.
//   "a\nb\n\n\nc\n" -> {"a b", "c"}
QStringList TextParagraphs(const QString& text);

// The articles of `folder`, ordered by category (tool-bar order), then by
// number. Other files are ignored; an article file with an unknown code,
// or one that cannot be read, fails the whole folder.
StatusOr<std::vector<SourceArticle>> ReadArticleFolder(const QString& folder);

}  // namespace sorvane
