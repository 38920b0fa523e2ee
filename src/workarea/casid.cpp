// CASID: shows the casids, builds a new set (numbers, labels, group labels, configuration labels,
// letters, a repeating pattern, a variable's values or codes, typed ids), edits them in place,
// sets one casid and loads sets from the casid/map library or the map work file.
// Reads option_table, current_vlist, case_selection, the GVAR, MATRIX and C1/C2; writes the
// casids and the casid words of the WA (casid_state: 1 resettable kind, 2 kind, 3 map id) and
// naming word 2.
#include "workarea/casid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/binary_records.h"
#include "kernel/channels.h"
#include "kernel/coding.h"
#include "kernel/fetch.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/map_archive.h"
#include "kernel/map_work_file.h"
#include "kernel/messages.h"
#include "kernel/number_format.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/workarea_commands.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 17> HELP_SCREEN_1 = {
    " Case identifier (CASID) editing and management.",
    "",
    " Display current CASIDs.",
    "  CASID [SHOW | PEEK]",
    "",
    " Casid library commands",
    "  CASID | LIB                    List casids in library",
    "        | DEFINE casid_id        Define casids from library",
    "        | RESET                  Reset to initial WA casids.",
    "",
    " Edit current case identifiers.",
    "  CASID CASE=cas# [\"new_casid\"]  Edit single casid",
    "  CASID \"casid_id\"               Set casid type",
    "  CASID <action>  [S=cas#] [END=cas#] [NOJUSTIFY]",
    "",
    "   <action>  | JUSTIFY | RSHIFT | LSHIFT   | ROTATE",
    "          | UPCAS   | LCASE  | REMSPACES",
};

constexpr std::array<std::string_view, 20> HELP_SCREEN_2 = {
    " Define and change casids.",
    "   CASID <type> [NOJUSTIFY]",
    "   CASID <type> ADD Position=pos [NOJUSTIFY]",
    "",
    "   <type> : NUMBER | CLABEL | LABEL | GVAR {NONAMES} | ALPHA",
    "          | CCASID | PERIOD \"symbols\"",
    "          | v CONVERT [INTEGER]",
    "          | v CODE [ALPHA | <code>]",
    "          | GVAR CODE [ALPHA | <code>]",
    "          | READ [N=length]",
    "",
    "   <code> : BINS | FRAC | EXACT | READ | DISTRIBUTIONAL [SIMPLE]",
    "          | ASIS | DICHOTOMY \"symbols\"",
    "          | REFERENCE=value [FUZZ=val] \"symbols\"",
    "          | MARK|=val \"symbols\"",
    "          | IF>val | IF=val | IF<val \"symbols\"",
    "          | IF~val [FUZZ=val] \"symbols\"",
    "",
    " Note that this is a simplified presentation; most definition",
    " and editing options may be combined.",
};

constexpr std::array<std::string_view, 5> HELP_SCREEN_3 = {
    " Related commands",
    " TED CASID       Use a text editor to edit case identifiers",
    " DISPLAY CASID   Similar to CASID SHOW",
    " CHECK CASID     Check coherence (uniqueness etc) of casids",
    " SORT CASID      (EDIT module) Sort WA on casids",
};

constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int PRINT = 3;
constexpr int CASID_WIDTH = 4;
constexpr int LETTERS = 52;
constexpr int PEEK_COUNT = 10;
constexpr int LIBRARY_UNIT = UE_GENERAL_INPUT;
constexpr int MAP_WORK_UNIT = UE_REVIEW_SCRATCH;
constexpr int UNFORMATTED = 2;
constexpr int OLD_SHARED = 5;
constexpr int SHORT_NAME = 10;
constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool word(std::string_view w) {
  return keyword_given(w, static_cast<int>(w.size())) == 1;
}

// The state of one run: the new casids and the words that go with them.
struct Run {
  std::vector<Text<4>> next = std::vector<Text<4>>(MCAS + 1);  // [1..n]
  int n = 0;
  Text<4> kind;
  Text<20> name;
  Text<4> map_id = " ";
  bool justify = false;
  bool named_source = false;
  int start = 1;
  int end = MCAS;
};

