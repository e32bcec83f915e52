#include "database/store_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "base/system_file_name.h"
#include "database/page_check_vfs.h"
#include "database/source_identity.h"
#include "database/working_store.h"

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

// The file at `path` when it is a regular file: its device and number, to
// tell later whether the file there is still the one opened. The opening
// does not wait (a FIFO would wait for a writer for ever) and follows no
// link.
std::optional<std::pair<dev_t, ino_t>> RegularFileAt(const QString& path) {
  const int fd =
      ::open(SystemFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  if (!regular) return std::nullopt;
  return std::make_pair(info.st_dev, info.st_ino);
}

// The current store at `store`, or nothing: what is not a regular file is
// no store.
std::shared_ptr<SqliteDb> OpenCurrent(const QString& store, const StoreStamp& stamp,
                                      const QString& source) {
  const auto file = RegularFileAt(store);
  if (!file) return nullptr;
  auto db = std::make_shared<SqliteDb>();
  // Stores are replaced by renaming, never changed in place: immutable.
  // Every page is checked as it is read (page_check_vfs.h); a store of
  // older code, whose pages carry no check, reads as damaged, so it is no
  // current store.
  if (!db->Open(SqliteFileUri(store, QStringLiteral("immutable=1&vfs=") +
                                         PageCheckVfsName(QFileInfo(store).path())),
                SQLITE_OPEN_READONLY | kOneThreadAtATime)
           .ok()) {
    return nullptr;
  }
  // A small page cache: opening counts every row (every leaf of donnees and
  // dico is read once), and the buffers of a large one were fresh memory
  // filled for pages read once. A mapping of the file cost more at 200,000
  // articles: the leaves of donnees lie scattered among the contenus, and
  // each one mapped its neighbours with it.
  (void)db->Exec("PRAGMA cache_size=-256");
  // A search sorts nothing large: what SQLite keeps aside for it stays in
  // memory, and a full disk is never taken for damage.
  (void)db->Exec("PRAGMA temp_store=MEMORY");
  if (ReadStoreStamp(*db) != stamp) return nullptr;
  // Damage found later, by a search, removes the store: the next start
  // builds it again rather than failing the same way for ever. A store that
  // another start has put in its place meanwhile stays.
  db->set_damage_report(
      [store, file] {
        if (RegularFileAt(store) != file) return true;
        return QFile::remove(store);
      },
      QStringLiteral("La copie de travail (%1) de la bibliothèque %2 est endommagée ; elle sera "
                     "refaite au prochain démarrage.")
          .arg(store, source),
      QStringLiteral("La copie de travail (%1) de la bibliothèque %2 est endommagée et n'a pas pu "
                     "être supprimée ; supprimez-la pour qu'elle soit refaite.")
          .arg(store, source));
  return db;
}

// The lock of the builds of the stores of a folder: the folder itself,
// locked (flock) by the process that builds a store in it, so that starts of
// several processes build a new library once (and builds of two libraries
// one after the other, which is rare); the system releases it when its
// process ends, however it ends. It leaves no file. Where the lock cannot
// be had (a file system that refuses it), builds go on without it.
class BuildLock {
 public:
  explicit BuildLock(const QString& folder)
      : fd_(::open(SystemFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~BuildLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  BuildLock(const BuildLock&) = delete;
  BuildLock& operator=(const BuildLock&) = delete;

  // Waits until no other build of the store runs, then holds the lock.
  void Wait() {
    while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  // Takes the lock if no build runs; true when it is held.
  bool TryTake() { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

 private:
  int fd_;
};

// The names of the temporary files of builds of the store `name` in
// `folder` ("<name>.<pid>-<random>.part"), read straight from the folder: this
// runs at every opening, where a listing through name patterns cost a
// tenth of a millisecond.
QStringList BuildsOf(const QDir& folder, const QString& name) {
  QStringList parts;
  DIR* entries = ::opendir(SystemFileName(folder.path()).constData());
  if (!entries) return parts;
  const QByteArray head = SystemFileName(name) + '.';
  constexpr std::string_view kTail = ".part";
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view file(entry->d_name);
    if (file.size() >= head.size() + kTail.size() && file.starts_with(head.constData()) &&
        file.ends_with(kTail)) {
      parts << FileNameFromSystem(QByteArray(file.data(), qsizetype(file.size())));
    }
  }
  ::closedir(entries);
  return parts;
}

// Removes the temporary files of `store` left by builds that are gone
// (killed or crashed mid-build); the build of a live process stays. When
// no build holds the store's lock (or this process holds it:
// `lock_held`), every one of them is a leftover; otherwise those of
// processes that no longer exist are.
void RemoveAbandonedBuilds(const QString& store, bool lock_held) {
  const QFileInfo info(store);
  QDir folder = info.dir();
  const QStringList parts = BuildsOf(folder, info.fileName());
  if (parts.isEmpty()) return;
  BuildLock lock(folder.path());
  const bool no_build = lock_held || lock.TryTake();
  for (const QString& name : parts) {
    const QString middle = name.mid(info.fileName().size() + 1);
    bool ok = false;
    const pid_t pid = pid_t(middle.section(u'-', 0, 0).toLongLong(&ok));
    if (no_build || (ok && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)) folder.remove(name);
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
    if (!RegularFileAt(path)) continue;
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
  const QString name = QString::fromLatin1(
      QCryptographicHash::hash(SystemFileName(absolute), QCryptographicHash::Sha1)
          .toHex()
          .left(20));
  return QDir(folder).filePath(QStringLiteral("library-%1.store").arg(name));
}

QString FolderOrDefault(const QString& cache_folder) {
  return cache_folder.isEmpty() ? DefaultCacheFolder() : cache_folder;
}

}  // namespace

QString DefaultCacheFolder() {
  // One folder whatever the program: the tool, the host and sorvane-query
  // share the store of a library.
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
         QStringLiteral("/sorvane");
}

StatusOr<std::shared_ptr<SqliteDb>> BuildStoreInMemory(
    const std::function<Status(LibrarySink&)>& read) {
  auto db = std::make_shared<SqliteDb>();
  Status s = db->Open(QStringLiteral(":memory:"),
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kOneThreadAtATime);
  // The sorts of the indexes in memory too, never in the system's
  // temporary folder: they hold no more than the store beside them.
  if (s.ok()) s = db->Exec("PRAGMA temp_store=MEMORY");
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
  if (auto db = OpenCurrent(store, stamp, absolute)) {
    RemoveAbandonedBuilds(store, false);
    return db;
  }

  if (!QDir().mkpath(folder)) return BuildStoreInMemory(read);
  // One start builds; the others wait for its store, then open it.
  BuildLock lock(folder);
  lock.Wait();
  if (auto db = OpenCurrent(store, stamp, absolute)) return db;
  RemoveAbandonedBuilds(store, true);
  RemoveOrphanStores(QDir(folder));
  const QString temporary =
      store + QStringLiteral(".%1-%2.part")
                  .arg(::getpid())
                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
  bool store_at_fault = false;
  bool folder_full = false;
  Status s = Status::Ok();
  {
    // Pages checked, and SQLite's temporary files (the sorts of the
    // indexes) in the cache folder beside the store, never in a system
    // temporary folder that may be full or shared.
    SqliteDb db;
    s = db.Open(
        SqliteFileUri(temporary, QStringLiteral("vfs=") + PageCheckVfsName(folder)),
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | kOneThreadAtATime);
    if (s.ok()) s = ReservePageChecks(db.get());
    if (s.ok()) s = db.Exec("PRAGMA temp_store=FILE");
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
    folder_full = db.is_open() && (sqlite3_errcode(db.get()) & 0xFF) == SQLITE_FULL;
  }
  if (!s.ok()) {
    QFile::remove(temporary);
    if (!store_at_fault) return s;
    // A folder that cannot hold the store (read-only, full) is no reason
    // to refuse the library: build it in memory instead.
    StatusOr<std::shared_ptr<SqliteDb>> in_memory = BuildStoreInMemory(read);
    if (in_memory.ok() || !folder_full) return in_memory;
    return Status::Error(QStringLiteral("Le dossier %1 est plein : la copie de travail de la "
                                        "bibliothèque %2 n'a pas pu y être faite, ni en "
                                        "mémoire : %3")
                             .arg(folder, absolute, in_memory.status().message()));
  }
  // A source changed while it was read gave a store of neither version.
  if (StampOf(absolute) != stamp) {
    QFile::remove(temporary);
    return Status::Error(QStringLiteral("La bibliothèque %1 a changé pendant sa lecture ; elle "
                                        "sera relue au prochain démarrage.")
                             .arg(absolute));
  }
  if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(store).constData()) !=
      0) {
    QFile::remove(temporary);
    return BuildStoreInMemory(read);
  }
  if (auto db = OpenCurrent(store, stamp, absolute)) return db;
  return BuildStoreInMemory(read);
}

}  // namespace sorvane
