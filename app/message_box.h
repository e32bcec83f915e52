// MessageBoxes: the program's only messages, the two of the installation.
// Given to the installation as an object so that tests can answer it.
#pragma once

#include <QString>

namespace sorvane {

enum class MessageIcon { kStop, kInformation };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows a box with `title`, `text` (line feeds as line breaks), `icon` and
  // an OK button; returns when the user has closed it.
  virtual void Show(MessageIcon icon, const QString& title, const QString& text) = 0;
};

// The real boxes, modal, on the widgets toolkit. REQUIRES: a QApplication.
class WidgetMessageBoxes : public MessageBoxes {
 public:
  void Show(MessageIcon icon, const QString& title, const QString& text) override;
};

}  // namespace sorvane
