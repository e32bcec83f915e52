#include <windows.h>

#include <QByteArray>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "database/isolated_reader.h"
#include "database/row_stream.h"

// The child on Windows: this program started again with kChildArgument. Its
// standard input is its end of a duplex pipe: the task (the reader's kind and
// the file's path) comes in there, and the rows go out the same way. Its
// standard output and error go to NUL, so that nothing the reader prints
// reaches the pipe or a console. The registrations are constructed first,
// then ChildHook (both by init_priority, before the program's other static
// objects) runs the task and ends the process before main.
namespace sorvane {
namespace {

constexpr wchar_t kChildArgument[] = L"--sorvane-isolated-reader";
constexpr DWORD kStallMilliseconds = 60'000;
// The child's ends: a reader that ran to its end, a pipe that broke, a task
// it could not take, a crash the exception filter saw.
constexpr UINT kChildDone = 0, kChildPipeBroken = 3, kChildBadTask = 4, kChildCrashed = 5;

std::vector<PathReader>& Registered() {
  static std::vector<PathReader> readers;
  return readers;
}

const PathReader* Find(const QByteArray& kind) {
  for (const PathReader& reader : Registered()) {
    if (kind == reader.kind) return &reader;
  }
  return nullptr;
}

// Closes a handle when it goes.
class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  ~Handle() { Reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE handle = nullptr) {
    if (valid()) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_;
};

// The task, as the parent writes it and the child reads it: the kind's
// length and bytes, then the path's length and UTF-16 units.
QByteArray TaskBytes(const PathReader& reader, const QString& path) {
  QByteArray bytes;
  const QByteArray kind(reader.kind);
  const quint32 kind_size = quint32(kind.size()), path_size = quint32(path.size());
  bytes.append(reinterpret_cast<const char*>(&kind_size), sizeof kind_size);
  bytes.append(kind);
  bytes.append(reinterpret_cast<const char*>(&path_size), sizeof path_size);
  bytes.append(reinterpret_cast<const char*>(path.utf16()), qsizetype(path_size) * 2);
  return bytes;
}

// ---- The child's side.

bool ReadExactly(HANDLE pipe, void* into, DWORD size) {
  auto* at = static_cast<char*>(into);
  while (size > 0) {
    DWORD got = 0;
    if (!ReadFile(pipe, at, size, &got, nullptr) || got == 0) return false;
    at += got;
    size -= got;
  }
  return true;
}

LONG WINAPI EndOnCrash(EXCEPTION_POINTERS*) {
  TerminateProcess(GetCurrentProcess(), kChildCrashed);
  return EXCEPTION_EXECUTE_HANDLER;
}

[[noreturn]] void RunChild() {
  // A crash, or an abort, ends the child at once: no error box waits for a
  // user, no debugger is started.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(EndOnCrash);
  std::signal(SIGABRT, [](int) { _exit(kChildCrashed); });
  const HANDLE pipe = GetStdHandle(STD_INPUT_HANDLE);
  quint32 kind_size = 0, path_size = 0;
  QByteArray kind;
  QString path;
  if (!ReadExactly(pipe, &kind_size, sizeof kind_size) || kind_size > 256) _exit(kChildBadTask);
  kind.resize(kind_size);
  if (!ReadExactly(pipe, kind.data(), kind_size) ||
      !ReadExactly(pipe, &path_size, sizeof path_size) || path_size > 65536) {
    _exit(kChildBadTask);
  }
  path.resize(path_size);
  if (!ReadExactly(pipe, path.data(), path_size * 2)) _exit(kChildBadTask);
  const PathReader* reader = Find(kind);
  if (!reader) _exit(kChildBadTask);
  RowStreamWriter out([pipe](const char* data, qsizetype size) {
    while (size > 0) {
      DWORD written = 0;
      if (!WriteFile(pipe, data, DWORD(size), &written, nullptr) || written == 0) {
        _exit(kChildPipeBroken);
      }
      data += written;
      size -= written;
    }
  });
  out.End(reader->read(path, out));
  FlushFileBuffers(pipe);
  _exit(kChildDone);
}

// True when the command line is the program's name and kChildArgument, as
// StartChild writes it.
bool StartedAsChild() {
  std::wstring_view line(GetCommandLineW());
  while (!line.empty() && line.back() == L' ') line.remove_suffix(1);
  const std::wstring_view argument(kChildArgument);
  return line.size() > argument.size() && line.ends_with(argument) &&
         line[line.size() - argument.size() - 1] == L' ';
}

// Just after the registrations (SORVANE_REGISTER_ISOLATED_READER), before
// every static object of no priority of its own: the child answers before
// anything else of the program runs.
struct ChildHook {
  ChildHook() {
    if (StartedAsChild()) RunChild();
  }
};
[[gnu::init_priority(1001)]] const ChildHook child_hook;

// ---- The parent's side.

// One overlapped transfer on the parent's end of the pipe, waited for at
// most `milliseconds`; the bytes moved, or -1.
qsizetype Transfer(HANDLE pipe, HANDLE event, bool write, char* data, DWORD size,
                   DWORD milliseconds) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = event;
  const BOOL done = write ? WriteFile(pipe, data, size, nullptr, &overlapped)
                          : ReadFile(pipe, data, size, nullptr, &overlapped);
  if (!done && GetLastError() != ERROR_IO_PENDING) return -1;
  DWORD moved = 0;
  if (WaitForSingleObject(event, milliseconds) != WAIT_OBJECT_0) {
    CancelIo(pipe);
    GetOverlappedResult(pipe, &overlapped, &moved, TRUE);
    return -1;
  }
  if (!GetOverlappedResult(pipe, &overlapped, &moved, FALSE)) return -1;
  return qsizetype(moved);
}

// The program's own file.
std::wstring ProgramFile() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (n == 0) return {};
    if (n < name.size()) {
      name.resize(n);
      return name;
    }
    name.resize(name.size() * 2);
  }
}

