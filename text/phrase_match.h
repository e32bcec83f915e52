// Phrase matching for the phrase check: whether an article's displayed text
// holds a phrase as a run of consecutive characters.
//   - letter case is ignored through Unicode simple case folding, accented
//     letters too: "Clause Abusive" matches "clause abusive", "É" matches "é";
//   - accents count: "énergie" does not match "energie";
//   - there is no whole-word rule: "use abu" matches "clause abusive";
//   - every other character matches one for one, spaces included, and a
//     match never spans a line break.
// Texts are searched once folded, so that a text read for several phrases
// is folded once.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "text/folded_text.h"

namespace sorvane {

// `text` with each character replaced by its simple case folding; the
// length stays the same.   FoldCase(u"ÉCOLE Œuvre") == u"école œuvre"
QString FoldCase(QStringView text);
void FoldCaseInPlace(QString& text);
// FoldCaseInPlace of the text whose Windows-1252 bytes `bytes` are, done on
// the bytes; false, the bytes part-folded, when a folded character has no
// byte (µ folds to the Greek μ).
bool FoldCaseWin1252InPlace(QByteArray& bytes);

// A phrase ready to be searched for in folded texts.
class PhraseMatcher {
 public:
  explicit PhraseMatcher(QStringView phrase);

  // The empty phrase is found in every text.
  bool empty() const { return folded_.isEmpty(); }

  // REQUIRES: folded_text is FoldCase() of the displayed text.
  bool FoundIn(QStringView folded_text) const;
  // The same test on a folded text as stored, narrow or wide.
  bool FoundIn(const FoldedText& folded_text) const;

  // The phrase as it is searched for.
  const QString& folded() const { return folded_; }
  // The phrase holds a line break, which no match may span: found nowhere.
  bool found_nowhere() const { return spans_line_break_; }

 private:
  QString folded_;
  bool spans_line_break_ = false;
  // The Windows-1252 bytes of folded_, searched for in narrow texts; when
  // a character has none, the phrase is in no narrow text.
  QByteArray narrow_;
  bool has_narrow_ = true;
};

// One-off form: PhraseMatcher(phrase).FoundIn(FoldCase(text)).
bool ContainsPhrase(QStringView text, QStringView phrase);

}  // namespace sorvane
