// *WRITE KAV and the writer PUT calls: one WA block of a system data file on KAVOUT, in the text
// or the binary form, with its casids, GVAR and group names, document index, defaults, macro and
// map sections, the variables, the tie description and the documents. Reads the work area, GVAR,
// ties, the document scratch file and the link file; keeps KAVOUT open between *WRITE KAV
// commands.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/system_file.h"
#include "datafiles/system_file_format.h"
#include "kernel/binary_records.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/number_format.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {

namespace {

constexpr std::array<std::string_view, 7> WRITE_HELP{
    " Write KAV system file (See also PUT EXTERNAL)",
    " *WRITE KAV [\"file\"] [EXPORT {COMPATIBLE}] [F=flen] [D=ndec]",
    "           [{NO}DOC] [MACRO {AUTOEXECUTE}] [MAP]",
    "           [NOCOMPACT] [NODESCRIPTOR]",
    " *WRITE KAV CLOSE",
    "",
    " Generic file name is KAVOUT",
};

constexpr std::array<std::string_view, 6> DESCRIPTOR_HELP{
    " Enter a short phrase (48 characters) describing the WA.",
    " This descriptor will appear in the directory listing and",
    " will be displayed each time the file the WA is read.",
    "",
    " Just hit the return key, if the current descriptor",
    " is to be retained.",
};

constexpr std::array<std::string_view, 3> NOT_COMPATIBLE_NOTE{
    "Note: The resulting Export file is not compatible with older",
    "      KAV versions. Use the COMPATIBLE option if the",
    "      file is to be read by an earlier version (or if unsure).",
};

constexpr int LETTER_D = 4;
constexpr int LETTER_F = 6;
constexpr int TEXT_FORM = 1;
constexpr int BINARY_FORM = 2;
constexpr int FORMATTED = 1;
constexpr int NO_WIDTH = MAX_FIELD_LENGTH + 1;  // what a value needs that no field can hold
constexpr int GVAR_WIDTH = 4;                   // digits of MCAS
constexpr std::size_t DESCRIPTOR_ANSWER = 75;

// The block last written, for PUT's release of the protection.
struct WrittenBlock {
  std::array<int, NVAR + 1> vars{};  // [1..count]
  int count = 0;
};
WrittenBlock written_block;

// What one block is written with.
struct BlockPlan {
  int mode = 0;
  bool replacing = false;  // REPLACE: the WA's file of the entry is replaced without a question
  bool text = false;
  bool compatible = false;  // text form without summaries, group names, document index, defaults
  bool documents_saved = false;
  bool compact = false;  // documents in the compact encoding (PUT, binary, not NOCOMPACT)
  int w = 8;
  int d = 2;
  bool width_given = false;
  Text<48> descriptor;
  std::array<int, NVAR + 1> vars{};  // [1..count] var#s written, ascending
  int count = 0;
  std::array<int, NVAR + 1> doc_positions{};   // [1..doc_count] positions among vars of documented ones
  std::array<Text<8>, NVAR + 1> doc_labels{};  // [1..doc_count] their labels, upper-cased
  int doc_count = 0;
  int n = 0;  // cases
};

// The records of one block on KAVOUT; the first failing write is kept and ends all writing.
class BlockOutput {
 public:
  BlockOutput(int unit, bool text) : unit_(unit), text_(text) {}

  int status() const { return status_; }
  bool ok() const { return status_ == 0; }

  bool record(std::string_view r) {
    if (status_ == 0) status_ = write_record(unit_, r);
    return status_ == 0;
  }
  // A header record with its first text_fields (text form) or binary_fields (binary form).
  bool header(const SystemFileRecord& r, int text_fields, int binary_fields) {
    if (!text_) return record(header_bytes(r, binary_fields));
    std::string line = header_line(r, text_fields);
    if (line.empty()) return fail();
    return record(line);
  }
  // One line of 80 characters: a text line, or an 80-byte record.
  bool line80(std::string_view text) { return record(fixed(text, SYSTEM_LINE_LENGTH)); }
  // The multi-value lines of values written through format.
  bool lines(const Format& format, std::span<const FormatValue> values) {
    records_.clear();
    if (!write_records(format, values, records_)) return fail();
    for (const std::string& r : records_)
      if (!record(r)) return false;
    return true;
  }

 private:
  bool fail() {
    if (status_ == 0) status_ = IOSTAT_FAILED;
    return false;
  }

