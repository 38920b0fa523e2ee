// HTML escaping and page lines, documentation display with its see-also menu, and the outside
// viewer. Reads environment_paths (HLP area), session_settings (language letters) and
// viewer_programs; keeps see_also_list.
#include "kernel/html.h"

#include <cstdio>
#include <vector>

#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/text_formatter.h"
#include "kernel/utilities.h"
#include "platform/system.h"
#include "records/session_records.h"

namespace kav {

// Slots 1 to count hold the references and slot 0 stays unused, so the array needs
// SEE_ALSO_ENTRIES + 1 places. show_documentation clears the list before the first document and
// after the last, not in between, so entries gathered earlier are still offered in later menus.
SeeAlsoList see_also_list;

namespace {

constexpr int WINDOW_CHANNEL = 2;
constexpr int DOCUMENT_CHANNEL = 20;  // the current output unit

// text without trailing blanks, or one blank for an all-blank text.
std::string_view at_least_one(std::string_view text) {
  // An empty result would make an empty record, so a single blank stands in for it.
  std::string_view t = trimmed(text);
  return t.empty() ? std::string_view(" ") : t;
}

// Shows the see-also menu once: 0 a document was picked, 1 none (empty answer or cancelled).
int ask_for_document(std::string& name, std::string& directory) {
  // Each pass shows the whole menu again; only a match, an empty answer, a failed write or prompt,
  // or may_ask_again ends it.
  for (;;) {
    put_text(-WINDOW_CHANNEL, "Select document to display:");
    for (int k = 1; k <= see_also_list.count; ++k) {
      put_text(-WINDOW_CHANNEL, see_also_list.entries[static_cast<std::size_t>(k)].name.trimmed());
      put_text(-WINDOW_CHANNEL, " ");
    }
    if (put_text(WINDOW_CHANNEL, " <return> to Quit.") != 0) return 1;
    std::string answer;
    // A "?" repeats the prompt alone, without the menu.
    do {
      if (prompt_input("*Select (first letters):?", answer, DOCUMENT_ANSWER) != 0) return 1;
      answer = std::string(trimmed(answer));
    } while (answer == "?");
    if (answer.empty()) return 1;
    for (int k = 1; k <= see_also_list.count; ++k) {
      const SeeAlsoEntry& entry = see_also_list.entries[static_cast<std::size_t>(k)];
      // The answer matches as a prefix and the first entry in list order wins: with MATRIX before
      // MATCH, "mat" picks MATRIX.
      std::string_view start = entry.name.view().substr(0, answer.size());
      if (equal_ignoring_case(start, answer)) {
        name = std::string(entry.name.trimmed());
        directory = entry.directory;
        return 0;
      }
    }
    if (put_text(WINDOW_CHANNEL, "Bad answer...") != 0 || !may_ask_again()) return 1;
  }
}

}  // namespace

// Escapes in one pass over the source, so the "&" of an entity just written is never escaped
// again. Trailing blanks are dropped and bytes above 127 pass through unchanged.
std::string escape_html(std::string_view text) {
  std::string out;
  for (char c : trimmed(text)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Escapes text within its own length, while work keeps the full result. With text "a<b>" (4
// characters), work becomes "a&lt;b&gt;"; a cut at 4 would leave "a&lt", so keep drops to 1 and
// text holds "a" padded to 4.
void escape_html(std::string& text, std::string& work) {
  work = escape_html(text);
  std::size_t keep = work.size();
  if (keep > text.size()) {
    keep = text.size();
    // The last "&" before the cut is the only one whose entity can straddle it. The test for zero
    // keeps keep - 1 from wrapping around.
    std::size_t amp = keep == 0 ? std::string::npos : work.rfind('&', keep - 1);
    if (amp != std::string::npos && work.find(';', amp) >= keep) keep = amp;
  }
  text = fixed(std::string_view(work).substr(0, keep), text.size());
}

// Needs i < text.size(). It always moves i forward by at least one, which is what ends the
// callers' loops. utf8 is also true for plain ASCII, so false means exactly a byte read as code
// page 850.
int next_text_character(std::string_view text, std::size_t& i, bool& utf8) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b = byte(i);
  utf8 = b < 0x80;
  if (utf8) {
    ++i;
    return b;
  }
  // The length of a sequence led by b, the least code point it may encode, and its payload bits.
  std::size_t n = 0;
  int code = 0, least = 0;
  // Lead bytes C0 and C1 could only begin overlong forms, and those above F4 only code points past
  // U+10FFFF; they leave n at 0. Example: C3 A9 gives code 3, then (3 << 6) | 0x29 = 0xE9, and i
  // moves by 2.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2, code = b & 0x1F, least = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3, code = b & 0x0F, least = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4, code = b & 0x07, least = 0x10000;
  }
  // This length test must come before the loop, which reads up to n - 1 bytes past i.
  bool ok = n > 0 && i + n <= text.size();
  for (std::size_t k = 1; ok && k < n; ++k) {
    ok = (byte(i + k) & 0xC0) == 0x80;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
  ok = ok && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
  if (ok) {
    utf8 = true;
    i += n;
    return code;
  }
  // Only the lead byte is consumed, so the bytes after it get their own chance to start a valid
  // sequence.
  ++i;
  return cp850_to_unicode(b);
}

namespace {

// "\u" + a signed 16-bit value with at least four digits + "?".
void append_rtf_unicode(std::string& out, int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, value < 0 ? "\\u-%04d?" : "\\u%04d?", value < 0 ? -value : value);
  out += buffer;
}

}  // namespace

std::string escape_rtf_line(std::string_view line) {
  std::string_view t = trimmed(line);
  std::string out;
  out.reserve(t.size() + 16);
  for (std::size_t i = 0; i < t.size();) {
    char c = t[i];
    // These three are RTF syntax. Testing the raw byte is enough, since i stands at the start of a
    // character and UTF-8 continuation bytes are never ASCII.
    if (c == '\\' || c == '{' || c == '}') {
      out.push_back('\\');
      out.push_back(c);
      ++i;
      continue;
    }
    bool utf8 = false;
    int code = next_text_character(t, i, utf8);
    if (code < 128) {
      out.push_back(static_cast<char>(code));
    } else if (code > 0xFFFF) {
      int v = code - 0x10000;
      int high = 0xD800 + (v >> 10), low = 0xDC00 + (v & 0x3FF);
      append_rtf_unicode(out, high - 65536);
      append_rtf_unicode(out, low - 65536);
    } else {
      // RTF takes signed 16-bit values, so the upper half wraps: U+FB01 (64257) becomes -1279.
      append_rtf_unicode(out, code > 32767 ? code - 65536 : code);
    }
  }
  return out;
}

// Pads to four digits, so 233 gives "&#0233;"; larger codes keep all their digits.
std::string numeric_html_entity(int code) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "&#%04d;", code);
  return buffer;
}

