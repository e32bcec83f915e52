// SearchWindow: everything the search run needs of its window. The real
// window implements it with widgets; a headless implementation serves the
// command-line tool and the tests. The yield itself goes through
// RunControl's hook.
#pragma once

#include <QString>

#include "engine/categories.h"

namespace sorvane {

class SearchWindow {
 public:
  virtual ~SearchWindow() = default;

  // Combo1's text, as typed (untrimmed).
  virtual QString CriteriaText() const = 0;
  // Tool-bar button `button` (1..11) is pressed. Read when a run starts, and
  // again by the walk over fewer than eleven categories.
  virtual bool CategoryPressed(int button) const = 0;
  // Selected index of nombre (0 "50" .. 4 "illimité"), -1 when none.
  virtual int AnswerLimitIndex() const = 0;
  // gestiondespluriels is ticked; read at each plural decision.
  virtual bool PluralsTicked() const = 0;

  // Caption of lancerrecherche: "&Rechercher" or "Interrompre".
  virtual void SetSearchCaption(const QString& caption) = 0;
  // Hourglass over the whole application, or the default pointer.
  virtual void SetBusyPointer(bool busy) = 0;
  // Caption of compteur, visible at once while the run goes on.
  virtual void ShowCount(const QString& text) = 0;
  // The progress bar (minimum 0); a maximum of 0 shows an empty bar.
  virtual void SetProgressVisible(bool visible) = 0;
  virtual void SetProgressMaximum(int maximum) = 0;
  virtual void SetProgressValue(int value) = 0;

  // The criteria history (RecordHistoryLine and SaveHistory).
  virtual void RecordHistoryLine(const QString& line, const QString& categories) = 0;
  virtual void SaveHistory() = 0;

  // A completed run ends the program (status 0) after its end step.
  virtual void EndProgram() = 0;
};

}  // namespace sorvane

namespace sorvane {

// ShowAnswerCount: the number of keys of `list` in compteur ("0" when empty).
inline void ShowAnswerCount(SearchWindow& window, const QString& list) {
  window.ShowCount(QString::number(list.size() / 4));
}

}  // namespace sorvane