  int unit_;
  bool text_;
  int status_ = 0;
  std::vector<std::string> records_;
};

int kavout_unit() {
  return file_units[UE_KAVOUT];
}
int& kavout_open() {
  return session_switches.switches[SW_KAVOUT_OPEN];
}

// The name without its standard ending, for messages.
std::string without_ending(std::string name) {
  int position = 0;
  int found = 0;
  system_file_ending(-1, 0, name, position, found);
  if (found != 0) name.resize(static_cast<std::size_t>(position));
  return name;
}

bool ends_with_ignoring_case(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() &&
         equal_ignoring_case(name.substr(name.size() - ending.size()), ending);
}

// The file name of a new block: the name with the form's ending. A name that already ends in the
// form's ending (in either case) is kept; one that ends in the other form's ending gets this one.
std::string output_file_name(std::string_view base, bool text) {
  std::string name(trimmed(base));
  std::string_view own = standard_file_ending(text ? 1 : 2);
  std::string_view other = standard_file_ending(text ? 2 : 1);
  if (ends_with_ignoring_case(name, own)) return name;
  if (ends_with_ignoring_case(name, other)) name.resize(name.size() - other.size());
  int position = 0;
  int found = 0;
  system_file_ending(1, text ? TEXT_FORM : BINARY_FORM, name, position, found);
  return name;
}

// Columns the value needs in the text form: Fw.d (d > 0) or, truncated to an INTEGER, Iw.0
// (d = 0; a zero is written as blanks); NO_WIDTH when no field holds it (NaN, an infinity, an
// INTEGER beyond the 32-bit range). The same text the format engine writes: the zero before the
// point of a value below 1 is left out when the field is tight.
int needed_width(float value, int d) {
  if (!std::isfinite(value)) return NO_WIDTH;
  char digits[64];
  if (d == 0) {
    double t = std::trunc(static_cast<double>(value));
    if (t < static_cast<double>(INT32_MIN) || t > static_cast<double>(INT32_MAX)) return NO_WIDTH;
    if (t == 0) return 1;
    auto r = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(t));
    return static_cast<int>(r.ptr - digits);
  }
  auto r = std::to_chars(digits, digits + sizeof digits, std::fabs(static_cast<double>(value)),
                         std::chars_format::fixed, d);
  if (r.ec != std::errc()) return NO_WIDTH;
  int need = static_cast<int>(r.ptr - digits) + (std::signbit(value) ? 1 : 0);
  if (digits[0] == '0') --need;  // ".50" in place of "0.50"
  return std::max(need, 1);
}

// The widest field that the values and summaries of v need (NO_WIDTH when some value fits none).
int variable_width(int v, int d, bool summaries) {
  const DirectoryEntry& e = work_area.directory[v];
  int m = std::min(std::abs(e.length), MCAS);
  float low = 0.0f;
  float high = 0.0f;
  for (int c = 1; c <= m; ++c) {
    float x = work_area.x(v, c);
    if (!std::isfinite(x)) return NO_WIDTH;
    if (c == 1 || x < low) low = x;
    if (c == 1 || x > high) high = x;
  }
  int need = m > 0 ? std::max(needed_width(low, d), needed_width(high, d)) : 1;
  if (summaries) {
    for (float s : {e.median, e.minimum, e.maximum}) need = std::max(need, needed_width(s, d));
  }
  return need;
}

// The text form's values must fit their fields (a field of asterisks could not be read back).
// Without F= the field is widened up to MAX_FIELD_LENGTH; otherwise, or when even that is too
// narrow, the block is refused. 0 go on, 1 refused with its message.
int fit_field_length(BlockPlan& plan) {
  int widest = 0;
  int widest_var = 0;
  for (int k = 1; k <= plan.count; ++k) {
    int v = plan.vars[static_cast<std::size_t>(k)];
    int need = variable_width(v, plan.d, !plan.compatible);
    if (need > widest) {
      widest = need;
      widest_var = v;
    }
  }
  if (widest <= plan.w) return 0;
  std::string label(work_area.labels[static_cast<std::size_t>(widest_var)].trimmed());
  if (widest == NO_WIDTH) {
    write_message(5, label + " has a value that no field of the text form can hold. Not written.");
    return 1;
  }
  if (plan.width_given) {
    write_message(5, "FieldLength=" + std::to_string(plan.w) + " too small: " + label + " needs " +
                         std::to_string(widest) + ". Not written.");
    return 1;
  }
  plan.w = widest;
  return put_text(2, ">>> FieldLength=" + std::to_string(widest) + " used (" + label + " needs it).");
}

