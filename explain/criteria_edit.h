// Edits of a criteria line by the window: a suggested word put in place of
// the word it corrects.
//   ReplaceWord(u"garantie retracation", u"retracation", u"rétractation")
//       == u"garantie rétractation"
//   ReplaceWord(u"-chat chat", u"chat", u"chats") == u"-chats chat"
#pragma once

#include <QString>

namespace sorvane {

// `line` with the first whole-word occurrence of `word` (exact text, with
// a word separator or the line's end on each side) replaced by
// `replacement`; `line` unchanged when there is none or `word` is empty.
QString ReplaceWord(const QString& line, const QString& word, const QString& replacement);

}  // namespace sorvane