// byte_map[k] is the code page 850 code to use for byte 128 + k, and applies only to bytes that
// are not valid UTF-8. Unlike escape_html, the apostrophe is left as it is.
std::string escape_html_line(std::string_view line, const std::array<int, 128>& byte_map) {
  std::string_view t = trimmed(line);
  std::string out;
  out.reserve(t.size() + 16);
  for (std::size_t i = 0; i < t.size();) {
    char c = t[i];
    if (c == '&' || c == '"' || c == '<' || c == '>') {
      out += c == '&' ? "&amp;" : c == '"' ? "&quot;" : c == '<' ? "&lt;" : "&gt;";
      ++i;
      continue;
    }
    // Valid UTF-8 is copied byte for byte from start. The decoded value is ignored because a stray
    // byte must go through byte_map first; such a byte is at least 128, so the index cannot go
    // below 0.
    std::size_t start = i;
    bool utf8 = false;
    next_text_character(t, i, utf8);
    if (utf8)
      out.append(t.substr(start, i - start));
    else
      out += numeric_html_entity(cp850_to_unicode(byte_map[static_cast<unsigned char>(t[start]) - 128u]));
  }
  return out;
}

std::string escape_html_line(std::string_view line) {
  // Built once, on the first call. Byte 130 finds entry 2, which holds 130, and comes out as
  // "&#0233;".
  static const std::array<int, 128> identity = [] {
    std::array<int, 128> a{};
    for (int k = 0; k < 128; ++k) a[static_cast<std::size_t>(k)] = 128 + k;
    return a;
  }();
  return escape_html_line(line, identity);
}

// HEAD is left open, so the caller can add to it and must close it.
std::vector<std::string> html_page_head(std::string_view title) {
  return {"<!DOCTYPE html>", "<HTML>", "<HEAD>", "<META charset=\"utf-8\">",
          "<TITLE>" + escape_html(title) + "</TITLE>"};
}

