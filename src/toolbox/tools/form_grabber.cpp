// FG: replies to a web form become a delimited data file, one line per reply and one field per
// variable of a template. Replies are URL-encoded lines ("name=value&..."), or with NORAW files of
// "name=value" lines listed in the input file.
#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/text_file_reader.h"
#include "kernel/utilities.h"
#include "platform/system.h"
#include "records/option_table.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_common.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

constexpr int MAX_FORM_VARIABLES = 4545;
constexpr int MAX_NAME_LENGTH = 40;
constexpr std::size_t VALUE_LENGTH = 264;
constexpr std::size_t REPLY_LENGTH = 3168;

constexpr std::array<std::string_view, 19> FG_HELP_1{
    " Syntax:      FG in out",
    "              FG inlist out \\ NORAW",
    " Fspecs       in (c1,c2,r1,r2)",
    "              inlist (c1,c2,r1,r2)",
    " Purpose      WWW Form grabber",
    " Options      \"tpl\"    Variable template file. ",
    "              NORAW    Input files are already prepocessed",
    "              NOVAR    Do not write variable names as first",
    "                       record of the output file.",
    "              NOTAB    Use the default separator (SET SEPAR)",
    "                       instead of a tab to separate variables.",
    " Build a delimited (data) file from forms.",
    " Default: Each line of the input file is a reply to a form",
    "   in url-encoded form.",
    " NORAW Each form (file) listed in <inlist> is a preprocessed",
    "   form.",
    " Each form creates a single line(case); variables are separated",
    " by a tab.",
    "",
};
constexpr std::array<std::string_view, 21> FG_HELP_2{
    " (FG continued)",
    " The first form (or the tpl file) is the template for all",
    " other forms. Variables not defined in the template will be",
    " skipped. A <?> field will be created if a form does not",
    " contain a variable defined in the template. Variables will be",
    " extracted in the order they appear in the template. ",
    "",
    " File formats:",
    "  NORAW   (preprocessed form) Each line of a form contains",
    "         a single variable:  <varnam>=<vartext>",
    "  inlist  File containing a file or path name on each line.",
    "  fvlist  Each line contains a single variable: varnam=",
    "         The = sign is mandatory, any text after it will be",
    "         ignored (i.e. you may use an actual preprocessed",
    "         form as a template).",
    " FG Limits:",
    "      4545 Maximum number of string (form) variables",
    "        40 Maximum string variable length (characters)",
    "       264 Maximum string text length (characters)",
    " Note: tabs from forms are converted to spaces; a CR/LF",
    "       sequence to a single ;.",
};

struct FormVariable {
  std::string name;
  bool found = false;
  std::string value;
};

struct Form {
  std::vector<FormVariable> variables;
  char separator = '\t';
  bool header = true;
  bool header_written = false;
  int out_slot = 0;
  int forms = 0;
};

int write_lines(std::span<const std::string_view> lines) {
  for (std::string_view line : lines)
    if (put_text(20, line.empty() ? std::string_view(" ") : line) != 0) return 1;
  return 0;
}

std::string decoded(std::string_view text) {
  std::string s(text);
  int length = 0;
  decode_url_hex(s, length, static_cast<int>(s.size()));
  s.resize(static_cast<std::size_t>(length));
  return s;
}

std::string_view without_trailing_blanks(std::string_view text) {
  return text.substr(0, trimmed_length(text));
}

// One record of a disk slot of at most width characters, with the slot's record and column limits;
// 0, 1 at the end, 2 after a read error (reported).
int read_reply_line(int slot, std::string& line, std::size_t width) {
  if (slot == KEYBOARD_SLOT || file_slot_unit(slot, 0) == 0) {
    int status = read_tool_record(slot);
    line = std::string(without_trailing_blanks(tool_records.input));
    return status;
  }
  int unit = file_slot_unit(slot, 0);
  std::string record;
  for (;;) {
    int status = read_tool_line(unit, record);
    if (status < 0) return 1;
    if (status > 0) {
      write_file_error(status, "Form input file.");
      return 2;
    }
    tool_file_table.slot_records[static_cast<std::size_t>(slot)] += 1;
    if (tool_file_table.slot_records[static_cast<std::size_t>(slot)] >= file_slot_unit(slot, 3)) break;
  }
  if (tool_file_table.slot_records[static_cast<std::size_t>(slot)] > file_slot_unit(slot, 4)) return 1;
  auto c1 = static_cast<std::size_t>(std::max(1, file_slot_unit(slot, 5)));
  std::size_t c2 =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(0, file_slot_unit(slot, 6))), width);
  c2 = std::min(c2, record.size());
  line = c2 >= c1 ? record.substr(c1 - 1, c2 - c1 + 1) : std::string();
  line.resize(trimmed_length(line));
  return 0;
}

int too_long_name(int line_number) {
  put_int(0, 8, line_number, 1, "Error line#");
  put_text(0, ". Variable string too long.");
  put_int(2, 8, MAX_NAME_LENGTH, 1, " Max=");
  return 1;
}

