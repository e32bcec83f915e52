// ExplanationLine: the bottom row of the criteria tab while no search runs,
// one line on how the criteria line is read: each term with its article
// count, then up to three words to try for a word no article holds (each a
// button: a click asks for the word to be put in place), then the number of
// answers. Terms that play no part are struck and greyed. The line keeps to
// its width: terms that do not fit give way to "…". The detail is in the
// tool tips: a term's own sentence over the term, the whole explanation
// elsewhere on the row.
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

 signals:
  // A suggestion button was clicked: `replacement` in place of `word`.
  void SuggestionChosen(const QString& word, const QString& replacement);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The terms that fit beside the buttons and the answer count.
  void FitTerms();

  QLabel* terms_;
  QLabel* try_;
  std::vector<QPushButton*> suggestions_;
  QLabel* answers_;

  std::vector<TermExplanation> shown_;
  QString corrected_word_;  // the word the suggestion buttons replace
  QString hovered_;         // the link under the mouse pointer
};

}  // namespace sorvane
