#include "database/page_check_vfs.h"

#include <xxhash.h>
#ifdef SORVANE_HAVE_XXH3_DISPATCH
#include <xxh_x86dispatch.h>
#endif

#include <QDir>
#include <QRandomGenerator>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/system_file_name.h"

namespace sorvane {
namespace {

// The database header: its first 100 bytes, the page size at 16 (two bytes,
// big-endian, 1 for 65536) and the reserved bytes at 20.
constexpr int kHeaderSize = 100;
constexpr char kHeaderMagic[] = "SQLite format 3";  // with its NUL, 16 bytes

// One VFS per folder of temporary files, over the default VFS.
struct FolderVfs {
  sqlite3_vfs vfs;
  sqlite3_vfs* root;
  QByteArray folder;  // the system's bytes of the folder's name
  std::string name;
};

// A file opened through the VFS; the default VFS's own file follows it.
struct CheckedFile {
  sqlite3_file base;
  bool checked;         // a main database: its pages carry the check
  int page_size;        // 0 until the header has been read or written
  char* own_name;       // a temporary file's name, kept until it is closed
  unsigned char* page;  // a page read whole for a read of part of one
};

sqlite3_file* Real(sqlite3_file* file) {
  return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(CheckedFile));
}
CheckedFile* Checked(sqlite3_file* file) { return reinterpret_cast<CheckedFile*>(file); }
FolderVfs* Folder(sqlite3_vfs* vfs) { return static_cast<FolderVfs*>(vfs->pAppData); }

bool IsPageSize(sqlite3_int64 size) {
  return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

// The check of a page; the same value whichever code computes it.
std::uint64_t CheckOf(const unsigned char* page, int size, sqlite3_int64 number) {
  const std::size_t bytes = std::size_t(size - kPageCheckSize);
#ifdef SORVANE_HAVE_XXH3_DISPATCH
  // Three times faster than the library's portable code on a 16 KiB page.
  return XXH3_64bits_withSeed_dispatch(page, bytes, std::uint64_t(number));
#else
  return XXH3_64bits_withSeed(page, bytes, std::uint64_t(number));
#endif
}

void WriteCheck(unsigned char* page, int size, sqlite3_int64 number) {
  std::uint64_t check = CheckOf(page, size, number);
  for (int i = 0; i < kPageCheckSize; ++i, check >>= 8) {
    page[size - kPageCheckSize + i] = static_cast<unsigned char>(check & 0xFF);
  }
}

bool PageIsIntact(const unsigned char* page, int size, sqlite3_int64 number) {
  std::uint64_t stored = 0;
  for (int i = kPageCheckSize; i-- > 0;) stored = (stored << 8) | page[size - kPageCheckSize + i];
  return stored == CheckOf(page, size, number);
}

// The page size a header gives, or 0 when it is no header of a store whose
// pages carry the check.
int CheckedPageSizeOf(const unsigned char* header) {
  if (std::memcmp(header, kHeaderMagic, sizeof(kHeaderMagic)) != 0) return 0;
  if (header[20] != kPageCheckSize) return 0;
  const int size = header[16] << 8 | header[17];
  const int page_size = size == 1 ? 65536 : size;
  return IsPageSize(page_size) ? page_size : 0;
}

// --- the file's methods -------------------------------------------------

int Close(sqlite3_file* file) {
  CheckedFile* f = Checked(file);
  sqlite3_file* real = Real(file);
  const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
  sqlite3_free(f->own_name);
  sqlite3_free(f->page);
  f->own_name = nullptr;
  f->page = nullptr;
  return rc;
}

// Reads page `number` whole into the file's buffer, checked.
int ReadWholePage(CheckedFile* f, sqlite3_int64 number) {
  sqlite3_file* real = Real(&f->base);
  if (!f->page) {
    f->page = static_cast<unsigned char*>(sqlite3_malloc(65536));
    if (!f->page) return SQLITE_IOERR_NOMEM;
  }
  const int rc = real->pMethods->xRead(real, f->page, f->page_size,
                                       (number - 1) * sqlite3_int64(f->page_size));
  if (rc == SQLITE_IOERR_SHORT_READ) return SQLITE_IOERR_DATA;  // a page cut short
  if (rc != SQLITE_OK) return rc;
  return PageIsIntact(f->page, f->page_size, number) ? SQLITE_OK : SQLITE_IOERR_DATA;
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  CheckedFile* f = Checked(file);
  sqlite3_file* real = Real(file);
  auto* bytes = static_cast<unsigned char*>(buffer);
  if (!f->checked) return real->pMethods->xRead(real, buffer, amount, offset);
  // Within the header: read as it is. SQLite takes the page size from it
  // before it reads page 1 whole (checked below), and the change counter
  // only to know whether to drop its cache.
  if (offset + amount <= kHeaderSize) {
    const int rc = real->pMethods->xRead(real, buffer, amount, offset);
    if (rc != SQLITE_OK || offset != 0 || amount < kHeaderSize) return rc;
    f->page_size = CheckedPageSizeOf(bytes);
    return f->page_size ? SQLITE_OK : SQLITE_IOERR_DATA;  // a store of older code
  }
  const int page_size = f->page_size ? f->page_size : amount;
  if (amount == page_size && IsPageSize(page_size) && offset % page_size == 0) {
    const int rc = real->pMethods->xRead(real, buffer, amount, offset);
    if (rc == SQLITE_IOERR_SHORT_READ) return SQLITE_IOERR_DATA;
    if (rc != SQLITE_OK) return rc;
    const sqlite3_int64 number = offset / page_size + 1;
    if (!PageIsIntact(bytes, page_size, number)) return SQLITE_IOERR_DATA;
    if (number == 1 && CheckedPageSizeOf(bytes) != page_size) return SQLITE_IOERR_DATA;
    f->page_size = page_size;
    return SQLITE_OK;
  }
  // Part of a page, or of several (SQLite reads an overflow page's content
  // straight into the value): each page read whole and checked, then the
  // part copied.
  if (!f->page_size) return SQLITE_IOERR_DATA;
  while (amount > 0) {
    const sqlite3_int64 number = offset / f->page_size + 1;
    const int at = int(offset % f->page_size);
    const int part = std::min(amount, f->page_size - at);
    const int rc = ReadWholePage(f, number);
    if (rc != SQLITE_OK) return rc;
    std::memcpy(bytes, f->page + at, std::size_t(part));
    bytes += part;
    offset += part;
    amount -= part;
  }
  return SQLITE_OK;
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  CheckedFile* f = Checked(file);
  sqlite3_file* real = Real(file);
  if (!f->checked) return real->pMethods->xWrite(real, buffer, amount, offset);
  // SQLite writes a main database a whole page at a time, from its own
  // page buffer, whose last bytes it leaves to us (ReservePageChecks): the
  // check is written there, as the checksum extension of SQLite does.
  auto* page = static_cast<unsigned char*>(const_cast<void*>(buffer));
  if (offset == 0) {
    if (amount < kHeaderSize || CheckedPageSizeOf(page) != amount) return SQLITE_IOERR_WRITE;
    f->page_size = amount;
  }
  if (!IsPageSize(amount) || (f->page_size && amount != f->page_size) || offset % amount != 0) {
    return SQLITE_IOERR_WRITE;
  }
  WriteCheck(page, amount, offset / amount + 1);
  return real->pMethods->xWrite(real, buffer, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  sqlite3_file* real = Real(file);
  return real->pMethods->xTruncate(real, size);
}
int Sync(sqlite3_file* file, int flags) {
  sqlite3_file* real = Real(file);
  return real->pMethods->xSync(real, flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  sqlite3_file* real = Real(file);
  return real->pMethods->xFileSize(real, size);
}
int Lock(sqlite3_file* file, int level) {
  sqlite3_file* real = Real(file);
  return real->pMethods->xLock(real, level);
}
int Unlock(sqlite3_file* file, int level) {
  sqlite3_file* real = Real(file);
  return real->pMethods->xUnlock(real, level);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
  sqlite3_file* real = Real(file);
  return real->pMethods->xCheckReservedLock(real, out);
}
int FileControl(sqlite3_file* file, int op, void* argument) {
  sqlite3_file* real = Real(file);
  // Never mapped: a mapped page would be read without its check.
  if (op == SQLITE_FCNTL_MMAP_SIZE && Checked(file)->checked) {
    *static_cast<sqlite3_int64*>(argument) = 0;
    return SQLITE_OK;
  }
  return real->pMethods->xFileControl(real, op, argument);
}
int SectorSize(sqlite3_file* file) {
  sqlite3_file* real = Real(file);
  return real->pMethods->xSectorSize(real);
}
int DeviceCharacteristics(sqlite3_file* file) {
  sqlite3_file* real = Real(file);
  return real->pMethods->xDeviceCharacteristics(real);
}
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  sqlite3_file* real = Real(file);
  if (real->pMethods->iVersion < 2) return SQLITE_IOERR_SHMMAP;
  return real->pMethods->xShmMap(real, region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  sqlite3_file* real = Real(file);
  if (real->pMethods->iVersion < 2) return SQLITE_IOERR_SHMLOCK;
  return real->pMethods->xShmLock(real, offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) {
  sqlite3_file* real = Real(file);
  if (real->pMethods->iVersion >= 2) real->pMethods->xShmBarrier(real);
}
int ShmUnmap(sqlite3_file* file, int remove) {
  sqlite3_file* real = Real(file);
  if (real->pMethods->iVersion < 2) return SQLITE_OK;
  return real->pMethods->xShmUnmap(real, remove);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  sqlite3_file* real = Real(file);
  *out = nullptr;
  if (Checked(file)->checked || real->pMethods->iVersion < 3) return SQLITE_OK;
  return real->pMethods->xFetch(real, offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer) {
  sqlite3_file* real = Real(file);
  if (Checked(file)->checked || real->pMethods->iVersion < 3) return SQLITE_OK;
  return real->pMethods->xUnfetch(real, offset, pointer);
}

const sqlite3_io_methods kFileMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

// --- the VFS's methods --------------------------------------------------

// A fresh name in the folder for a temporary file, as SQLite wants it:
// allocated with sqlite3_malloc and ended by two NULs.
char* TemporaryName(const FolderVfs& vfs) {
  const QByteArray name = vfs.folder + "/.sorvane-sqlite-" +
                          QByteArray::number(QRandomGenerator::system()->generate64(), 16) + ".tmp";
  char* copy = static_cast<char*>(sqlite3_malloc(int(name.size()) + 2));
  if (!copy) return nullptr;
  std::memcpy(copy, name.constData(), std::size_t(name.size()));
  copy[name.size()] = copy[name.size() + 1] = '\0';
  return copy;
}

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  FolderVfs* self = Folder(vfs);
  CheckedFile* f = Checked(file);
  sqlite3_file* real = Real(file);
  std::memset(f, 0, sizeof(CheckedFile));
  real->pMethods = nullptr;
  f->checked = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  const char* open_name = name;
  if (!name && !self->folder.isEmpty()) {
    f->own_name = TemporaryName(*self);
    if (!f->own_name) return SQLITE_NOMEM;
    flags |= SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE;
    open_name = f->own_name;
  }
  const int rc = self->root->xOpen(self->root, open_name, real, flags, out_flags);
  if (rc != SQLITE_OK) {
    // Ours has no methods, so SQLite will not close it: the file below is
    // closed here.
    if (real->pMethods) real->pMethods->xClose(real);
    sqlite3_free(f->own_name);
    f->own_name = nullptr;
    return rc;
  }
  f->base.pMethods = &kFileMethods;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs* vfs, const char* name, int sync_folder) {
  return Folder(vfs)->root->xDelete(Folder(vfs)->root, name, sync_folder);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return Folder(vfs)->root->xAccess(Folder(vfs)->root, name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return Folder(vfs)->root->xFullPathname(Folder(vfs)->root, name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) {
  return Folder(vfs)->root->xDlOpen(Folder(vfs)->root, name);
}
void DlError(sqlite3_vfs* vfs, int size, char* out) {
  Folder(vfs)->root->xDlError(Folder(vfs)->root, size, out);
}
void (*DlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
  return Folder(vfs)->root->xDlSym(Folder(vfs)->root, library, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* library) {
  Folder(vfs)->root->xDlClose(Folder(vfs)->root, library);
}
int Randomness(sqlite3_vfs* vfs, int size, char* out) {
  return Folder(vfs)->root->xRandomness(Folder(vfs)->root, size, out);
}
int Sleep(sqlite3_vfs* vfs, int microseconds) {
  return Folder(vfs)->root->xSleep(Folder(vfs)->root, microseconds);
}
int CurrentTime(sqlite3_vfs* vfs, double* out) {
  return Folder(vfs)->root->xCurrentTime(Folder(vfs)->root, out);
}
int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
  return Folder(vfs)->root->xGetLastError
             ? Folder(vfs)->root->xGetLastError(Folder(vfs)->root, size, out)
             : 0;
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  return Folder(vfs)->root->xCurrentTimeInt64(Folder(vfs)->root, out);
}

std::unique_ptr<FolderVfs> MakeVfs(sqlite3_vfs* root, const QString& folder, int number) {
  auto made = std::make_unique<FolderVfs>();
  made->root = root;
  made->folder = folder.isEmpty() ? QByteArray() : SystemFileName(QDir::cleanPath(folder));
  made->name = "sorvane-pages-" + std::to_string(number);
  sqlite3_vfs& vfs = made->vfs;
  std::memset(&vfs, 0, sizeof(vfs));
  // Version 2 at most: the system-call hooks of version 3 are the default
  // VFS's own business.
  vfs.iVersion = root->iVersion >= 2 ? 2 : 1;
  vfs.szOsFile = int(sizeof(CheckedFile)) + root->szOsFile;
  vfs.mxPathname = root->mxPathname;
  vfs.zName = made->name.c_str();
  vfs.pAppData = made.get();
  vfs.xOpen = Open;
  vfs.xDelete = Delete;
  vfs.xAccess = Access;
  vfs.xFullPathname = FullPathname;
  vfs.xDlOpen = DlOpen;
  vfs.xDlError = DlError;
  vfs.xDlSym = DlSym;
  vfs.xDlClose = DlClose;
  vfs.xRandomness = Randomness;
  vfs.xSleep = Sleep;
  vfs.xCurrentTime = CurrentTime;
  vfs.xGetLastError = GetLastError;
  if (vfs.iVersion >= 2) vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  return made;
}

}  // namespace

QString PageCheckVfsName(const QString& temporary_folder) {
  // Registered once per folder and kept for the life of the process:
  // SQLite holds the pointer while any connection uses it.
  static std::mutex lock;
  static std::map<QString, std::unique_ptr<FolderVfs>> registered;
  const QString key = QDir::cleanPath(temporary_folder);
  std::lock_guard<std::mutex> hold(lock);
  auto found = registered.find(key);
  if (found == registered.end()) {
    sqlite3_initialize();
    sqlite3_vfs* root = sqlite3_vfs_find(nullptr);
    std::unique_ptr<FolderVfs> made = MakeVfs(root, key, int(registered.size()) + 1);
    sqlite3_vfs_register(&made->vfs, 0);
    found = registered.emplace(key, std::move(made)).first;
  }
  return QString::fromStdString(found->second->name);
}

Status ReservePageChecks(sqlite3* db) {
  int reserve = kPageCheckSize;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve) != SQLITE_OK) {
    return Status::Error(QString::fromUtf8(sqlite3_errmsg(db)));
  }
  return Status::Ok();
}

}  // namespace sorvane
