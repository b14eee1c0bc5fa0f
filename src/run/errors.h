// Errors that end a step. Every error the user can see is a RunError: it
// carries the class name and message printed in the fatal error report, and
// the place where it was raised for the report's location line.
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

namespace vk {

class RunError : public std::runtime_error {
 public:
  RunError(std::string class_name, const std::string& message,
           std::source_location where = std::source_location::current())
      : std::runtime_error(message), class_name_(std::move(class_name)), where_(where) {}

  const std::string& class_name() const { return class_name_; }
  const std::source_location& where() const { return where_; }

 private:
  std::string class_name_;
  std::source_location where_;
};

// The file-failure codes the user sees (a system error is mapped onto them).
enum FileCode : int {
  kFileNotFound = 2,
  kInvalidFilename = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kDiskFull = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kNotOpenForInput = 104,
  kNotOpenForOutput = 105,
};

// A failed file operation. Guarding steps catch exactly this type; anything
// else escaping a step is fatal.
class FileFailure : public RunError {
 public:
  FileFailure(int code, std::string text,
              std::source_location where = std::source_location::current())
      : RunError("EInOutError", text, where), code_(code) {}

  int code() const { return code_; }

 private:
  int code_;
};

// The fixed error text of a file-failure code; codes without one give
// "Unknown Run-Time error : " and the code with at least three digits.
std::string FileErrorText(int code);

// A failure with one of the fixed codes.
FileFailure FileError(int code, std::source_location where = std::source_location::current());

// Maps a system error number for an operation on `path` to a file failure.
// ENOENT becomes "Invalid filename" when the folder of `path` is missing.
FileFailure FileErrorFromErrno(int err, const std::string& path,
                               std::source_location where = std::source_location::current());

// "EConvertError": the first argument is not a number.
RunError InvalidInteger(const std::string& text,
                        std::source_location where = std::source_location::current());

}  // namespace vk
