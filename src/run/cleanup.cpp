#include "run/cleanup.h"

namespace vk {

void QUIT(RunState& run) {
  WorkingFiles& f = run.files;
  TextFile* const in_order[] = {&f.N, &f.D, &f.O, &f.E, &f.H, &f.L, &f.Q,
                                &f.M, &f.P, &f.R, &f.S, &f.J, &f.U};
  for (TextFile* file : in_order) {
    if (TextFile::Exists(file->name())) file->Erase();
  }
  ConsoleLine(run, "");
  ConsoleLine(run, "");
  ConsoleLine(run, "Press <Enter> to Quit");
}

}  // namespace vk
