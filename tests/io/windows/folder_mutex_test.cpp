// One run per folder on Windows: the folder's named mutex, made by a run of
// another user, is one this user may not open. The folder is held all the
// same: a run here stops with status 75 and touches nothing, rather than
// go on beside the other.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "io/directory_lock.h"
#include "test_util.h"

namespace vk {
namespace {

// The name a run gives the mutex of `folder`: its volume and file index.
std::wstring MutexNameOf(const char* folder) {
  const HANDLE handle =
      CreateFileA(folder, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION info = {};
  const bool known = handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (!known) return L"";
  wchar_t name[96];
  std::swprintf(name, sizeof name / sizeof name[0], L"Global\\veskarune-%08lx-%08lx%08lx",
                static_cast<unsigned long>(info.dwVolumeSerialNumber), static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  return name;
}

struct ProgramRun {
  DWORD status = 0xFFFFFFFF;  // none when it could not be started or did not end in time
  std::string out, err;
};

// A run of the program in the working folder with `arguments`, its
// standard output and error in files there while it runs.
ProgramRun RunProgramHere(const std::string& arguments) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  const HANDLE in = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE out =
      CreateFileA("run.out", GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE err =
      CreateFileA("run.err", GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  std::string command = "veskarune " + arguments;
  ProgramRun run;
  if (CreateProcessA(VESKARUNE_PROGRAM, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
      GetExitCodeProcess(process.hProcess, &run.status);
    } else {
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, INFINITE);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  for (const HANDLE handle : {in, out, err}) CloseHandle(handle);
  run.out = test::ReadFile("run.out");
  run.err = test::ReadFile("run.err");
  DeleteFileA("run.out");
  DeleteFileA("run.err");
  return run;
}

// A session start of today, as the log has it ("Mar 01 2017"): the run's
// clock is the system's.
std::string TodaysSessionStart() {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  SYSTEMTIME now;
  GetLocalTime(&now);
  char date[16];
  std::snprintf(date, sizeof date, "%s %02u %04u", kMonths[now.wMonth - 1], now.wDay, now.wYear);
  return test::SessionStart(date);
}

TEST(FolderMutex, OneThisUserMayNotOpenHoldsTheFolder) {
  test::TempDir dir;
  test::WriteFile("logs/mutil.log", test::CrLf({TodaysSessionStart(), test::ImportLine("A")}));
  const std::wstring name = MutexNameOf(".");
  ASSERT_FALSE(name.empty()) << "the folder's index is not known, error " << GetLastError();
  // A DACL without an entry: no one is granted the mutex, as this user is
  // not granted another user's.
  ACL no_one;
  ASSERT_TRUE(InitializeAcl(&no_one, sizeof no_one, ACL_REVISION));
  SECURITY_DESCRIPTOR descriptor;
  ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, &no_one, FALSE));
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, &descriptor, FALSE};
  const HANDLE others = CreateMutexW(&attributes, FALSE, name.c_str());
  ASSERT_NE(others, nullptr) << "error " << GetLastError();
  {
    // Made again by name, as a run makes its lock: the system gives no
    // handle, only the error, which is what a run must read as held.
    const HANDLE again = CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD error = GetLastError();
    if (again != nullptr) CloseHandle(again);
    ASSERT_EQ(again, nullptr) << "the mutex was opened all the same";
    ASSERT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  {
    DirectoryLock lock;
    EXPECT_EQ(lock.Take("."), DirectoryLock::Result::kHeldElsewhere);
  }
  const std::vector<std::string> files = test::FilesBelow(".");
  const ProgramRun busy = RunProgramHere("0 My BBS");
  EXPECT_EQ(busy.status, 75u);
  EXPECT_EQ(busy.out, "");
  EXPECT_TRUE(busy.err.starts_with("veskarune: another run is using this directory (") &&
              busy.err.ends_with("); nothing was touched: try again later\r\n"))
      << busy.err;
  EXPECT_EQ(test::FilesBelow("."), files);

  // Once the other run has gone, the same run completes.
  CloseHandle(others);
  const ProgramRun freed = RunProgramHere("0 My BBS");
  EXPECT_EQ(freed.status, 0u) << freed.err;
  EXPECT_TRUE(test::FileExists("countech.rpt"));
}

}  // namespace
}  // namespace vk