// Asks for the descriptor of the block. 0 with plan.descriptor set, 1 when cancelled.
int ask_descriptor(BlockPlan& plan) {
  const Text<48>& current = work_area.descriptors[NVAR + 1];
  if (put_text(-2, "Saving:") != 0 || put_trimmed_text(2, current.shown()) != 0) return 1;
  for (;;) {
    std::string answer;
    if (prompt_input("Enter descriptor for this WA (<return> = unchanged)", answer, DESCRIPTOR_ANSWER) != 0)
      return 1;
    if (trimmed(answer) == "?") {
      if (write_help_lines(DESCRIPTOR_HELP) != 0) return 1;
      continue;
    }
    plan.descriptor = trimmed(answer).empty() ? current : Text<48>(answer);
    return 0;
  }
}

// The variables written (type code not 0), their documents and the number of cases.
void plan_variables(BlockPlan& plan) {
  const VariableDirectory& dir = work_area.directory;
  plan.count = 0;
  plan.doc_count = 0;
  int longest = 0;
  for (int v = 1; v <= NVAR; ++v) {
    if (dir[v].type_code == 0) continue;
    plan.vars[static_cast<std::size_t>(++plan.count)] = v;
    longest = std::max(longest, std::min(std::abs(dir[v].length), MCAS));
    if (plan.documents_saved && dir[v].type_code < 0) {
      ++plan.doc_count;
      plan.doc_positions[static_cast<std::size_t>(plan.doc_count)] = plan.count;
      plan.doc_labels[static_cast<std::size_t>(plan.doc_count)] =
          std::string_view(upper_copy(work_area.labels[static_cast<std::size_t>(v)].view()));
    }
  }
  const DirectoryEntry& totals = dir[NVAR + 1];
  plan.n = totals.tie == 1 ? std::clamp(static_cast<int>(totals.median), 0, MCAS) : longest;
}

SystemFileRecord make_record(std::string_view tag, int kind, int f2 = 0, int f3 = 0, int f4 = 0,
                             std::string_view text = {}) {
  SystemFileRecord r;
  r.tag = tag;
  r.kind = kind;
  r.field2 = f2;
  r.field3 = f3;
  r.field4 = f4;
  r.text = text;
  return r;
}

// File header (twice in the binary form), V record and FORMFMT.
bool write_block_head(BlockOutput& out, const BlockPlan& plan) {
  SystemFileRecord head = make_record(plan.text ? TEXT_FILE_TAG : BINARY_FILE_TAG, work_area.gvar_length, 0,
                                      plan.w, plan.d, plan.descriptor.view());
  head.field7 = FORMAT_LEVEL;
  if (!out.header(head, 7, 8)) return false;
  if (!plan.text && !out.header(head, 7, 8)) return false;
  const DirectoryEntry& totals = work_area.directory[NVAR + 1];
  std::string text = std::string(work_area.column_name.view()) + "*" + std::string(date_time_text(1).view());
  int common = totals.tie == 1 ? static_cast<int>(totals.median) : 0;
  if (!out.header(make_record("V", KIND_V, plan.n, totals.length, common, text), 7, 7)) return false;
  if (plan.text && !out.header(make_record(FORMFMT_TAG, KIND_FORMFMT, 0, 0, 0, HEADER_RECORD_FORMAT), 7, 7))
    return false;
  return true;
}

