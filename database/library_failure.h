// Why the library at a path could not be opened, in a user's words (French),
// for the message that start-up shows. Called after OpenArticleDatabase has
// failed; it looks at the file again:
//   no such file                      "le fichier n'existe pas"
//   a folder                          "c'est un dossier, pas un fichier"
//   unreadable                        the system's reason ("l'accès est refusé")
//   neither Access nor SQLite         "ce n'est pas une bibliothèque Talvena"
//   one of them, yet it did not open  "le fichier est endommagé"
//   changed while its store was built "elle a changé pendant sa lecture ; elle
//                                     sera relue au prochain démarrage"
#pragma once

#include <QString>

#include "base/status.h"

namespace sorvane {

// `failure` is what OpenArticleDatabase gave: a library that changed while
// it was read is told as such, whatever the file looks like now.
QString LibraryFailureInUserWords(const QString& path, const Status& failure);

// The failure of a library that changed while it was read, which reads as
// damaged when it was rewritten in place: "La bibliothèque /x/talvena.dat a
// changé pendant sa lecture ; elle sera relue au prochain démarrage."
QString ChangedWhileReadMessage(const QString& absolute_path);
bool IsChangedWhileRead(const Status& failure);

}  // namespace sorvane