// Mode 1 opens a page, 2 ends it, 3 writes a text with its tag and 4 a link or anchor; other modes
// write nothing and return 0. Modes 1 and 2 need the same variant, or PRE is left unbalanced.
int write_html_page(int mode, int variant, int unit, std::string_view text, std::string_view target,
                    int& status) {
  status = 0;
  const std::string t = escape_html(at_least_one(text));
  const std::string g = escape_html(at_least_one(target));
  std::vector<std::string> lines;
  switch (mode) {
    case 1:
      lines = {"<HTML>", "<HEAD>", "<TITLE>" + t + "</TITLE>", "</HEAD>", "<BODY>"};
      if (variant == 1) lines.emplace_back("<PRE>");
      break;
    case 2:
      if (variant == 1) lines.emplace_back("</PRE>");
      if (!trimmed(text).empty()) lines.push_back("<BR>" + t + "<BR>");
      lines.push_back("<BR><BR>" + date_time_text(1).str() + "<BR></BODY></HTML>");
      break;
    case 3:
      // With target B and text x, variants 1 to 4 give "<B>x</B>", "<B>x", "x</B>" and "<B>"; any
      // other gives the bare text.
      switch (variant) {
        case 1:
          lines.push_back("<" + g + ">" + t + "</" + g + ">");
          break;
        case 2:
          lines.push_back("<" + g + ">" + t);
          break;
        case 3:
          lines.push_back(t + "</" + g + ">");
          break;
        case 4:
          lines.push_back("<" + g + ">");
          break;
        default:
          lines.push_back(t);
      }
      break;
    case 4:
      if (variant == 1)
        lines.push_back("<LI><A HREF=\"" + g + "\">" + t + "</A>");
      else if (variant == 2)
        lines.push_back("<A NAME=\"" + g + "\">" + t + "</A>");
      else
        lines.push_back("<A HREF=\"" + g + "\">" + t + "</A>");
      break;
    default:
      break;
  }
  for (const std::string& line : lines) {
    // The first failure ends the loop with its status kept for the caller; lines already written
    // stay in the file.
    status = write_record(unit, at_least_one(line));
    if (status > 0) return 1;
  }
  status = 0;
  return 0;
}

void show_documentation(int unit, std::string_view name, std::string_view extension,
                        std::string_view directory, int channel, int& found) {
  std::string current(trimmed(name));
  std::string unused;
  choose_document(0, ' ', unused, unused, found);
  // The reset just made set found to 1, so it must be cleared again here.
  found = 0;
  for (;;) {
    std::string path = area_file_path(current, AREA_HLP, extension, directory);
    int has_id = 0;
    if (open_localized_document(unit, path, channel, "No " + current + " documentation found.", has_id) !=
        0) {
      found = 0;
      break;
    }
    std::string line;
    int mode = has_id == 1 ? FORMAT_ONE_SECTION : FORMAT_PLAIN_PAGED;
    if (format_text_file(unit, DOCUMENT_CHANNEL, "", "", mode, line) != 0) {
      close_unit(unit);
      found = 0;
      break;
    }
    found = 1;
    int picked = 0;
    std::string chosen_directory;
    // A pick overwrites current, which the next pass opens; without one the loop ends with found
    // still 1.
    choose_document(3, ' ', current, chosen_directory, picked);
    if (picked == 0) break;
  }
  int ignored = 0;
  choose_document(0, ' ', unused, unused, ignored);
}

// found is left untouched when line is not the see command, so the caller must set it beforehand.
void follow_see_reference(std::string_view line, std::string_view name, std::string_view file, int& found) {
  if (!blank_padded_equal(line, SEE_COMMAND)) return;
  std::string n(name);
  std::string directory = path_directory(file);
  choose_document(1, 'F', n, directory, found);
}

void choose_document(int mode, char kind, std::string& name, std::string& directory, int& found) {
  switch (mode) {
    case 1: {
      // A full list drops the new reference and reports 0; names already listed are not looked
      // for, so duplicates take places too.
      if (see_also_list.count >= SEE_ALSO_ENTRIES) {
        found = 0;
        return;
      }
      see_also_list.count += 1;
      SeeAlsoEntry& entry = see_also_list.entries[static_cast<std::size_t>(see_also_list.count)];
      entry.kind = kind;
      entry.name = trimmed(name);
      entry.directory = directory;
      found = 1;
      return;
    }
    case 2:
      found = 1;
      return;
    case 3:
      // An empty list asks nothing, and name and directory change only when an entry is picked.
      found = see_also_list.count > 0 && ask_for_document(name, directory) == 0 ? 1 : 0;
      return;
    case 4:
      found = see_also_list.count > 0 ? 1 : 0;
      return;
    default:
      // Any mode other than 1 to 4 lands here and empties the list, including the 0 that
      // show_documentation passes.
      see_also_list = SeeAlsoList{};
      found = 1;
      return;
  }
}

void open_document_viewer(int kind, std::string_view file, int& status) {
  std::string path = platform::resolve_path(trimmed(file));
  const std::string* program = nullptr;
  // An explicit kind wins over the extension: kind 1 sends even a PDF to the browser. With another
  // kind, "a.htm" goes to the browser, "a.pdf" to the viewer, and "a.txt" leaves program null.
  if (kind == 1 || (kind != 2 && (has_file_extension(path, "HTM") || has_file_extension(path, "HTML"))))
    program = &viewer_programs.browser;
  else if (kind == 2 || has_file_extension(path, "PDF"))
    program = &viewer_programs.viewer;
  std::string command = program != nullptr ? std::string(trimmed(*program)) : std::string();
  // Reached both when no program was chosen and when the chosen setting is blank.
  if (command.empty()) command = "xdg-open";
  // A file whose name begins with "-" would be taken for an option of the program.
  if (!path.empty() && path[0] == '-') path = "./" + path;
  status = platform::start_process({command, path}, false) == 0 ? 0 : 1;
}

}  // namespace kav
