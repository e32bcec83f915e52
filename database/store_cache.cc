#include "database/store_cache.h"

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>

#include "database/source_identity.h"
#include "database/working_store.h"
#include "base/system_file_name.h"

namespace sorvane {
namespace {

// A store connection is only ever used by the thread that opened it: SQLite
// need not lock it around every call (each column read of a walk took its
// mutex).
constexpr int kOneThreadAtATime = SQLITE_OPEN_NOMUTEX;

// What the store of `source` must have been built from; empty when the
// source cannot be examined.
StoreStamp StampOf(const QString& absolute) {
  StoreStamp stamp = SourceIdentity(absolute);
  if (stamp.empty()) return {};
  stamp[QStringLiteral("format")] = QString::number(kWorkingStoreFormat);
  stamp[QStringLiteral("unicode")] = QString::number(int(QChar::currentUnicodeVersion()));
  // The name's bytes, percent-encoded: SQLite's text would not keep the
  // escaped bytes of a name that is not UTF-8.
  stamp[QStringLiteral("source")] =
      QString::fromLatin1(SystemFileName(absolute).toPercentEncoding("/"));
  return stamp;
}

std::shared_ptr<SqliteDb> OpenCurrent(const QString& store, const StoreStamp& stamp) {
  if (!QFileInfo::exists(store)) return nullptr;
  auto db = std::make_shared<SqliteDb>();
  // Stores are replaced by renaming, never changed in place: immutable.
  if (!db->Open(SqliteFileUri(store, QStringLiteral("immutable=1")),
                SQLITE_OPEN_READONLY | kOneThreadAtATime).ok()) {
    return nullptr;
  }
  if (ReadStoreStamp(*db) != stamp) return nullptr;
  // A page found damaged later, by a search, removes the store: the next
  // start builds it again rather than failing the same way for ever.
  db->set_damage_handler([store] { QFile::remove(store); });
  return db;
}

// Removes the temporary files of `store` left by builds whose process is
// gone (killed or crashed mid-build); the builds of live processes stay.
void RemoveAbandonedBuilds(const QString& store) {
  const QFileInfo info(store);
  QDir folder = info.dir();
  for (const QString& name :
       folder.entryList({info.fileName() + QStringLiteral(".*.part")}, QDir::Files)) {
    const QString middle = name.mid(info.fileName().size() + 1);
    bool ok = false;
    const pid_t pid = pid_t(middle.section(u'-', 0, 0).toLongLong(&ok));
    if (ok && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) folder.remove(name);
  }
}

// True when the source a store's stamp names (StampOf's "source") no longer
// exists; a source that cannot be examined is not taken as gone.
bool SourceIsGone(const QString& stamped) {
  const QByteArray name = QByteArray::fromPercentEncoding(stamped.toLatin1());
  return ::access(name.constData(), F_OK) != 0 && errno == ENOENT;
}

// Removes the stores of `folder` whose source file is gone, so that the
// stores of moved or deleted libraries do not pile up. Runs only before a
// build, which is rare; an open store stays readable after its removal.
void RemoveOrphanStores(const QDir& folder) {
  for (const QString& name : folder.entryList({QStringLiteral("library-*.store")}, QDir::Files)) {
    SqliteDb db;
    const QString path = folder.filePath(name);
    if (!db.Open(SqliteFileUri(path, QStringLiteral("immutable=1")), SQLITE_OPEN_READONLY).ok()) {
      continue;
    }
    const StoreStamp stamp = ReadStoreStamp(db);
    db.Close();
    const auto source = stamp.find(QStringLiteral("source"));
    if (source != stamp.end() && SourceIsGone(source->second)) QFile::remove(path);
  }
}

// The store of the source `absolute` in `folder`: named after the path.
QString StorePath(const QString& absolute, const QString& folder) {
  const QString name =
      QString::fromLatin1(QCryptographicHash::hash(SystemFileName(absolute), QCryptographicHash::Sha1)
                              .toHex()
                              .left(20));
  return QDir(folder).filePath(QStringLiteral("library-%1.store").arg(name));
}

QString FolderOrDefault(const QString& cache_folder) {
  return cache_folder.isEmpty() ? DefaultCacheFolder() : cache_folder;
}

}  // namespace

void DiscardCachedStore(const QString& source_path, const QString& cache_folder) {
  const QString folder = FolderOrDefault(cache_folder);
  if (folder.isEmpty()) return;
  QFile::remove(StorePath(AbsoluteFileName(source_path), folder));
}

QString DefaultCacheFolder() {
  if (QCoreApplication::applicationName().isEmpty()) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/sorvane");
  }
  return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

StatusOr<std::shared_ptr<SqliteDb>> BuildStoreInMemory(
    const std::function<Status(LibrarySink&)>& read) {
  auto db = std::make_shared<SqliteDb>();
  Status s = db->Open(QStringLiteral(":memory:"),
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kOneThreadAtATime);
  if (s.ok()) s = BuildWorkingStore(*db, read, {});
  if (!s.ok()) return s;
  return db;
}

StatusOr<std::shared_ptr<SqliteDb>> OpenCachedStore(
    const QString& source_path, const QString& cache_folder,
    const std::function<Status(LibrarySink&)>& read) {
  const QString absolute = AbsoluteFileName(source_path);
  const StoreStamp stamp = StampOf(absolute);
  const QString folder = FolderOrDefault(cache_folder);
  if (stamp.empty() || folder.isEmpty()) return BuildStoreInMemory(read);
  const QString store = StorePath(absolute, folder);
  if (auto db = OpenCurrent(store, stamp)) return db;

  if (!QDir().mkpath(folder)) return BuildStoreInMemory(read);
  RemoveAbandonedBuilds(store);
  RemoveOrphanStores(QDir(folder));
  const QString temporary = store + QStringLiteral(".%1-%2.part")
                                        .arg(::getpid())
                                        .arg(QRandomGenerator::global()->generate(), 8, 16,
                                             QLatin1Char('0'));
  bool store_at_fault = false;
  Status s = Status::Ok();
  {
    SqliteDb db;
    s = db.Open(SqliteFileUri(temporary, QString()), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                                         SQLITE_OPEN_EXCLUSIVE | kOneThreadAtATime);
    if (!s.ok()) {
      store_at_fault = true;
    } else {
      s = BuildWorkingStore(db, read, stamp, &store_at_fault);
    }
    // Only a store whose every write and whose close succeeded is put in
    // place (a full disk shows at the latest here).
    if (s.ok()) {
      s = db.CloseChecked();
      store_at_fault = !s.ok();
    }
  }
  if (!s.ok()) {
    QFile::remove(temporary);
    // A folder that cannot hold the store (read-only, full) is no reason
    // to refuse the library: build it in memory instead.
    if (store_at_fault) return BuildStoreInMemory(read);
    return s;
  }
  if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(store).constData()) !=
      0) {
    QFile::remove(temporary);
    return BuildStoreInMemory(read);
  }
  if (auto db = OpenCurrent(store, stamp)) return db;
  return BuildStoreInMemory(read);
}

}  // namespace sorvane