// Writes one line of fields on the output file; 1 after a report (the output file is then dropped).
int write_fields(Form& form, const std::vector<std::string>& fields, std::string_view source, bool header) {
  std::string line;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) line += form.separator;
    std::string_view field = without_trailing_blanks(fields[k]);
    line += field.empty() ? std::string_view(" ") : field;
    if (line.size() > REPLY_LENGTH) {
      if (header) put_text(2, "Writing variable names (first record)");
      put_text(-2, "Aborted. Output record too long. Created from variables in form ");
      put_trimmed_text(2, source);
      return 1;
    }
  }
  int slot = form.out_slot;
  if (slot == SCREEN_SLOT) return put_text(2, line) != 0 ? 1 : 0;
  int status = write_tool_line(file_slot_unit(slot, 0), line);
  if (status != 0) {
    write_file_error(status, "Output file");
    return 1;
  }
  return 0;
}

int write_reply(Form& form, std::string_view source, bool decode_values) {
  if (form.header && !form.header_written) {
    std::vector<std::string> names;
    for (const FormVariable& v : form.variables) names.push_back(v.name);
    if (write_fields(form, names, source, true) != 0) return 1;
    form.header_written = true;
  }
  std::vector<std::string> fields;
  for (const FormVariable& v : form.variables) {
    if (!v.found) {
      fields.emplace_back("<?>");
    } else {
      std::string value = decode_values ? decoded(v.value) : v.value;
      if (value.size() > VALUE_LENGTH) value.resize(VALUE_LENGTH);
      fields.push_back(value);
    }
  }
  return write_fields(form, fields, source, false);
}

// The template of a URL-encoded reply: the decoded names before "=" of its "&" parts.
int template_from_reply(Form& form, std::string_view line) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = line.find('&', start);
    std::string_view part =
        line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (static_cast<int>(form.variables.size()) == MAX_FORM_VARIABLES) {
      put_int(2, 8, MAX_FORM_VARIABLES, -1, "variables limit reached.");
      return 1;
    }
    std::string name = decoded(part.substr(0, part.find('=')));
    if (name.size() > static_cast<std::size_t>(MAX_NAME_LENGTH)) return too_long_name(1);
    form.variables.push_back({std::string(without_trailing_blanks(name)), false, {}});
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return 0;
}

