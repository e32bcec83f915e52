// The handlers of frmSorvane and its side of the search run.
#include "window/frm_sorvane.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>

#include "base/run_time_error.h"
#include "window/category_bar.h"
#include "window/explanation_line.h"
#include "window/saved_options.h"
#include "window/tab_control.h"

namespace sorvane {
namespace {

// The longest a change of the count or of the bar waits to be shown.
constexpr int kFrameMs = 40;

}  // namespace

FrmSorvane::FrmSorvane(ArticleLibrary& library, SettingsStore& settings, RunControl& run,
                       ProgramEnd& end, QString result_path, Clock& clock, QWidget* parent)
    : QWidget(parent),
      library_(library),
      settings_(settings),
      run_(run),
      end_(end),
      clock_(clock),
      result_path_(std::move(result_path)),
      command_(library_, *this, run_, result_path_),
      pump_(clock),
      message_box_report_(this),
      error_report_(&message_box_report_),
      explainer_(library_, kExplanationWorkLimit, clock),
      count_frames_(
          kFrameMs,
          [this] {
            count_->setText(count_text_);
            count_->repaint();
          },
          clock),
      progress_frames_(
          kFrameMs, [this] { progress_->setValue(progress_value_); }, clock),
      progress_appears_(clock.NewTimer([this] {
        progress_->setVisible(true);
        ShowExplanationLine();
      })) {
  BuildControls();
  BuildExplanationLine();
  // The criteria line is the focus widget from the start, so that keys typed
  // as soon as the window appears land there even before its activation.
  criteria_->setFocus(Qt::OtherFocusReason);
  run_.set_yield_hook([this] { pump_.Pump(); }, EventPump::kYieldsPerPump);
  // Key presses reach the focused control first: the window sees those of
  // every one of its controls through the application.
  qApp->installEventFilter(this);
}

FrmSorvane::~FrmSorvane() {
  StopExplanations();
  qApp->removeEventFilter(this);
  // QWidget's destructor, which runs after this one, closes the window: the
  // criteria line then loses the focus and its combo box may emit activated.
  // No signal of a control may reach the handlers of a window that is gone.
  for (QObject* control : findChildren<QObject*>()) control->disconnect(this);
  run_.set_yield_hook({});
  if (busy_) QApplication::restoreOverrideCursor();
}

// Start-up.

void FrmSorvane::ClearHistory() {
  history_.Clear();
  ChangeHistoryList([this] { criteria_->clear(); });
}

void FrmSorvane::AppendHistoryEntry(const QString& line, const QString& categories) {
  history_.Append(line, categories);
  ChangeHistoryList([&] { criteria_->addItem(line); });
}

bool FrmSorvane::SetAnswerLimitIndex(int index) {
  if (index < 0 || index >= limit_->count()) return false;
  limit_->setCurrentIndex(index);
  return true;
}

bool FrmSorvane::SetPluralsState(int state) {
  if (state != 0 && state != 1) return false;
  plurals_->setChecked(state == 1);
  return true;
}

template <typename Change>
void FrmSorvane::ChangeHistoryList(Change change) {
  // A combo box that gains its first item shows it; the typed line must stay.
  const QString text = criteria_->currentText();
  const int index = criteria_->currentIndex();
  const QSignalBlocker blocker(criteria_);
  change();
  if (index < 0 || criteria_->currentText() != text) {
    criteria_->setCurrentIndex(-1);
    criteria_->setEditText(text);
  }
}

// SearchWindow.

QString FrmSorvane::CriteriaText() const { return criteria_->currentText(); }

bool FrmSorvane::CategoryPressed(int button) const { return bar_->Pressed(button); }

int FrmSorvane::AnswerLimitIndex() const { return limit_->currentIndex(); }

bool FrmSorvane::PluralsTicked() const { return plurals_->isChecked(); }

void FrmSorvane::SetSearchCaption(const QString& caption) { search_->setText(caption); }

void FrmSorvane::SetBusyPointer(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A run begins: its first yield lets the window in. Its counts join
    // for a frame, so that a short run paints compteur once, at its end.
    pump_.Restart();
    run_.HookAtNextYield();
    count_frames_.HoldForAFrame();
    ShowExplanationLine();  // the run has the bottom row
  } else {
    // The run's end step: its last count and bar value are shown exactly.
    count_frames_.Flush();
    progress_frames_.Flush();
    QApplication::restoreOverrideCursor();
  }
}

void FrmSorvane::ShowCount(const QString& text) {
  count_text_ = text;
  count_frames_.Changed();
}

void FrmSorvane::SetProgressVisible(bool visible) {
  if (visible) {
    // A walk that ends within a frame leaves the bar hidden: it would only
    // flash, and painting it would cost the run more than the walk.
    progress_appears_->Start(std::chrono::milliseconds(kFrameMs));
    return;
  }
  progress_appears_->Stop();
  progress_frames_.Flush();
  progress_->setVisible(false);
  ShowExplanationLine();
}

