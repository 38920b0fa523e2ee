// Small services around documents: HTML escaping, the lines of an HTML page (head, tags, links,
// end), the display of a documentation file of the HLP area with its see-also menu, and handing a
// document to an outside viewer (the configured web browser or second viewer).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/text.h"

namespace kav {

constexpr int SEE_ALSO_ENTRIES = 10;              // most documents the see-also list holds
constexpr std::size_t SEE_ALSO_NAME = 20;         // width of a document name in the list
constexpr std::size_t DOCUMENT_ANSWER = 8;        // longest answer of the see-also menu
constexpr std::string_view SEE_COMMAND = ".SEE";  // the line that follow_see_reference accepts

// One document that a display referred to.
struct SeeAlsoEntry {
  char kind = ' ';           // "F": a file of the directory below
  Text<SEE_ALSO_NAME> name;  // document name
  std::string directory;     // directory of the file that referred to it
};

// The see-also list: filled by the text formatter's ".SE" and ".SS" lines, offered as a menu by
// show_documentation, which empties it at its start and end.
struct SeeAlsoList {
  std::array<SeeAlsoEntry, SEE_ALSO_ENTRIES + 1> entries{};  // [1..count]
  std::int32_t count = 0;
};

extern SeeAlsoList see_also_list;

// text up to its last non-blank with "&", the double quote, the single quote, "<" and ">" written
// as "&amp;", "&quot;", "&#39;", "&lt;" and "&gt;". Other bytes (UTF-8 included) pass unchanged.
std::string escape_html(std::string_view text);
// Replaces text by its escaped form, cut to the length text has: a cut never splits an entity or
// a UTF-8 sequence, and the freed places are blanks. work is the caller's work text.
void escape_html(std::string& text, std::string& work);

// One character of text at position i, which moves past it: a valid UTF-8 sequence gives its code
// point (utf8 true); any other byte is the code page 850 character of that code (utf8 false).
int next_text_character(std::string_view text, std::size_t& i, bool& utf8);
// line up to its last non-blank as RTF text: a backslash, "{" and "}" escaped by a backslash; a
// character from code 128 on as backslash + "u" + its code point (at least four digits; above 32767
// the signed 16-bit value; past U+FFFF a surrogate pair) + "?", the fallback character of "uc1".
std::string escape_rtf_line(std::string_view line);
// line up to its last non-blank as HTML text: "&", the double quote, "<" and ">" as entities,
// valid UTF-8 unchanged, any other byte from 128 on as "&#" + its code page 850 code point (at
// least four digits) + ";".
std::string escape_html_line(std::string_view line);
// The same with each byte b that is not UTF-8 taken as the code page 850 character byte_map[b - 128].
std::string escape_html_line(std::string_view line, const std::array<int, 128>& byte_map);
// "&#" + code (at least four digits) + ";".
std::string numeric_html_entity(int code);
// The head of an HTML page up to "</TITLE>": "<!DOCTYPE html>", "<HTML>", "<HEAD>",
// "<META charset=\"utf-8\">" and the title (escaped).
std::vector<std::string> html_page_head(std::string_view title);

// Writes HTML lines on unit, each without its trailing blanks (at least one character); text and
// target are used without their trailing blanks and are escaped here. Modes: 1 the page head
// (variant 1 adds "<PRE>"), 2 the page end (variant 1 first closes "</PRE>"; a text that is not
// blank gives its own line), 3 an element with the tag target (variant 1 whole, 2 opened, 3 closed,
// 4 the tag alone, other the text alone), 4 a link to target (variant 1 a list item, 2 an anchor
// named target, other a plain link); other modes write nothing. status receives the I/O status;
// returns 1 when a write failed (not reported here), else 0.
int write_html_page(int mode, int variant, int unit, std::string_view text, std::string_view target,
                    int& status);

// Shows the documentation file name (with the default extension) of the HLP area's directory on
// unit: formatted when its first line begins with ".ID", else listed with paging, on channel 20.
// Then offers the documents its see-also lines named and shows the one picked, and so on. found is
// 0 when the file does not exist or the display was interrupted; channel receives the note for a
// file that vanished before it could be opened.
void show_documentation(int unit, std::string_view name, std::string_view extension,
                        std::string_view directory, int channel, int& found);

// When line equals ".SEE" (blank padded), adds name with the directory part of file and the kind
// "F" to the see-also list (found 1, or 0 when the list is full); any other line does nothing.
void follow_see_reference(std::string_view line, std::string_view name, std::string_view file, int& found);

// The see-also list by mode: 1 adds kind, name and directory (found 0 when full), 2 found := 1,
// 3 offers the list as a menu (found 1 with name and directory of the pick, 0 for none), 4 found :=
// whether the list holds an entry, other modes empty it (found 1).
void choose_document(int mode, char kind, std::string& name, std::string& directory, int& found);

// Shows file with an outside program chosen by kind: 1 the web browser, 2 the second viewer, other
// kinds by the extension (HTM and HTML the browser, PDF the viewer). The program gets the file as
// its one argument; without a program the desktop's opener (xdg-open) gets it. status is 0, or 1
// when the program could not be started.
void open_document_viewer(int kind, std::string_view file, int& status);

}  // namespace kav
