/*
 * Turns echoes, counts and days into JSON through a JsonWriter that the caller owns. WriteEchoKeys
 * and WriteCounts emit bare keys, so an object must already be open and may hold other keys beside
 * them; the rest open and close their own container. WriteDays assembles each day from these
 * pieces.
 */
#include "export/json_fields.h"

namespace vk {

void WriteEchoKeys(JsonWriter& json, const EchoFigures& echo) {
  json.Key("name");
  json.String(echo.name);
  json.Key("incoming");
  json.Number(echo.incoming);
  json.Key("outgoing");
  json.Number(echo.outgoing);
  json.Key("duplicates");
  json.Number(echo.duplicates);
}

// An empty list still gives a value, "[]", so the key before it is never left bare.
void WriteEchoes(JsonWriter& json, const std::vector<EchoFigures>& echoes) {
  json.BeginArray();
  for (const EchoFigures& e : echoes) {
    json.BeginObject();
    WriteEchoKeys(json, e);
    json.EndObject();
  }
  json.EndArray();
}

void WriteCounts(JsonWriter& json, const Totals& counts) {
  json.Key("incoming");
  json.Number(counts.incoming);
  json.Key("outgoing");
  json.Number(counts.outgoing);
  json.Key("duplicates");
  json.Number(counts.duplicates);
  json.Key("unknown_files");
  json.Number(counts.unknown_files);
}

void WriteTotals(JsonWriter& json, const Totals& totals) {
  json.BeginObject();
  WriteCounts(json, totals);
  json.EndObject();
}

void WriteDays(JsonWriter& json, const std::vector<DayOfFigures>& days, DayShape shape) {
  json.BeginArray();
  for (const DayOfFigures& day : days) {
    json.BeginObject();
    json.Key("date");
    json.String(IsoDate(day.date));
    if (shape == DayShape::kOfPeriod) {
      json.Key("recorded");
      json.Bool(day.recorded);
    }
    json.Key("partial");
    json.Bool(day.partial);
    json.Key("sessions");
    json.Number(day.sessions);
    // With 3 incoming, a period's day reads "totals": {"incoming": 3, ...}, while a seen day has
    // "incoming": 3 directly beside "date".
    if (shape == DayShape::kOfPeriod) {
      json.Key("totals");
      WriteTotals(json, day.totals);
    } else {
      WriteCounts(json, day.totals);
    }
    json.Key("echoes");
    WriteEchoes(json, day.echoes);
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace vk