Text<4>& casid_at_list(int i) {
  return writable_work_area()
      .casids[static_cast<std::size_t>(case_selection.selected_cases[static_cast<std::size_t>(i)])];
}

// Case-list entries that may receive casids: all of them, or only the selected cases.
int list_limit() {
  return case_selection.selection_in_force != 0 || case_selection.missval_active != 0
             ? case_selection.selected_count
             : MCAS;
}

std::string number_field(int i) {
  std::string s = std::to_string(i);
  if (s.size() < CASID_WIDTH) s.insert(0, CASID_WIDTH - s.size(), ' ');
  return s.substr(0, CASID_WIDTH);
}

std::string closed_up(std::string_view s) {
  return justify_text(3, justify_text(4, s, CASID_WIDTH), CASID_WIDTH);
}

int show_help() {
  if (show_command_help() != 0) return 1;
  if (write_help_lines(HELP_SCREEN_1) != 0 || page_pause(0) != 0) return 1;
  if (write_help_lines(HELP_SCREEN_2) != 0 || page_pause(0) != 0) return 1;
  write_help_lines(HELP_SCREEN_3);
  return 1;
}

int add_refused() {
  write_message(5, " ADD invalid for this option");
  reset_command_options();
  return 1;
}

// Installs the new set (or the edited casids when edit is true).
int install(Run& r, bool edit) {
  WorkArea& wa = writable_work_area();
  if (r.justify && !word("NOJ"))
    for (int i = 1; i <= r.n; ++i)
      r.next[static_cast<std::size_t>(i)] = closed_up(r.next[static_cast<std::size_t>(i)].view());
  const int limit = list_limit();
  if (edit) {
    for (int i = r.start; i <= std::min(r.end, limit); ++i)
      casid_at_list(i) = r.next[static_cast<std::size_t>(i)];
    return 0;
  }
  const int n = std::min(r.n, limit);
  if (word("ADD")) {
    int pos = 0;
    if (get_int_option(letter_slot('P'), OPTION_REQUIRED, 1, 0, 1, CASID_WIDTH, "position", pos) != 0)
      return 1;
    for (int i = 1; i <= n; ++i)
      casid_at_list(i).put(static_cast<std::size_t>(pos), r.next[static_cast<std::size_t>(i)].view().substr(
                                                              0, static_cast<std::size_t>(5 - pos)));
    return 0;
  }
  for (int i = 1; i <= n; ++i) casid_at_list(i) = r.next[static_cast<std::size_t>(i)];
  if (r.named_source) wa.row_name = r.name;
  wa.casid_state[2] = r.kind;
  wa.casid_state[3] = r.map_id;
  return 0;
}

// Edits casids of case-list positions start..end by rule; status of the installation.
template <typename Rule>
int edit_casids(Run& r, Rule rule) {
  if (word("ADD")) return add_refused();
  for (int i = r.start; i <= std::min(r.end, list_limit()); ++i)
    r.next[static_cast<std::size_t>(i)] = rule(casid_at_list(i).str());
  r.justify = false;
  return install(r, true);
}

int first_variable_values(int& n) {
  int total = 0;
  const int v = current_vlist.count > 0 ? current_vlist.variables[1] : 0;
  return fetch_selected_values(total, n, v);
}

int convert(Run& r) {
  int n = 0;
  if (first_variable_values(n) != 0) return 1;
  const int mode = word("INT") ? 3 : 0;
  for (int i = 1; i <= n; ++i)
    r.next[static_cast<std::size_t>(i)] = format_value_field(
        scratch_vectors.analysis_values[static_cast<std::size_t>(i)], mode, 2, CASID_WIDTH);
  r.kind = work_area.labels[static_cast<std::size_t>(current_vlist.variables[1])].view();
  r.justify = true;
  r.n = n;
  return install(r, false);
}

