/*
 * Turns the command line into a fresh run state. StartRun binds the files, parses the first
 * argument as the days back, joins the rest into the BBS name, clears what an earlier run found
 * and takes the directory lock last. A bad number therefore throws before the lock is tried and
 * before old results are cleared.
 */
#include "run/setup.h"

namespace vk {

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Above every base, so the caller's digit >= base test also rejects characters that are no digit
  // at all.
  return 99;
}

}  // namespace

std::optional<int32_t> ParseInt32(std::string_view text) {
  if (text.size() > 255) return std::nullopt;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size()) {
    char c = text[i];
    if (c == '$') {
      base = 16, ++i;
    } else if (c == '%') {
      base = 2, ++i;
    } else if (c == '&') {
      base = 8, ++i;
    } else if (c == 'x' || c == 'X') {
      base = 16, ++i;
    } else if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      base = 16, i += 2;
    }
  }
  // Empty text, a lone sign or a bare prefix such as "$" ends here: at least one digit is
  // required.
  if (i >= text.size()) return std::nullopt;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i]);
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
    // Checked after each digit, so value stays within 32 bits before the next multiplication and
    // the 64-bit arithmetic cannot wrap, however many digits follow.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (base == 10) {
    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
    if (value > (negative ? 2147483648ull : 2147483647ull)) return std::nullopt;
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
  }
  uint32_t pattern = static_cast<uint32_t>(value);
  // Negates modulo 2^32: "-$1" becomes 0xFFFFFFFF, which is -1.
  if (negative) pattern = 0u - pattern;
  return static_cast<int32_t>(pattern);
}

std::string BbsFromWords(const std::vector<std::string>& args) {
  std::string bbs;
  // Starts at 1 because args[0] is the days back: {"1", "My", "BBS"} gives " My BBS".
  for (size_t k = 1; k < args.size(); ++k) {
    bbs += ' ';
    bbs += args[k];
  }
  return bbs;
}

void StartRun(RunState& run) {
  run.files.BindAll(run.log_paths);
  // A missing argument becomes empty text, which ParseInt32 refuses, so both mistakes share one
  // error and differ only in the advice.
  const std::string first = run.args.empty() ? std::string() : run.args[0];
  std::optional<int32_t> days = ParseInt32(first);
  if (!days) {
    RunError error = InvalidInteger(first);
    error.set_advice(run.args.empty()
                         ? "DAYS is missing: give the days back first, then the BBS name words, such as: "
                           "veskarune 1 My BBS"
                         : "DAYS must be a whole number of days back, such as 1, and stands before the BBS name: "
                           "veskarune [OPTIONS] DAYS BBS NAME WORDS");
    throw error;
  }
  run.days_back = *days;
  run.bbs_name = BbsFromWords(run.args);
  // Everything the later steps find starts afresh.
  run.chosen_date_text.clear();
  run.chosen_day = CivilDate{};
  run.session_found = false;
  run.counts = Totals{};
  run.logs_read.clear();
  run.ledger.sessions_seen = SessionDaysSeen{};
  run.footer_time = LocalTime{};
  run.ledger.unknown_file_names.clear();
  run.ledger.incoming_groups.clear();
  run.ledger.outgoing_groups.clear();
  run.ledger.duplicate_groups.clear();
  run.ledger.days.clear();
  run.complete = true;
  // Before the first file is touched: a second run in this directory would
  // empty the lists and overwrite the report of this one.
  if (run.directory_lock.Take(".") == DirectoryLock::Result::kHeldElsewhere) throw DirectoryBusy{};
}

}  // namespace vk
