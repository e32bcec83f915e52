#include "base/file_replacement.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "tests/support/test_files.h"

namespace sorvane {
namespace {

// What stands at the target is looked at again just before the rename: a
// link or another user's file put there while the new content was written
// is not replaced, and the temporary file goes.
TEST(FileReplacement, WhatTookThePlaceMeanwhileIsNotReplaced) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString target = dir.filePath("answers.txt");
  const QString victim = dir.filePath("victim.txt");
  struct Case {
    const char* name;
    bool needs_root;
    std::function<void()> plant;
    const char* reason;
  };
  const Case cases[] = {
      {"a link", false, [&] { ASSERT_TRUE(QFile::link(victim, target)); },
       "c'est un lien symbolique, pas un fichier"},
      {"a folder", false, [&] { ASSERT_TRUE(QDir(dir.path()).mkdir("answers.txt")); },
       "c'est un dossier, pas un fichier"},
      {"another user's file", true,
       [&] {
         WriteFile(target, "theirs");
         ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
       },
       "le fichier appartient à un autre utilisateur"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && ::geteuid() != 0) continue;
    WriteFile(victim, "précieux");
    FileReplacement file(target);
    ASSERT_TRUE(file.Open().ok());
    ASSERT_TRUE(file.Write("new").ok());
    c.plant();
    const QStringList planted =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const Status status = file.Commit();
    EXPECT_EQ(status.message().toStdString(),
              QString::fromUtf8("Le fichier %1 n'a pas pu être écrit : %2.")
                  .arg(target, QString::fromUtf8(c.reason))
                  .toStdString());
    EXPECT_EQ(FileBytes(victim), "précieux");
    // The temporary file is gone; nothing else changed.
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .join(' ')
                  .toStdString(),
              planted.filter(QRegularExpression("^[^.]")).join(' ').toStdString());
    QFile::remove(target);
    QDir(dir.path()).rmdir("answers.txt");
  }
}

}  // namespace
}  // namespace sorvane
