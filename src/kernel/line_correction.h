// The inline line-correction editor that CLED and DEFMAC &EDIT share.
#pragma once

#include <cstddef>
#include <string>

namespace kav {

// Corrects line (line_length characters) in place through a dialogue of correction answers of
// answer_length characters; answer receives the last answer. 0 when the user ends with an empty
// answer, 1 when a prompt was cancelled.
int line_correction_edit(std::string& line, std::string& answer, std::size_t line_length,
                         std::size_t answer_length);

}  // namespace kav