// A URL-encoded reply: split at "&" and at the first "=" of each part, then name and value are
// decoded apart, so that an encoded "&" or "=" stays in its value; names match whole.
void take_url_reply(Form& form, std::string_view line) {
  for (FormVariable& v : form.variables) {
    v.found = false;
    v.value.clear();
  }
  std::size_t start = 0;
  for (;;) {
    std::size_t end = line.find('&', start);
    std::string_view part =
        line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::size_t equal = part.find('=');
    std::string name(without_trailing_blanks(decoded(part.substr(0, equal))));
    for (FormVariable& v : form.variables) {
      if (equal == std::string_view::npos) break;
      if (v.found || v.name != name) continue;
      v.found = true;
      v.value = decoded(part.substr(equal + 1));
      if (v.value.size() > VALUE_LENGTH) v.value.resize(VALUE_LENGTH);
      break;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

int run_url_replies(Form& form, int in_slot, const std::string& in_name) {
  if (form.variables.empty()) {
    std::string line;
    for (;;) {
      int status = read_reply_line(in_slot, line, REPLY_LENGTH);
      if (status != 0) {
        write_file_error(0, "Form input file/Equal sign");
        return 1;
      }
      if (!line.empty()) break;
    }
    if (template_from_reply(form, line) != 0) return 1;
    put_int(2, 8, static_cast<std::int64_t>(form.variables.size()), -1, "String variables read.");
    rewind_file_slot(in_slot);
  }
  for (;;) {
    std::string line;
    int status = read_reply_line(in_slot, line, REPLY_LENGTH);
    if (status == 1) break;
    if (status != 0) return 1;
    if (decoded(line).empty()) continue;
    form.forms += 1;
    take_url_reply(form, line);
    if (write_reply(form, in_name, false) != 0) return 1;
  }
  return 0;
}

// A NORAW reply file: its "name=value" lines fill the template's values.
int take_reply_file(Form& form, int unit, const std::string& name) {
  if (platform::is_directory(system_file_path(name))) {
    report_io_status(EISDIR);
    return 1;
  }
  if (!file_exists(name)) {
    put_text(2, "Form file " + name + " does not exist.");
    return 1;
  }
  form.forms += 1;
  for (FormVariable& v : form.variables) {
    v.found = false;
    v.value.clear();
  }
  auto take = [&](std::string& line) {
    if (line.size() > REPLY_LENGTH) line.resize(REPLY_LENGTH);
    line.resize(trimmed_length(line));
    if (line.empty()) return RecordStep::next;
    std::size_t equal = line.find('=');
    if (equal == std::string::npos || equal == 0) {
      put_text(2, "Equal sign missing. File=" + name);
      put_text(2, "The following line will be ignored:");
      put_text(2, line);
      return RecordStep::next;
    }
    if (equal > static_cast<std::size_t>(MAX_NAME_LENGTH)) {
      put_text(2, line);
      put_text(2, "exceeds variable length limit. (Abort)");
      return RecordStep::fail;
    }
    std::string_view key = std::string_view(line).substr(0, equal);
    for (FormVariable& v : form.variables) {
      if (v.name != key) continue;
      if (v.found) {
        put_text(2, "Ignore duplicate of " + std::string(key));
        put_text(2, "File is " + name);
      } else {
        v.found = true;
        v.value = line.substr(equal + 1, VALUE_LENGTH);
      }
      break;
    }
    return RecordStep::next;
  };
  if (read_text_records(unit, name, "Form input file.", false, take) != 0) return 1;
  return write_reply(form, name, true);
}

// Reads the names before "=" of the lines of a template file (blank lines skipped); 0, or 1
// after its message.
int read_form_template(int unit, std::string_view file_name, int& count, int max_length, Form& form) {
  int number = 0;
  form.variables.clear();
  auto take = [&](std::string& line) {
    number += 1;
    if (line.size() > 80) line.resize(80);
    if (trimmed_length(line) == 0) return RecordStep::next;
    std::size_t equal = line.find('=');
    if (equal == std::string::npos || equal == 0) {
      put_int(0, 8, number, 1, "Error line#");
      put_text(2, ". Equal sign missing or wrong place.");
      return RecordStep::fail;
    }
    if (equal > static_cast<std::size_t>(max_length)) {
      too_long_name(number);
      return RecordStep::fail;
    }
    if (static_cast<int>(form.variables.size()) == MAX_FORM_VARIABLES) {
      put_int(2, 8, MAX_FORM_VARIABLES, -1, "variables limit reached. Excess ignored");
      return RecordStep::stop;
    }
    form.variables.push_back({std::string(without_trailing_blanks(line.substr(0, equal))), false, {}});
    return RecordStep::next;
  };
  if (read_text_records(unit, file_name, "vlist (variable) file.", false, take) != 0) return 1;
  count = static_cast<int>(form.variables.size());
  put_int(2, 8, count, -1, "String variables read.");
  return 0;
}

int run_reply_files(Form& form, int in_slot, int unit, bool template_given) {
  std::string line;
  bool first = !template_given;
  for (;;) {
    int status = read_reply_line(in_slot, line, VALUE_LENGTH);
    if (status == 1) break;
    if (status != 0) return 1;
    if (line.empty()) continue;
    std::string name(trimmed(line));
    if (first) {
      first = false;
      int count = 0;
      if (read_form_template(unit, name, count, MAX_NAME_LENGTH, form) != 0) return 1;
    }
    if (take_reply_file(form, unit, name) != 0) return 1;
  }
  return 0;
}

}  // namespace

int tool_fg(int& help, int& announce, int& result, int& pipe_running) {
  if (help != 0) {
    if (write_lines(FG_HELP_1) != 0 || page_pause(0) != 0) return 1;
    write_lines(FG_HELP_2);
    return 1;
  }
  if (pipe_running != 0) {
    write_message(0, " FGRAB cannot be used in a pipeline.");
    return 1;
  }
  if (announce != 0) put_text(2, "Form grabber");
  write_tool_title("Form grabber");
  int in_slot = 0;
  std::string in_name;
  if (get_input_file(in_slot, in_name) != 0) return 1;
  // A reply line is read whole, up to its record length, unless its limits name a last column.
  if (tool_file_table.spec_given[1] == 0)
    tool_file_table.last_column[static_cast<std::size_t>(in_slot)] = REPLY_LENGTH;
  std::string out_name;
  if (get_output_file(result, out_name) != 0) return 1;
  int extra_slot = 0;
  int unit = 0;
  if (allocate_file_slot(extra_slot, unit) != 0) return 1;
  Form form;
  form.out_slot = result;
  form.separator = keyword_given("NOT", 3) != 0 ? get_special_character(10) : get_special_character(8);
  form.header = keyword_given("NOV", 3) == 0;
  bool raw = keyword_given("NOR", 3) == 0;
  bool template_given = option_table.quoted_count != 0;
  int status = 0;
  if (template_given) {
    int count = 0;
    std::string name(trimmed(option_table.quoted_text.view()));
    status = read_form_template(unit, name, count, MAX_NAME_LENGTH, form);
  }
  if (status == 0)
    status =
        raw ? run_url_replies(form, in_slot, in_name) : run_reply_files(form, in_slot, unit, template_given);
  close_file_slot(extra_slot);
  if (status != 0) return 1;
  put_int(2, 8, form.forms, -1, "Forms processed.");
  return 0;
}

}  // namespace kav