// Casids, then GVAR and its group names.
bool write_cases(BlockOutput& out, const BlockPlan& plan) {
  const WorkArea& wa = work_area;
  std::string tag = std::string(wa.casid_state[2].view()) + std::string(wa.casid_state[3].view());
  int lines = plan.text ? multi_value_lines(plan.n, CASIDS_PER_LINE) : 1;
  if (!out.header(make_record(tag, KIND_CASIDS, lines, 0, 0, wa.row_name.view()), 7, 7)) return false;
  if (plan.text) {
    std::vector<FormatValue> ids;
    for (int c = 1; c <= plan.n; ++c)
      ids.push_back(FormatValue::of_text(wa.casids[static_cast<std::size_t>(c)].view()));
    auto format = Format::parse(multi_value_format(plan.n, CASIDS_PER_LINE, "A4"), FormatDirection::output);
    if (!format || !out.lines(*format, ids)) return false;
  } else {
    std::string r;
    for (int c = 1; c <= plan.n; ++c) append_text(r, wa.casids[static_cast<std::size_t>(c)].view(), 4);
    if (!out.record(r)) return false;
  }
  int g = std::min(wa.gvar_length, MCAS);
  if (g == 0) return true;
  for (int c = 1; c <= g; ++c) {
    if (wa.gvar_groups[static_cast<std::size_t>(c)] > plan.n) {
      put_text(2, ">>> GVAR not saved, some values larger than MCAS");
      return out.ok();
    }
  }
  int per_line = static_cast<int>(SYSTEM_LINE_LENGTH) / GVAR_WIDTH;
  SystemFileRecord gvar = make_record(GVAR_TAG, KIND_GVAR, plan.text ? multi_value_lines(g, per_line) : 1, g,
                                      plan.text ? GVAR_WIDTH : 0, wa.gvar_description.view());
  if (!out.header(gvar, 7, 7)) return false;
  if (plan.text) {
    std::vector<FormatValue> groups;
    for (int c = 1; c <= g; ++c)
      groups.push_back(FormatValue::of_integer(wa.gvar_groups[static_cast<std::size_t>(c)]));
    auto format = Format::parse(multi_value_format(g, per_line, "I" + std::to_string(GVAR_WIDTH)),
                                FormatDirection::output);
    if (!format || !out.lines(*format, groups)) return false;
  } else {
    std::string r;
    for (int c = 1; c <= g; ++c) append_int32(r, wa.gvar_groups[static_cast<std::size_t>(c)]);
    if (!out.record(r)) return false;
  }
  int h = std::clamp(wa.group_label_count, 0, GVAR_LABELS);
  if (h == 0 || plan.compatible) return true;
  SystemFileRecord names =
      make_record(GVAR_TAG, KIND_GROUP_NAMES, plan.text ? multi_value_lines(h, GROUP_NAMES_PER_LINE) : 1, h,
                  0, wa.gvar_description.view());
  if (!out.header(names, 7, 7)) return false;
  std::string r;
  for (int k = 1; k <= h; ++k) {
    append_text(r, wa.group_labels[static_cast<std::size_t>(k)].view(), LABEL_LENGTH);
    if (plan.text && (k % GROUP_NAMES_PER_LINE == 0 || k == h)) {
      if (!out.record(r)) return false;
      r.clear();
    }
  }
  return plan.text || out.record(r);
}

// Document index and defaults record (current form only).
bool write_index_and_defaults(BlockOutput& out, const BlockPlan& plan) {
  if (plan.compatible) return true;
  if (plan.doc_count > 0) {
    int wp = std::max(get_line_metric(2, 1), 1);
    int per_line = std::max(static_cast<int>(SYSTEM_LINE_LENGTH) / wp, 1);
    std::string format_text = multi_value_format(plan.doc_count, per_line, "I" + std::to_string(wp));
    SystemFileRecord index = make_record(DOCUMENT_INDEX_TAG, KIND_DOCUMENT_INDEX,
                                         plan.text ? multi_value_lines(plan.doc_count, per_line) : 1,
                                         plan.doc_count, plan.text ? wp : 0, plan.text ? format_text : "");
    if (!out.header(index, 6, 6)) return false;
    if (plan.text) {
      std::vector<FormatValue> positions;
      for (int k = 1; k <= plan.doc_count; ++k)
        positions.push_back(FormatValue::of_integer(plan.doc_positions[static_cast<std::size_t>(k)]));
      auto format = Format::parse(format_text, FormatDirection::output);
      if (!format || !out.lines(*format, positions)) return false;
    } else {
      std::string r;
      for (int k = 1; k <= plan.doc_count; ++k)
        append_int32(r, plan.doc_positions[static_cast<std::size_t>(k)]);
      if (!out.record(r)) return false;
    }
  }
  return out.header(
      make_record(work_area.labels[NDIR].view(), KIND_DEFAULTS, 0, 0, 0, work_area.descriptors[NDIR].view()),
      6, 6);
}

