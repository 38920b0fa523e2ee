// The sections of a WA block that carry lines of their own, as the reader meets them: the stored
// map (into the map work file), the macro (into the macro scratch file, started when it was saved
// with AUTOEXECUTE), casids, GVAR and its group names, link lines, the document index, the TABLE
// record, the old layout's casid and GVAR lines, the listing line of a variable, and the document
// block (into the document scratch files).
#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "datafiles/system_file_read_state.h"
#include "kernel/binary_records.h"
#include "kernel/command_lines.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/macro_file.h"
#include "kernel/map_work_file.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/text_formatter.h"
#include "kernel/upper_services.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/macro_state.h"
#include "records/session_records.h"

namespace kav {

namespace {

constexpr int FORMATTED = 1;
constexpr int RAWOUT_CHANNEL = 11;
constexpr int MACRO_LINES_SHOWN = 5;  // lines shown before asking to start a macro from a file
constexpr std::size_t STATUS_GVAR_COLUMN = 13;

// Work space of the group numbers of a GVAR section.
std::array<std::int32_t, MCAS + 1> section_groups;

int work_unit() {
  return file_units[UE_TEXT_SCRATCH];
}

bool is_end_line(const Text<SYSTEM_LINE_LENGTH>& line) {
  return line.trimmed() == SECTION_END_LINE;
}

int digits_of(int n) {
  return static_cast<int>(std::to_string(std::max(n, 0)).size());
}

// The n casids of the block into r.file_casids: the text form in lines of 20, the binary form one
// record. 0, or the exit after "Getting casids.".
int read_casids(BlockReader& r, int n) {
  bool ok = true;
  if (r.text) {
    if (n > 0) {
      auto format = Format::parse(multi_value_format(n, CASIDS_PER_LINE, "A4"), FormatDirection::input);
      std::vector<FormatTarget> targets;
      for (int c = 1; c <= n; ++c)
        targets.push_back(
            FormatTarget::of_text(r.file_casids[static_cast<std::size_t>(c)].data(), CASID_LENGTH));
      ok = format && read_values(*format, r.in, targets).status == ReadResult::Status::done;
    }
  } else {
    std::string_view record;
    ok = r.in.read(record) == 0;
    std::size_t at = 0;
    for (int c = 1; ok && c <= n; ++c) {
      std::string_view id;
      ok = take_text(record, at, CASID_LENGTH, id);
      if (ok) r.file_casids[static_cast<std::size_t>(c)] = id;
    }
  }
  if (ok) return READ_OK;
  r.iostat = r.in.status() > 0 ? r.in.status() : 0;
  write_message(37, "Getting casids.");
  return EXIT_FILE;
}

// The casids read become the WA's, with their kind word, map identifier and naming word; the map
// work file gets its casid records. 0 or an exit.
int take_casids(BlockReader& r, int n, std::string_view kind, std::string_view map_id,
                std::string_view naming) {
  WorkArea& wa = writable_work_area();
  wa.casid_state[1] = kind;
  wa.casid_state[2] = kind;
  wa.casid_state[3] = map_id;
  wa.row_name = naming;
  for (int c = 1; c <= n; ++c)
    wa.casids[static_cast<std::size_t>(c)] = r.file_casids[static_cast<std::size_t>(c)];
  r.status_text.clear();
  r.status_text.put(1, "Casid: " + std::string(wa.casid_state[2].view()));
  if (!r.map_file_open) return READ_OK;
  int s = write_map_casid_record(work_unit(), n, wa.casid_state[2].view(), wa.row_name.view(),
                                 wa.casid_state[3].view());
  if (s == 0) s = write_map_casids(work_unit(), &wa.casids[1], n);
  if (s == 0) return READ_OK;
  write_file_error(s, "User work (map build)");
  return EXIT_CLOSE;
}

// count INTEGERs into values[1..count]: the text form through format_text (in lines, as the
// multi-value layout has them), the binary form from one record. false when they cannot be read.
bool read_integers(BlockReader& r, int count, std::string_view format_text, std::int32_t* values) {
  if (r.text) {
    if (count == 0) return true;
    auto format = Format::parse(format_text, FormatDirection::input_integers);
    if (!format) return false;
    std::vector<FormatTarget> targets;
    for (int k = 1; k <= count; ++k) targets.push_back(FormatTarget::of_integer(values[k]));
    return read_values(*format, r.in, targets).status == ReadResult::Status::done;
  }
  std::string_view record;
  if (r.in.read(record) != 0) return false;
  std::size_t at = 0;
  for (int k = 1; k <= count; ++k)
    if (!take_int32(record, at, values[k])) return false;
  return true;
}

// g group numbers of width w (0: the digits of the cases) into section_groups; a group number
// must lie in 0..n, as the writer keeps it. 0 or the exit after "GVAR read error".
int read_groups(BlockReader& r, int g, int w) {
  if (w == 0) w = digits_of(r.n);
  bool ok = g >= 0 && g <= MCAS && w >= 1 && w <= static_cast<int>(SYSTEM_LINE_LENGTH);
  std::string format;
  if (ok) format = multi_value_format(g, static_cast<int>(SYSTEM_LINE_LENGTH) / w, "I" + std::to_string(w));
  ok = ok && read_integers(r, g, format, section_groups.data());
  for (int c = 1; ok && c <= g; ++c) {
    std::int32_t group = section_groups[static_cast<std::size_t>(c)];
    ok = group >= 0 && group <= r.n;
  }
  if (ok) return READ_OK;
  r.iostat = r.in.status() > 0 ? r.in.status() : 0;
  write_message(37, "GVAR read error");
  return EXIT_FILE;
}

void take_groups(BlockReader& r, int g, std::string_view description) {
  WorkArea& wa = writable_work_area();
  for (int c = 1; c <= g; ++c)
    wa.gvar_groups[static_cast<std::size_t>(c)] = section_groups[static_cast<std::size_t>(c)];
  wa.gvar_length = g;
  wa.gvar_description = description;
  r.status_text.put(STATUS_GVAR_COLUMN, "GVAR: " + std::string(trimmed(description)));
}

// Drops the lines of a MAC section: the lines its header counts, then the end line; without a
// count, up to and including the line that begins with "//".
int drop_macro_lines(BlockReader& r, const SystemFileRecord& header) {
  if (header.field3 > 0) {
    if (int s = drop_records(r, header.field3); s != READ_OK) return s;
    return drop_through_end_line(r);
  }
  for (;;) {
    Text<SYSTEM_LINE_LENGTH> line;
    if (int s = read_line80(r, line); s != READ_OK) return s;
    if (line.columns(1, 2) == SECTION_END_LINE) return READ_OK;
  }
}

// AUTOEXECUTE: a macro from a file outside the installation's areas starts only when the user
// agrees (its first lines shown); with nobody to ask it is not started. Returns true when started.
bool start_file_macro(const BlockReader& r, const std::vector<std::string>& lines) {
  if (!file_in_installation_area(r.file) && is_interactive()) {
    put_text(2, "Macro saved with AUTOEXECUTE in " + r.file + ":");
    for (std::size_t k = 0; k < lines.size() && k < MACRO_LINES_SHOWN; ++k) put_trimmed_text(2, lines[k]);
  }
  if (!file_command_allowed(r.file, "MACRO (auto-execute)")) return false;
  return upper_services.next_macro_line(1, 1) == 0;
}

char document_mark() {
  return get_special_character(1);
}

int open_document_scratch(int unit, char letter, bool append) {
  int number = 0;
  std::string name;
  if (open_scratch_file(-1, unit, number, FORMATTED, letter, name) != 0) return 1;
  if (!append) {
    end_file(unit);
    return 0;
  }
  std::string record;
  int s = 0;
  while ((s = read_record(unit, record)) == 0) {
  }
  if (s == -1) return 0;
  write_file_error(s, "appending to doc scratch file");
  return 1;
}

void delete_document_scratch(int unit, char letter) {
  int number = 0;
  std::string name;
  open_scratch_file(-2, unit, number, FORMATTED, letter, name);
  if (file_exists(name) && open_scratch_file(-3, unit, number, FORMATTED, letter, name) == 0)
    close_unit(unit, false);
}

// A document line into line. One with text past the 80 columns keeps its first 80 and is said
// (where: " of line N").
int take_document_line(std::string_view record, Text<SYSTEM_LINE_LENGTH>& line, const std::string& where) {
  line = utf8_prefix(record, SYSTEM_LINE_LENGTH);
  if (const int column = overlong_line_column(record, LineKind::text, SYSTEM_LINE_LENGTH); column != 0)
    (void)put_text(2, ">>> " + overlong_line_text("Document line cut", column, where, SYSTEM_LINE_LENGTH));
  return READ_OK;
}

// One line of a compact document block. end := true at the end of a document source.
int read_compact_line(BlockReader& r, Text<SYSTEM_LINE_LENGTH>& line, bool& end, const std::string& where) {
  line.clear();
  end = false;
  std::string_view record;
  int s = r.in.read(record);
  std::int32_t k = 0;
  std::size_t at = 0;
  if (s != 0 || !take_int32(record, at, k)) {
    r.iostat = s > 0 ? s : 0;
    return EXIT_STRUCTURE;
  }
  if (k < 0) {
    end = true;
    return READ_OK;
  }
  if (k == 0) return READ_OK;
  s = r.in.read(record);
  if (s != 0 || record.size() < static_cast<std::size_t>(k)) {
    r.iostat = s > 0 ? s : 0;
    return EXIT_STRUCTURE;
  }
  return take_document_line(record, line, where);
}

// The lines of the document block one at a time, plain or compact.
struct DocumentLines {
  BlockReader& r;
  bool compact = false;
  bool end = false;

