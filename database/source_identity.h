// What tells one version of a source library from another, for the cache of
// working stores (store_cache.h). A copy that keeps the size and the
// modification time (cp -p, a restore from a backup, an installer) must
// still be seen as a new file, so the identity also holds what the file
// system does not let a copy keep (the file's number and its change time)
// and a fingerprint of the content itself.
//
// Cost at start-up, paid on every opening of a library: one stat (on
// Windows, GetFileInformationByHandle) and the reading of 160 KiB of the
// source (ContentFingerprint), hashed with XXH3 (tens of microseconds with
// the file in the page cache, where SHA-1 took 0.3 to 0.6 ms; it does not
// grow with the file), ten short reads of the disk otherwise. The hash
// tells a changed file, not a forged one: whoever can write the source can
// write the store as well. The whole source is read only when the store is
// built.
#pragma once

#include <QString>
#include <map>

namespace sorvane {

// name -> value: "size", "mtime", "file" (device and inode, or volume
// serial number and file index on Windows), "ctime" (the change time, on
// Windows where the file system keeps one) and "content" (the fingerprint).
// Empty when the file cannot be examined or read.
std::map<QString, QString> SourceIdentity(const QString& path);

// XXH3-128 (hex) of the file's size, its first and last 64 KiB and 8 blocks
// of 4 KiB evenly spaced between them (the whole file when it is smaller).
// Empty when the file cannot be read.
QString ContentFingerprint(const QString& path);

}  // namespace sorvane