// The variable sections; the value format is rebuilt only when the number of values changes.
bool write_variables(BlockOutput& out, const BlockPlan& plan) {
  const WorkArea& wa = work_area;
  std::optional<Format> format;
  int format_count = -1;
  std::string item = plan.d > 0 ? "F" + std::to_string(plan.w) + "." + std::to_string(plan.d)
                                : "I" + std::to_string(plan.w) + ".0";
  int per_line = std::max(static_cast<int>(SYSTEM_LINE_LENGTH) / plan.w, 1);
  std::vector<FormatValue> values;
  std::string bytes;
  for (int k = 1; k <= plan.count; ++k) {
    int v = plan.vars[static_cast<std::size_t>(k)];
    const DirectoryEntry& e = wa.directory[v];
    int type = std::abs(e.type_code);
    int m = std::min(std::abs(e.length), MCAS);
    int kind = plan.text && !plan.compatible ? KIND_VARIABLE : KIND_OLD_VARIABLE;
    if (!out.header(make_record(wa.labels[static_cast<std::size_t>(v)].view(), kind, type % 1000, m, e.tie,
                                wa.descriptors[static_cast<std::size_t>(v)].view()),
                    6, 8))
      return false;
    int total = m + (plan.compatible ? 0 : 3);
    std::array<float, 3> summary{e.median, e.minimum, e.maximum};
    auto value_at = [&](int i) { return i <= m ? wa.x(v, i) : summary[static_cast<std::size_t>(i - m - 1)]; };
    if (plan.text) {
      if (total != format_count) {
        format = Format::parse(multi_value_format(total, per_line, item), FormatDirection::output);
        format_count = total;
      }
      values.clear();
      for (int i = 1; i <= total; ++i) {
        float x = value_at(i);
        values.push_back(plan.d > 0 ? FormatValue::of_real(x)
                                    : FormatValue::of_integer(static_cast<std::int64_t>(std::trunc(x))));
      }
      if (!format || !out.lines(*format, values)) return false;
    } else {
      bytes.resize(static_cast<std::size_t>(total) * WORD_BYTES);
      for (int i = 1; i <= total; ++i)
        put_real32(bytes, static_cast<std::size_t>(i - 1) * WORD_BYTES, value_at(i));
      if (!out.record(bytes)) return false;
    }
    if (type >= 1000 && !out.header(make_record(TABLE_TAG, KIND_TABLE, 0, type % 1000, type / 1000), 6, 8))
      return false;
  }
  return true;
}

// Tie description and the end record.
bool write_block_end(BlockOutput& out, const BlockPlan& plan) {
  if (!tie_description.is_blank() &&
      !out.header(make_record(TIE_DESCRIPTION_TAG, KIND_TIE_DESCRIPTION, 0, 0, 0, tie_description.view()), 7,
                  7))
    return false;
  Text<48> flags;
  flags.at(1) = get_special_character(1);
  if (plan.compact) flags.at(2) = '+';
  if (session_settings.document_status != 0) flags.at(3) = 'D';
  return out.header(make_record(END_TAG, 0, 0, 0, 0, flags.view()), 5, 7);
}

// One document line in the block's encoding.
bool write_document_line(BlockOutput& out, const BlockPlan& plan, std::string_view line) {
  std::string_view text = trimmed(line.substr(0, std::min(line.size(), SYSTEM_LINE_LENGTH)));
  if (plan.compact) {
    std::string length;
    append_int32(length, static_cast<std::int32_t>(text.size()));
    if (!out.record(length)) return false;
    return text.empty() || out.record(text);
  }
  if (plan.text) return out.record(text.empty() ? std::string_view(" ") : text);
  return out.line80(line);
}

// The lines of one document source open on unit. A variable document is kept when its variable
// is written; a WA-level document ("##" header) is always kept. 0, or the I/O status of a failure
// on the source (-2 for a failure on the output, -3 for a line the form cannot hold, reported).
int copy_document_source(BlockOutput& out, const BlockPlan& plan, int unit) {
  char mark = get_special_character(1);
  bool keep = true;
  for (;;) {
    std::string line;
    int status = read_record(unit, line);
    if (status == -1) break;
    if (status > 0) return status;
    if (!line.empty() && line[0] == mark) {
      if (line.size() > 1 && line[1] == mark) {
        keep = true;
      } else {
        Text<8> name(upper_copy(std::string_view(fixed(line, SYSTEM_LINE_LENGTH)).substr(1, LABEL_LENGTH)));
        keep = false;
        for (int k = 1; k <= plan.doc_count && !keep; ++k)
          keep = plan.doc_labels[static_cast<std::size_t>(k)] == name;
      }
    }
    if (keep && plan.text && !plan.compact && trimmed(line) == END_TAG) {
      // The text form's closing line: the reader would end the documents there.
      write_message(37, "Document line " + std::string(END_TAG) + " cannot be written to a text file.");
      return -3;
    }
    if (keep && !write_document_line(out, plan, line)) return -2;
  }
  if (plan.compact) {
    std::string end;
    append_int32(end, -1);
    if (!out.record(end)) return -2;
  }
  return 0;
}

