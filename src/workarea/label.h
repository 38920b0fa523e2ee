// LABEL (cmd_label in workarea_commands.h) and the label services it shares: renaming that
// guards documents, the interactive label/descriptor entry and the remembered text values.
#pragma once

#include "kernel/results.h"  // rename_variable_label
#include "records/text.h"

namespace kav {

// Interactive entry for v: mode 0 label and descriptor, 1 label only, 2 descriptor only. 0 done
// or kept (empty answer), 1 cancelled.
int label_descriptor_entry(int mode, int v, Text<8>& label, Text<48>& descriptor);
// The value of a 4-character text: remembered in text_value_table, else asked; missing when no
// value is given.
float label_value_prompt(const Text<4>& text, float missing);

}  // namespace kav
