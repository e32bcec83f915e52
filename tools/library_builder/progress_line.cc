#include "tools/library_builder/progress_line.h"

#include <algorithm>

namespace sorvane {

ProgressLine::ProgressLine(Write write, Clock& clock, std::chrono::milliseconds threshold)
    : write_(std::move(write)), clock_(clock), threshold_(threshold), started_(clock.Now()) {}

ProgressLine::~ProgressLine() {
  if (shown_at_) write_(QStringLiteral("\n"));
}

void ProgressLine::Advance(const QString& stage, qint64 done, qint64 total) {
  const qint64 percent = total > 0 ? std::clamp<qint64>(done * 100 / total, 0, 100) : 0;
  Show(stage, QStringLiteral("%1 %2 %").arg(stage).arg(percent));
}

void ProgressLine::Begin(const QString& stage) { Show(stage, stage + QStringLiteral("…")); }

void ProgressLine::Show(const QString& stage, const QString& text) {
  if (text == text_) return;
  const std::chrono::nanoseconds now = clock_.Now();
  if (now - started_ < threshold_) return;
  // A new stage is shown at once; the same one a few times a second.
  if (shown_at_ && stage == stage_ && now - *shown_at_ < kShowInterval) return;
  // Spaces over what a longer text before left on the line.
  const qsizetype width = std::max(text.size(), text_.size());
  write_(u'\r' + text.leftJustified(width));
  shown_at_ = now;
  stage_ = stage;
  text_ = text;
}

}  // namespace sorvane
