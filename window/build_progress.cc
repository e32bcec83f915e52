#include "window/build_progress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "window/pictures.h"

namespace sorvane {
namespace {

// The bar counts in thousandths, whatever the number of rows.
constexpr int kBarSteps = 1000;

}  // namespace

BuildProgress::BuildProgress(std::chrono::milliseconds threshold, Clock& clock)
    : pace_(clock, threshold) {}

BuildProgress::~BuildProgress() = default;

std::function<void(qint64, qint64)> BuildProgress::Observer() {
  return [this](qint64 rows_read, qint64 rows_expected) { OnRowsRead(rows_read, rows_expected); };
}

std::function<void()> BuildProgress::WaitObserver() {
  return [this] { OnWaiting(); };
}

void BuildProgress::OnRowsRead(qint64 rows_read, qint64 rows_expected) {
  if (!pace_.Due(rows_read)) return;
  if (rows_expected > 0) {
    Show(QString::fromUtf16(kPreparingText),
         int(std::min(rows_read, rows_expected) * kBarSteps / rows_expected), kBarSteps);
  } else {
    Show(QString::fromUtf16(kPreparingText), 0, 0);
  }
}

void BuildProgress::OnWaiting() {
  if (pace_.DueWhileWaiting()) Show(QString::fromUtf16(kWaitingText), 0, 0);
}

void BuildProgress::Show(const QString& text, int done, int steps) {
  if (!window_) {
    window_ = std::make_unique<QWidget>(nullptr,
                                        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window_->setObjectName(QStringLiteral("preparation"));
    window_->setWindowTitle(QStringLiteral("Recherche étendue"));
    window_->setWindowIcon(PictureIcon(WindowIconPath()));
    auto* layout = new QVBoxLayout(window_.get());
    // Room for the longer of the two texts, so the window keeps its size.
    label_ = new QLabel(QString::fromUtf16(kWaitingText));
    label_->setObjectName(QStringLiteral("preparationtexte"));
    label_->setMinimumWidth(label_->sizeHint().width());
    layout->addWidget(label_);
    bar_ = new QProgressBar;
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(320);
    layout->addWidget(bar_);
    window_->setFixedSize(window_->sizeHint());
    // In the middle of the screen, where the eye goes while a tool starts.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect place(QPoint(), window_->size());
      place.moveCenter(screen->availableGeometry().center());
      window_->move(place.topLeft());
    }
    window_->show();
  }
  label_->setText(text);
  bar_->setRange(0, steps);
  if (steps > 0) bar_->setValue(done);
  // Only the window's own painting: no click reaches a program that is
  // still starting.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace sorvane
