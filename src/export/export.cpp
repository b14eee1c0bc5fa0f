#include "export/export.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "io/replace_file.h"

namespace vk {

namespace {

std::string IsoDate(const CivilDate& date) {
  char text[48];
  std::snprintf(text, sizeof text, "%s%04lld-%02d-%02d", date.year < 0 ? "-" : "",
                static_cast<long long>(date.year < 0 ? -date.year : date.year), date.month, date.day);
  return text;
}

std::string IsoDateTime(const LocalTime& when) {
  char time[16];
  std::snprintf(time, sizeof time, "T%02d:%02d:%02d", when.hour, when.minute, when.second);
  return IsoDate(when.date) + time;
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string JsonExport(const RunState& run, bool complete) {
  using Json = nlohmann::ordered_json;
  Json echoes = Json::array();
  for (const EchoFigures& e : run.echoes) {
    echoes.push_back(
        Json{{"name", e.name}, {"incoming", e.incoming}, {"outgoing", e.outgoing}, {"duplicates", e.duplicates}});
  }
  Json json;
  json["bbs"] = run.bbs_name.empty() ? std::string() : run.bbs_name.substr(1);  // words after their one space
  json["target_date"] = IsoDate(run.target_day);
  json["generated"] = IsoDateTime(run.footer_time);
  json["complete"] = complete;
  json["totals"] = Json{{"incoming", run.counts.imports},
                        {"outgoing", run.counts.exports},
                        {"duplicates", run.counts.duplicates},
                        {"unknown_files", run.counts.unknown_files}};
  json["echoes"] = std::move(echoes);
  json["unknown_files"] = run.unknown_file_names;
  // Names are bytes from the log; JSON holds text.
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string CsvExport(const std::vector<EchoFigures>& echoes) {
  std::string csv = "echo,incoming,outgoing,duplicates\r\n";
  for (const EchoFigures& e : echoes) {
    csv += CsvField(e.name) + "," + std::to_string(e.incoming) + "," + std::to_string(e.outgoing) + "," +
           std::to_string(e.duplicates) + "\r\n";
  }
  return csv;
}

bool WriteExports(RunState& run, bool complete) {
  bool written = true;
  auto write = [&](const std::string& path, const std::string& bytes) {
    try {
      ReplaceFile(path, bytes);
    } catch (const FileFailure& failure) {
      std::fflush(run.console);
      std::fprintf(run.errors, "Export: cannot write %s: %s\r\n", path.c_str(), failure.what());
      written = false;
    }
  };
  if (!run.exports.json_path.empty()) write(run.exports.json_path, JsonExport(run, complete));
  if (!run.exports.csv_path.empty()) write(run.exports.csv_path, CsvExport(run.echoes));
  return written;
}

}  // namespace vk
