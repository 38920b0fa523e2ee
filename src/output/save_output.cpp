// Saving the output window's text as an RTF document or an HTML page: the session output file is
// converted line by line; the command lines (beginning "[") are emphasised. The new file is
// written beside the target and put in its place only when complete.
#include <string>
#include <string_view>
#include <vector>

#include "kernel/file_units.h"
#include "kernel/html.h"
#include "kernel/messages.h"
#include "output/output_commands.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr int RTF = 1;

// The text of a command line "[...]": without its first character and its last non-blank one.
std::string_view inner_text(std::string_view line) {
  std::string_view t = trimmed(line);
  return t.size() < 3 ? std::string_view() : t.substr(1, t.size() - 2);
}

std::vector<std::string> header(int kind) {
  if (kind == RTF)
    return {"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033",
            "{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}", "\\viewkind4\\uc1\\pard\\f0",
            "\\par\\fs16"};
  std::vector<std::string> lines = html_page_head("KAV Output");
  lines.insert(lines.end(), {"</HEAD>", "<BODY>", "<pre>"});
  return lines;
}

std::vector<std::string> converted(int kind, std::string_view line) {
  bool command = !line.empty() && line[0] == '[';
  if (kind == RTF) {
    if (command) return {"\\b " + escape_rtf_line(inner_text(line)) + "\\b0\\par"};
    return {escape_rtf_line(line) + "\\par"};
  }
  if (command) return {"</pre>", "<H6>" + escape_html_line(inner_text(line)) + "</H6>", "<pre>"};
  return {escape_html_line(line)};
}

}  // namespace

void save_output_as_rtf_html(int kind, std::string_view source, std::string_view target, int& status) {
  status = 1;
  int input = file_units[UE_GENERAL_OUTPUT];
  int output = file_units[UE_GENERAL_INPUT];
  int iostat = 0;
  if (open_file_checked(input, source, 5, 1, iostat) != 0) {
    write_file_error(iostat, "KAV Output file");
    return;
  }
  if (open_unit_provisional(output, target, 1, iostat) != 0) {
    write_file_error(iostat, "Save file.");
    close_unit(input);
    return;
  }
  auto fail = [&](int io, std::string_view name) {
    write_file_error(io == 0 ? IOSTAT_FAILED : io, name);
    close_unit(output, false);
    close_unit(input);
  };
  auto put = [&](const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
      if ((iostat = write_record(output, l, false)) != 0) return false;
    return true;
  };
  if (!put(header(kind))) return fail(iostat, "Save file.");
  std::string line;
  int read = 0;
  while ((read = read_record(input, line)) == 0)
    if (!put(converted(kind, line))) return fail(iostat, "Save file.");
  if (read > 0) return fail(read, "KAV Output file");
  if (kind == RTF) {
    if (!put({"\\fs20\\par}"})) return fail(iostat, "Save file.");
  } else if (!put({"</pre>"}) || write_html_page(2, 0, output, "KAV Output", "", iostat) != 0) {
    return fail(iostat, "Save file.");
  }
  iostat = commit_unit_file(output);
  if (iostat != 0) return fail(iostat, "Save file.");
  close_unit(output, true);
  close_unit(input);
  status = 0;
}

}  // namespace kav
