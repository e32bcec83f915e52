#include "window/error_report.h"

#include <QMessageBox>

namespace sorvane {

void MessageBoxErrorReport::ShowRunTimeError(const QString& message) {
  QMessageBox::critical(parent_, QStringLiteral("Recherche avancée"),
                        QStringLiteral("Erreur d'exécution :\n") + message);
}

}  // namespace sorvane
