// veskarune DAYS BBS NAME WORDS: the echomail report of one day's sessions.
#include "io/regional.h"
#include "run/run_state.h"
#include "sequence.h"
#include "io/standard_streams.h"

int main(int argc, char** argv) {
  const bool console_lost = vk::ReserveStandardDescriptors();
  vk::IgnoreFatalWriteSignals();
  vk::RunState run;
  run.console_lost = console_lost;
  run.args.assign(argv + 1, argv + argc);
  run.regional = vk::Regional::FromLocale();
  return vk::RunAllSteps(run);
}
