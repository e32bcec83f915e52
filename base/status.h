// Status: the result of an operation that can fail in an expected way
// (a library that does not open, a result file that cannot be written).
// Only main() turns a failed Status into the end of the program.
#pragma once

#include <QString>
#include <optional>
#include <utility>

namespace sorvane {

class [[nodiscard]] Status {
 public:
  static Status Ok() { return Status(); }
  static Status Error(QString message) { return Status(std::move(message)); }

  bool ok() const { return !message_.has_value(); }
  // The failure's one-line description; empty when ok().
  QString message() const { return message_.value_or(QString()); }

 private:
  Status() = default;
  explicit Status(QString message) : message_(std::move(message)) {}
  std::optional<QString> message_;
};

// A value or the Status that explains why there is none.
template <typename T>
class [[nodiscard]] StatusOr {
 public:
  StatusOr(T value) : value_(std::move(value)), status_(Status::Ok()) {}  // NOLINT
  StatusOr(Status status) : status_(std::move(status)) {}                 // NOLINT

  bool ok() const { return status_.ok(); }
  const Status& status() const { return status_; }
  // REQUIRES: ok()
  T& value() { return *value_; }
  const T& value() const { return *value_; }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace sorvane
