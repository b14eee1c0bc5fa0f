// Each echo's first and last day of traffic in the history: what tells the
// new echoes and the quiet ones.
#pragma once

#include <vector>

#include "calendar/calendar.h"
#include "figures/figures.h"
#include "history/database.h"

namespace vk {

// The echoes with traffic on or before `last`, in name order (bytes
// compared), each with its first and last such day. With the index of
// schema version 2 the echoes are visited a seek at a time, so a long
// history costs a few seeks per echo instead of a pass over every row.
std::vector<EchoSpan> EchoSpansUntil(Database& db, int schema, CivilDate last);

}  // namespace vk
