// The query-line parser: one criteria line into TermLists.
//
// Syntax: elements separated by spaces, all required; a leading '-'
// excludes ('+' is allowed and means nothing); a phrase between double
// quotes is searched whole; a trailing '*' asks for a word beginning.
//   ParseQueryLine(u"code \"article L. 132-1\" -abusive") gives
//     motet {article, code}, motnon {abusive}, chaineet {article L. 132-1}
//   ParseQueryLine(u"chiens chien") gives motet {chien}: a later word drops
//     every earlier one that equals it or begins with it, case aside.
#pragma once

#include <QString>

#include "engine/term_lists.h"
#include "text/term_splitter.h"

namespace sorvane {

// Fills `lists` from `line`, appending to each list; never fails.
// REQUIRES: `line` has no space at either end and is not empty; the eight
// lists of `lists` are empty (TermLists::Clear). Lines of any length; the
// time taken grows in proportion to the line's length.
void ParseQueryLine(const QString& line, TermLists& lists);

}  // namespace sorvane
