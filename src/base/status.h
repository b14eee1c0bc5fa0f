// The outcome of an operation that can fail outside the run's steps (the
// steps raise their errors, as the run has always reported them): success,
// or the reason it failed, in words for the user, which follow the name of
// what failed ("Export: cannot write day.json: " + reason()).
#pragma once

#include <string>
#include <utility>

namespace vk {

class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  static Status Failure(std::string reason) {
    Status status;
    status.failed_ = true;
    status.reason_ = std::move(reason);
    return status;
  }

  bool ok() const { return !failed_; }
  // Why it failed; empty on success.
  const std::string& reason() const { return reason_; }

 private:
  bool failed_ = false;
  std::string reason_;
};

}  // namespace vk
