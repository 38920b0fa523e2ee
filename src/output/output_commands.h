// Print file, output formats and help: the commands the interpreter reaches and its print hooks.
// Routines whose own files are not in the tree yet answer "not available yet" with status 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kav {

// GLOSSARY (code 809).
int cmd_glossary();
// HELP (code 0), or the help of statement code.
int cmd_help(int code);
// MAN, EXP, EXA, INF, TAR, APR, TUT, "!!!" (codes 1201..1210).
int cmd_man(int code);
// VIEW (code 1206).
int cmd_view();
// PRINT, P, LAST, TEXT (codes 101..104); refused while a batch command file runs.
int print_group_dispatch(int code, int previous_code);
// The HTML document from the print file (caller 1 PRINT HTML, 2 QUIT); message := the text to
// show. Status 0 or 1.
int build_html_from_print_file(int caller, std::string& message);
// The review of the print file (PRINT REVIEW, QUIT). Status 0 or 1.
int start_print_review();
// Converts the session output file source (lines of the output window) into an RTF document
// (kind 1) or an HTML page (kind 2) written to target, replacing a file there; lines beginning "["
// become bold lines or level-6 headings. status 0, or 1 after a reported error.
void save_output_as_rtf_html(int kind, std::string_view source, std::string_view target, int& status);
// Shows line macro code (501..510) typed with "?".
int show_line_macro_definition(int code);

}  // namespace kav
