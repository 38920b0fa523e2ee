// The document store: the D-file (document texts) and the T-file (table of contents) in the
// private scratch directory, the archives that the link file names, and the routines through
// which every document command reads them and puts new versions over them. Lines are 80
// columns; column 1 of a header line is the document marker and columns 2-9 the name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

constexpr std::size_t DOC_LINE = 80;
constexpr int DOC_BUFFER_LINES = 9230;

// The document marker (first special character).
char doc_marker();
// text padded or cut to 80 columns.
std::string doc_fit(std::string_view text);
// A document name: text padded or cut to its 8 bytes (a cut keeps whole characters).
std::string doc_name(std::string_view text);
bool doc_is_header(std::string_view line);
// A text line that begins with the document marker would be read back as a header line and split
// its document, so such a line is never stored. The message for line number (from 1) of a text:
// "Line n begins with the document marker (#)."
std::string marker_line_text(std::size_t number);
// 0 when no line of body begins with the marker, else the number (from 1) of the first that does.
std::size_t first_marker_line(const std::vector<std::string>& body);
// Columns 2-9 of line, 8 characters, upper case.
std::string doc_name_field(std::string_view line);
// True when the D-file and T-file hold editable documents.
bool documents_editable();

// One place to read documents from: the T-file and D-file (kind 1) or a linked archive (kind 3).
struct DocSource {
  int kind = 0;  // 0 before the first, 1 scratch files, 3 archive, -1 no further source
  std::string archive_name;
  std::vector<std::string> toc;   // table of contents, 80 columns a line
  std::vector<std::string> text;  // the document texts, header records first
  int link_record = 0;            // link records read so far (archives)
};
// Loads the next source into source (the first when its kind is 0). 0, or 1 after the message.
int open_document_source(DocSource& source);
// Index in source.text of the k-th header line (k from 1); -1 when the texts end first.
long find_header_line(const DocSource& source, long k);
// Index of the line after the document that starts at index i (the next header line or the end).
long document_end(const DocSource& source, long i);

// Calls visit(i, w) in file order for the header line index i of each document of source whose
// T-file name equals wanted[w] (8 characters) and that no earlier source gave (taken[w] is set
// for it). Returns what a visit that did not return 0 returned, else 0.
int for_each_wanted_document(const DocSource& source, const std::vector<std::string>& wanted,
                             std::vector<bool>& taken, const std::function<int(long, std::size_t)>& visit);

// Reads the lettered scratch file ('D' or 'T') into lines (80 columns each). 0, or 1 after the
// file error on what.
int read_document_scratch_file(char letter, std::vector<std::string>& lines, std::string_view what);
// Writes text as the new D-file and toc as the new T-file (either may be null: kept), each into a
// fresh numbered scratch file first; only when both are complete they are put over the old ones.
// 0, or 1 after the file error (the old files are then as they were).
int replace_document_files(const std::vector<std::string>* text, const std::vector<std::string>* toc);

// A document taken out of the D-file and T-file.
struct DocumentSplit {
  int status = 0;  // 0 found, -1 not in the T-file, -2 an error was reported
  std::string header_line;
  std::string toc_line;
  std::vector<std::string> body;
  std::vector<std::string> new_toc;   // the T-file without the document
  std::vector<std::string> new_text;  // the D-file without the document
};
// Takes the document name (8 characters) out of the files, or the header document (the lines
// before the first header line) with header_flag. limit_body: a body of more than 9230 lines is
// refused with message 112. 0, or 1 after a message (status then -2).
int copy_document_to_scratch(bool header_flag, std::string_view name, bool limit_body, DocumentSplit& split);
// Appends the document (header line, body, T-file line) to the files of split and commits them;
// with header_flag the body becomes the header records. 0, or 1 after the recovery dialogue.
int update_document_files(bool header_flag, const DocumentSplit& split, const std::vector<std::string>& body);
// Removes duplicate archive records from the link file and recounts them. 0 or 1.
int check_link_file();

}  // namespace kav