int period(Run& r) {
  const int length = option_table.quoted_count > 0 ? option_table.quoted_length : 0;
  if (length == 0) {
    write_message(5, "\"symbols\" required for PERIOD.");
    return 1;
  }
  // Symbol r is character r of the quoted string.
  const std::string_view symbols =
      option_table.quoted_text.view().substr(0, static_cast<std::size_t>(std::clamp(length, 0, 80)));
  const auto count = static_cast<int>(character_count(symbols));
  for (int i = 1; i <= r.n; ++i) {
    int k = i % count;
    if (k == 0) k = count;
    r.next[static_cast<std::size_t>(i)] = std::string(character_at(symbols, static_cast<std::size_t>(k)));
  }
  r.kind = "per";
  r.justify = false;
  return install(r, false);
}

int reset_from_map_file(Run& r) {
  const WorkArea& wa = work_area;
  if (wa.casid_state[1] == "none") {
    write_message(5, "No casids on user file.");
    return 1;
  }
  const int unit = file_units[MAP_WORK_UNIT];
  auto fail = [&](int status) {
    (void)put_text(SCREEN, "Casid error, bad-file id");
    write_file_error(status == 0 ? IOSTAT_CANCELLED : status, "user map scratch");
    close_unit(unit);
    return 1;
  };
  if (open_map_work_file(unit, false) != 0) return 1;
  MapCasidRecord head;
  int status = read_map_casid_record(unit, head);
  if (status != 0 || !(head.tag == "$CAS") || head.n < 0 || head.n > MCAS) return fail(status);
  // The casids go to positions 1..n of the new list.
  status = read_map_casids(unit, r.next.data() + 1, head.n);
  if (status != 0) return fail(status);
  close_unit(unit);
  r.n = head.n;
  r.name = head.naming;
  r.map_id = head.map_id;
  r.named_source = true;
  r.kind = wa.casid_state[1];
  r.justify = false;
  return install(r, false);
}

int library(Run& r, bool list) {
  std::vector<LibraryItem> items;
  const int unit = file_units[LIBRARY_UNIT];
  int status = open_casid_library(unit, items);
  if (status == 2) return put_text(SCREEN, ">>> No library defined.") != 0 ? 1 : 0;
  if (status != 0) return 1;
  if (list) {
    if (put_text(SCREEN, "id   #   map descriptor") != 0) {
      close_unit(unit);
      return 1;
    }
    for (const LibraryItem& item : items) {
      if (put_int(-SCREEN, 1, item.n, 1, item.id.str() + " ") != 0 ||
          put_text(-SCREEN, item.map != 0 ? " yes  " : " no   ") != 0 ||
          put_text(SCREEN, std::string(item.descriptor.trimmed())) != 0) {
        close_unit(unit);
        return 1;
      }
    }
    close_unit(unit);
    return 0;
  }
  // The id asked for is the second keyword of the line (normally the word after DEFINE).
  const Text<4> wanted = option_table.keywords[2];
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (!(items[k].id == wanted)) continue;
    if (items[k].n <= 0) {
      // A damaged item: refused as the library editor refuses it.
      close_unit(unit);
      return report_bad_casid_count(items[k].n);
    }
    if (items[k].n > MCAS) {
      write_message(15, "Too many casids for this WA Size (MCAS lim).");
      close_unit(unit);
      return 1;
    }
    std::vector<Text<4>> casids;
    status = read_library_casids(unit, static_cast<int>(k) + 1, items[k], casids);
    close_unit(unit);
    if (status != 0) {
      write_file_error(status, "Casid/Map library");
      return 1;
    }
    for (std::size_t i = 0; i < casids.size(); ++i) r.next[i + 1] = casids[i];
    r.n = static_cast<int>(casids.size());
    r.named_source = true;
    r.name = items[k].name;
    r.kind = items[k].id;
    r.justify = false;
    return install(r, false);
  }
  close_unit(unit);
  write_message(5, "No such casids:" + wanted.str());
  return 1;
}

// The values CODE and MAP CODE work on: the GVAR's groups or the first listed variable's values.
int code_values(std::vector<float>& values, int& n) {
  if (word("GVA")) {
    if (!check_gvar_stored()) return 1;
    if (item_text(-SCREEN, 5, 0) != 0) return 1;
    n = work_area.gvar_length;
    for (int c = 1; c <= n; ++c)
      values[static_cast<std::size_t>(c)] = static_cast<float>(work_area.gvar_groups[c]);
    return 0;
  }
  if (first_variable_values(n) != 0) return 1;
  std::copy_n(scratch_vectors.analysis_values.begin() + 1, n, values.begin() + 1);
  return 0;
}

