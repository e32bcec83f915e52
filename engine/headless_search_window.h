// HeadlessSearchWindow: a SearchWindow without widgets, for the command-line
// tool and the tests. Its inputs are set directly; it starts with every
// category pressed, the first answer limit ("50") and plurals ticked.
// Every effect of the run but the progress values is recorded, in call
// order, in events() ("caption:Interrompre", "busy:1", "count:3",
// "progress:max=12", "history:save", "end", ...), and the latest state is
// kept beside it. EndProgram() only sets ended().
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "engine/search_window_interface.h"

namespace sorvane {

class HeadlessSearchWindow : public SearchWindow {
 public:
  struct HistoryLine {
    QString line;
    QString categories;
    bool operator==(const HistoryLine&) const = default;
  };

  HeadlessSearchWindow();

  // Inputs. Pressed categories as letters in any order: "AC" presses buttons
  // 1 and 3 and releases the others.
  void set_criteria(const QString& text) { criteria_ = text; }
  void set_pressed_categories(const QString& letters);
  void set_category_pressed(int button, bool pressed) { pressed_[button - 1] = pressed; }
  void set_answer_limit_index(int index) { answer_limit_index_ = index; }
  void set_plurals_ticked(bool ticked) { plurals_ticked_ = ticked; }

  // What the run did.
  const QStringList& events() const { return events_; }
  const QString& caption() const { return caption_; }
  bool busy() const { return busy_; }
  const QStringList& counts() const { return counts_; }  // every ShowCount text
  const QString& last_count() const { return last_count_; }
  // Whether counts() and progress_values() follow every call (the default);
  // the command-line tool keeps only the latest count, as a run shows one
  // per kept key and a walk one value per record.
  void set_records_every_change(bool records) { records_ = records; }
  bool progress_visible() const { return progress_visible_; }
  int progress_maximum() const { return progress_maximum_; }
  const std::vector<int>& progress_values() const { return progress_values_; }
  const std::vector<HistoryLine>& history() const { return history_; }
  int history_saves() const { return history_saves_; }
  bool ended() const { return ended_; }

  // SearchWindow
  QString CriteriaText() const override { return criteria_; }
  bool CategoryPressed(int button) const override;
  int AnswerLimitIndex() const override { return answer_limit_index_; }
  bool PluralsTicked() const override { return plurals_ticked_; }
  void SetSearchCaption(const QString& caption) override;
  void SetBusyPointer(bool busy) override;
  void ShowCount(const QString& text) override;
  void SetProgressVisible(bool visible) override;
  void SetProgressMaximum(int maximum) override;
  void SetProgressValue(int value) override;
  void RecordHistoryLine(const QString& line, const QString& categories) override;
  void SaveHistory() override;
  void EndProgram() override;

 private:
  void RecordEvent(const QString& event);

  QString criteria_;
  std::array<bool, kCategoryCount> pressed_{};
  int answer_limit_index_ = 0;
  bool plurals_ticked_ = true;

  QStringList events_;
  QString caption_;
  bool busy_ = false;
  QStringList counts_;
  QString last_count_;
  bool records_ = true;
  bool progress_visible_ = false;
  int progress_maximum_ = 0;
  std::vector<int> progress_values_;
  std::vector<HistoryLine> history_;
  int history_saves_ = 0;
  bool ended_ = false;
};

}  // namespace sorvane
