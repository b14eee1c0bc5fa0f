#include "export/export.h"

#include <algorithm>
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

using Json = nlohmann::ordered_json;

// Names are bytes from the log; JSON holds text: a byte that is not part of
// valid UTF-8 becomes U+FFFD.
std::string JsonText(const Json& json, int indent) { return json.dump(indent, ' ', false, Json::error_handler_t::replace); }

// A name as a JSON string. Most are plain ASCII with nothing to escape and
// are copied as they are; the library escapes every other one.
void AppendJsonString(std::string& out, std::string_view name) {
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
  });
  if (plain) {
    out += '"';
    out += name;
    out += '"';
  } else {
    out += JsonText(Json(std::string(name)), -1);
  }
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

std::string JsonExport(const Figures& figures) {
  const RunState& run = figures.run;
  Json echo_list = Json::array();
  for (const EchoFigures& e : figures.echoes) {
    echo_list.push_back(
        Json{{"name", e.name}, {"incoming", e.incoming}, {"outgoing", e.outgoing}, {"duplicates", e.duplicates}});
  }
  Json json;
  json["bbs"] = run.bbs_name.empty() ? std::string() : run.bbs_name.substr(1);  // words after their one space
  json["target_date"] = IsoDate(run.target_day);
  json["generated"] = IsoDateTime(run.footer_time);
  json["complete"] = figures.complete;
  json["totals"] = Json{{"incoming", run.counts.imports},
                        {"outgoing", run.counts.exports},
                        {"duplicates", run.counts.duplicates},
                        {"unknown_files", run.counts.unknown_files}};
  json["echoes"] = std::move(echo_list);
  std::string text = JsonText(json, 2);
  // The unknown files, last, can be a long list: it is written straight
  // into the text, laid out as the library lays out the rest.
  text.resize(text.size() - 2);  // the object's closing "\n}"
  const std::string& names = run.unknown_file_names;
  if (names.empty()) return text + ",\n  \"unknown_files\": []\n}\n";
  text += ",\n  \"unknown_files\": [";
  for (size_t start = 0, end; start < names.size(); start = end + 1) {
    end = names.find('\n', start);
    text += start == 0 ? "\n    " : ",\n    ";
    AppendJsonString(text, std::string_view(names).substr(start, end - start));
  }
  return text + "\n  ]\n}\n";
}

std::string CsvExport(const std::vector<EchoFigures>& echoes) {
  std::string csv = "echo,incoming,outgoing,duplicates\r\n";
  for (const EchoFigures& e : echoes) {
    csv += CsvField(e.name) + "," + std::to_string(e.incoming) + "," + std::to_string(e.outgoing) + "," +
           std::to_string(e.duplicates) + "\r\n";
  }
  return csv;
}

std::optional<std::string> ReplaceExport(const Figures& figures, const std::string& path, std::string_view bytes) {
  try {
    ReplaceFile(path, bytes, figures.keep);
  } catch (const FileFailure& failure) {
    return failure.what();
  }
  return std::nullopt;
}

std::optional<std::string> WriteJsonExport(const Figures& figures, const std::string& path) {
  return ReplaceExport(figures, path, JsonExport(figures));
}

std::optional<std::string> WriteCsvExport(const Figures& figures, const std::string& path) {
  return ReplaceExport(figures, path, CsvExport(figures.echoes));
}

}  // namespace vk
