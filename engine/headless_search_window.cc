/*
 * Plays the search window for a run with plain fields: the run reads its inputs from them, and its
 * calls store the latest state, then log a short text through RecordEvent. Progress values go to
 * their own list instead, and counts are logged only while records_ is on.
 */
#include "engine/headless_search_window.h"

namespace sorvane {

HeadlessSearchWindow::HeadlessSearchWindow() : caption_(QStringLiteral("&Rechercher")) {
  // The array's own initialiser leaves every category released.
  pressed_.fill(true);
}

void HeadlessSearchWindow::set_pressed_categories(const QString& letters) {
  // Every slot is rewritten, so an empty string releases all buttons.
  for (int k = 1; k <= kCategoryCount; ++k) {
    pressed_[k - 1] = letters.contains(CategoryLetter(k));
  }
}

bool HeadlessSearchWindow::CategoryPressed(int button) const {
  // The range test must come first: button 0 would otherwise read pressed_[-1].
  return button >= 1 && button <= kCategoryCount && pressed_[button - 1];
}

void HeadlessSearchWindow::SetSearchCaption(const QString& caption) {
  caption_ = caption;
  RecordEvent(QStringLiteral("caption:") + caption);
}

void HeadlessSearchWindow::SetBusyPointer(bool busy) {
  busy_ = busy;
  RecordEvent(busy ? QStringLiteral("busy:1") : QStringLiteral("busy:0"));
}

void HeadlessSearchWindow::ShowCount(const QString& text) {
  last_count_ = text;
  // Placed after the store, so last_count() stays current even when nothing accumulates.
  if (!records_) return;
  counts_ << text;
  RecordEvent(QStringLiteral("count:") + text);
}

void HeadlessSearchWindow::SetProgressVisible(bool visible) {
  progress_visible_ = visible;
  RecordEvent(visible ? QStringLiteral("progress:shown") : QStringLiteral("progress:hidden"));
}

void HeadlessSearchWindow::SetProgressMaximum(int maximum) {
  progress_maximum_ = maximum;
  RecordEvent(QStringLiteral("progress:max=%1").arg(maximum));
}

void HeadlessSearchWindow::SetProgressValue(int value) {
  // Values are kept apart from events(): a walk sets one per record.
  if (records_) progress_values_.push_back(value);
}

void HeadlessSearchWindow::RecordHistoryLine(const QString& line, const QString& categories) {
  // The event names neither text; only history() holds them.
  history_.push_back({line, categories});
  RecordEvent(QStringLiteral("history:record"));
}

void HeadlessSearchWindow::SaveHistory() {
  ++history_saves_;
  RecordEvent(QStringLiteral("history:save"));
}

void HeadlessSearchWindow::EndProgram() {
  ended_ = true;
  RecordEvent(QStringLiteral("end"));
}

void HeadlessSearchWindow::RecordEvent(const QString& event) { events_ << event; }

}  // namespace sorvane
