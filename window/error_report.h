// ErrorReport: how the window shows an unexpected failure of a search
// before the program ends with a non-zero status. Tests answer it instead
// of a message box.
#pragma once

#include <QString>

class QWidget;

namespace sorvane {

class ErrorReport {
 public:
  virtual ~ErrorReport() = default;
  // Returns when the user has read the message.
  virtual void ShowRunTimeError(const QString& message) = 0;
};

// A modal error message box with an OK button over `parent`; the message
// also goes to standard error.
class MessageBoxErrorReport : public ErrorReport {
 public:
  explicit MessageBoxErrorReport(QWidget* parent) : parent_(parent) {}
  void ShowRunTimeError(const QString& message) override;

 private:
  QWidget* parent_;
};

}  // namespace sorvane