int code_symbols_by_value(Run& r, const std::vector<float>& values, int n, bool alpha) {
  std::vector<std::int32_t> index(static_cast<std::size_t>(n) + 1, 0);
  sort_index(0, n, n, values.data() + 1, 0, index.data() + 1);
  std::int64_t previous = 0;
  int letters = 0;
  Text<4> symbol;
  for (int j = 1; j <= n; ++j) {
    const int i = index[static_cast<std::size_t>(j)];
    const double v = values[static_cast<std::size_t>(i)];
    const std::int64_t k =
        std::isfinite(v) && std::fabs(v) < 9.0e18 ? static_cast<std::int64_t>(std::trunc(v)) : 0;
    if (j == 1 || k != previous) {
      previous = k;
      if (alpha) {
        if (letters == LETTERS) {
          write_message(83, "More than 52 values");
          return 1;
        }
        symbol = std::string(1, ALPHABET[static_cast<std::size_t>(letters++)]);
        if (put_int(SCREEN, 5, k, 1, fixed_columns(symbol.view(), 4) + " stands for :") != 0) return 1;
      } else {
        for (;;) {
          std::string field = std::to_string(k);
          if (field.size() < 10) field.insert(0, 10 - field.size(), ' ');
          std::string answer;
          if (prompt_input("*Enter id for " + field + ":", answer, CASID_WIDTH) != 0) return 1;
          if (trimmed(answer) == "?") {
            put_text(20, " Enter a symbol (up to 4 characters) for this value");
            continue;
          }
          symbol = answer;
          break;
        }
        if (session_switches.print_file_active() != 0 &&
            put_int(PRINT, 5, k, 1, fixed_columns(symbol.view(), 4) + " stands for :") != 0)
          return 1;
      }
    }
    r.next[static_cast<std::size_t>(i)] = symbol;
  }
  return 0;
}

int code(Run& r) {
  std::vector<float> values(MCAS + 1, 0.0f);
  int n = 0;
  if (code_values(values, n) != 0) return 1;
  int kind = 0;
  std::string symbols(80, ' ');
  std::string description;
  int categories = 0;
  std::array<float, 3> parameters{};
  if (code_variable(kind, 0, symbols, description, categories, parameters) != 0) return 1;
  const bool alpha = word("ALPH");
  if (kind != 0 && !alpha) {
    if (kind == CODING_REFERENCE) {
      if (named_value_given(letter_slot('R')) != 0) {
        parameters[1] = named_value(letter_slot('R'));
      } else {
        float lo = 0, hi = 0, median = 0;
        get_var_summary(current_vlist.variables[1], lo, hi, median);
        parameters[1] = median;
      }
      if (character_count(symbols) >= 2) {
        const std::size_t second = character_prefix_length(symbols, 1);
        symbols.replace(second, character_length(symbols, second), 1, get_plot_symbol(4));
      }
    }
    std::vector<std::int32_t> codes(static_cast<std::size_t>(n) + 1, 0);
    std::array<float, 11> cuts{};
    cuts[1] = parameters[1];
    cuts[2] = parameters[2];
    if (apply_coding(kind, values, n, categories, codes, cuts) != 0) return 1;
    for (int i = 1; i <= n; ++i) {
      const int c = codes[static_cast<std::size_t>(i)];
      r.next[static_cast<std::size_t>(i)] =
          std::string(character_cell(symbols, static_cast<std::size_t>(std::max(c, 1))));
      if (c < 1) r.next[static_cast<std::size_t>(i)] = " ";
    }
    if (put_text(OUT, "Casids are " + std::string(trimmed(description)) + " Symbols: (lo)\"" +
                          std::string(trimmed(symbols)) + "\"(hi).") != 0)
      return 1;
  } else if (code_symbols_by_value(r, values, n, alpha) != 0) {
    return 1;
  }
  r.n = n;
  r.kind = "code";
  r.justify = true;
  return install(r, false);
}

