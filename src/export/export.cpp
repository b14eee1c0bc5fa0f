#include "export/export.h"

#include "export/json_writer.h"

namespace vk {

namespace {

void WriteEchoes(JsonWriter& json, const std::vector<EchoFigures>& echoes) {
  json.BeginArray();
  for (const EchoFigures& e : echoes) {
    json.BeginObject();
    json.Key("name");
    json.String(e.name);
    json.Key("incoming");
    json.Number(e.incoming);
    json.Key("outgoing");
    json.Number(e.outgoing);
    json.Key("duplicates");
    json.Number(e.duplicates);
    json.EndObject();
  }
  json.EndArray();
}

// The four numbers of the console summary, as the totals and each day
// give them; the keys of an object begun by the caller.
void WriteCounts(JsonWriter& json, const ScanCounts& counts) {
  json.Key("incoming");
  json.Number(counts.imports);
  json.Key("outgoing");
  json.Number(counts.exports);
  json.Key("duplicates");
  json.Number(counts.duplicates);
  json.Key("unknown_files");
  json.Number(counts.unknown_files);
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

// The JSON object of the run's figures, into `json`.
void WriteJson(const Figures& figures, JsonWriter& json) {
  const RunState& run = figures.run;
  json.BeginObject();
  json.Key("bbs");
  json.String(BbsName(run));
  json.Key("target_date");
  json.String(IsoDate(run.target_day));
  json.Key("generated");
  json.String(IsoDateTime(run.footer_time));
  json.Key("complete");
  json.Bool(figures.complete);
  json.Key("totals");
  json.BeginObject();
  WriteCounts(json, run.counts);
  json.EndObject();
  json.Key("echoes");
  WriteEchoes(json, figures.echoes);
  json.Key("unknown_files");
  json.BeginArray();
  const std::string_view names = run.unknown_file_names;  // each ended by a LF
  for (size_t start = 0, end; start < names.size(); start = end + 1) {
    end = names.find('\n', start);
    json.String(names.substr(start, end - start));
  }
  json.EndArray();
  // After every key the export has always had: whether the day's session
  // was found, and the days.
  json.Key("session_found");
  json.Bool(run.session_started);
  json.Key("days");
  json.BeginArray();
  for (size_t d = 0; d < run.days.size(); ++d) {
    const DayFigures& day = run.days[d];
    json.BeginObject();
    json.Key("date");
    json.String(IsoDate(day.date));
    json.Key("sessions");
    json.Number(day.sessions);
    WriteCounts(json, day.counts);
    json.Key("echoes");
    WriteEchoes(json, figures.day_echoes[d]);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  json.Finish();
}

}  // namespace

std::string JsonExport(const Figures& figures) {
  JsonWriter json;
  WriteJson(figures, json);
  return std::move(json.text());
}

namespace {

// An echo's fields of a CSV line after its name, with the line's end.
std::string CsvCounts(const EchoFigures& e) {
  return "," + std::to_string(e.incoming) + "," + std::to_string(e.outgoing) + "," + std::to_string(e.duplicates) +
         "\r\n";
}

}  // namespace

std::string CsvExport(const std::vector<EchoFigures>& echoes) {
  std::string csv = "echo,incoming,outgoing,duplicates\r\n";
  for (const EchoFigures& e : echoes) csv += CsvField(e.name) + CsvCounts(e);
  return csv;
}

void DaysCsvExport(const Figures& figures, const PieceSink& sink) {
  sink("date,echo,incoming,outgoing,duplicates\r\n");
  for (size_t d = 0; d < figures.run.days.size() && d < figures.day_echoes.size(); ++d) {
    const std::string date = IsoDate(figures.run.days[d].date);
    std::string lines;
    for (const EchoFigures& e : figures.day_echoes[d]) lines += date + "," + CsvField(e.name) + CsvCounts(e);
    sink(lines);
  }
}

std::optional<std::string> WriteJsonExport(const Figures& figures, const std::string& path) {
  return WriteOutputFile(figures, path, [&](const PieceSink& sink) {
    JsonWriter json(sink);
    WriteJson(figures, json);
  });
}

std::optional<std::string> WriteCsvExport(const Figures& figures, const std::string& path) {
  return WriteOutputFile(figures, path, [&](const PieceSink& sink) { sink(CsvExport(figures.echoes)); });
}

std::optional<std::string> WriteDaysCsvExport(const Figures& figures, const std::string& path) {
  return WriteOutputFile(figures, path, [&](const PieceSink& sink) { DaysCsvExport(figures, sink); });
}

}  // namespace vk
