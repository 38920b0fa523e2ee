// LABEL (cmd_label in workarea_commands.h) and the label services it shares: renaming that
// guards documents, the interactive label/descriptor entry and the remembered text values.
#pragma once

#include "records/text.h"

namespace kav {

// Sets v's label to label unless documents are in use and v has one: then with document_check 1
// "Use RENAME to change :" and the label stays, else "Document lost for " and the rename.
void rename_variable_label(int v, const Text<8>& label, int document_check);
// Interactive entry for v: mode 0 label and descriptor, 1 label only, 2 descriptor only. 0 done
// or kept (empty answer), 1 cancelled.
int label_descriptor_entry(int mode, int v, Text<8>& label, Text<48>& descriptor);
// The value of a 4-character text: remembered in text_value_table, else asked; missing when no
// value is given.
float label_value_prompt(const Text<4>& text, float missing);

}  // namespace kav
