/*
 * Filters messages by a fixed beginning, in a handler that passes the rest to its saved
 * predecessor.
 */
#include "base/toolkit_messages.h"

#include <QtGlobal>

namespace sorvane {
namespace {

QtMessageHandler previous_handler = nullptr;

void DroppingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (IsUnactionableToolkitMessage(message)) return;
  if (previous_handler != nullptr) previous_handler(type, context, message);
}

}  // namespace

bool IsUnactionableToolkitMessage(const QString& message) {
  return message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

void DropUnactionableToolkitMessages() {
  QtMessageHandler replaced = qInstallMessageHandler(DroppingHandler);
  // On a second call the replaced handler is this one; saving it would make DroppingHandler call
  // itself endlessly.
  if (replaced != DroppingHandler) previous_handler = replaced;
}

}  // namespace sorvane
