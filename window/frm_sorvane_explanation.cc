// The explanation line of frmSorvane: the bottom row of the criteria tab,
// beside the version label, while no search runs.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "explain/criteria_edit.h"
#include "window/category_bar.h"
#include "window/category_letters.h"
#include "window/explanation_line.h"
#include "window/frm_sorvane.h"
#include "window/tab_control.h"
#include "window/twips.h"

namespace sorvane {

namespace {
constexpr std::chrono::milliseconds kExplanationDelay{150};
constexpr std::chrono::milliseconds kSuggestionsSlice{5};
}  // namespace

void FrmSorvane::BuildExplanationLine() {
  const Twips twips(logicalDpiX());
  explanation_ = new ExplanationLine(progress_->parentWidget());
  explanation_->setFont(font());
  tabs_->Place(explanation_, twips.Rect(1380, 1740, 6255, 255));
  connect(explanation_, &ExplanationLine::SuggestionChosen, this, &FrmSorvane::OnSuggestionChosen);
  connect(explanation_, &ExplanationLine::FocusLeft, this,
          [this] { criteria_->setFocus(Qt::OtherFocusReason); });
  // Tab goes from the criteria line to the row, then on to lancerrecherche.
  QWidget* previous = criteria_;
  for (QWidget* part : explanation_->FocusOrder()) {
    setTabOrder(previous, part);
    previous = part;
  }
  setTabOrder(previous, search_);
  explanation_->Clear();

  explanation_timer_ = clock_.NewTimer([this] { UpdateExplanation(); });
  auto& triggers = explanation_triggers_;
  triggers.push_back(
      connect(criteria_, &QComboBox::editTextChanged, this, &FrmSorvane::ScheduleExplanation));
  for (int k = 1; k <= kCategoryCount; ++k) {
    triggers.push_back(connect(bar_->Button(k), &QAbstractButton::toggled, this,
                               &FrmSorvane::ScheduleExplanation));
  }
  triggers.push_back(
      connect(plurals_, &QCheckBox::toggled, this, &FrmSorvane::ScheduleExplanation));
  triggers.push_back(
      connect(limit_, &QComboBox::currentIndexChanged, this, &FrmSorvane::ScheduleExplanation));

  // The dictionary is read for the suggestions while the window waits for
  // the user, a few milliseconds at a time, rather than all at once at the
  // first word that needs them, then what the phrases' word positions need;
  // never inside a search, whose walks hold the dictionary's cursor.
  suggestions_reader_.setInterval(0);
  connect(&suggestions_reader_, &QTimer::timeout, this, [this] {
    if (!preview_on_) {
      suggestions_reader_.stop();
    } else if (!explaining_ && NoSearchGoingOn() && explainer_.PrepareFor(kSuggestionsSlice)) {
      suggestions_reader_.stop();
    }
  });
  suggestions_reader_.start();
  ShowExplanationLine();
}

void FrmSorvane::StopExplanations() {
  for (const QMetaObject::Connection& trigger : explanation_triggers_) disconnect(trigger);
  explanation_triggers_.clear();
  explanation_timer_->Stop();
  suggestions_reader_.stop();
  preview_on_ = false;
}

bool FrmSorvane::SetPreviewState(int state) {
  if (state != 0 && state != 1) return false;
  preview_on_ = state == 1;
  if (!preview_on_) explanation_timer_->Stop();
  if (preview_on_) suggestions_reader_.start();
  ShowExplanationLine();
  ScheduleExplanation();
  return true;
}

bool FrmSorvane::NoSearchGoingOn() const { return !busy_ && searches_ == 0 && !run_.running(); }

void FrmSorvane::ShowExplanationLine() {
  explanation_->setVisible(preview_on_ && NoSearchGoingOn() && !progress_->isVisibleTo(this));
}

void FrmSorvane::ScheduleExplanation() {
  // A change abandons the update in progress at once: it returns from its
  // pause and a new one follows the pause after the last change.
  if (explaining_) abandon_explanation_ = true;
  if (preview_on_) explanation_timer_->Start(kExplanationDelay);
}

void FrmSorvane::UpdateExplanation() {
  explanation_timer_->Stop();
  if (explaining_) {
    // Asked from inside a pause of the update in progress: a new one
    // follows once that one has returned.
    abandon_explanation_ = true;
    explain_again_ = true;
    return;
  }
  // Never during a run: the run's own yields may deliver the timer.
  if (!preview_on_ || !NoSearchGoingOn()) return;
  ExplanationRequest request;
  request.line = criteria_->currentText();
  request.chosen_categories = ChosenCategories(bar_->States());
  request.answer_limit_index = limit_->currentIndex();
  request.plurals = plurals_->isChecked();
  explaining_ = true;
  abandon_explanation_ = false;
  explain_again_ = false;
  // Between slices the row shows what is known and the window handles its
  // events: the typing goes on, and a change abandons this update.
  const CriteriaExplanation explanation =
      explainer_.Explain(request, [this](const CriteriaExplanation& so_far) {
        if (abandon_explanation_) return false;
        explanation_->Show(so_far);
        QCoreApplication::processEvents();
        return !abandon_explanation_ && preview_on_ && NoSearchGoingOn();
      });
  explaining_ = false;
  if (!explanation.abandoned) explanation_->Show(explanation);
  if (explain_again_) {
    explain_again_ = false;
    QTimer::singleShot(0, this, &FrmSorvane::UpdateExplanation);
  }
}

void FrmSorvane::OnSuggestionChosen(const QString& word, const QString& replacement) {
  // The very copy of the word that the explanation counted, its sign and
  // its '*' kept.
  QLineEdit* edit = criteria_->lineEdit();
  const bool beginning = word.endsWith(u'*');
  const QString text = edit->text();
  const qsizetype at = MustWordPosition(text, word);
  if (at >= 0) {
    edit->setText(ReplaceTyped(
        text, at, word.size() - (beginning ? 1 : 0),
        beginning ? replacement.chopped(replacement.endsWith(u'*') ? 1 : 0) : replacement));
  }
  edit->setFocus(Qt::OtherFocusReason);
  UpdateExplanation();
}

}  // namespace sorvane