// The document block. 0, or 1 after a failure (a failure on a source is reported here, one on the
// output is left in out).
int write_documents(BlockOutput& out, const BlockPlan& plan) {
  if (keyword_given("NEWD", 4) == 1) {
    put_text(2, "NEWDOC option no longer supported (too dangerous).");
    put_text(2, ">>> See manual (section on changes/incompatibilities).");
  }
  int status_word = session_settings.document_status;
  if (status_word == 0) return 0;
  if (!plan.documents_saved) {
    put_text(2, ">>> Documents not saved");
    return 0;
  }
  if (plan.compact && !out.line80(COMPACT_TAG)) return 1;
  int work = file_units[UE_TEXT_SCRATCH];
  if (status_word % 10 == 1) {
    int number = 0;
    std::string scratch;
    if (open_scratch_file(-3, work, number, FORMATTED, 'D', scratch) != 0) return 1;
    int s = copy_document_source(out, plan, work);
    close_unit(work);
    if (s == -2 || s == -3) return 1;
    if (s != 0) {
      write_file_error(s, "doc scratch file");
      return 1;
    }
  }
  int link = file_units[UE_LINK_FILE];
  if (session_switches.switches[SW_DOC_LINKS] != 0 && unit_is_open(link)) {
    if (int s = rewind_unit(link); s != 0) {
      write_file_error(s, "link scratch file");
      return 1;
    }
    for (;;) {
      std::string record;
      int s = read_record(link, record);
      if (s == -1) break;
      if (s > 0) {
        write_file_error(s, "link scratch file");
        return 1;
      }
      std::string padded = fixed(record, SYSTEM_LINE_LENGTH);
      if (padded.compare(1, 3, "DOC") != 0) continue;
      std::string archive(trimmed(std::string_view(padded).substr(6)));
      int iostat = 0;
      bool opened = open_file_checked(work, archive, 5, FORMATTED, iostat) == 0;
      std::string line;
      int r = opened ? 0 : iostat;
      while (r == 0) {
        r = read_record(work, line);
        if (r == 0 && line.compare(0, 2, "//") == 0) break;
      }
      if (r == 0) r = copy_document_source(out, plan, work);
      close_unit(work);
      if (r == -2 || r == -3) return 1;
      if (r != 0) {
        write_file_error(r == -1 ? IOSTAT_FAILED : r, "Problem on linked document file.");
        return 1;
      }
    }
  }
  put_text(2, ">>> Documents saved.");
  return 0;
}

// The KAVOUT connection of this call: a new file (provisional until its first block is complete)
// or the open file continued at block_start.
struct Connection {
  std::string file;
  bool continuing = false;
  long block_start = 0;
};

// Gives up the block: a new file disappears, a continued one is cut back to the blocks before this
// one and kept. KAVOUT is closed. Returns 1.
int abandon_block(const Connection& c) {
  int unit = kavout_unit();
  // The block went to a copy of the file (continue_unit_file), which is dropped.
  close_unit(unit, false);
  if (c.continuing) {
    put_text(2, ">>> WA not written. The file keeps the WAs written before.");
  } else {
    put_text(2, ">>> Output file not created.");
  }
  kavout_open() = 0;
  return 1;
}

// PUT of a directory entry onto a file that exists: asks before deleting it. 0 go on, 1 No.
int confirm_put_over_file(const std::string& file) {
  for (;;) {
    put_text(-2, "(PUT) File " + file);
    put_text(2, " exists, but it should not!");
    put_text(-2, "Either the KAV directories have been ");
    put_text(2, "corrupted or the file is misplaced.");
    put_text(2, " ");
    put_text(2, "Answer....");
    put_text(-2, "  Y to delete it and proceed with PUT ");
    put_text(2, "(i.e. overwrite the file).");
    put_text(2, "  N to cancel the PUT command.");
    put_text(2, " ");
    put_text(2, "See error message <215> for more info.");
    int answer = 0;
    confirm_dialog(answer, "Ok to delete file?:", 1, "Yes to delete it", "No to keep it.", "");
    if (answer == CONFIRM_NO) return 1;
    if (answer != CONFIRM_YES) continue;
    if (remove_file(file) != 0) {
      write_file_error(IOSTAT_FAILED, "deleting file");
      return 1;
    }
    return 0;
  }
}

