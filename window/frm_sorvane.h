// frmSorvane: the search window ("Recherche étendue"). It implements the
// search run's SearchWindow with its widgets and drives SearchCommand from
// lancerrecherche and from Enter in Combo1.
//
// The controls carry their layout names as object names (lancerrecherche,
// Combo1, barreécran, toutsélect, Command1, Picture1, SSTab1, nombre, ...).
// The criteria history is a plain list (history()); Combo1 shows its lines.
// nombre and gestiondespluriels save themselves in the settings when the
// user changes them. Tab goes along the layout, from the category buttons
// to nombre, through the explanation line after Combo1; the focus starts in
// Combo1.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "base/clock.h"
#include "base/program_end.h"
#include "base/settings_store.h"
#include "engine/article_library.h"
#include "engine/run_control.h"
#include "engine/search_command.h"
#include "engine/search_window_interface.h"
#include "explain/criteria_explanation.h"
#include "window/criteria_history.h"
#include "window/error_report.h"
#include "window/event_pump.h"
#include "window/frame_throttle.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;

namespace sorvane {

class CategoryBar;
class ExplanationLine;
class TabControl;

class FrmSorvane : public QWidget, public SearchWindow {
  Q_OBJECT

 public:
  // All references must outlive the window. `result_path` is the path of
  // select.tmp (TempFolder() + "select.tmp"), deleted by "&Annuler".
  // The window sets the yield hook of `run` (and clears it when destroyed).
  // Its timings (the frames of compteur and of the bar, the yield to the
  // events, the pause before the explanation line follows, the slices of an
  // update and of the dictionary's reading for the suggestions) go by `clock`.
  FrmSorvane(ArticleLibrary& library, SettingsStore& settings, RunControl& run, ProgramEnd& end,
             QString result_path, Clock& clock = SteadyClock(), QWidget* parent = nullptr);
  ~FrmSorvane() override;

  // Start-up's restoring of the history and options.
  void ClearHistory();
  void AppendHistoryEntry(const QString& line, const QString& categories);
  // False (and the control keeps its state) when `index` is not an entry of nombre.
  bool SetAnswerLimitIndex(int index);
  // False (and the check box keeps its state) when `state` is neither 0 nor 1.
  bool SetPluralsState(int state);
  // The explanation line under the criteria (APERCU): 1 shown, 0 not; false
  // (nothing changes) for any other value.
  bool SetPreviewState(int state);

  // Where an unexpected failure of a search is shown before the program
  // ends with status 1; a message box unless set. Must outlive the window.
  void SetErrorReport(ErrorReport* report) { error_report_ = report; }

  // The criteria history, most recent first.
  const CriteriaHistory& history() const { return history_; }

  // SearchWindow.
  QString CriteriaText() const override;
  bool CategoryPressed(int button) const override;
  int AnswerLimitIndex() const override;
  bool PluralsTicked() const override;
  void SetSearchCaption(const QString& caption) override;
  void SetBusyPointer(bool busy) override;
  void ShowCount(const QString& text) override;
  void SetProgressVisible(bool visible) override;
  void SetProgressMaximum(int maximum) override;
  void SetProgressValue(int value) override;
  void RecordHistoryLine(const QString& line, const QString& categories) override;
  void SaveHistory() override;
  void EndProgram() override;

 protected:
  bool event(QEvent* event) override;  // activation
  // Enter in Combo1 and on a focused button; Down from Combo1 into the
  // explanation's words to try; an Alt+letter that is no access key types
  // nothing (see KeyRuleFor).
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closing through the window system keeps the history (and leaves the
  // result file alone).
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildCriteriaTab();
  void BuildHelpTab();
  void SetTabOrder();
  void FitFonts();

  enum class KeyRule { kLeave, kSearch, kPressButton, kSwallow, kIntoExplanation };
  KeyRule KeyRuleFor(const QKeyEvent& key, QWidget* control) const;

  // The explanation line (frm_sorvane_explanation.cc). It follows the
  // criteria line, the categories and the options 150 ms after their last
  // change, in slices of at most kExplanationSlice between which the window
  // handles its events, and is hidden while a search runs.
  void BuildExplanationLine();
  void StopExplanations();  // for good: the window is going
  void ScheduleExplanation();
  void UpdateExplanation();
  void ShowExplanationLine();
  // No run on the stack, starting or still stopping: the dictionary's
  // cursor and the bottom row are free.
  bool NoSearchGoingOn() const;
  void OnSuggestionChosen(const QString& word, const QString& replacement);

  // lancerrecherche and Enter in Combo1: starts a search, or asks the one in
  // progress to stop.
  void OnSearch();
  // An unexpected failure of a search: reported, then the end with status 1,
  // without the search's end step.
  [[noreturn]] void EndWithError(const QString& message);
  // Command1 and Picture1.
  void OnCancel();
  void OnHistoryChosen(int index);

  // Runs `change` on Combo1's list without touching what its edit field shows.
  template <typename Change>
  void ChangeHistoryList(Change change);

  ArticleLibrary& library_;
  SettingsStore& settings_;
  RunControl& run_;
  ProgramEnd& end_;
  Clock& clock_;
  QString result_path_;
  SearchCommand command_;
  EventPump pump_;
  CriteriaHistory history_;
  MessageBoxErrorReport message_box_report_;
  ErrorReport* error_report_;
  bool busy_ = false;
  int searches_ = 0;  // OnSearch() calls on the stack: a run, or a stop request inside one

  CriteriaExplainer explainer_;
  std::unique_ptr<ClockTimer> explanation_timer_;  // the pause after the last change
  QTimer suggestions_reader_;                      // reads the dictionary a slice at a time
  // What starts the timer; cut first when the window goes, since the
  // widgets' own teardown still toggles buttons and changes texts.
  std::vector<QMetaObject::Connection> explanation_triggers_;
  bool preview_on_ = true;
  // An update runs in slices, the window's events handled between them:
  // meanwhile the library's tables belong to it (the search and the
  // dictionary reading wait), and a change abandons it.
  bool explaining_ = false;
  bool abandon_explanation_ = false;
  bool explain_again_ = false;
  ExplanationLine* explanation_ = nullptr;

  CategoryBar* bar_ = nullptr;
  TabControl* tabs_ = nullptr;
  QComboBox* criteria_ = nullptr;  // Combo1
  QPushButton* search_ = nullptr;  // lancerrecherche
  QLabel* count_ = nullptr;        // compteur
  QCheckBox* plurals_ = nullptr;   // gestiondespluriels
  QComboBox* limit_ = nullptr;     // nombre
  QProgressBar* progress_ = nullptr;

  // compteur and the bar follow the run at most once per frame; the run's
  // last values are shown exactly when it ends. The bar shows only walks
  // that last longer than a frame.
  QString count_text_;
  int progress_value_ = 0;
  FrameThrottle count_frames_;
  FrameThrottle progress_frames_;
  // The bar appears once its walk has gone on for a frame.
  std::unique_ptr<ClockTimer> progress_appears_;
};

}  // namespace sorvane
