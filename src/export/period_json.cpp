// The period's JSON: see period_report.h.
#include "calendar/period.h"
#include "export/json_fields.h"
#include "export/json_writer.h"
#include "export/period_facts.h"
#include "export/period_report.h"
#include "figures/program.h"
#include "figures/share.h"

namespace vk {

namespace {

// The key is already written when this runs, so some value must follow. Writing nothing would
// leave the writer waiting for a value, and the next key would land right after the colon without
// a comma.
void OptionalNumber(JsonWriter& json, std::optional<int64_t> value) {
  if (value) {
    json.Number(*value);
  } else {
    json.Null();
  }
}

// "change" and "change_percent": the traffic's change against `before`
// and its per cent of it; null when the period before is not whole, or
// (the per cent) when it had no traffic.
void WriteChange(JsonWriter& json, int64_t now, std::optional<int64_t> before) {
  // With 50 now and 0 before, "change" is 50 and "change_percent" null; with no `before`, both are
  // null. Both keys are written either way, so every object has the same keys.
  json.Key("change");
  OptionalNumber(json, before ? std::optional<int64_t>(now - *before) : std::nullopt);
  json.Key("change_percent");
  OptionalNumber(json, before ? ChangePercent(now, *before) : std::nullopt);
}

// Needs figures.period set, as it is dereferenced at once. The order of the calls is the order of
// the keys in the output.
void WritePeriod(const Figures& figures, JsonWriter& json) {
  const PeriodContext& period = *figures.period;
  json.BeginObject();
  json.Key("bbs");
  json.String(figures.bbs);
  json.Key("period");
  json.String(period.name);
  json.Key("first_day");
  json.String(IsoDate(figures.first_day));
  json.Key("last_day");
  json.String(IsoDate(figures.last_day));
  json.Key("generated");
  json.String(IsoDateTime(figures.generated));
  json.Key("calendar_days");
  json.Number(static_cast<int64_t>(figures.days.size()));
  json.Key("days_recorded");
  json.Number(DaysRecorded(figures));
  json.Key("totals");
  WriteTotals(json, figures.totals);
  json.Key("history_begins");
  // Null covers both cases: no history at all, and a history without a first day.
  if (figures.history && figures.history->begins) {
    json.String(IsoDate(*figures.history->begins));
  } else {
    json.Null();
  }
  json.Key("before");
  json.BeginObject();
  json.Key("name");
  json.String(period.before_name);
  json.Key("first_day");
  json.String(IsoDate(period.before_first));
  json.Key("last_day");
  json.String(IsoDate(period.before_last));
  json.Key("calendar_days");
  json.Number(period.before_calendar_days());
  json.Key("days_recorded");
  json.Number(period.before_days_recorded);
  json.Key("days_partial");
  json.Number(period.before_days_partial);
  json.Key("whole");
  // The dates and totals of the period before are written even when it is not whole; this flag
  // tells a reader whether they bear comparing.
  json.Bool(period.before_is_whole());
  json.Key("totals");
  WriteTotals(json, period.before_totals);
  json.EndObject();
  // TrafficBeforeOf gives nothing unless the period before is whole, so both change keys are then
  // null.
  WriteChange(json, Traffic(figures.totals), TrafficBeforeOf(period));
  json.Key("change_note");
  json.String(ChangeNote(figures));
  json.Key("echoes");
  json.BeginArray();
  for (const EchoRow& row : Rows(figures)) {
    json.BeginObject();
    WriteEchoKeys(json, *row.echo);
    json.Key("before");
    OptionalNumber(json, row.before);
    // Unlike the total's change, this one rests on row.before alone and is not tested against
    // before_is_whole() here.
    WriteChange(json, row.echo->traffic(), row.before);
    json.EndObject();
  }
  json.EndArray();
  json.Key("busiest_day");
  if (const DayOfFigures* busiest = BusiestDay(figures)) {
    json.String(IsoDate(busiest->date));
  } else {
    json.Null();
  }
  json.Key("new_echoes");
  // An empty array means no echo was new, null that it cannot be told.
  if (figures.history_begins_before()) {
    json.BeginArray();
    for (const EchoSpan* span : NewEchoes(SpansOf(figures), figures.first_day)) json.String(span->name);
    json.EndArray();
  } else {
    json.Null();  // the history begins in the period: no echo can be told new
  }
  json.Key("quiet_days");
  json.Number(period.quiet_days);
  json.Key("quiet_echoes");
  json.BeginArray();
  // Counted back from the period's last day, not from the day the file is generated.
  for (const EchoSpan* span : QuietEchoes(SpansOf(figures), figures.last_day, period.quiet_days)) {
    json.BeginObject();
    json.Key("name");
    json.String(span->name);
    json.Key("last_day");
    json.String(IsoDate(span->last));
    json.EndObject();
  }
  json.EndArray();
  // Every calendar day, recorded or not.
  json.Key("days");
  WriteDays(json, figures.days, DayShape::kOfPeriod);
  json.EndObject();
  json.Finish();
}

}  // namespace

// WriteJsonExport comes here only when figures.period is set. The text goes to the sink in pieces,
// and the Finish() that ends WritePeriod hands over the last of it before the lambda returns.
Status WritePeriodJson(const Figures& figures, const OutputTarget& target) {
  return target.Replace([&](const PieceSink& sink) {
    JsonWriter json(sink);
    WritePeriod(figures, json);
  });
}

}  // namespace vk
