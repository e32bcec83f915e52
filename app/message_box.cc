#include "app/message_box.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

namespace sorvane {
namespace {

// The box wraps its text at a width of its own, which left the last word of
// the installation's second line alone on a third. The label is given the
// width of its longest line instead, up to two thirds of the screen (a
// longer line, as in the message without a free slot, still wraps).
void FitLabelToItsLines(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label == nullptr) return;
  int widest = 0;
  for (const QString& line : label->text().split(u'\n')) {
    widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int limit = screen ? screen->availableGeometry().width() * 2 / 3 : 800;
  label->setMinimumWidth(std::min(widest + label->margin() * 2 + 2, limit));
}

}  // namespace

void WidgetMessageBoxes::Show(MessageIcon icon, const QString& title, const QString& text) {
  QMessageBox box(icon == MessageIcon::kStop ? QMessageBox::Critical : QMessageBox::Information,
                  title, text, QMessageBox::Ok);
  FitLabelToItsLines(box);
  box.exec();
}

}  // namespace sorvane
