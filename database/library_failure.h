// Why the library at a path could not be opened, in a user's words (French),
// for the message that start-up shows. Called after OpenArticleDatabase has
// failed; it looks at the file again:
//   no such file                      "le fichier n'existe pas"
//   a folder                          "c'est un dossier, pas un fichier"
//   unreadable                        the system's reason ("l'accès est refusé")
//   neither Access nor SQLite         "ce n'est pas une bibliothèque Talvena"
//   one of them, yet it did not open  "le fichier est endommagé"
#pragma once

#include <QString>

namespace sorvane {

QString LibraryFailureInUserWords(const QString& path);

}  // namespace sorvane
