// frmSorvane: the search window ("Recherche étendue"). It implements the
// search run's SearchWindow with its widgets and drives SearchCommand from
// lancerrecherche and from Enter in Combo1.
//
// The controls carry their layout names as object names (lancerrecherche,
// Combo1, barreécran, toutsélect, Command1, Picture1, SSTab1, nombre, ...).
// The criteria history is a plain list (history()); Combo1 shows its lines.
// nombre and gestiondespluriels save themselves in the settings when the
// user changes them.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>

#include "platform/settings_store.h"
#include "engine/article_library.h"
#include "engine/run_control.h"
#include "engine/search_command.h"
#include "engine/search_window.h"
#include "window/criteria_history.h"
#include "window/error_report.h"
#include "window/event_pump.h"
#include "window/frame_throttle.h"
#include "platform/program_end.h"

class QCheckBox;
class QKeyEvent;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace sorvane {

class CategoryBar;
class TabControl;

class FrmSorvane : public QWidget, public SearchWindow {
  Q_OBJECT

 public:
  // All references must outlive the window. `result_path` is the path of
  // select.tmp (TempFolder() + "select.tmp"), deleted by "&Annuler".
  // The window sets the yield hook of `run` (and clears it when destroyed).
  FrmSorvane(ArticleLibrary& library, SettingsStore& settings, RunControl& run, ProgramEnd& end,
             QString result_path, QWidget* parent = nullptr);
  ~FrmSorvane() override;

  // Start-up's restoring of the history and options.
  void ClearHistory();
  void AppendHistoryEntry(const QString& line, const QString& categories);
  // False (and the control keeps its state) when `index` is not an entry of nombre.
  bool SetAnswerLimitIndex(int index);
  // False (and the check box keeps its state) when `state` is neither 0 nor 1.
  bool SetPluralsState(int state);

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
  bool event(QEvent* event) override;                        // activation
  // Enter in Combo1 and on a focused button; an Alt+letter that is no
  // access key types nothing (see KeyboardRules).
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

  enum class KeyRule { kLeave, kSearch, kPressButton, kSwallow };
  KeyRule KeyRuleFor(const QKeyEvent& key, QWidget* control) const;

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
  QString result_path_;
  SearchCommand command_;
  EventPump pump_;
  CriteriaHistory history_;
  MessageBoxErrorReport message_box_report_;
  ErrorReport* error_report_;
  bool busy_ = false;

  CategoryBar* bar_ = nullptr;
  TabControl* tabs_ = nullptr;
  QComboBox* criteria_ = nullptr;  // Combo1
  QPushButton* search_ = nullptr;  // lancerrecherche
  QLabel* count_ = nullptr;        // compteur
  QCheckBox* plurals_ = nullptr;   // gestiondespluriels
  QComboBox* limit_ = nullptr;     // nombre
  QProgressBar* progress_ = nullptr;

  // compteur and the bar follow the run at most once per frame; the run's
  // last values are shown exactly when it ends.
  QString count_text_;
  int progress_value_ = 0;
  FrameThrottle count_frames_;
  FrameThrottle progress_frames_;
};

}  // namespace sorvane
