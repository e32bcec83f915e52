#include "window/error_report.h"

#include <QMessageBox>
#include <cstdio>

namespace sorvane {

void MessageBoxErrorReport::ShowRunTimeError(const QString& message) {
  // Also on standard error: the host that started the tool reads it there
  // to say why the search failed.
  const QByteArray line = QStringLiteral("Erreur d'exécution : %1\n").arg(message).toUtf8();
  std::fwrite(line.constData(), 1, line.size(), stderr);
  std::fflush(stderr);
  QMessageBox::critical(parent_, QStringLiteral("Recherche avancée"),
                        QStringLiteral("Erreur d'exécution :\n") + message);
}

}  // namespace sorvane
