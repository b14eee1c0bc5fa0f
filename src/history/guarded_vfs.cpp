// A shim over SQLite's own file system (its "unix" or "win32" one), in the
// way of SQLite's test_vfs.c: each file it opens is the real file system's
// with a few of its methods passed through the guards first.
#include "history/guarded_vfs.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

#include "io/file_facts.h"
#include "io/system_file.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vk {

namespace {

thread_local std::string refusal;

// Why a file at `name` may not be opened, or empty. A name with nothing
// at it is SQLite's to make.
std::string NameProblem(const char* name, bool writing) {
  const std::optional<FileFacts> facts = FactsAtName(name);
  if (!facts) return {};
  if (facts->kind != FileKind::kRegular) return std::string(name) + " is not a regular file";
  if (writing && facts->links > 1) return std::string(name) + " shares its file with another name";
  return {};
}

// A fault's errno as SQLite's code for the operation: a full disk or a
// file-size limit as a full database, as SQLite's own file systems say it.
int FaultCode(int err, int otherwise) {
#if defined(EDQUOT)
  if (err == EDQUOT) return SQLITE_FULL;
#endif
  return err == ENOSPC || err == EFBIG ? SQLITE_FULL : otherwise;
}

sqlite3_vfs* RealVfs(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

// A file as SQLite holds it: ours first, the real file system's after it.
struct GuardedFile {
  sqlite3_file base;
  const char* name;  // SQLite keeps it until the file is closed; "" for a file without a name
  sqlite3_file* real;
};
constexpr size_t kRealFileOffset = (sizeof(GuardedFile) + 7) & ~size_t{7};

GuardedFile& Guarded(sqlite3_file* file) { return *reinterpret_cast<GuardedFile*>(file); }
sqlite3_file* Real(sqlite3_file* file) { return Guarded(file).real; }
const sqlite3_io_methods& RealMethods(sqlite3_file* file) { return *Real(file)->pMethods; }

int Fault(sqlite3_file* file, FileOperation operation) {
  const char* name = Guarded(file).name;
  return *name ? FaultBefore(operation, name) : 0;
}

int Close(sqlite3_file* file) { return RealMethods(file).xClose(Real(file)); }
int Read(sqlite3_file* file, void* data, int size, sqlite3_int64 offset) {
  return RealMethods(file).xRead(Real(file), data, size, offset);
}
int Write(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset) {
  if (const int err = Fault(file, FileOperation::kWrite)) return FaultCode(err, SQLITE_IOERR_WRITE);
  return RealMethods(file).xWrite(Real(file), data, size, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  if (const int err = Fault(file, FileOperation::kWrite)) return FaultCode(err, SQLITE_IOERR_TRUNCATE);
  return RealMethods(file).xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags) {
  if (const int err = Fault(file, FileOperation::kSync)) return FaultCode(err, SQLITE_IOERR_FSYNC);
  return RealMethods(file).xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return RealMethods(file).xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) { return RealMethods(file).xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return RealMethods(file).xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) { return RealMethods(file).xCheckReservedLock(Real(file), out); }
int FileControl(sqlite3_file* file, int op, void* arg) { return RealMethods(file).xFileControl(Real(file), op, arg); }
int SectorSize(sqlite3_file* file) { return RealMethods(file).xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return RealMethods(file).xDeviceCharacteristics(Real(file)); }
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** at) {
  return RealMethods(file).xShmMap(Real(file), region, size, extend, at);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return RealMethods(file).xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { RealMethods(file).xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int remove) { return RealMethods(file).xShmUnmap(Real(file), remove); }
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int size, void** at) {
  return RealMethods(file).xFetch(Real(file), offset, size, at);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* at) {
  return RealMethods(file).xUnfetch(Real(file), offset, at);
}

// The methods of a file, as many as the real file system's give.
const sqlite3_io_methods kMethodsOfVersion1 = {
    1,    Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
    DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const sqlite3_io_methods kMethodsOfVersion3 = {
    3,    Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
    DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
  GuardedFile& guarded = Guarded(file);
  guarded.base.pMethods = nullptr;
  guarded.name = name ? name : "";
  guarded.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealFileOffset);
  std::memset(guarded.real, 0, static_cast<size_t>(RealVfs(vfs)->szOsFile));
  if (name) {
    if (std::string problem = NameProblem(name, flags & SQLITE_OPEN_READWRITE); !problem.empty()) {
      refusal = std::move(problem);
      return SQLITE_CANTOPEN;
    }
    if (const int err = FaultBefore(FileOperation::kOpen, name)) return FaultCode(err, SQLITE_CANTOPEN);
  }
  const int result = RealVfs(vfs)->xOpen(RealVfs(vfs), name, guarded.real, flags, out_flags);
  if (const sqlite3_io_methods* real = guarded.real->pMethods) {
    guarded.base.pMethods = real->iVersion >= 3 ? &kMethodsOfVersion3 : &kMethodsOfVersion1;
  }
  return result;
}

int Delete(sqlite3_vfs* vfs, const char* name, int sync_folder) {
  if (FaultBefore(FileOperation::kRemove, name) != 0) return SQLITE_IOERR_DELETE;
  return RealVfs(vfs)->xDelete(RealVfs(vfs), name, sync_folder);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return RealVfs(vfs)->xFullPathname(RealVfs(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return RealVfs(vfs)->xDlOpen(RealVfs(vfs), name); }
void DlError(sqlite3_vfs* vfs, int size, char* out) { RealVfs(vfs)->xDlError(RealVfs(vfs), size, out); }
void (*DlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
  return RealVfs(vfs)->xDlSym(RealVfs(vfs), library, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* library) { RealVfs(vfs)->xDlClose(RealVfs(vfs), library); }
int Randomness(sqlite3_vfs* vfs, int size, char* out) { return RealVfs(vfs)->xRandomness(RealVfs(vfs), size, out); }
int SleepFor(sqlite3_vfs* vfs, int microseconds) { return RealVfs(vfs)->xSleep(RealVfs(vfs), microseconds); }
int CurrentTime(sqlite3_vfs* vfs, double* out) { return RealVfs(vfs)->xCurrentTime(RealVfs(vfs), out); }
int LastError(sqlite3_vfs* vfs, int size, char* out) {
  return RealVfs(vfs)->xGetLastError(RealVfs(vfs), size, out);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  return RealVfs(vfs)->xCurrentTimeInt64(RealVfs(vfs), out);
}

#if !defined(_WIN32)
// SQLite's own opens, of the database, its side files and its folder:
// never blocking, never through a link at the name, only a regular file
// (a folder only to be read), and a file to be written only when no other
// name shares it. Checked on the descriptor itself, so nothing can be put
// at the name between the look and the open.
int OpenGuarded(const char* path, int flags, mode_t mode) {
  // SQLite's source of randomness, the one device it opens.
  if (std::strcmp(path, "/dev/urandom") == 0) return ::open(path, flags, mode);
  const int fd = ::open(path, flags | O_NONBLOCK | O_NOFOLLOW, mode);
  if (fd < 0) {
    if (errno == ELOOP) refusal = std::string(path) + " is not a regular file";
    return fd;
  }
  const bool reading = (flags & O_ACCMODE) == O_RDONLY;
  struct stat st;
  const char* problem = nullptr;
  if (::fstat(fd, &st) != 0 || (S_ISDIR(st.st_mode) ? !reading : !S_ISREG(st.st_mode))) {
    problem = " is not a regular file";
  } else if (S_ISREG(st.st_mode) && !reading && st.st_nlink > 1) {
    problem = " shares its file with another name";
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    problem = " could not be opened";
  }
  if (problem) {
    ::close(fd);
    refusal = std::string(path) + problem;
    errno = EACCES;
    return -1;
  }
  return fd;
}
#endif

sqlite3_vfs guarded_vfs;

void Register() {
  sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
#if !defined(_WIN32)
  real->xSetSystemCall(real, "open", reinterpret_cast<sqlite3_syscall_ptr>(&OpenGuarded));
#endif
  guarded_vfs = sqlite3_vfs{};
  guarded_vfs.iVersion = 2;
  guarded_vfs.szOsFile = static_cast<int>(kRealFileOffset) + real->szOsFile;
  guarded_vfs.mxPathname = real->mxPathname;
  guarded_vfs.zName = "veskarune-guarded";
  guarded_vfs.pAppData = real;
  guarded_vfs.xOpen = Open;
  guarded_vfs.xDelete = Delete;
  guarded_vfs.xAccess = Access;
  guarded_vfs.xFullPathname = FullPathname;
  guarded_vfs.xDlOpen = DlOpen;
  guarded_vfs.xDlError = DlError;
  guarded_vfs.xDlSym = DlSym;
  guarded_vfs.xDlClose = DlClose;
  guarded_vfs.xRandomness = Randomness;
  guarded_vfs.xSleep = SleepFor;
  guarded_vfs.xCurrentTime = CurrentTime;
  guarded_vfs.xGetLastError = LastError;
  guarded_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  sqlite3_vfs_register(&guarded_vfs, 0);
}

}  // namespace

const char* GuardedVfsName() {
  static std::once_flag registered;
  std::call_once(registered, Register);
  return guarded_vfs.zName;
}

std::string TakeGuardRefusal() { return std::exchange(refusal, {}); }

}  // namespace vk
