// RunTimeError: an unexpected failure during a search (a database read that
// fails, a control that refuses a value). It is not handled by the search:
// it travels up to the event handler, which reports it and ends the program
// with a non-zero status, without the search's end step.
#pragma once

#include <QString>
#include <stdexcept>

namespace sorvane {

class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

}  // namespace sorvane
