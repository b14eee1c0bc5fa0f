#include "export/export.h"

#include "export/json_fields.h"
#include "export/json_writer.h"
#include "export/period_report.h"

namespace vk {

namespace {

// A quote inside the text is doubled and the whole is put in quotes: a"b,c becomes "a""b,c". Text
// with none of the four characters is returned as it stands.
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
  json.BeginObject();
  json.Key("bbs");
  json.String(figures.bbs);
  json.Key("target_date");
  json.String(IsoDate(figures.first_day));
  json.Key("generated");
  json.String(IsoDateTime(figures.generated));
  json.Key("complete");
  json.Bool(figures.complete);
  json.Key("totals");
  json.BeginObject();
  WriteCounts(json, figures.totals);
  json.EndObject();
  json.Key("echoes");
  WriteEchoes(json, figures.echoes);
  json.Key("unknown_files");
  json.BeginArray();
  for (const std::string& name : figures.unknown_files) json.String(name);
  json.EndArray();
  // After every key the export has always had: whether the day's session
  // was found, and the days.
  json.Key("session_found");
  json.Bool(figures.session_found);
  // Each day the run saw.
  json.Key("days");
  WriteDays(json, figures.days, DayShape::kSeen);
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
  std::string fields;
  for (int64_t count : {e.incoming, e.outgoing, e.duplicates}) fields.append(",").append(std::to_string(count));
  return fields.append("\r\n");
}

}  // namespace

std::string CsvExport(const std::vector<EchoFigures>& echoes) {
  std::string csv = "echo,incoming,outgoing,duplicates\r\n";
  for (const EchoFigures& e : echoes) csv += CsvField(e.name) + CsvCounts(e);
  return csv;
}

void DaysCsvExport(const std::vector<const DayOfFigures*>& days, const PieceSink& sink) {
  sink("date,echo,incoming,outgoing,duplicates\r\n");
  for (const DayOfFigures* day : days) {
    const std::string date = IsoDate(day->date);
    std::string lines;
    for (const EchoFigures& e : day->echoes) lines += date + "," + CsvField(e.name) + CsvCounts(e);
    // A day without echoes gives the sink an empty piece and adds no line.
    sink(lines);
  }
}

std::vector<const DayOfFigures*> WholeDays(const Figures& figures) {
  std::vector<const DayOfFigures*> whole;
  // A night that counted nothing, or whose days its history did not take,
  // leaves every day to a later night's file.
  if (!figures.session_found || !figures.days_recorded) return whole;
  for (const auto* days : {&figures.earlier_days, &figures.days}) {
    for (const DayOfFigures& day : *days) {
      if (!day.partial) whole.push_back(&day);
    }
  }
  return whole;
}

Status WriteJsonExport(const Figures& figures, const OutputTarget& target) {
  if (figures.period) return WritePeriodJson(figures, target);
  return target.Replace([&](const PieceSink& sink) {
    JsonWriter json(sink);
    WriteJson(figures, json);
  });
}

Status WriteCsvExport(const Figures& figures, const OutputTarget& target) {
  if (figures.period) return WritePeriodCsv(figures, target);
  return target.Replace([&](const PieceSink& sink) { sink(CsvExport(figures.echoes)); });
}

Status WriteDaysCsvExport(const Figures& figures, const OutputTarget& target) {
  return target.Replace([&](const PieceSink& sink) { DaysCsvExport(WholeDays(figures), sink); });
}

Status WritePeriodCsv(const Figures& figures, const OutputTarget& target) {
  std::vector<const DayOfFigures*> days;
  for (const DayOfFigures& day : figures.days) days.push_back(&day);
  return target.Replace([&](const PieceSink& sink) { DaysCsvExport(days, sink); });
}

}  // namespace vk
