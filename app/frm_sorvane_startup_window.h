// The search window frmSorvane as start-up drives it.
#pragma once

#include <QString>

#include "app/program_start.h"
#include "window/frm_sorvane.h"

namespace sorvane {

// Adapts the search window to the interface that start-up drives, so that start-up needs no widget
// class. Each override forwards to the one window held by value, and the option setters hand back
// its answer unchanged. The window therefore lives exactly as long as this object, and a reference
// taken from frm() must not outlive it.
class FrmSorvaneStartupWindow : public StartupWindow {
 public:
  // The references must outlive the window (see FrmSorvane).
  FrmSorvaneStartupWindow(ArticleLibrary& library, SettingsStore& settings, RunControl& run,
                          ProgramEnd& end, QString result_path)
      : window_(library, settings, run, end, std::move(result_path)) {}

  void ClearHistory() override { window_.ClearHistory(); }
  void AppendHistoryEntry(const QString& line, const QString& categories) override {
    window_.AppendHistoryEntry(line, categories);
  }
  bool SetAnswerLimitIndex(int index) override { return window_.SetAnswerLimitIndex(index); }
  bool SetPluralsState(int state) override { return window_.SetPluralsState(state); }
  bool SetPreviewState(int state) override { return window_.SetPreviewState(state); }
  void Show() override { window_.show(); }

  FrmSorvane& frm() { return window_; }

 private:
  FrmSorvane window_;
};

}  // namespace sorvane
