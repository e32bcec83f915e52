// The first bytes of a library file, which tell its format (LooksLikeSqlite,
// LooksLikeAccess), for OpenArticleDatabase. Only a regular file is taken: a
// FIFO or a pipe would make the reading wait for a writer for ever, and a
// device or a folder holds no library. The opening itself does not wait
// (O_NONBLOCK on Linux; on Windows opening a pipe never waits), so the
// refusal comes at once.
#pragma once

#include <QByteArray>
#include <QString>

#include "base/status.h"

namespace sorvane {

// The first `size` bytes of the file at `path` (fewer when it is shorter).
// Fails with "Base introuvable ou illisible : <path>" when it cannot be
// opened or read, and with "La base n'est pas un fichier ordinaire (tube,
// périphérique ou dossier) : <path>" when it is not a regular file.
StatusOr<QByteArray> ReadLibraryHead(const QString& path, qsizetype size);

}  // namespace sorvane