// Steps 6 to 9: the connection and the form. 0 with c and plan.text set, 1 stopped.
int connect(int mode, const Text<75>& name, BlockPlan& plan, Connection& c) {
  int unit = kavout_unit();
  bool quoted = option_table.quoted_length > 0;
  if (kavout_open() != 0 && (mode != 0 || quoted)) {
    std::string previous = unit_file_name(unit);
    if (int status = close_unit(unit); status != 0) write_file_error(status, previous);
    kavout_open() = 0;
    if (mode == 0 && put_text(2, ">>> Previous file connection replaced.") != 0) return 1;
  }
  if (kavout_open() != 0 && unit_is_open(unit)) {
    c.continuing = true;
    plan.text = is_formatted_unit(unit);
    c.file = unit_file_name(unit);
    c.block_start = unit_position(unit);
    if (c.block_start < 0) {
      write_file_error(IOSTAT_FAILED, c.file);
      return 1;
    }
    if (put_text(0, "Output continues on file ") != 0 || put_text(2, without_ending(c.file)) != 0) return 1;
    return 0;
  }
  kavout_open() = 0;
  plan.text = mode == 3 || keyword_given("SYM", 3) == 1 || keyword_given("EXPO", 4) == 1;
  std::string base = mode == 1 ? std::string(name.trimmed())
                     : quoted  ? std::string(option_table.quoted_text.trimmed())
                               : std::string("KAVOUT");
  c.file = output_file_name(base, plan.text);
  return 0;
}

// Opens the new file of c (not for a continued one). 0, or 1 after the error.
int open_output(int mode, BlockPlan& plan, Connection& c) {
  int unit = kavout_unit();
  if (c.continuing) {
    // The block goes to a copy of the file that takes its place once the block is whole.
    if (int status = continue_unit_file(unit); status != 0) {
      write_file_error(status, c.file);
      return abandon_block(c);
    }
    return 0;
  }
  if (mode == 1 && !plan.replacing && file_exists(c.file) && confirm_put_over_file(c.file) != 0) return 1;
  int iostat = 0;
  if ((!plan.replacing && confirm_file_replace(c.file, iostat) != 0) ||
      open_unit_provisional(unit, c.file, plan.text ? FORMATTED : BINARY_FORM, iostat) != 0) {
    write_file_error(iostat, c.file);
    close_unit(unit, false);
    kavout_open() = 0;
    return 1;
  }
  kavout_open() = 1;
  return 0;
}

int close_kavout() {
  if (kavout_open() == 0) {
    write_message(37, "KAVOUT not open.");
    return 0;
  }
  std::string file = unit_file_name(kavout_unit());
  int status = close_unit(kavout_unit());
  kavout_open() = 0;
  if (status != 0) {
    write_file_error(status, file);
    put_text(2, ">>> Output file not created.");
    return 1;
  }
  put_text(2, ">>> File closed.");
  return 0;
}

// Options of the number format (step 5). 0, or 1 after message 5.
int number_format_options(BlockPlan& plan) {
  if (get_int_option(LETTER_D, OPTION_DEFAULT, 1, session_settings.number_decimals, 0, MAX_DECIMALS,
                     "Decimals=", plan.d) != 0)
    return 1;
  int default_width = session_settings.number_width - (plan.d == 0 ? 1 : 0);
  default_width = std::clamp(default_width, 1, MAX_FIELD_LENGTH);
  plan.width_given = named_value_given(LETTER_F) != 0;
  return get_int_option(LETTER_F, OPTION_DEFAULT, 1, default_width, 1, MAX_FIELD_LENGTH,
                        "FieldLength=", plan.w);
}

