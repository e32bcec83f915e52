// The identity of a source sees a new version of the file even when the
// size and the modification time were kept, and is empty for what is no
// regular file.
#include "database/source_identity.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/support/test_files.h"

namespace sorvane {
namespace {

// A source larger than what the fingerprint samples, so that one byte can
// change where it does not look: past the first 64 KiB and its first block.
QByteArray SourceBytes() {
  QByteArray bytes(512 * 1024, '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 % 251);
  return bytes;
}
constexpr qint64 kUnsampled = 64 * 1024 + 4096 + 100;

void SetModified(const QString& path, const QDateTime& time) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

TEST(SourceIdentityTest, SeesEachNewVersionOfTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("talvena.dat");
  WriteFile(path, SourceBytes());
  // A time that every copy below can be given exactly.
  const QDateTime time = QDateTime::fromSecsSinceEpoch(1'700'000'000);
  SetModified(path, time);
  const std::map<QString, QString> first = SourceIdentity(path);
  for (const char* name : {"size", "mtime", "file", "content"}) {
    EXPECT_FALSE(first.count(name) == 0 || first.at(name).isEmpty()) << name;
  }
  EXPECT_EQ(SourceIdentity(path), first);

  // A copy put in its place, its size and time kept.
  ASSERT_TRUE(QFile::rename(path, dir.filePath("old.dat")));
  ASSERT_TRUE(QFile::copy(dir.filePath("old.dat"), path));
  SetModified(path, time);
  const std::map<QString, QString> copy = SourceIdentity(path);
  EXPECT_EQ(copy.at("size"), first.at("size"));
  EXPECT_EQ(copy.at("mtime"), first.at("mtime"));
  EXPECT_EQ(copy.at("content"), first.at("content"));
  EXPECT_NE(copy, first);

  // One byte written over the file where the fingerprint does not look, the
  // time set back.
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(kUnsampled));
    ASSERT_EQ(file.write("x", 1), 1);
  }
  SetModified(path, time);
  const std::map<QString, QString> rewritten = SourceIdentity(path);
  EXPECT_EQ(rewritten.at("mtime"), copy.at("mtime"));
  EXPECT_EQ(rewritten.at("content"), copy.at("content"));
  EXPECT_NE(rewritten, copy);

  // A byte the fingerprint reads.
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(10));
    ASSERT_EQ(file.write("x", 1), 1);
  }
  EXPECT_NE(SourceIdentity(path).at("content"), rewritten.at("content"));
}

TEST(SourceIdentityTest, EmptyForWhatIsNoRegularFile) {
  QTemporaryDir dir;
  EXPECT_TRUE(SourceIdentity(dir.filePath("missing.dat")).empty());
  EXPECT_TRUE(SourceIdentity(dir.path()).empty());
  EXPECT_EQ(ContentFingerprint(dir.filePath("missing.dat")), QString());
}

}  // namespace
}  // namespace sorvane
