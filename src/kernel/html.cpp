// HTML escaping and page lines, documentation display with its see-also menu, and the outside
// viewer. Reads environment_paths (HLP area), session_settings (language letters) and
// viewer_programs; keeps see_also_list.
#include "kernel/html.h"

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

SeeAlsoList see_also_list;

namespace {

constexpr int WINDOW_CHANNEL = 2;
constexpr int DOCUMENT_CHANNEL = 20;  // the current output unit

// text without trailing blanks, or one blank for an all-blank text.
std::string_view at_least_one(std::string_view text) {
  std::string_view t = trimmed(text);
  return t.empty() ? std::string_view(" ") : t;
}

// Shows the see-also menu once: 0 a document was picked, 1 none (empty answer or cancelled).
int ask_for_document(std::string& name, std::string& directory) {
  for (;;) {
    put_text(-WINDOW_CHANNEL, "Select document to display:");
    for (int k = 1; k <= see_also_list.count; ++k) {
      put_text(-WINDOW_CHANNEL, see_also_list.entries[static_cast<std::size_t>(k)].name.trimmed());
      put_text(-WINDOW_CHANNEL, " ");
    }
    if (put_text(WINDOW_CHANNEL, " <return> to Quit.") != 0) return 1;
    std::string answer;
    do {
      if (prompt_input("*Select (first letters):?", answer, DOCUMENT_ANSWER) != 0) return 1;
      answer = std::string(trimmed(answer));
    } while (answer == "?");
    if (answer.empty()) return 1;
    for (int k = 1; k <= see_also_list.count; ++k) {
      const SeeAlsoEntry& entry = see_also_list.entries[static_cast<std::size_t>(k)];
      std::string_view start = entry.name.view().substr(0, answer.size());
      if (equal_ignoring_case(start, answer)) {
        name = std::string(entry.name.trimmed());
        directory = entry.directory;
        return 0;
      }
    }
    if (put_text(WINDOW_CHANNEL, "Bad answer...") != 0) return 1;
  }
}

}  // namespace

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

void escape_html(std::string& text, std::string& work) {
  work = escape_html(text);
  std::size_t keep = work.size();
  if (keep > text.size()) {
    keep = text.size();
    std::size_t amp = keep == 0 ? std::string::npos : work.rfind('&', keep - 1);
    if (amp != std::string::npos && work.find(';', amp) >= keep) keep = amp;
  }
  text = fixed(std::string_view(work).substr(0, keep), text.size());
}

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
    choose_document(3, ' ', current, chosen_directory, picked);
    if (picked == 0) break;
  }
  int ignored = 0;
  choose_document(0, ' ', unused, unused, ignored);
}

void follow_see_reference(std::string_view line, std::string_view name, std::string_view file, int& found) {
  if (!blank_padded_equal(line, SEE_COMMAND)) return;
  std::string n(name);
  std::string directory = path_directory(file);
  choose_document(1, 'F', n, directory, found);
}

void choose_document(int mode, char kind, std::string& name, std::string& directory, int& found) {
  switch (mode) {
    case 1: {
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
      found = see_also_list.count > 0 && ask_for_document(name, directory) == 0 ? 1 : 0;
      return;
    case 4:
      found = see_also_list.count > 0 ? 1 : 0;
      return;
    default:
      see_also_list = SeeAlsoList{};
      found = 1;
      return;
  }
}

void open_document_viewer(int kind, std::string_view file, int& status) {
  std::string path = platform::resolve_path(trimmed(file));
  const std::string* program = nullptr;
  if (kind == 1 || (kind != 2 && (has_file_extension(path, "HTM") || has_file_extension(path, "HTML"))))
    program = &viewer_programs.browser;
  else if (kind == 2 || has_file_extension(path, "PDF"))
    program = &viewer_programs.viewer;
  std::string command = program != nullptr ? std::string(trimmed(*program)) : std::string();
  if (command.empty()) command = "xdg-open";
  status = platform::start_process({command, path}, false) == 0 ? 0 : 1;
}

}  // namespace kav