int from_gvar(Run& r) {
  if (!check_gvar_stored()) return 1;
  if (item_text(SCREEN, 5, 0) != 0) return 1;
  const bool numbers = word("NONA");
  const WorkArea& wa = work_area;
  for (int c = 1; c <= wa.gvar_length; ++c) {
    const int g = wa.gvar_groups[static_cast<std::size_t>(c)];
    if (numbers || g < 1 || g > wa.group_label_count) {
      r.next[static_cast<std::size_t>(c)] = number_field(g);
      if (numbers) r.justify = true;
    } else {
      r.next[static_cast<std::size_t>(c)] = wa.group_labels[static_cast<std::size_t>(g)].view();
    }
  }
  r.n = wa.gvar_length;
  r.kind = "GVAR";
  return install(r, false);
}

int from_typed(Run& r) {
  int n = 0;
  if (named_value_given(letter_slot('N')) != 0) {
    if (check_int_range(n, named_value(letter_slot('N')), 1, NVAR, "N=") != 0) return 1;
  } else if (session_switches.switches[SW_WA_HAS_DATA] == 0) {
    write_message(5, "Number of casids N= required.");
    return 1;
  } else {
    n = static_cast<int>(work_area.directory[NVAR + 1].median);
    if (n == 0) {
      if (put_text(SCREEN, ">>> Warning: WA not rectangular.") != 0) return 1;
      if (check_var_exists(n, current_vlist.count > 0 ? current_vlist.variables[1] : 0, 1) != 0) return 1;
    }
  }
  n = std::clamp(n, 0, MCAS);
  if (prompt_case_ids(n, r.next) != 0) return 1;
  r.n = n;
  r.kind = "USER";
  return install(r, false);
}

int show_kind() {
  const WorkArea& wa = work_area;
  if (put_text(SCREEN, "Casids are " + wa.casid_state[2].shown()) != 0) return 1;
  if (!(wa.casid_state[2] == wa.casid_state[1]) && !(wa.casid_state[1] == "none"))
    return put_text(SCREEN, "Resetable casids are " + wa.casid_state[1].shown());
  return 0;
}

int single_casid() {
  int c = 0;
  if (check_int_range(c, named_value(letter_slot('C')), 1, MCAS, "CASE=cas#") != 0) return 1;
  WorkArea& wa = writable_work_area();
  if (option_table.quoted_count > 0) {
    wa.casids[static_cast<std::size_t>(c)] = option_table.quoted_text.view();
  } else if (put_text(-SCREEN, std::string(wa.row_name.trimmed())) != 0 ||
             put_int(-SCREEN, 8, c, 1, " ") != 0 ||
             put_text(SCREEN, " is " + wa.casids[static_cast<std::size_t>(c)].shown()) != 0) {
    return 1;
  }
  reset_command_options();
  return 0;
}

bool reset_asked() {
  if (word("RES")) return true;
  if (word("DEF")) return false;
  const Text<4>& resettable = work_area.casid_state[1];
  for (int k = 1; k <= MAX_KEYWORDS; ++k)
    if (!option_table.keywords[static_cast<std::size_t>(k)].is_blank() &&
        option_table.keywords[static_cast<std::size_t>(k)] == resettable)
      return true;
  return false;
}

