// The French texts of a criteria line's explanation: a short form of each
// term for the window's line, a sentence for its tool tip, and the lines
// that sorvane-query --explain prints.
//   TermShort(garantie, 42 articles)   == "garantie 42"
//   TermSentence(garantie, 42 articles) == "garantie : 42 articles"
//   TermSentence(-crédit, no article)   == "-crédit : n'exclut rien"
//   TermSentence(vise*, 2 articles, 3 words)
//       == "vise* : début de mot, 2 articles (3 mots du dictionnaire)"
//   TermSentence("de la", at most 40 articles)
//       == "\"de la\" : cherché tel quel dans les textes, au plus 40 articles"
//   AnswersSentence(at most 13) == "Au plus 13 réponses avant la vérification des expressions"
#pragma once

#include <QString>
#include <QStringList>

#include "explain/criteria_explanation.h"

namespace sorvane {

// Between groups of three digits: a no-break space, so that a count is
// never cut at the end of a line.
inline constexpr char16_t kDigitGroupSeparator = u'\u00A0';

// `n` in decimal, its digits grouped by three from the right as French
// writes them: GroupedCount(199273) == "199 273", GroupedCount(999) == "999".
QString GroupedCount(qint64 n);

// The term as the line shows it, with its count: "vise* 2", "-crédit 12",
// "\"délai de\" 7", "\"l'état\" ≤ 40" for an upper bound; the count is
// left out when it is not known.
QString TermShort(const TermExplanation& term);

// One sentence on the term, without its suggestions.
QString TermSentence(const TermExplanation& term);

// "Essayez : rétractation, rétracter", or empty without suggestions.
QString SuggestionsSentence(const TermExplanation& term);

// The answer count: "13 réponses", "Aucune réponse", "Au plus 13 réponses
// ...", "Aucune catégorie choisie : rien ne sera cherché"; empty when the
// count is not known.
QString AnswersSentence(const CriteriaExplanation& explanation);
// The answers the count shows in short: "13 réponses", "au plus 13
// réponses", "en cours…" while they are being counted.
QString AnswersShort(const CriteriaExplanation& explanation);

// "La recherche garde les 50 premières." when the limit cuts the answers.
QString LimitSentence(const CriteriaExplanation& explanation);

// "Aperçu en cours…" while more is to come; "Aperçu incomplet : ..." when
// the work bound stopped it.
QString IncompleteSentence(const CriteriaExplanation& explanation);

// The whole explanation, one term a line (with its suggestions), then the
// answers, the limit and the incomplete note. Empty for an empty line.
QStringList ExplanationLines(const CriteriaExplanation& explanation);

}  // namespace sorvane
