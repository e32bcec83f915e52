#include "base/file_replacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// The id of a process that has ended.
pid_t PidOfAnEndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A run killed before its rename leaves its ".sorvane-<pid>-<hex>.part":
// the next replacement in that folder removes it, and only it: the files
// of live runs (this one, or one whose lock is held where its pid cannot
// be seen), other names, links and other users' files stay.
TEST(FileReplacement, SweepsTheTemporaryFilesOfEndedRuns) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString dead = QString::number(PidOfAnEndedProcess());
  const QString alive = QString::number(::getpid());
  const QStringList swept = {".sorvane-" + dead + "-1a2b.part", ".sorvane-" + dead + "-0.part"};
  const QStringList kept = {".sorvane-" + alive + "-1a2b.part",  // this process's
                            ".sorvane-" + dead + "-77.part",     // locked below
                            ".sorvane-" + dead + "-xyz.part",
                            ".sorvane-" + dead + "-1a.part.txt",
                            ".sorvane--1a.part",
                            "sorvane-" + dead + "-1a.part",
                            "answers.txt"};
  for (const QString& name : swept + kept) WriteFile(dir.filePath(name), "part");
  const int lock = ::open(QFile::encodeName(dir.filePath(kept[1])).constData(), O_RDONLY);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  QStringList also_kept = {".sorvane-" + dead + "-3c.part"};  // a link to a file of the user's
  ASSERT_TRUE(QFile::link(dir.filePath("answers.txt"), dir.filePath(also_kept[0])));
  if (::geteuid() == 0) {
    also_kept << ".sorvane-" + dead + "-4d.part";  // another user's
    WriteFile(dir.filePath(also_kept[1]), "theirs");
    ASSERT_EQ(::chown(QFile::encodeName(dir.filePath(also_kept[1])).constData(), 65534, 65534), 0);
  }

  FileReplacement file(dir.filePath("answers.txt"));
  ASSERT_TRUE(file.Open().ok());
  ASSERT_TRUE(file.Write("new").ok());
  ASSERT_TRUE(file.Commit().ok());
  ::close(lock);

  QStringList expected = kept + also_kept;
  expected.sort();
  EXPECT_EQ(QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Name)
                .join(' ')
                .toStdString(),
            expected.join(' ').toStdString());
  EXPECT_EQ(FileBytes(dir.filePath("answers.txt")), "new");

  // The sweep on its own, as a start does it in the temporary folder: the
  // file whose lock is now free goes too.
  WriteFile(dir.filePath(swept[0]), "part");
  SweepAbandonedParts(dir.path());
  EXPECT_FALSE(QFile::exists(dir.filePath(swept[0])));
  EXPECT_FALSE(QFile::exists(dir.filePath(kept[1])));
  EXPECT_TRUE(QFile::exists(dir.filePath(kept[0])));
}

}  // namespace
}  // namespace sorvane