int rest_of_table(Run& r) {
  const WorkArea& wa = work_area;
  // The shifts and the rotation move the characters of the casid's four bytes.
  if (word("ROT")) {
    return edit_casids(r, [](const std::string& c) {
      const std::size_t last = character_prefix_length(c, character_count(c) - 1);
      return c.substr(last) + c.substr(0, last);
    });
  }
  if (word("UPC")) return edit_casids(r, [](const std::string& c) { return upper_copy(c); });
  if (word("REM"))
    return edit_casids(r, [](const std::string& c) { return justify_text(4, c, CASID_WIDTH); });
  if (word("LCAS")) {
    return edit_casids(r, [](std::string c) {
      for (char& ch : c) ch = to_lower_char(ch);
      return c;
    });
  }
  if (word("RSHI")) return edit_casids(r, [](const std::string& c) { return fixed(" " + c, CASID_WIDTH); });
  if (word("LSHI"))
    return edit_casids(r, [](const std::string& c) { return c.substr(character_length(c, 0)) + " "; });
  if (word("SHOW")) {
    if (word("ADD")) return add_refused();
    for (int i = r.start; i <= std::min(r.end, list_limit()); ++i) {
      if (ensure_line_room(SCREEN, CASID_WIDTH + 1) != 0 ||
          put_text(-SCREEN, casid_at_list(i).shown() + " ") != 0)
        return 1;
    }
    return emit_line(SCREEN);
  }
  if (word("PEE")) {
    if (word("ADD")) return add_refused();
    std::string line = "First 10 casids: ";
    for (int i = 1; i <= PEEK_COUNT; ++i) line += casid_at_list(i).shown() + " ";
    return put_text(SCREEN, line);
  }
  if (word("NUMB") || word("DEFA")) {
    for (int i = 1; i <= MCAS; ++i) r.next[static_cast<std::size_t>(i)] = number_field(i);
    r.n = MCAS;
    r.kind = "dflt";
    r.justify = true;
    return install(r, false);
  }
  if (word("GVA")) return from_gvar(r);
  if (word("LAB")) {
    for (int v = 1; v <= NVAR; ++v)
      r.next[static_cast<std::size_t>(v)] = wa.labels[static_cast<std::size_t>(v)].view();
    r.n = NVAR;
    r.kind = "LABE";
    return install(r, false);
  }
  if (word("CCAS")) {
    if (c2_config.points <= 0) {
      write_message(15, "No CCASIDS stored.");
      return 1;
    }
    r.n = std::min(c2_config.points, MCAS);
    for (int i = 1; i <= r.n; ++i)
      r.next[static_cast<std::size_t>(i)] = config_case_labels[static_cast<std::size_t>(i)];
    r.kind = "CCAS";
    return install(r, false);
  }
  if (word("CLAB")) {
    if (matrix_area.order <= 0 && c1_config.points <= 0) {
      write_message(15, "No CLABELS stored");
      return 1;
    }
    r.n = std::clamp(std::max(matrix_area.order, c1_config.points), 0, MATRIX_ORDER);
    for (int i = 1; i <= r.n; ++i)
      r.next[static_cast<std::size_t>(i)] = matrix_area.row_labels[static_cast<std::size_t>(i)].view();
    r.kind = "CLAB";
    return install(r, false);
  }
  if (word("ALPH")) {
    for (int i = 1; i <= LETTERS; ++i)
      r.next[static_cast<std::size_t>(i)] = std::string(1, ALPHABET[static_cast<std::size_t>(i - 1)]);
    r.n = LETTERS;
    r.kind = "ALPH";
    return install(r, false);
  }
  if (word("REA")) return from_typed(r);
  return show_kind();
}

}  // namespace

