/*
 * Words the counts and flags of a finished or partial explanation, without searching or changing
 * anything. A term goes through Typed, which puts back its sign and quotes, then gets its count in
 * a short form or a sentence; the answer total, the limit and the progress note are worded apart.
 * ExplanationLines joins these pieces in order and leaves out the empty ones. Throughout, an unset
 * count means "not known" and is kept distinct from zero, which has wording of its own.
 */
#include "explain/explanation_text.h"

namespace sorvane {
namespace {

using Kind = TermExplanation::Kind;
using Reason = TermExplanation::Reason;

// Zero takes a phrase without a figure, so callers that need other words for zero ("n'exclut
// rien") must test for it first.
QString Articles(int n) {
  if (n == 0) return QStringLiteral("aucun article");
  return n == 1 ? QStringLiteral("1 article") : QStringLiteral("%1 articles").arg(GroupedCount(n));
}

QString Answers(int n) {
  if (n == 0) return QStringLiteral("aucune réponse");
  return n == 1 ? QStringLiteral("1 réponse") : QStringLiteral("%1 réponses").arg(GroupedCount(n));
}

// Indexing an empty string is not allowed, hence the test.
QString Capitalised(QString text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

// The term as typed, with its sign and quotes.
QString Typed(const TermExplanation& term) {
  switch (term.kind) {
    case Kind::kExclusion:
      return u'-' + term.text;
    case Kind::kPhrase:
      // A reason on a phrase means it was typed without quotes, so quotes are put back only when
      // there is none: "de la" keeps its quotes, while l'état is shown bare.
      return term.reason == Reason::kNone ? u'"' + term.text + u'"' : term.text;
    case Kind::kExcludedPhrase:
      return term.reason == Reason::kNone ? QStringLiteral("-\"") + term.text + u'"'
                                          : u'-' + term.text;
    default:
      return term.text;
  }
}

QString ReasonText(const TermExplanation& term) {
  switch (term.reason) {
    case Reason::kTooShort:
      return QStringLiteral("trop court pour le dictionnaire");
    case Reason::kNumber:
      return QStringLiteral("nombre, absent du dictionnaire");
    case Reason::kSeveralWords:
      return QStringLiteral("plusieurs mots");
    case Reason::kCoveredByLater:
      return QStringLiteral("compris dans « %1 »").arg(term.covered_by);
    case Reason::kLoneSign:
      return QStringLiteral("signe seul");
    case Reason::kNone:
      break;
  }
  // Without a reason the text is empty, so the phrase sentence tests for kNone before it adds the
  // comma that follows a reason.
  return QString();
}

const QString kNotCounted = QStringLiteral("non compté");
const QString kInProgress = QStringLiteral("en cours…");

}  // namespace

QString GroupedCount(qint64 n) {
  QString digits = QString::number(n < 0 ? -n : n);
  // Separators go in from the right, so that an insertion never shifts the places still to come.
  // For 1234567 they go in at 4, then at 1, giving "1 234 567"; for 999 the first place is 0 and
  // the loop does not run.
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, kDigitGroupSeparator);
  return n < 0 ? u'-' + digits : digits;
}

QString TermShort(const TermExplanation& term) {
  const QString typed = Typed(term);
  // An unknown count leaves the term alone, so it cannot be read as zero.
  if (!term.articles) return typed;
  // An upper bound: "≤" and a no-break space, so the count stays with it.
  const QString bound = term.at_most ? QStringLiteral("≤\u00A0") : QString();
  return typed + u' ' + bound + GroupedCount(*term.articles);
}

QString TermSentence(const TermExplanation& term) {
  const QString typed = Typed(term) + QStringLiteral(" : ");
  // Dereferencing is guarded here once; the branches below that read the count themselves test it
  // again first.
  const QString count = term.articles ? Articles(*term.articles) : kNotCounted;
  switch (term.kind) {
    case Kind::kWord:
      return typed + count;
    case Kind::kBeginning:
      // The dictionary word count is left out too when the articles were not counted.
      if (!term.articles) return typed + QStringLiteral("début de mot, ") + count;
      return typed + QStringLiteral("début de mot, %1 (%2 du dictionnaire)")
                         .arg(count, term.dictionary_words == 1
                                         ? QStringLiteral("1 mot")
                                         : QStringLiteral("%1 mots").arg(
                                               GroupedCount(term.dictionary_words)));
    case Kind::kExclusion:
      if (!term.articles) return typed + QStringLiteral("exclu, ") + count;
      // Harmless: no article holds the word.
      if (*term.articles == 0) return typed + QStringLiteral("n'exclut rien");
      return typed + QStringLiteral("exclu, ") + count +
             (*term.articles == 1 ? QStringLiteral(" écarté") : QStringLiteral(" écartés"));
    case Kind::kPhrase:
    case Kind::kExcludedPhrase: {
      const bool excluded = term.kind == Kind::kExcludedPhrase;
      // Harmless, as an exclusion of a word no article holds.
      if (excluded && term.articles == 0) return typed + QStringLiteral("n'exclut rien");
      QString sentence = typed;
      // The reason comes before what is done with the phrase: l'état with kSeveralWords and at
      // most 40 articles reads "l'état : plusieurs mots, cherché tel quel dans les textes, au plus
      // 40 articles".
      if (term.reason != Reason::kNone) sentence += ReasonText(term) + QStringLiteral(", ");
      sentence += excluded ? QStringLiteral("exclu tel quel") : QStringLiteral("cherché tel quel");
      sentence += QStringLiteral(" dans les textes");
      // Stops before the comma and the count, since the texts will be checked only by the search
      // itself.
      if (!term.articles) return sentence + QStringLiteral(" à la recherche");
      sentence += QStringLiteral(", ");
      if (term.at_most) sentence += QStringLiteral("au plus ");
      sentence += Articles(*term.articles);
      if (excluded)
        sentence += *term.articles == 1 ? QStringLiteral(" écarté") : QStringLiteral(" écartés");
      return sentence;
    }
    case Kind::kDropped:
      return typed + QStringLiteral("ignoré, ") + ReasonText(term);
  }
  return typed;
}

QString SuggestionsSentence(const TermExplanation& term) {
  if (term.suggestions.isEmpty()) return QString();
  return QStringLiteral("Essayez : ") + term.suggestions.join(QStringLiteral(", "));
}

QString AnswersSentence(const CriteriaExplanation& explanation) {
  // Tested before the count, which stays unset when no category is chosen: the other order would
  // return an empty sentence.
  if (explanation.no_category) {
    return QStringLiteral("Aucune catégorie choisie : rien ne sera cherché");
  }
  if (!explanation.answers) return QString();
  // At most 0 answers is exactly none, so that case falls through to "Aucune réponse".
  if (explanation.at_most && *explanation.answers > 0) {
    return QStringLiteral("Au plus %1 avant la vérification des expressions")
        .arg(Answers(*explanation.answers));
  }
  return Capitalised(Answers(*explanation.answers));
}

QString AnswersShort(const CriteriaExplanation& explanation) {
  if (explanation.no_category) return QStringLiteral("aucune catégorie");
  // Unset while in progress means still counting; unset after the end means the count will not
  // come, and the text is empty.
  if (!explanation.answers) return explanation.in_progress ? kInProgress : QString();
  // No candidate is no answer, phrases or not.
  if (explanation.at_most && *explanation.answers > 0) {
    return QStringLiteral("au plus ") + Answers(*explanation.answers);
  }
  return Answers(*explanation.answers);
}

QString LimitSentence(const CriteriaExplanation& explanation) {
  if (!explanation.cut_by_limit) return QString();
  // A limit below 1 is worded as 1, which also selects the singular sentence: "les 0 premières"
  // can never appear.
  const int kept = std::max(explanation.answer_limit, 1);
  if (kept == 1) return QStringLiteral("La recherche garde la première.");
  return QStringLiteral("La recherche garde les %1 premières.").arg(GroupedCount(kept));
}

QString IncompleteSentence(const CriteriaExplanation& explanation) {
  // Tested first because complete is false during progress as well: the other order would announce
  // an unfinished explanation as incomplete while it is still running. An abandoned one gets no
  // note.
  if (explanation.in_progress) return QStringLiteral("Aperçu en cours…");
  if (explanation.complete || explanation.abandoned) return QString();
  return QStringLiteral("Aperçu incomplet : la recherche comptera le reste");
}

QStringList ExplanationLines(const CriteriaExplanation& explanation) {
  QStringList lines;
  if (explanation.empty_line) return lines;
  for (const TermExplanation& term : explanation.terms) {
    QString line = TermSentence(term);
    // Lowering the whole sentence is meant for its first word, which now follows a semicolon; the
    // suggestions are already lower case. A line then ends " ; essayez : rétractation".
    if (!term.suggestions.isEmpty())
      line += QStringLiteral(" ; ") + SuggestionsSentence(term).toLower();
    lines << line;
  }
  // The three sentences are built before the loop and come out in this order, each dropped when it
  // has nothing to say.
  for (const QString& line : {AnswersSentence(explanation), LimitSentence(explanation),
                              IncompleteSentence(explanation)}) {
    if (!line.isEmpty()) lines << line;
  }
  return lines;
}

}  // namespace sorvane
