// The system data file writer and reader, as *WRITE KAV and *READ KAV call them and as PUT, GET,
// APPEND, DICT and DIR call them: the writer owns the output connection KAVOUT, the reader the
// input connection ZEDEV. Both return 0 when done and 1 when they stopped (help shown, error
// reported, cancelled).
#pragma once

#include <span>
#include <string_view>

#include "records/text.h"

namespace kav {

// Writes the WA as one block of a system data file. mode 0 *WRITE KAV (KAVOUT stays open, so the
// next *WRITE KAV without a file name appends a block), 1 PUT of a directory entry (name holds
// the file to write, which must not exist; the binary form unless SYM or EXPO), 2 PUT to an
// external file, 3 export (always the text form); modes 2 and 3 close KAVOUT at the end. On
// return name holds the descriptor the block was written with, and text_form is 1 for the text
// form, 0 for the binary form. descriptor_flag 0 asks for the descriptor unless NODESCRIPTOR or
// NOH is given; any other value takes the WA descriptor unless DES is given, and in mode 1 is
// REPLACE: the existing file of the entry is replaced without a question.
// A new file appears under its name only when its first block is complete; a failing later block
// cuts the file back to the blocks before it. In mode 1 the complete block is left on KAVOUT,
// not yet in place: PUT puts it there (commit_unit_file, or together with the directory that
// takes its entry), and closing KAVOUT without keep drops it. The written variables lose their protection
// only once the block is on disk (in mode 1 only when PUT calls release_written_variables).
int write_system_file(int mode, Text<75>& name, int& text_form, int descriptor_flag);

// For PUT, once its directory holds the entry: the variables of the last block written are no
// longer protected and the WA-protected switch is 0.
void release_written_variables();

// The MAC and MAP sections of a block being written on output_unit in the form of text_form
// (1 text), with the header record format record_format. save_macro copies the current macro
// (MACRO, TED MACRO or a file's macro section), save_map the active map from the map work file,
// opened on work_unit. 0 written, or refused with a message (no macro, no map); 1 after a write
// error on the output (iostat holds it), when a macro runs (it cannot save itself: message 37) or,
// for save_map, an error on the map work file.
int save_macro(int text_form, int output_unit, std::string_view record_format, int& iostat);
int save_map(int text_form, int output_unit, std::string_view record_format, int work_unit, int& iostat);

// Reads one WA block of a system data file into the WA (or lists its variables).
// listing non-zero: list the variable sections, store nothing (DIC, PRI and WRI also list).
// command_code: 0 *READ KAV, 1 GET, 2 APPEND (an appending read), 3 DICT, 8 DIR.
// mode: 0 command (*READ KAV; ZEDEV stays open after the read), 1 GET of a directory entry (name is
// the file, wa_number the block), 2 GET of an external file (quoted name or ZEDEV, as mode 0).
// name: mode 1 the file name; prefix: written before each listing line; read_scope := 1 when the
// read was selective or appending. GET modes: the link file gets the record "*WA  " + text_c +
// text_a + text_b and, when link_lines is non-zero, the lines of link_line_buffer that begin
// with "L" (as ":" and their columns 2-80).
int read_system_file(int listing, int command_code, int mode, int wa_number, Text<75>& name,
                     std::string_view prefix, int& read_scope, int link_lines, std::string_view text_a,
                     std::string_view text_b, std::string_view text_c,
                     std::span<const Text<80>> link_line_buffer = {});

}  // namespace kav