std::string format_value_field(float value, int mode, int decimals, int width) {
  const double x = value;
  int d = mode == 3 ? 0 : std::abs(decimals);
  const int s = (x < 0 ? 1 : 0) + (d > 0 ? 1 : 0);
  const double magnitude = std::isfinite(x) ? std::fabs(x) : 1.0e30;
  const int k = static_cast<int>(std::log10(std::max(magnitude + 0.5, 1.0))) + 1;
  int e = s + k + d - width;
  bool fits = e <= 0;
  if (!fits && d > 0 && mode != 2 && e <= d + 1) {
    d -= e;
    fits = true;
  }
  std::string field(static_cast<std::size_t>(width), ' ');
  if (!fits) {
    if (mode != 0 || width < 3) return std::string(static_cast<std::size_t>(width), '*');
    const double mantissa = std::trunc(magnitude / std::pow(10.0, k - 1));
    std::string m = std::to_string(static_cast<int>(std::min(mantissa, 99.0)));
    std::string head = fixed("", static_cast<std::size_t>(width - 2));
    if (m.size() <= head.size()) head.replace(head.size() - m.size(), m.size(), m);
    field = head + (x < 0 ? "-" : "+") + (k - 1 >= 10 ? std::string("*") : std::to_string(k - 1));
    return field;
  }
  std::string text;
  if (d <= 0) {
    text = std::to_string(static_cast<long long>(std::trunc(x)));
    if (text == "-0") text = "0";
  } else {
    int w = 0;
    const std::string format = choose_number_format(1, value, value, d, false, w);
    text =
        std::string(trimmed(justify_text(3, format_field(format, x, false, w), static_cast<std::size_t>(w))));
    // The narrowest form: trailing zeros of the decimals are not written.
    if (text.find('.') != std::string::npos) {
      while (!text.empty() && text.back() == '0') text.pop_back();
      if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
  }
  if (static_cast<int>(text.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  field.replace(field.size() - text.size(), text.size(), text);
  return field;
}

int open_casid_library(int unit, std::vector<LibraryItem>& items) {
  items.clear();
  std::string value;
  std::string record;
  if (find_profile_entry(0, "MAP=", value, record) != 0) return 2;
  const std::string name(
      trimmed(fixed(std::string_view(record).substr(std::min<std::size_t>(4, record.size())), 76)));
  int iostat = 0;
  auto fail = [&](int status) {
    write_file_error(status, "Casid/Map library");
    close_unit(unit);
    return 1;
  };
  if (open_file_checked(unit, name, OLD_SHARED, UNFORMATTED, iostat) != 0) return fail(iostat);
  std::string r;
  int status = read_record(unit, r);
  if (status != 0) return fail(status > 0 ? status : 0);
  std::string header;
  std::int32_t count = 0;
  if (!parse_map_archive_header(r, header, count)) return fail(0);
  const bool short_layout = header.substr(0, 8) == MAP_ARCHIVE_OLD_MARK;
  for (;;) {
    status = read_record(unit, r);
    if (status != 0) return fail(status > 0 ? status : 0);
    if (r.compare(0, 4, MAP_END_TAG) == 0) return 0;
    MapArchiveEntry entry;
    if (!parse_map_archive_directory(r, short_layout, entry)) return fail(IOSTAT_BAD_RECORD);
    LibraryItem item;
    item.n = entry.n;
    item.map = entry.map;
    item.id = entry.id;
    item.descriptor = entry.title;
    item.name = short_layout ? entry.reference.substr(0, SHORT_NAME) : entry.reference;
    items.push_back(item);
  }
}

int read_library_casids(int unit, int k, const LibraryItem& item, std::vector<Text<4>>& casids) {
  std::string r;
  for (int j = 1; j < k; ++j) {
    if (int status = read_record(unit, r); status != 0) return status > 0 ? status : IOSTAT_FILE_ENDS;
  }
  if (int status = read_record(unit, r); status != 0) return status > 0 ? status : IOSTAT_FILE_ENDS;
  const int n = std::clamp(item.n, 0, MCAS);
  if (r.size() < 4 + static_cast<std::size_t>(n) * CASID_WIDTH) return IOSTAT_BAD_RECORD;
  casids.assign(static_cast<std::size_t>(n), Text<4>());
  for (int i = 0; i < n; ++i)
    casids[static_cast<std::size_t>(i)] = std::string_view(r).substr(4 + static_cast<std::size_t>(i) * 4, 4);
  return 0;
}

int cmd_casid() {
  if (session_switches.help_request() != 0) return show_help();
  if (named_value_given(letter_slot('C')) != 0) return single_casid();
  refresh_wa_summary();
  Run r;
  if (get_int_option(letter_slot('S'), OPTION_DEFAULT, 1, 1, 1, MCAS, "Start=", r.start) != 0) return 1;
  if (get_int_option(letter_slot('E'), OPTION_DEFAULT, 1, MCAS, r.start, MCAS, "end=", r.end) != 0) return 1;
  r.n = r.end - r.start + 1;
  if (word("CON")) return convert(r);
  if (word("PER")) return period(r);
  if (option_table.quoted_count > 0) {
    if (word("ADD")) return add_refused();
    writable_work_area().casid_state[2] = option_table.quoted_text.view();
    return 0;
  }
  if (word("JUS")) {
    if (word("NOJ")) return word("ADD") ? add_refused() : 0;
    return edit_casids(r, [](const std::string& c) { return closed_up(c); });
  }
  if (reset_asked()) return reset_from_map_file(r);
  if (word("DEF")) return library(r, false);
  if (word("LIB")) return library(r, true);
  if (word("CODE")) return code(r);
  return rest_of_table(r);
}

}  // namespace kav
