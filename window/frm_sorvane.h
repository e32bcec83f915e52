// frmSorvane: the search window ("Recherche étendue"). It implements the
// search run's SearchWindow with its widgets and drives SearchCommand from
// lancerrecherche and from Enter in Combo1.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>

#include "app/settings_store.h"
#include "engine/article_library.h"
#include "engine/run_control.h"
#include "engine/search_window.h"
#include "window/program_end.h"

namespace sorvane {

class FrmSorvane : public QWidget, public SearchWindow {
  Q_OBJECT

 public:
  // All references must outlive the window. `result_path` is the path of
  // select.tmp (TempFolder() + "select.tmp"), deleted by "&Annuler".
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

  // SearchWindow (implemented by the window helper).
  // ...
};

}  // namespace sorvane
