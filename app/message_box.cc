#include "app/message_box.h"

#include <QMessageBox>

namespace sorvane {

void WidgetMessageBoxes::Show(MessageIcon icon, const QString& title, const QString& text) {
  QMessageBox box(icon == MessageIcon::kStop ? QMessageBox::Critical : QMessageBox::Information,
                  title, text, QMessageBox::Ok);
  box.exec();
}

}  // namespace sorvane
