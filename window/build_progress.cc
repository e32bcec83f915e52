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

void BuildProgress::OnRowsRead(qint64 rows_read, qint64 rows_expected) {
  if (!pace_.Due(rows_read)) return;
  if (!window_) {
    window_ = std::make_unique<QWidget>(nullptr,
                                        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window_->setObjectName(QStringLiteral("preparation"));
    window_->setWindowTitle(QStringLiteral("Recherche étendue"));
    window_->setWindowIcon(PictureIcon(WindowIconPath()));
    auto* layout = new QVBoxLayout(window_.get());
    layout->addWidget(new QLabel(QString::fromUtf16(kPreparingText)));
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
  if (rows_expected > 0) {
    bar_->setRange(0, kBarSteps);
    bar_->setValue(int(std::min(rows_read, rows_expected) * kBarSteps / rows_expected));
  } else {
    bar_->setRange(0, 0);  // moving, without an end
  }
  // Only the window's own painting: no click reaches a program that is
  // still starting.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace sorvane
