/*
 * Deletes the working files in two ways: through the handles bound in a RunState, followed by the
 * closing prompt, or by name alone from kWorkingFiles.
 */
#include "run/cleanup.h"

#include "io/file_facts.h"

namespace vk {

void CleanUp(RunState& run) {
  WorkingFiles& f = run.files;
  // Same handles and order as kWorkingFiles, so a working file added there needs its place here
  // too.
  TextFile* const in_order[] = {&f.incoming_names,  &f.duplicate_names,   &f.outgoing_names, &f.sorted_duplicates,
                                &f.unused_dupes,    &f.sorted_outgoing,   &f.without_blanks, &f.sorted_incoming,
                                &f.count_rows,      &f.sorted_count_rows, &f.merged_rows,    &f.sorted_merged_rows,
                                &f.final_rows};
  for (TextFile* file : in_order) {
    if (TextFile::Exists(file->name())) file->Erase();
  }
  ConsoleLine(run, "");
  ConsoleLine(run, "");
  ConsoleLine(run, "Press <Enter> to Quit");
}

void RemoveWorkingFiles() {
  for (const WorkingFile& file : kWorkingFiles) {
    if (TextFile::Exists(file.name)) RemoveName(file.name);
  }
}

}  // namespace vk
