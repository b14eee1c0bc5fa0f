// Writes a realistic mail utility log of a chosen size, the same bytes for
// the same seed: several days of sessions with the reported day (1 March
// 2017) near the start, so nearly the whole file is scanned.
//
//   make_log OUT BYTES [--seed N] [--echoes N] [--long-line BYTES]
//
// Lines: about 40% imports, 30% exports, 3% duplicates, 1% unknown files,
// the rest other utility lines; echo popularity is skewed (Zipf); CR LF.
// --echoes sets how many distinct echo names there are (default 300);
// --long-line puts one import line of that many bytes into the target day.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const kSyllables[] = {"FIDO", "NET",  "SYS", "OP",   "LINUX", "AMIGA", "RETRO", "HAM",
                                  "BBS",  "CHAT", "TECH", "GAME", "ASIAN", "EURO",  "MUSIC", "SCI"};

std::string EchoName(std::mt19937_64& random, size_t index) {
  std::string name = kSyllables[random() % 16];
  name += "_";
  name += kSyllables[random() % 16];
  name += '_';
  name += std::to_string(index);
  if (random() % 20 == 0) {  // a few names in other letter cases
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_log OUT BYTES [--seed N] [--echoes N] [--long-line BYTES]\n");
    return 2;
  }
  const char* out_path = argv[1];
  const uint64_t target_bytes = std::strtoull(argv[2], nullptr, 10);
  uint64_t seed = 1;
  size_t echo_count = 300;
  uint64_t long_line = 0;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(argv[i + 1], nullptr, 10);
    if (!std::strcmp(argv[i], "--echoes")) echo_count = std::strtoull(argv[i + 1], nullptr, 10);
    if (!std::strcmp(argv[i], "--long-line")) long_line = std::strtoull(argv[i + 1], nullptr, 10);
  }
  std::mt19937_64 random(seed);
  std::vector<std::string> echoes;
  for (size_t i = 0; i < echo_count; ++i) echoes.push_back(EchoName(random, i));

  // Zipf-like popularity: echo k has weight 1 / (k + 1)^1.1.
  std::vector<double> cumulative;
  double sum = 0;
  for (size_t k = 0; k < echo_count; ++k) cumulative.push_back(sum += 1.0 / std::pow(k + 1.0, 1.1));
  std::uniform_real_distribution<double> pick(0, sum);
  auto popular_echo = [&]() -> const std::string& {
    size_t k = std::lower_bound(cumulative.begin(), cumulative.end(), pick(random)) - cumulative.begin();
    return echoes[std::min(k, echo_count - 1)];
  };

  std::FILE* out = std::fopen(out_path, "wb");
  if (!out) {
    std::perror(out_path);
    return 1;
  }
  std::setvbuf(out, nullptr, _IOFBF, 1 << 20);
  uint64_t written = 0;
  auto put = [&](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fwrite("\r\n", 1, 2, out);
    written += line.size() + 2;
  };

  // Day 0 is 27 February 2017; the reported day is day 2. The earlier days
  // take a small share of the file, later days share the rest.
  const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 2, day = 27, weekday = 1;  // a Monday
  uint64_t lines_this_day = 0, day_budget = std::max<uint64_t>(target_bytes / 2000 / 60, 20);
  int days_done = 0;
  bool long_line_done = long_line == 0;
  char stamp[64], text[256];
  unsigned packet = 0x1000;
  while (written < target_bytes) {
    if (lines_this_day == 0 || (lines_this_day % 5000 == 0 && random() % 2 == 0)) {
      std::snprintf(text, sizeof text, "------------------ MUTIL v1.12 A48 %s, %s %02d 2017", kWeekdays[weekday],
                    month == 2 ? "Feb" : month == 3 ? "Mar" : month == 4 ? "Apr" : month == 5 ? "May" : "Jun", day);
      put(text);
    }
    std::snprintf(stamp, sizeof stamp, "+ 2017.%02d.%02d %02d:%02d:%02d", month, day, int(lines_this_day / 3600 % 24),
                  int(lines_this_day / 60 % 60), int(lines_this_day % 60));
    unsigned roll = random() % 100;
    std::string line = stamp;
    if (roll < 40) {
      line += " Import #" + std::to_string(1 + random() % 500) + " to " + popular_echo();
    } else if (roll < 70) {
      line += " Export " + popular_echo() + " #" + std::to_string(1 + random() % 500) + " to 21:1/100";
    } else if (roll < 73) {
      line += " Duplicate message found in " + popular_echo();
    } else if (roll < 74) {
      std::snprintf(text, sizeof text, " Unknown inbound file %08X.PKT", packet++);
      line += text;
    } else if (roll < 85) {
      std::snprintf(text, sizeof text, " Importing PKT %08X.PKT from 21:1/%u", packet++, unsigned(100 + random() % 50));
      line += text;
    } else if (roll < 95) {
      line += " Scanning messages in area " + popular_echo();
    } else {
      line += " Process: Packing from 21:1/150";
    }
    if (!long_line_done && days_done == 2) {
      line = std::string(stamp) + " Import #1 to LONG_" + std::string(long_line, 'X');
      long_line_done = true;
    }
    put(line);
    if (++lines_this_day >= day_budget) {
      lines_this_day = 0;
      ++days_done;
      weekday = (weekday + 1) % 7;
      if (++day > kMonthDays[month - 1]) day = 1, ++month;
      if (month > 6) month = 3;
      // After the early days, each day takes a larger share of the file.
      if (days_done == 2) day_budget = std::max<uint64_t>(target_bytes / 60 / 10, 20);
    }
  }
  std::fclose(out);
  return 0;
}
