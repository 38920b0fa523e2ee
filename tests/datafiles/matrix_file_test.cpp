// *READ MATRIX: the example file (order 3, labels, one row per record), NOSYMMETRIZE, default
// labels, value rows over several records, and bad files that leave MATRIX as it was.
#include <string>

#include "file_read_fixture.h"
#include "records/matrix_area.h"

namespace kav {
namespace {

using testing::FileReadTest;

// i and j count from 1. The rows lie MATRIX_ORDER values apart whatever the order of the matrix
// read, so cell(2, 1) is values[MATRIX_ORDER].
float cell(int i, int j) {
  return matrix_area.values[static_cast<std::size_t>((i - 1) * MATRIX_ORDER + (j - 1))];
}

// After "LHCO" come the type, an L if labels follow, the order in three columns and the title. The
// value rows hold the lower triangle without the diagonal, so row 2 has one value and row 3 has
// two.
const char* const EXAMPLE =
    "MATRIXLHCODL  3Test matrix\n(3F10.3)\nA       B       C\n     1.000\n     2.000     3.000\n";

TEST_F(FileReadTest, MatrixExampleIsReadAndMirrored) {
  write_file("m.txt", EXAMPLE);
  ASSERT_EQ(run("*READ MATRIX \"m.txt\""), 0);
  EXPECT_TRUE(seen("Matrix read: Test matrix"));
  EXPECT_TRUE(seen("3 variables read from file:m.txt"));
  EXPECT_EQ(matrix_area.order, 3);
  EXPECT_EQ(matrix_area.kind, 0);
  EXPECT_EQ(matrix_area.type, 'D');
  EXPECT_EQ(matrix_area.row_labels[3], "C");
  EXPECT_FLOAT_EQ(cell(2, 1), 1.0f);
  // The file gives 2.0 for row 3, column 1; the reader copies it to row 1, column 3.
  EXPECT_FLOAT_EQ(cell(1, 3), 2.0f);
  EXPECT_FLOAT_EQ(cell(3, 2), 3.0f);
  // The diagonal is not in the file and becomes 0.
  EXPECT_FLOAT_EQ(cell(2, 2), 0.0f);
  ASSERT_EQ(run("*READ MATRIX \"m.txt\" NOSYMMETRIZE"), 0);
  // The first read left 2.0 in this cell, so the 0 also shows that no old value survives a new
  // read.
  EXPECT_FLOAT_EQ(cell(1, 3), 0.0f);
  EXPECT_FLOAT_EQ(cell(3, 1), 2.0f);
}

TEST_F(FileReadTest, MatrixWithoutLabelsAndRowsOverRecords) {
  // Set beforehand so that the blank type in the file has something to keep.
  matrix_area.type = 'S';
  write_file("m.txt", "MATRIXLHCO   4\n(F10.3)\n1\n2\n3\n4\n5\n6\n");
  ASSERT_EQ(run("*READ MATRIX \"m.txt\""), 0);
  EXPECT_EQ(matrix_area.row_labels[1], "V001");
  EXPECT_EQ(matrix_area.row_labels[4], "V004");
  EXPECT_EQ(matrix_area.type, 'S');  // a blank type keeps the type
  // Rows 2, 3 and 4 take 1, 2 and 3 records; F10.3 without a point reads 1 as 0.001.
  EXPECT_FLOAT_EQ(cell(4, 3), 0.006f);
  EXPECT_FLOAT_EQ(cell(3, 2), 0.003f);
  // Eleven labels take two records.
  std::string eleven = "MATRIXLHCOSL 11Eleven\n(10F5.0)\n";
  // Pads each label to 8 columns, "L1" with six blanks and "L10" with five. Ten labels fill 80
  // columns and the eleventh goes to the next record.
  for (int i = 1; i <= 10; ++i)
    eleven += "L" + std::to_string(i) + std::string(8 - 1 - std::to_string(i).size(), ' ');
  eleven += "\nLAST\n";
  // Row i has i - 1 fields of five blanks, which read as numbers without an error. Row 11 uses all
  // ten fields of the format.
  for (int i = 2; i <= 11; ++i) eleven += std::string(5 * (i - 1), ' ') + "\n";
  write_file("e.txt", eleven);
  ASSERT_EQ(run("*READ MATRIX \"e.txt\""), 0);
  EXPECT_EQ(matrix_area.row_labels[10], "L10");
  EXPECT_EQ(matrix_area.row_labels[11], "LAST");
  EXPECT_EQ(matrix_area.type, 'S');
}

struct BadMatrix {
  const char* content;
  const char* message;
};

class BadMatrixFile : public FileReadTest, public ::testing::WithParamInterface<BadMatrix> {};

// A good matrix is read first. The order, a cell, a label and the title must all survive, so the
// reader may not store anything before the whole file has proved good.
TEST_P(BadMatrixFile, KeepsTheMatrixThatWasThere) {
  write_file("m.txt", EXAMPLE);
  ASSERT_EQ(run("*READ MATRIX \"m.txt\""), 0);
  write_file("bad.txt", GetParam().content);
  EXPECT_EQ(run("*READ MATRIX \"bad.txt\""), 1);
  EXPECT_TRUE(seen(GetParam().message)) << GetParam().message;
  EXPECT_EQ(matrix_area.order, 3);
  EXPECT_FLOAT_EQ(cell(1, 3), 2.0f);
  EXPECT_EQ(matrix_area.row_labels[1], "A");
  EXPECT_EQ(matrix_area.title, "Test matrix");
}

// The cases fail at successive stages: header, order, labels, format and values. With order 3 the
// one label record is enough and the rows are missing; with order 13 a second label record is
// needed, so the labels fail first.
INSTANTIATE_TEST_SUITE_P(
    Files, BadMatrixFile,
    ::testing::Values(BadMatrix{"", "<88> Bad matrix file"},
                      BadMatrix{"MATRIZLHCOD   3\n", "<88> Bad matrix file"},
                      BadMatrix{"MATRIXLHC DL  3\n", "<88> incorrect matrix specifier LHC "},
                      BadMatrix{"MATRIXLHCOD  -1\n(F5.0)\n", "<88> Matrix order must lie in 0..100."},
                      BadMatrix{"MATRIXLHCOD 101\n(F5.0)\n", "<88> Matrix order must lie in 0..100."},
                      BadMatrix{"MATRIXLHCOD  x3\n(F5.0)\n", "<37> Error on bad.txt"},
                      BadMatrix{"MATRIXLHCODL  3New\n(3F10.3)\nA\n", "<88> Matrix has wrong number of rows"},
                      BadMatrix{"MATRIXLHCODL 13New\n(3F10.3)\nA\n",
                                "<88> error while reading matrix labels"},
                      BadMatrix{"MATRIXLHCOD   3New\n(3I10)\n1\n2 3\n", "<37> Error on bad.txt"},
                      BadMatrix{"MATRIXLHCOD   3New\n(3F10.3\n1\n2 3\n", "Bad format"},
                      BadMatrix{"MATRIXLHCOD   3New\n(3F10.3)\n     1.000\n     1e999     3.000\n",
                                "not a number within the range of REAL"},
                      BadMatrix{"MATRIXLHCOD   3New\n(3F10.3)\n       nan\n     2.000     3.000\n",
                                "not a number within the range of REAL"}));

TEST_F(FileReadTest, MatrixFileMissing) {
  EXPECT_EQ(run("*READ MATRIX \"x\""), 1);
  EXPECT_TRUE(seen("<37> Cannot find matrix file \"x\"."));
  // Without a name the command looks for a file called MATRIX.
  EXPECT_EQ(run("*READ MATRIX"), 1);
  EXPECT_TRUE(seen("<37> Cannot find matrix file \"MATRIX\"."));
}

TEST_F(FileReadTest, MatrixOfOrderZeroAndOne) {
  // The three columns of the order are blank, which counts as 0.
  write_file("z.txt", "MATRIXLHCOD    Empty\n(F5.0)\n");
  ASSERT_EQ(run("*READ MATRIX \"z.txt\""), 0);
  EXPECT_EQ(matrix_area.order, 0);
  // A matrix of order 1 has nothing below its diagonal, so the file needs no value row.
  write_file("o.txt", "MATRIXLHCOD   1One\n(F5.0)\n");
  ASSERT_EQ(run("*READ MATRIX \"o.txt\""), 0);
  EXPECT_EQ(matrix_area.order, 1);
  EXPECT_FLOAT_EQ(cell(1, 1), 0.0f);
}

}  // namespace
}  // namespace kav
