// The names libmdb reads (of tables, columns, indexes), in UTF-8 whatever the
// C library: the Windows build's libmdb, built without iconv, converts them
// with _wcstombs_l and a UTF-8 locale, which the system's msvcrt.dll cannot
// create, and would then give "données" in the C locale's bytes, where the
// reader looks tables and fields up by their UTF-8 names. The link wraps
// libmdb's conversion (-Wl,--wrap=mdb_unicode2ascii, database/CMakeLists.txt)
// with this one, which converts as the Linux build's iconv does from UCS-2:
// a unit that is half of a surrogate pair becomes '?'.
#define locale_t _locale_t
#include <mdbtools.h>
#undef locale_t

#include <cstddef>

namespace {

// Appends the UTF-8 form of `unit` at `out` if it fits before `end`.
bool PutUnit(unsigned unit, char*& out, const char* end) {
  char bytes[3];
  int n;
  if (unit >= 0xD800 && unit <= 0xDFFF) {
    bytes[0] = '?';
    n = 1;
  } else if (unit < 0x80) {
    bytes[0] = char(unit);
    n = 1;
  } else if (unit < 0x800) {
    bytes[0] = char(0xC0 | unit >> 6);
    bytes[1] = char(0x80 | (unit & 0x3F));
    n = 2;
  } else {
    bytes[0] = char(0xE0 | unit >> 12);
    bytes[1] = char(0x80 | (unit >> 6 & 0x3F));
    bytes[2] = char(0x80 | (unit & 0x3F));
    n = 3;
  }
  if (end - out < n) return false;
  for (int i = 0; i < n; ++i) *out++ = bytes[i];
  return true;
}

}  // namespace

// Jet 4 text (UTF-16LE, or compressed after FF FE: one byte a unit, a 0 byte
// switching between one- and two-byte units) into `dest` as UTF-8, cut at a
// whole character to fit `dlen` with its terminating 0; the length written.
extern "C" int __wrap_mdb_unicode2ascii(MdbHandle* mdb, const char* src, size_t slen, char* dest,
                                        size_t dlen) {
  (void)mdb;
  if (!src || !dest || dlen == 0) return 0;
  const auto* in = reinterpret_cast<const unsigned char*>(src);
  char* out = dest;
  const char* end = dest + dlen - 1;
  if (slen >= 2 && in[0] == 0xFF && in[1] == 0xFE) {
    bool compressed = true;
    for (size_t i = 2; i < slen;) {
      if (in[i] == 0) {
        compressed = !compressed;
        ++i;
      } else if (compressed) {
        if (!PutUnit(in[i], out, end)) break;
        ++i;
      } else if (i + 1 < slen) {
        if (!PutUnit(in[i] | in[i + 1] << 8, out, end)) break;
        i += 2;
      } else {
        break;
      }
    }
  } else {
    for (size_t i = 0; i + 1 < slen; i += 2) {
      if (!PutUnit(in[i] | in[i + 1] << 8, out, end)) break;
    }
  }
  *out = '\0';
  return int(out - dest);
}
