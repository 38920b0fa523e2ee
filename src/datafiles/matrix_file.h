// *READ MATRIX: a proximity matrix of a MATRIX file (header, value format, labels, lower
// triangle) into the MATRIX area.
#pragma once

namespace kav {

// *READ MATRIX ["file"] [NOSYMMETRIZE]. 0 done, 1 stopped (help shown or error reported); MATRIX
// changes only when the whole file was read.
int read_matrix_file();

}  // namespace kav
