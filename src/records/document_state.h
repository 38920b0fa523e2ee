// The document level filter of DOC LIMIT, which display, SEARCH and EXTRACT share, and the state of
// one document edit, kept from DOC EDIT until DWB commits it (or TED is left without writing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/text.h"

namespace kav {

struct DocLimit {
  std::int32_t mode = 0;  // 0 none, 1 INCLUDE, 2 EXCLUDE, 3 UPTO, 4 DOWNTO
  Text<4> level;          // first four characters of the level string, blank-padded
};

extern DocLimit doc_limit;

struct DocumentEditState {
  Text<5> marker;       // "*TED%" while a DOC EDIT waits for DWB
  int header_flag = 0;  // the header document is edited
  int create_flag = 0;  // a new document is made
  int documented = 0;   // the variable was marked as documented
  int var = 0;          // var# of the edited document, 0 for other documents
  std::string name;     // 8 characters
  std::string header_line;
  std::string toc_line;
  // The document files without the edited document (the edited one is appended at the commit).
  std::vector<std::string> new_toc;
  std::vector<std::string> new_text;
};

extern DocumentEditState document_edit_state;

}  // namespace kav
