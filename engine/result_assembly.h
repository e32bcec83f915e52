// Result assembly: turns the per-term article lists of the lookups into the
// answer list, and lists every article of the chosen categories when the
// line gives no must-occur word. Answers are never sorted: they come in the
// order the list operations produce them.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "engine/article_library.h"
#include "engine/posting_list.h"
#include "engine/run_control.h"
#include "engine/search_window_interface.h"
#include "engine/table.h"

namespace sorvane {

// Orders lists[low..high] by length, shortest first, so that intersections
// start from the smallest list. Lists of equal length keep their order, so
// the answers of a line are the same from run to run. low > high is a no-op.
// REQUIRES: 0 <= low and high < lists.size() when low <= high.
void SortListsByLength(std::vector<PostingList>& lists, int low, int high);

// The stored article count of category `code` from nbarticles of the
// current (first) record of paramètres: the six digits of group k for the
// code of category k. 0 for an unknown code, a missing or non-numeric group,
// or a table without a record.
int CategoryArticleCount(Table& parametres, QStringView code);

// Every article of the chosen categories, with the progress bar shown during
// the walk and hidden after it (also when stopped). With all eleven letters
// the whole of données is walked in its current order; otherwise the
// tool-bar buttons are read again (each one when the walk reaches it) and
// each pressed category is walked through the index primarykey, which stays
// selected, in button order; the bar's maximum is the sum of their stored
// counts. Records whose key cannot be made (référence none of the eleven
// codes, numart not a number up to 16777215) are counted but give no key.
// Yields once per record; nothing when the run was stopped. A library with
// a text index gives each walk's keys at once; the records are still
// yielded over and counted one by one.
std::optional<PostingList> CollectAllArticles(const QString& chosen_categories,
                                              ArticleLibrary& library, SearchWindow& window,
                                              RunControl& run);

// The articles of every list of `must_occur` (one per motet entry, reordered
// here by length) and of none of `must_not` (one per motnon entry). A line
// without must-occur words starts from CollectAllArticles when it has
// must-not words, whether or not they found articles, or phrases
// (`has_phrases`: chaineet or chainenon has an entry); a line without any
// term gives no answer. Shows each intermediate count. Nothing when the run
// was stopped (checked after every list operation).
std::optional<PostingList> AssembleAnswers(std::vector<PostingList>& must_occur,
                                           const std::vector<PostingList>& must_not,
                                           bool has_phrases, const QString& chosen_categories,
                                           ArticleLibrary& library, SearchWindow& window,
                                           RunControl& run);

}  // namespace sorvane