void FrmSorvane::SetProgressMaximum(int maximum) {
  // The value of the previous walk is shown before the bar takes new bounds.
  progress_frames_.Flush();
  // A bar from 0 to 0 would turn into a busy indicator; it stays empty.
  progress_->setRange(0, std::max(maximum, 1));
  if (maximum <= 0) progress_->setValue(0);
  progress_value_ = progress_->value();
}

void FrmSorvane::SetProgressValue(int value) {
  progress_value_ = value;
  progress_frames_.Changed();
}

void FrmSorvane::RecordHistoryLine(const QString& line, const QString& categories) {
  if (history_.Record(line, categories)) {
    ChangeHistoryList([&] { criteria_->insertItem(0, line); });
  }
}

void FrmSorvane::SaveHistory() { sorvane::SaveHistory(history_, settings_); }

void FrmSorvane::EndProgram() {
  settings_.Flush();
  end_.End(0);
}

// Handlers.

void FrmSorvane::OnSearch() {
  if (explaining_) {
    // Inside a pause of the explanation, which holds the tables' cursors:
    // the search starts once it has returned.
    abandon_explanation_ = true;
    QTimer::singleShot(0, this, &FrmSorvane::OnSearch);
    return;
  }
  try {
    ++searches_;
    command_.Run();
    --searches_;
    // Back to idle (a stopped run, or a line that searched nothing): the
    // explanation line comes back for the line as it stands.
    if (searches_ == 0) {
      ShowExplanationLine();
      ScheduleExplanation();
    }
  } catch (const RunTimeError& error) {
    EndWithError(error.message());
  } catch (const std::exception& error) {
    EndWithError(QString::fromLocal8Bit(error.what()));
  }
}

void FrmSorvane::EndWithError(const QString& message) {
  SetBusyPointer(false);  // the message box gets the usual pointer
  error_report_->ShowRunTimeError(message);
  settings_.Flush();
  end_.End(1);
  std::abort();  // End() never returns; the compiler cannot see it through the virtual call
}

void FrmSorvane::OnCancel() {
  // A result file that cannot be deleted (the host holds it) does not keep
  // the program from ending.
  if (QFile::exists(result_path_)) QFile::remove(result_path_);
  SaveHistory();
  settings_.Flush();
  end_.End(0);
}

void FrmSorvane::OnHistoryChosen(int index) {
  const auto& entries = history_.entries();
  if (index < 0 || index >= static_cast<int>(entries.size())) return;
  bar_->SetStates(PressedButtonsOf(entries[index].categories));
}

bool FrmSorvane::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    criteria_->setFocus(Qt::ActiveWindowFocusReason);
    update();
    bar_->update();
  }
  return QWidget::event(event);
}

bool FrmSorvane::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
    return QWidget::eventFilter(watched, event);
  }
  auto* control = static_cast<QWidget*>(watched);
  if (control->window() != this) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  switch (KeyRuleFor(*key, control)) {
    case KeyRule::kIntoExplanation:
      if (explanation_->FocusRow()) return true;
      break;
    case KeyRule::kSearch:
      OnSearch();
      return true;
    case KeyRule::kPressButton:
      static_cast<QAbstractButton*>(control)->click();
      return true;
    case KeyRule::kSwallow:
      return true;
    case KeyRule::kLeave:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// Windows conventions, which the host's users bring: an Alt+letter reaches
// a control only when no access key took it, and then types nothing; Enter
// presses the focused push button, tool button or category button, as
// Space does (Qt leaves Enter to the default button of dialogs only); Enter
// in Combo1 searches.
FrmSorvane::KeyRule FrmSorvane::KeyRuleFor(const QKeyEvent& key, QWidget* control) const {
  const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
  const bool in_criteria = control == criteria_ || control == criteria_->lineEdit();
  if (enter && in_criteria) return KeyRule::kSearch;
  // Down goes to the words to try while there are some; otherwise it stays
  // the combo box's own (the history's next line).
  if (key.key() == Qt::Key_Down && key.modifiers() == Qt::NoModifier && in_criteria &&
      explanation_->HasSuggestions()) {
    return KeyRule::kIntoExplanation;
  }
  if (enter && (qobject_cast<QPushButton*>(control) || qobject_cast<QToolButton*>(control) ||
                qobject_cast<CategoryButton*>(control))) {
    return KeyRule::kPressButton;
  }
  // AltGr arrives as Ctrl+Alt on some systems and types characters: left alone.
  const Qt::KeyboardModifiers modifiers = key.modifiers();
  if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) &&
      !key.text().isEmpty() && key.text().at(0).isPrint()) {
    return KeyRule::kSwallow;
  }
  return KeyRule::kLeave;
}

void FrmSorvane::closeEvent(QCloseEvent* event) {
  // Closing the window during a search is a stop request: the run abandons
  // at its next check and writes no answers for a window that is gone.
  if (run_.running()) command_.Run();
  SaveHistory();
  settings_.Flush();
  event->accept();
}

}  // namespace sorvane
