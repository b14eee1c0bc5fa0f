// The errors the program raises. Every error the user can see is a RunError: it
// carries the class name and message printed in the fatal error report, and
// the place where it was raised for the report's location line.
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

namespace vk {

class RunError : public std::runtime_error {
 public:
  // What the user should do about it, as one plain line after the fatal
  // error report; empty when there is nothing better to say than the report.
  const std::string& advice() const { return advice_; }
  void set_advice(std::string advice) { advice_ = std::move(advice); }

  RunError(std::string class_name, const std::string& message,
           std::source_location where = std::source_location::current())
      : std::runtime_error(message), class_name_(std::move(class_name)), where_(where) {}

  const std::string& class_name() const { return class_name_; }
  // Where it was raised, for the fatal error report's location line.
  const std::source_location& where() const { return where_; }

 private:
  std::string class_name_;
  std::source_location where_;
  std::string advice_;
};

// The file-failure codes the user sees (a system error is mapped onto them).
enum FileCode : int {
  kFileNotFound = 2,
  kInvalidFilename = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidDrive = 15,    // no drive letters here: never raised
  kReadPastEnd = 100,    // a read past the end gives an empty line instead
  kDiskFull = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kNotOpenForInput = 104,
  kNotOpenForOutput = 105,
  kInvalidInput = 106,   // no step reads numbers from a file
  // A system error the table does not name: its text carries the system's
  // own number, which may equal one of the codes above (EIO is 5), so the
  // code says only that it is none of them.
  kUnmappedSystemError = -1,
};

// Each code and the text the user sees for it: the one table of both.
struct FileCodeText {
  FileCode code;
  const char* text;
};
inline constexpr FileCodeText kFileCodeTexts[] = {
    {kFileNotFound, "File not found"},
    {kInvalidFilename, "Invalid filename"},
    {kTooManyOpenFiles, "Too many open files"},
    {kAccessDenied, "Access denied"},
    {kInvalidHandle, "Invalid file handle"},
    {kInvalidDrive, "Invalid drive specified"},
    {kReadPastEnd, "Read past end of file"},
    {kDiskFull, "Disk Full"},
    {kFileNotAssigned, "File not assigned"},
    {kFileNotOpen, "File not open"},
    {kNotOpenForInput, "File not open for input"},
    {kNotOpenForOutput, "File not open for output"},
    {kInvalidInput, "Invalid input"},
};

// A failed file operation. Guarding steps catch exactly this type; anything
// else escaping a step is fatal.
class FileFailure : public RunError {
 public:
  FileFailure(int code, std::string text, std::source_location where = std::source_location::current(), int system_error = 0)
      : RunError("EInOutError", text, where), code_(code), system_error_(system_error) {}

  int code() const { return code_; }
  // The errno behind a kUnmappedSystemError; 0 otherwise.
  int system_error() const { return system_error_; }

  // The file it happened on, as the program was given its name, and what
  // went wrong in plain words. Both empty when the operation named no file.
  const std::string& path() const { return path_; }
  const std::string& cause() const { return cause_; }
  // Another program holds the file (a lock or a sharing conflict).
  bool held_by_another() const { return held_by_another_; }
  FileFailure& HeldByAnother() {
    held_by_another_ = true;
    return *this;
  }
  FileFailure& On(std::string path, std::string cause) {
    path_ = std::move(path);
    cause_ = std::move(cause);
    return *this;
  }

 private:
  int code_;
  int system_error_;
  bool held_by_another_ = false;
  std::string path_;
  std::string cause_;
};

// The fixed error text of a file-failure code; codes without one give
// "Unknown Run-Time error : " and the code with at least three digits.
std::string FileErrorText(int code);

// A failure with one of the fixed codes.
FileFailure FileError(int code, std::source_location where = std::source_location::current());

// Maps a system error number for an operation on `path` to a file failure
// on `path`, its cause in plain words. ENOENT becomes "Invalid filename"
// when the folder of `path` is missing.
FileFailure FileErrorFromErrno(int err, const std::string& path,
                               std::source_location where = std::source_location::current());

// "EConvertError": the first argument is not a number.
RunError InvalidInteger(const std::string& text,
                        std::source_location where = std::source_location::current());

}  // namespace vk
