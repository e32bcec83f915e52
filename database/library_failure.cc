/*
 * Words a failed opening for the user, and both makes and recognises the message of a library that
 * changed while it was read. That case is known only by its text, so the maker and the test must
 * keep the same opening words and ending.
 */
#include "database/library_failure.h"

#include "database/library_file_words.h"

namespace sorvane {
namespace {

constexpr char16_t kChangedWhileRead[] =
    u"a changé pendant sa lecture ; elle sera relue au prochain démarrage";

}  // namespace

QString ChangedWhileReadMessage(const QString& absolute_path) {
  return QStringLiteral("La bibliothèque %1 %2.")
      .arg(absolute_path, QString::fromUtf16(kChangedWhileRead));
}

bool IsChangedWhileRead(const Status& failure) {
  // The path between the two ends varies and is not compared.
  return !failure.ok() && failure.message().startsWith(QStringLiteral("La bibliothèque ")) &&
         failure.message().endsWith(QString::fromUtf16(kChangedWhileRead) + u'.');
}

QString LibraryFailureInUserWords(const QString& path, const Status& failure) {
  if (IsChangedWhileRead(failure))
    return QStringLiteral("elle ") + QString::fromUtf16(kChangedWhileRead);
  return LibraryFileInUserWords(path);
}

}  // namespace sorvane