// A duplex pipe whose parent's end is overlapped (for the waits with a time
// limit) and whose child's end is inheritable.
bool MakePipe(Handle& parent_end, Handle& child_end) {
  static std::atomic<unsigned> serial{0};
  const std::wstring name = L"\\\\.\\pipe\\sorvane-reader-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(serial++) + L"-" + std::to_wstring(GetTickCount64());
  parent_end.Reset(CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 1 << 16,
      1 << 16, 0, nullptr));
  if (!parent_end.valid()) return false;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  child_end.Reset(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inherited,
                              OPEN_EXISTING, 0, nullptr));
  return child_end.valid();
}

// Starts the child with `child_end` as its standard input and NUL as its
// output; only those two handles are inherited.
bool StartChild(HANDLE child_end, PROCESS_INFORMATION* process) {
  const std::wstring program = ProgramFile();
  if (program.empty()) return false;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  Handle null(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &inherited, OPEN_EXISTING, 0, nullptr));
  if (!null.valid()) return false;
  HANDLE handles[] = {child_end, null.get()};
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> list_bytes(size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_bytes.data());
  // Where the list cannot be made, every inheritable handle is inherited:
  // the pipe still breaks when the child ends, unless another child of this
  // program holds its end meanwhile.
  const bool initialized = InitializeProcThreadAttributeList(list, 1, 0, &size);
  const bool listed =
      initialized && UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                               sizeof handles, nullptr, nullptr);
  STARTUPINFOEXW start{};
  start.StartupInfo.cb = listed ? sizeof(STARTUPINFOEXW) : sizeof(STARTUPINFOW);
  start.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  start.StartupInfo.hStdInput = child_end;
  start.StartupInfo.hStdOutput = null.get();
  start.StartupInfo.hStdError = null.get();
  start.lpAttributeList = listed ? list : nullptr;
  std::wstring command = L"\"" + program + L"\" " + kChildArgument;
  const BOOL started =
      CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                     CREATE_NO_WINDOW | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0), nullptr,
                     nullptr, &start.StartupInfo, process);
  if (initialized) DeleteProcThreadAttributeList(list);
  return started;
}

}  // namespace

IsolatedReaderRegistration::IsolatedReaderRegistration(const PathReader& reader) {
  Registered().push_back(reader);
}

Status RunIsolated(const PathReader& reader, const QString& path, LibrarySink& sink,
                   const QString& crash_message) {
  Handle pipe, child_end;
  PROCESS_INFORMATION process{};
  if (!Find(reader.kind) || !MakePipe(pipe, child_end) || !StartChild(child_end.get(), &process)) {
    return reader.read(path, sink);
  }
  Handle child(process.hProcess), thread(process.hThread);
  child_end.Reset();  // the pipe breaks when the child ends
  Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::optional<Status> result;
  QByteArray task = TaskBytes(reader, path);
  if (event.valid() && Transfer(pipe.get(), event.get(), true, task.data(), DWORD(task.size()),
                                kStallMilliseconds) == task.size()) {
    result = ReplayRowStream(
        [&](char* into, qsizetype capacity) {
          return std::max<qsizetype>(0, Transfer(pipe.get(), event.get(), false, into,
                                                 DWORD(capacity), kStallMilliseconds));
        },
        sink);
  }
  pipe.Reset();
  if (!result || !result->ok()) TerminateProcess(child.get(), 1);
  WaitForSingleObject(child.get(), INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(child.get(), &status);
  if (!result) return Status::Error(crash_message);
  if (result->ok() && status != kChildDone) return Status::Error(crash_message);
  return *result;
}

}  // namespace sorvane
