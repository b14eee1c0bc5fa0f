// veskarune DAYS BBS NAME WORDS: the echomail report of one day's sessions.
#include "run/regional.h"
#include "run/run_state.h"
#include "run/sequence.h"

int main(int argc, char** argv) {
  vk::RunState run;
  run.args.assign(argv + 1, argv + argc);
  run.regional = vk::Regional::FromLocale();
  return vk::RunAllSteps(run);
}