// Steps 12 to 16: the sections of the block. 0 written, 1 abandoned (the error reported).
int write_block(const BlockPlan& plan, const Connection& c) {
  int unit = kavout_unit();
  BlockOutput out(unit, plan.text);
  int section_status = 0;  // a failed write of save_macro or save_map
  bool reported = false;   // the failure has been reported where it arose
  bool ok = write_block_head(out, plan) && write_cases(out, plan) && write_index_and_defaults(out, plan);
  if (ok && keyword_given("MAC", 3) == 1 &&
      save_macro(plan.text ? 1 : 0, unit, HEADER_RECORD_FORMAT, section_status) != 0) {
    ok = false;
    reported = section_status == 0;
  }
  if (ok && keyword_given("MAP", 3) == 1 &&
      save_map(plan.text ? 1 : 0, unit, HEADER_RECORD_FORMAT, file_units[UE_TEXT_SCRATCH], section_status) !=
          0) {
    ok = false;
    reported = section_status == 0;
  }
  ok = ok && write_variables(out, plan) && write_block_end(out, plan);
  if (ok && write_documents(out, plan) != 0) {
    ok = false;
    reported = out.ok();
  }
  if (ok) {
    std::string closing;
    append_text(closing, END_TAG, plan.text ? END_TAG.size() : CLOSING_RECORD_LENGTH);
    ok = out.record(closing);
  }
  int status = out.status() != 0 ? out.status() : section_status;
  if (ok) {
    // The file is in place with every block so far when the command ends, also while it stays
    // open for further blocks. A directory entry's file goes in place with its entry (PUT).
    status = plan.mode == 1 ? flush_unit(unit) : commit_unit_file(unit);
    ok = status == 0;
  }
  if (ok) return 0;
  if (!reported) write_file_error(status != 0 ? status : IOSTAT_FAILED, c.file);
  return abandon_block(c);
}

}  // namespace

void release_written_variables() {
  for (int k = 1; k <= written_block.count; ++k) {
    DirectoryEntry& e = writable_work_area().directory[written_block.vars[static_cast<std::size_t>(k)]];
    e.length = std::abs(e.length);
  }
  session_switches.switches[SW_WA_PROTECTED] = 0;
}

int write_system_file(int mode, Text<75>& name, int& text_form, int descriptor_flag) {
  if (session_switches.help_request() != 0) return answer_help_request(WRITE_HELP);
  if (mode == 0 && keyword_given("CL", 2) == 1) return close_kavout();
  if (session_switches.switches[SW_WA_HAS_DATA] == 0) {
    write_message(15, "WA empty. No data.");
    return 1;
  }
  BlockPlan plan;
  plan.mode = mode;
  plan.replacing = mode == 1 && descriptor_flag != 0;
  if (number_format_options(plan) != 0) return 1;
  // Refused before the connection, so that the open output stays as it is.
  if (keyword_given("MAC", 3) == 1 && macro_execution_state.macro_defined != 0 &&
      macro_execution_state.macro_active()) {
    write_message(37, "Cannot write macro from within macro");
    return 1;
  }
  Connection c;
  if (connect(mode, name, plan, c) != 0) return 1;
  plan.compatible = plan.text && keyword_given("COM", 3) == 1;
  plan.documents_saved = (session_settings.switch_words[8].at(3) == ' ' || keyword_given("DOC", 3) == 1) &&
                         keyword_given("NODO", 4) == 0;
  plan.compact = mode == 1 && !plan.text && keyword_given("NOCO", 4) == 0;
  refresh_wa_summary();
  plan_variables(plan);
  if (plan.text && fit_field_length(plan) != 0) return 1;
  if (open_output(mode, plan, c) != 0) return 1;
  bool ask = descriptor_flag == 0 ? keyword_given("NODE", 4) == 0 && keyword_given("NOH", 3) == 0
                                  : keyword_given("DES", 3) == 1;
  plan.descriptor = work_area.descriptors[NVAR + 1];
  if (ask && ask_descriptor(plan) != 0) {
    put_text(2, ">>> cancelled");
    return abandon_block(c);
  }
  name = plan.descriptor.view();
  text_form = plan.text ? 1 : 0;
  if (plan.text) {
    if (plan.compatible) {
      put_text(2, ">>> Compatible export file generated.");
    } else {
      for (std::string_view line : NOT_COMPATIBLE_NOTE) put_text(2, line);
    }
  }
  if (write_block(plan, c) != 0) return 1;
  written_block.count = plan.count;
  written_block.vars = plan.vars;
  if (mode != 1) release_written_variables();
  if (mode == 2 || mode == 3) {
    close_unit(kavout_unit());
    kavout_open() = 0;
    put_text(-1, mode == 2 ? "WA written to file " : "WA written to export file ");
    put_text(1, std::string(trimmed(c.file)));
  }
  return 0;
}

}  // namespace kav
