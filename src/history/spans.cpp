/*
 * Finds each echo's first and last day up to a date: by one grouped query on an older schema,
 * otherwise by stepping from name to name with prepared statements used again for each echo.
 */
#include "history/spans.h"

namespace vk {

std::vector<EchoSpan> EchoSpansUntil(Database& db, int schema, CivilDate last) {
  std::vector<EchoSpan> spans;
  const std::string until = IsoDate(last);
  // A pair with a date that does not parse adds no span.
  auto span_of = [&](std::string name, const std::string& first, const std::string& final_day) {
    const std::optional<CivilDate> a = ParseIsoDate(first), b = ParseIsoDate(final_day);
    if (a && b) spans.push_back(EchoSpan{std::move(name), *a, *b});
  };
  if (schema < 2) {
    Database::Statement all(db,
                            "SELECT echo, MIN(date), MAX(date) FROM echo_days WHERE date <= ?1 "
                            "GROUP BY echo ORDER BY echo");
    all.Bind(1, until);
    while (all.Next()) span_of(all.Text(0), all.Text(1), all.Text(2));
    return spans;
  }
  Database::Statement first_echo(db, "SELECT echo FROM echo_days ORDER BY echo LIMIT 1");
  Database::Statement next_echo(db, "SELECT echo FROM echo_days WHERE echo > ?1 ORDER BY echo LIMIT 1");
  Database::Statement first_day(db,
                                "SELECT date FROM echo_days WHERE echo = ?1 AND date <= ?2 ORDER BY date LIMIT 1");
  Database::Statement last_day(db,
                               "SELECT date FROM echo_days WHERE echo = ?1 AND date <= ?2 ORDER BY date DESC LIMIT 1");
  std::optional<std::string> echo;
  if (first_echo.Next()) echo = first_echo.Text(0);
  // An echo whose days all lie after `last` finds no first day and adds no span, yet the walk
  // still goes on from its name.
  while (echo) {
    first_day.Bind(1, *echo).Bind(2, until);
    last_day.Bind(1, *echo).Bind(2, until);
    if (first_day.Next() && last_day.Next()) span_of(*echo, first_day.Text(0), last_day.Text(0));
    // Reset before the next round binds new values: SQLite refuses to bind a statement that is
    // still being stepped.
    first_day.Reset();
    last_day.Reset();
    next_echo.Bind(1, *echo);
    echo = next_echo.Next() ? std::optional<std::string>(next_echo.Text(0)) : std::nullopt;
    next_echo.Reset();
  }
  return spans;
}

}  // namespace vk
