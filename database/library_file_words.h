// What a library file looks like, in a user's words (French), for the
// message of a library that could not be opened (library_failure.h): the
// file is looked at again, without waiting (a FIFO or a pipe is read no
// further) and without following it into anything but a regular file.
#pragma once

#include <QString>

namespace sorvane {

// "le fichier n'existe pas", "c'est un dossier, pas un fichier", the
// system's reason it cannot be read, "ce n'est pas une bibliothèque
// Talvena" (neither Access nor SQLite), or "le fichier est endommagé".
QString LibraryFileInUserWords(const QString& path);

}  // namespace sorvane