  long number = 0;  // of the document line, counted from the block's first

  int next(Text<SYSTEM_LINE_LENGTH>& line) {
    // Where a long line is: its line in a file of the text form, else its line in the block.
    ++number;
    if (compact) return read_compact_line(r, line, end, " of document line " + std::to_string(number));
    std::string_view record;
    int s = r.in.read(record);
    if (s != 0) {
      r.iostat = s > 0 ? s : 0;
      return EXIT_STRUCTURE;
    }
    end = is_closing_record(r.text, record);
    if (end) {
      line = record.substr(0, std::min(record.size(), SYSTEM_LINE_LENGTH));
      return READ_OK;
    }
    return take_document_line(record, line,
                              r.text ? " of line " + std::to_string(r.in.records())
                                     : " of document line " + std::to_string(number));
  }
};

}  // namespace

int read_line80(BlockReader& r, Text<SYSTEM_LINE_LENGTH>& line) {
  std::string_view record;
  int s = r.in.read(record);
  if (s == 0) {
    line = record.substr(0, std::min(record.size(), SYSTEM_LINE_LENGTH));
    return READ_OK;
  }
  r.iostat = s > 0 ? s : 0;
  return EXIT_STRUCTURE;
}

int drop_through_end_line(BlockReader& r) {
  for (;;) {
    Text<SYSTEM_LINE_LENGTH> line;
    if (int s = read_line80(r, line); s != READ_OK) return s;
    if (is_end_line(line)) return READ_OK;
  }
}

int drop_records(BlockReader& r, int count) {
  for (int k = 0; k < count; ++k) {
    std::string_view record;
    int s = r.in.read(record);
    if (s != 0) {
      r.iostat = s > 0 ? s : 0;
      return EXIT_STRUCTURE;
    }
  }
  return READ_OK;
}

int read_stored_map(BlockReader& r, const SystemFileRecord& header) {
  if (header.field3 != 0) {
    write_message(37, "OLD style maps no longer supported(-->manual)");
    return EXIT_CLOSE;
  }
  int unit = work_unit();
  std::string name(header.tag.columns(1, 4));
  int io = r.map_file_open ? write_map_record(unit, name, header.field2, header.text.view()) : 0;
  Text<MAP_LINE_LENGTH> buffer;
  std::size_t used = 0;
  for (;;) {
    Text<SYSTEM_LINE_LENGTH> line;
    if (int s = read_line80(r, line); s != READ_OK) return s;
    if (is_end_line(line)) break;
    std::size_t length = std::max<std::size_t>(line.trimmed_length(), 1);
    bool continued = line.at(length) == '&';
    std::size_t take = continued ? length - 1 : length;
    if (used + take > MAP_LINE_LENGTH) return EXIT_STRUCTURE;
    buffer.put(used + 1, line.view().substr(0, take));
    used += take;
    if (continued) continue;
    if (io == 0 && r.map_file_open) io = write_map_line(unit, name, buffer.view());
    buffer.clear();
    used = 0;
  }
  if (io == 0 && r.map_file_open) io = write_map_end(unit);
  if (io != 0) {
    write_file_error(io, "User work (map build)");
    return EXIT_CLOSE;
  }
  map_work_state.active_map = 1;
  put_text(2, "Map stored is :" + name + " " + std::string(header.text.trimmed()));
  return READ_OK;
}

int define_file_macros(BlockReader& r, const SystemFileRecord& header) {
  MacroExecutionState& ms = macro_execution_state;
  if (ms.macro_active()) {
    write_message(6, ">>> (Macro definition) Cannot define macro from within macro.");
    return drop_macro_lines(r, header);
  }
  if (r.skip) return drop_macro_lines(r, header);
  // The section's lines become the current macro, the store that EXECUTE runs and *WRITE KAV
  // MACRO saves again. A header that counts the lines takes that many whatever they hold, then
  // the end line.
  const bool counted = header.field3 > 0;
  int limit = counted ? header.field3 : INT_MAX;
  std::vector<std::string> lines;
  for (int k = 0; k < limit; ++k) {
    std::string_view record;
    int s = r.in.read(record);
    if (s != 0) {
      write_file_error(s > 0 ? s : 0, "macro file");
      drop_macro();
      return READ_OK;
    }
    std::string line =
        fixed(record.substr(0, std::min(record.size(), SYSTEM_LINE_LENGTH)), SYSTEM_LINE_LENGTH);
    if (!counted && line.compare(0, 2, SECTION_END_LINE) == 0) break;
    lines.push_back(std::move(line));
  }
  if (counted) {
    Text<SYSTEM_LINE_LENGTH> end;
    if (int s = read_line80(r, end); s != READ_OK) return s;
    if (!is_end_line(end)) return EXIT_STRUCTURE;
  }
  std::vector<Text<80>> macro(lines.begin(), lines.end());
  if (define_macro(std::move(macro)) != 0) return READ_OK;
  bool started = header.field4 != 0 && start_file_macro(r, lines);
  if (!started) {
    // Said once the read keeps it: a read that fails before it stores a variable keeps the
    // macro before.
    r.macro_pending = true;
    return READ_OK;
  }
  put_text(2, "MACRO (auto-execute) defined");
  return READ_OK;
}

int read_casid_section(BlockReader& r, const SystemFileRecord& header) {
  if (int s = read_casids(r, r.n); s != READ_OK) return s;
  if (r.skip) {
    if (r.listing && r.channel != RAWOUT_CHANNEL)
      put_text(r.channel, " Casids = " + std::string(header.tag.columns(1, 4)));
    return READ_OK;
  }
  return take_casids(r, r.n, header.tag.columns(1, 4), header.tag.columns(5, 8), header.text.columns(1, 20));
}

int read_gvar_section(BlockReader& r, const SystemFileRecord& header) {
  int g = header.field3;
  if (int s = read_groups(r, g, header.field4); s != READ_OK) return s;
  if (r.skip) {
    if (r.listing) put_text(r.channel, "GVAR = " + std::string(header.text.trimmed()));
    return READ_OK;
  }
  take_groups(r, g, header.text.view());
  return READ_OK;
}

int read_group_names(BlockReader& r, const SystemFileRecord& header) {
  if (r.skip) return drop_records(r, header.field2);
  int h = std::clamp(header.field3, 0, GVAR_LABELS);
  WorkArea& wa = writable_work_area();
  if (r.text) {
    for (int l = 1; l <= header.field2; ++l) {
      Text<SYSTEM_LINE_LENGTH> line;
      if (int s = read_line80(r, line); s != READ_OK) return s;
      for (int k = GROUP_NAMES_PER_LINE * (l - 1) + 1; k <= std::min(GROUP_NAMES_PER_LINE * l, h); ++k) {
        std::size_t from = static_cast<std::size_t>((k - 1) % GROUP_NAMES_PER_LINE) * LABEL_LENGTH + 1;
        wa.group_labels[static_cast<std::size_t>(k)] = line.columns(from, from + LABEL_LENGTH - 1);
      }
    }
  } else {
    std::string_view record;
    int s = r.in.read(record);
    std::size_t at = 0;
    for (int k = 1; s == 0 && k <= h; ++k) {
      std::string_view label;
      if (!take_text(record, at, LABEL_LENGTH, label)) {
        s = IOSTAT_FAILED;
        break;
      }
      wa.group_labels[static_cast<std::size_t>(k)] = label;
    }
    if (s != 0) {
      r.iostat = s > 0 ? s : 0;
      return EXIT_STRUCTURE;
    }
  }
  wa.group_label_count = h;
  return READ_OK;
}

int read_walink_section(BlockReader& r, const SystemFileRecord& header) {
  int link = file_units[UE_LINK_FILE];
  bool keep = !r.listing && session_switches.switches[SW_DOC_LINKS] != 0 && unit_is_open(link);
  for (int k = 0; k < header.field2; ++k) {
    Text<SYSTEM_LINE_LENGTH> line;
    if (int s = read_line80(r, line); s != READ_OK) return s;
    if (!keep) continue;
    int io = write_record(link, "." + std::string(line.columns(1, SYSTEM_LINE_LENGTH - 1)));
    if (io != 0) {
      write_file_error(io, "link file");
      return EXIT_CLOSE;
    }
    if (line.columns(2, 4) == "DOC") session_settings.document_status += 100;
  }
  return READ_OK;
}

int read_document_index(BlockReader& r, const SystemFileRecord& header) {
  int p = header.field3;
  if (p < 0 || p > NVAR) return EXIT_STRUCTURE;
  if (!read_integers(r, p, header.text.view(), r.doc_index.data())) {
    r.iostat = r.in.status() > 0 ? r.in.status() : 0;
    return EXIT_STRUCTURE;
  }
  r.doc_index_count = p;
  return READ_OK;
}

int read_table_record(BlockReader& r, const SystemFileRecord& header) {
  if (r.last_stored == 0) return READ_OK;
  if (header.field3 < 0 || header.field3 > 999 || header.field4 < 1 || header.field4 > MCAS)
    return EXIT_STRUCTURE;
  DirectoryEntry& e = writable_work_area().directory[r.last_stored];
  std::int32_t type = header.field3 + 1000 * header.field4;
  e.type_code = e.type_code < 0 ? -type : type;  // a documented table keeps its mark
  return READ_OK;
}

int read_level0_cases(BlockReader& r, const SystemFileRecord& file_header) {
  int n = file_header.field2;
  if (int s = read_casids(r, n); s != READ_OK) return s;
  if (!r.skip) {
    Text<4> kind = r.file_casids[static_cast<std::size_t>(n)];
    if (int s = take_casids(r, n, kind.view(), work_area.casid_state[3].view(), work_area.row_name.view());
        s != READ_OK)
      return s;
  }
  int g = file_header.kind;
  if (g == 0) return READ_OK;
  if (int s = read_groups(r, g, 0); s != READ_OK) return s;
  if (!r.skip) take_groups(r, g, work_area.gvar_description.view());
  return READ_OK;
}

int list_file_variable(int channel, int position, std::string_view label, std::string_view descriptor,
                       std::string_view prefix, int tie) {
  int ch = channel;
  if (put_trimmed_text(-ch, prefix) != 0 || put_int(-ch, 1, position, 1, "#") != 0 ||
      put_int(-ch, 1, tie, 2, "") != 0 || put_text(-ch, " " + fixed_columns(label, LABEL_LENGTH) + " ") != 0)
    return 1;
  return put_text(ch, " " + std::string(trimmed(descriptor)));
}

int read_document_block(BlockReader& r) {
  int& status = session_settings.document_status;
  int d_unit = file_units[UE_GENERAL_INPUT];
  int t_unit = file_units[UE_REVIEW_OUTPUT];
  if (status % 10 == 1 && !r.appending) {
    delete_document_scratch(d_unit, 'D');
    delete_document_scratch(t_unit, 'T');
    status -= 1;
  }
  DocumentLines lines{r};
  Text<SYSTEM_LINE_LENGTH> line;
  if (int s = lines.next(line); s != READ_OK) return s;
  if (lines.end) return READ_OK;
  if (line.columns(1, COMPACT_TAG.size()) == COMPACT_TAG) {
    if (r.text) return EXIT_STRUCTURE;
    lines.compact = true;
    if (int s = lines.next(line); s != READ_OK) return s;
    if (lines.end) {
      write_message(37, "Document error (Bad header). Data read but no documentation.");
      return READ_OK;
    }
  }
  bool append = r.had_documents && r.appending;
  struct ClosedAtEnd {
    int d, t;
    ~ClosedAtEnd() {
      close_unit(d);
      close_unit(t);
    }
  } scratch_files{d_unit, t_unit};
  if (open_document_scratch(d_unit, 'D', append) != 0 || open_document_scratch(t_unit, 'T', append) != 0)
    return EXIT_CLOSE;
  // Documents the WA has already, for an appending read: those of variables not read now.
  std::vector<Text<8>> existing;
  if (append) {
    for (int v = 1; v <= NVAR; ++v) {
      const DirectoryEntry& e = work_area.directory[v];
      bool read_now =
          std::find(&r.stored[1], &r.stored[1] + r.stored_count, v) != &r.stored[1] + r.stored_count;
      if (e.length != 0 && type_digit(e.type_code) != 0 && e.type_code < 0 && !read_now)
        existing.emplace_back(
            std::string_view(upper_copy(work_area.labels[static_cast<std::size_t>(v)].view())));
    }
  }
  char mark = document_mark();
  if (line.at(1) != mark) {
    while (!lines.end && line.at(1) != mark) {
      put_trimmed_text(1, line.view());
      if (int s = lines.next(line); s != READ_OK) return s;
    }
    put_text(2, ">>> New header not kept.");
  }
  bool copying = true;
  while (!lines.end) {
    if (line.at(1) == mark) {
      bool wa_level = line.at(2) == mark;
      std::string name;
      if (wa_level) {
        name = trimmed(upper_copy(line.columns(3, 9)));
      } else if (trimmed(upper_copy(line.columns(2, 9))) == "NOTE") {
        wa_level = true;
        line = std::string(1, mark) + std::string(line.columns(1, SYSTEM_LINE_LENGTH - 1));
        name = "NOTE";
      } else {
        name = trimmed(upper_copy(line.columns(2, 9)));
      }
      copying = !name.empty();
      if (name.empty()) put_text(2, "No document name (empty string). Document not read.");
      if (copying && !wa_level) {
        Text<8> label(name);
        int v = 0;
        for (int k = 1; k <= r.stored_count && v == 0; ++k) {
          int s = r.stored[static_cast<std::size_t>(k)];
          if (Text<8>(std::string_view(upper_copy(work_area.labels[static_cast<std::size_t>(s)].view()))) ==
              label)
            v = s;
        }
        if (v == 0) {
          copying = false;
        } else if (std::find(existing.begin(), existing.end(), label) != existing.end()) {
          // A second header for one variable (the WA's own, or one read before): one document
          // per variable, the first.
          put_text(2, ">>> Skipped duplicate document " + name);
          copying = false;
        } else {
          existing.push_back(label);
          DirectoryEntry& e = writable_work_area().directory[v];
          if (e.type_code > 0) e.type_code = -e.type_code;
        }
      }
      if (copying) {
        int io =
            write_record(t_unit, std::string(1, mark) + std::string(trimmed(upper_copy(line.columns(2, 9)))));
        if (io != 0) {
          write_file_error(io, "writing to doc scratch file");
          return EXIT_CLOSE;
        }
      }
    }
    if (copying) {
      std::string_view text = line.trimmed();
      int io = write_record(d_unit, text.empty() ? std::string_view(" ") : text);
      if (io != 0) {
        write_file_error(io, "writing to doc scratch file");
        return EXIT_CLOSE;
      }
    }
    if (int s = lines.next(line); s != READ_OK) return s;
  }
  status = status / 10 * 10 + 1;
  put_text(2, "Documents available.");
  return READ_OK;
}

}  // namespace kav
