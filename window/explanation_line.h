// ExplanationLine: the bottom row of the criteria tab while no search runs,
// one line on how the criteria line is read: each term with its article
// count, then up to three words to try (each a button: a click asks for the
// word to be put in place) for the first term no article holds, or else the
// first of few articles, then the number of answers. Terms that play no part are struck and greyed.
// The line keeps to its width: terms that do not fit give way to "…". The detail is in the tool
// tips: a term's own sentence over the term, the whole explanation elsewhere on the row.
// The sentence of the term in the keyboard's focus is shown beside the row,
// under it (above it at the screen's bottom), beginning where the term
// begins: it never hides the term or the words to try.
//
// By the keyboard: the words to try and then the terms take the focus
// (Tab, or FocusRow()); Left and Right go from term to term and on to the
// words, each term in focus showing its sentence; Space or Enter on a word
// asks for it; Up or Escape gives the focus back (FocusLeft). The row, each
// word and the term in focus carry accessible names and descriptions.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "explain/criteria_explanation.h"

class QLabel;
class QPushButton;

namespace sorvane {

class ExplanationLine : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSuggestionButtons = 3;

  explicit ExplanationLine(QWidget* parent = nullptr);

  // Shows `explanation`; an empty line or an explanation of an empty
  // criteria line leaves the row blank.
  void Show(const CriteriaExplanation& explanation);
  void Clear();

  // The texts as shown, for the window's tests and screenshots.
  QString TermsText() const;
  QString AnswersText() const;

  // Words to try are shown.
  bool HasSuggestions() const;
  // The sentence of the term in the keyboard's focus, a small window of its
  // own beside the row; hidden while no term has the focus.
  QLabel* TermSentenceWindow() const { return sentence_; }
  // The row's parts that take the focus, in Tab order: the words to try,
  // then the terms (as one stop). Hidden or empty parts take none.
  std::vector<QWidget*> FocusOrder() const;
  // Puts the focus on the first word to try, or else on the terms; false
  // when the row has nothing to reach.
  bool FocusRow();

 signals:
  // A suggestion button was clicked: `replacement` in place of `word`.
  void SuggestionChosen(const QString& word, const QString& replacement);
  // Up or Escape in the row: the focus goes back where the row was entered from.
  void FocusLeft();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The terms that fit beside the buttons and the answer count; the term in
  // focus is always among them.
  void FitTerms();
  // The keys of the row's parts; true when the key was used.
  bool RowKey(QWidget* part, int key);
  // The term in focus: shown, named and explained.
  void FocusTerm(int index);
  void SayCurrentTerm();
  // The sentence shown beside the row, from where the term in focus begins.
  void ShowSentence(const QString& text);
  void HideSentence();

  QLabel* terms_;
  QLabel* try_;
  std::vector<QPushButton*> suggestions_;
  QLabel* answers_;
  QLabel* sentence_;  // a window of its own, owned by the row

  std::vector<TermExplanation> shown_;
  QString corrected_word_;  // the word the suggestion buttons replace
  QString hovered_;         // the link under the mouse pointer
  int current_ = 0;         // the term in focus when the terms have the focus
  int current_x_ = 0;       // where it begins in the terms' label
};

}  // namespace sorvane
