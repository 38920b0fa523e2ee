// SEARCH (a string in the documents of variables, with keyword-in-context lines) and RENAME
// (new labels that keep their documents, new names of other documents).
#include "documents/doc_search.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "documents/document_store.h"
#include "documents/documents_commands.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

namespace {

// Any result of keyword_given other than 1 counts as not given. Each caller passes its own length
// n, such as 3 for NOE and 4 for NODI.
bool given(std::string_view word, int n) {
  return keyword_given(word, n) == 1;
}

std::string label_of(int v) {
  return work_area.labels[static_cast<std::size_t>(v)].str();
}

// The characters of text, one each (a byte that starts no character is one of its own).
std::vector<std::string_view> characters_of(std::string_view text) {
  // The views point into the caller's text, so that string must outlive the vector. kwic_line
  // keeps to this by cutting up only its own parameters.
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size();) {
    // A length of 0 is raised to 1; otherwise i would stand still and the loop would not end.
    const std::size_t n = std::max<std::size_t>(character_length(text, i), 1);
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// The 115-column keyword-in-context line of a hit at byte hit (from 1) of line; its columns
// count characters.
std::string kwic_line(const std::string& line, std::size_t hit, const std::string& s) {
  // Cells 0 to 49 take the text before the hit, 50 to 64 the string and 65 to 114 the text after
  // it, so hits line up under each other wherever they lie in their lines. Cells not filled stay
  // blank.
  std::vector<std::string_view> k(115, " ");
  const std::vector<std::string_view> text = characters_of(line);
  const std::vector<std::string_view> word = characters_of(s);
  // hit counts bytes but the cells count characters. With hit = 6 and one two-byte character among
  // the five bytes before it, h is 4.
  const std::size_t h = character_count(std::string_view(line).substr(0, hit - 1));  // the hit's index
  // Shows the string as it was given, also when the match ignored case. Beyond 15 characters it is
  // cut, but after still uses its full length, so the text on the right goes on behind the whole
  // match.
  for (std::size_t i = 0; i < std::min<std::size_t>(15, word.size()); ++i) k[50 + i] = word[i];
  const std::size_t after = h + word.size();  // the index after the string
  // With h = 5 and a string of 3 characters, after is 8 and character 8 goes to cell 65.
  for (std::size_t c = after, o = 65; c < text.size() && c <= after + 50 && o < 115; ++c, ++o) k[o] = text[c];
  // Runs leftward from the character before the hit; c >= 1 leaves out the level at index 0. With
  // h = 5, characters 4, 3, 2, 1 land in cells 49, 48, 47, 46. The test h >= 2 comes first because
  // h - 1 is unsigned.
  for (std::size_t c = h - 1, o = 49; h >= 2 && c >= 1 && c + 50 >= h; --c, --o) {
    k[o] = text[c];
    // o is unsigned too: leaving at cell 0 keeps --o from wrapping round to a huge index.
    if (o == 0) break;
  }
  std::string out;
  for (std::string_view c : k) out += c;
  return out;
}

// Searches the document whose header line is at index i; found := whether a line held the
// string. 0, or 1 when output was stopped.
int scan_document(const DocSource& src, long i, bool kwic, bool exact, const std::string& s, bool& found,
                  const std::string& label, int channel) {
  found = false;
  long end = document_end(src, i);
  std::string wanted = exact ? s : upper_copy(s);
  // Starts at the header line itself, so a hit in the document's name is reported as well, with
  // line number 0.
  for (long k = i; k < end; ++k) {
    const std::string& line = src.text[static_cast<std::size_t>(k)];
    if (!line_passes_doc_limit(line)) continue;
    std::string hay = exact ? line : upper_copy(line);
    // Starts at index 1 to pass over the level. Only the first hit in a line counts: a line that
    // holds the string twice gives one output line.
    std::size_t p = hay.find(wanted, 1);
    if (p == std::string::npos || wanted.empty()) continue;
    found = true;
    std::size_t hit = p + 1;
    // Column 1 holds the line's level, a character.
    const std::string level(character_cell(line, 1));
    const std::string_view rest = column_range(line, 2, line.size());
    // Level and distance from the header are joined without a gap: level 2 on the fourth line
    // below the header gives 24.
    std::string number = level + std::to_string(k - i);
    std::string out;
    std::string lab = doc_name(label);
    if (kwic) {
      // Wide output keeps all 115 columns and puts the label behind them. Narrow output puts the
      // label in front and takes columns 25 to 90, which leaves 26 columns before the string and
      // 25 after its field.
      std::string kl = kwic_line(line, hit, s);
      out =
          channel > 2 ? kl + lab + " " + number : lab + " " + std::string(trimmed(column_range(kl, 25, 90)));
    } else {
      // rest already lacks the level, so its columns 1 to 69 are columns 2 to 70 of the line.
      out = channel > 2 ? fixed_columns(rest, DOC_LINE - 1) + lab + " " + number
                        : lab + " " + level + " " + std::string(trimmed(column_range(rest, 1, 69)));
    }
    if (put_trimmed_text(channel, out) != 0) return 1;
  }
  return 0;
}

constexpr std::array<std::string_view, 7> SEARCH_HELP{
    " Searches a string in variable-related documents.",
    " SEARCH [vlist] \"string\" [NOEXACT] [KWIC] [VARLIST]",
    "                 [WRITE | {NO}DISPLAY] ",
    " Command requires documents.",
    " Uses DOC LIMITS when set.",
    "",
    "",
};

int search_body(int& channel) {
  if (session_settings.document_status == 0) {
    write_message(68, "No Documents.");
    return 1;
  }
  if (option_table.quoted_count <= 0) {
    write_message(5, "Search criterion required.");
    return 1;
  }
  std::string s(
      option_table.quoted_text.view().substr(0, static_cast<std::size_t>(option_table.quoted_count)));
  // A string of blanks alone is kept as it is; trimmed to nothing, it would match no line in
  // scan_document.
  s = std::string(trimmed(s)).empty() ? s : std::string(trimmed(s));
  bool exact = !given("NOE", 3);
  bool kwic = given("KWI", 3);
  bool varlist = given("VAR", 3);
  channel = session_switches.print_file_active() != 0 ? 3 : 1;
  // DISPLAY and NODISPLAY override the default channel, and WRITE, tested after them, overrides
  // both.
  if (given("NODI", 4))
    channel = 3;
  else if (given("DIS", 3))
    channel = 2;
  if (channel == 3) set_line_width(2);
  if (given("WRI", 3) || given("FIL", 3)) {
    if (session_switches.switches[SW_RAWOUT_OPEN] == 0) {
      write_message(37, "No RAWOUT file open.");
      return 1;
    }
    channel = 11;
    set_line_width(2);
    put_text(2, "Search output written to RAWOUT.");
  }
  // This may fill current_vlist itself, so the loop over the list has to come after it.
  if (check_document_vlist() != 0) return 1;
  std::vector<int> vars;
  std::vector<std::string> labels;
  int without = 0;
  for (int k = 1; k <= current_vlist.count; ++k) {
    int v = current_vlist.variables[static_cast<std::size_t>(k)];
    // A negative type_code marks a variable with a document; cmd_rename tests it the same way.
    if (work_area.directory[static_cast<std::size_t>(v)].type_code >= 0) {
      ++without;
      continue;
    }
    vars.push_back(v);
    // labels runs parallel to vars, since visit gets an index into labels and uses it for vars.
    // The labels need the form that doc_name_field gives, upper case in 8 columns, or they would
    // not match.
    labels.push_back(doc_name(upper_copy(label_of(v))));
  }
  if (without > 0) put_int(2, 8, without, -1, "without documents not searched.");
  if (vars.empty()) return put_text(2, "No variables with documents in vlist. Search not performed.");
  std::vector<int> found_list;
  // done outlives the loop over the sources, so a document found in the scratch files is not
  // searched again in a linked archive.
  std::vector<bool> done(vars.size(), false);
  DocSource src;
  for (;;) {
    // src remembers which source came last, so the same object goes into each call until kind is
    // -1.
    if (open_document_source(src) != 0) return 1;
    if (src.kind == -1) break;
    auto visit = [&](long i, std::size_t w) {
      bool hit = false;
      if (scan_document(src, i, kwic, exact, s, hit, label_of(vars[w]), channel) != 0) return 1;
      // The list follows the order of the documents in the sources, not that of the vlist, and
      // VARLIST passes this order on.
      if (hit) found_list.push_back(vars[w]);
      return 0;
    };
    if (for_each_wanted_document(src, labels, done, visit) != 0) return 1;
  }
  if (found_list.empty()) return put_text(1, "Search failed");
  if (varlist) {
    // The vlist counts from 1, so element k goes to place k + 1. At most one entry per listed
    // variable was found, so the new list fits.
    current_vlist.count = static_cast<std::int32_t>(found_list.size());
    for (std::size_t k = 0; k < found_list.size(); ++k) current_vlist.variables[k + 1] = found_list[k];
    put_int(2, 8, static_cast<long>(found_list.size()), 1, "Variables in variable list:");
  }
  return 0;
}

}  // namespace

// One missing variable rejects the whole given list, whereas RENAME skips it and goes on. Without
// a given list, current_vlist is overwritten, and the caller works on the new contents.
int check_document_vlist() {
  if (global_option_flag(2) != 0 && current_vlist.count > 0) {
    for (int k = 1; k <= current_vlist.count; ++k) {
      int v = current_vlist.variables[static_cast<std::size_t>(k)];
      int length = 0;
      if (!var_exists_with_length(v, length)) {
        put_int(2, 8, v, -1, "does not exist.");
        return 1;
      }
    }
  } else {
    current_vlist.count = 0;
    for (int v = 1; v <= NVAR; ++v)
      if (var_has_type(v, 1)) current_vlist.variables[static_cast<std::size_t>(++current_vlist.count)] = v;
  }
  if (current_vlist.count == 0) {
    write_message(3, "Variable list is empty. ");
    return 1;
  }
  return put_int(1, 8, current_vlist.count, 1, "Variables in list: ");
}

int cmd_search() {
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 0)
      for (std::string_view l : SEARCH_HELP)
        if (!l.empty()) put_text(2, l);
    return 1;
  }
  int channel = 1;
  int s = search_body(channel);
  // Set back here because search_body can return early at several points after it has widened the
  // lines.
  set_line_width(1);
  return s;
}

// ------------------------------------------------------------------ RENAME

namespace {

// An answer to prompt: 0, or 1 when cancelled. "?" shows help and asks again; blank asks again.
int ask_name(const std::string& prompt, const std::vector<std::string>& help, std::string& answer) {
  for (;;) {
    std::string a;
    if (prompt_input(prompt, a, 80) != 0) return 1;
    std::string t(trimmed(a));
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    // A blank answer is repeated only while may_ask_again allows it; after that it counts as
    // cancelled, and answer keeps its old value.
    if (t.empty()) {
      if (!may_ask_again()) return 1;
      continue;
    }
    if (t == "?") {
      for (const std::string& h : help) put_text(2, h);
      continue;
    }
    answer = t;
    return 0;
  }
}

// Writes the renamed entries: the T-file anew, the D-file with the new names. 0 or 1.
int write_renames(const std::vector<std::string>& names, const std::vector<long>& changed) {
  // names is the whole list in T-file order and changed holds positions in it, counted from 1. The
  // nth header of the D-file belongs to the nth name, so headers are counted and not looked up by
  // name.
  std::vector<std::string> text;
  if (read_document_scratch_file('D', text, "Document scratch (reading).") != 0) return 1;
  std::vector<std::string> toc;
  for (const std::string& n : names) toc.push_back(std::string(1, doc_marker()) + n);
  long count = 0;
  for (std::string& l : text) {
    if (!doc_is_header(l)) continue;
    ++count;
    if (std::find(changed.begin(), changed.end(), count) == changed.end() ||
        static_cast<std::size_t>(count) > names.size())
      continue;
    const std::string& name = names[static_cast<std::size_t>(count - 1)];
    const std::string old = doc_name_field(l);
    // With ASCII on both sides bytes and columns agree, so 8 bytes replace 8 bytes and the rest of
    // the line stays in place. Otherwise the line has to be put together again by columns.
    if (all_ascii(name) && all_ascii(old)) {
      l.replace(1, 8, name);
    } else {
      // The new name in its 8 columns; the rest of the line from behind the old name on, its
      // descriptor from column 11.
      std::string_view rest = std::string_view(l).substr(std::min(l.size(), 1 + trimmed_length(old)));
      // If nothing but blanks follows, find_first_not_of gives npos, which the minimum turns into
      // the full length.
      rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
      l = doc_fit(std::string(1, doc_marker()) + fixed_columns(trimmed(name), 8) + " " + std::string(rest));
    }
  }
  if (replace_document_files(&text, &toc) != 0) {
    write_file_error(IOSTAT_FAILED, "Document scratch (writing).");
    return 1;
  }
  return 0;
}

}  // namespace

int cmd_rename() {
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 0) {
      put_text(2, " RENAME [vlist] [FORCE]   rename variables");
      put_text(2, "        you will be asked to enter the new names");
      put_text(2, " RENAME v1 \"new_name\"");
      put_text(2, " RENAME DOCUMENT [\"old_name\"]");
    }
    return 1;
  }
  std::vector<std::string> names;
  // names stays empty when no document is editable; each documented variable below then counts as
  // linked.
  if (documents_editable()) {
    std::vector<std::string> toc;
    if (read_document_scratch_file('T', toc, "Document scratch (reading).") != 0) return 1;
    for (const std::string& t : toc) names.push_back(doc_name_field(t));
  }
  std::vector<long> changed;
  std::string quoted =
      option_table.quoted_count > 0 ? std::string(trimmed(option_table.quoted_text.view())) : "";
  if (given("DOC", 3)) {
    if (session_settings.document_status == 0) {
      write_message(68, "No (editable) documents.");
      return 1;
    }
    std::string old = quoted;
    if (old.empty() &&
        ask_name("*Old document name :", {" Name of the document whose name you wish to change"}, old) != 0)
      return 1;
    // Documents of this kind are stored with # in front, which is added here: notes becomes #NOTES
    // and two blanks. The 8 columns leave 7 for the name itself.
    std::string wanted = doc_name("#" + upper_copy(old));
    auto it = std::find(names.begin(), names.end(), wanted);
    if (it == names.end()) {
      write_message(65, "No such (editable) document.");
      return 1;
    }
    std::string fresh;
    if (ask_name("*New document name :", {" New name of that document"}, fresh) != 0) {
      put_text(2, "No document renamed.");
      return 1;
    }
    *it = doc_name("#" + upper_copy(fresh));
    changed.push_back(static_cast<long>(it - names.begin()) + 1);
    return write_renames(names, changed);
  }
  bool force = given("FOR", 3);
  int unlinked = 0;
  int refused = 0;
  int status = 0;
  if (current_vlist.count == 0) {
    write_message(3, "Variable list is empty. ");
    return 1;
  }
  for (int k = 1; k <= current_vlist.count; ++k) {
    int v = current_vlist.variables[static_cast<std::size_t>(k)];
    int length = 0;
    if (!var_exists_with_length(v, length)) {
      put_int(2, 8, v, 1, ">>> Skip non-existing var#");
      continue;
    }
    std::string fresh;
    // A quoted name serves only a list of one variable; with more of them each name is asked for.
    if (current_vlist.count == 1 && !quoted.empty()) {
      fresh = std::string(utf8_prefix(quoted, 8));
    } else {
      if (ask_name(
              "*New name for " + label_of(v) + ":",
              {" Enter a new label for variable", label_of(v), " Type = if you wish to skip this variable"},
              fresh) != 0) {
        // Leaves the loop and not the function: labels changed so far are already in the work
        // area, and write_renames must still bring their names into the files.
        put_text(2, "Not all variables renamed.");
        status = 0;
        break;
      }
      if (fresh == "=") continue;
    }
    std::string label = doc_name(upper_copy(fresh));
    bool documented = work_area.directory[static_cast<std::size_t>(v)].type_code < 0;
    // A document that is not among the editable ones lies only in a linked archive when the WA
    // has links: its label changes only with FORCE, as when no document is editable.
    bool editable = false;
    if (documented && documents_editable()) {
      // Looks for the old label, so this must come before the label is replaced below.
      std::string old = doc_name(upper_copy(label_of(v)));
      auto it = std::find(names.begin(), names.end(), old);
      if (it != names.end()) {
        *it = label;
        changed.push_back(static_cast<long>(it - names.begin()) + 1);
        editable = true;
      } else if (session_settings.document_status / 100 == 0) {
        put_text(2, ">>> Doc. consistency problem. Use DOC CHECK.");
        editable = true;
      }
    }
    // FORCE changes the label only. The archive keeps the document under the old name, so the two
    // no longer match.
    if (documented && !editable) {
      if (force) {
        put_text(2, ">>> Document for " + label_of(v) + " unlinked.");
        ++unlinked;
      } else {
        put_text(2, ">>> Document for " + label_of(v) + " not editable (link).");
        ++refused;
        continue;
      }
    }
    writable_work_area().labels[static_cast<std::size_t>(v)] = Text<8>(label);
    session_settings.wa_modified = 1;
  }
  // The files are written once, after the loop, and only if an editable document got a new name.
  if (!changed.empty() && write_renames(names, changed) != 0) return 1;
  if (force && unlinked > 0) {
    put_int(-2, 8, unlinked, 1, "Document links for ");
    put_text(2, " removed.");
  }
  if (!force && refused > 0) {
    put_int(-2, 8, refused, 1, "Names for ");
    put_text(2, " not changed. They have links to non-editable documents.");
    put_text(2, "Use RENAME vlist FORCE to force unlinking.");
  }
  return status;
}

}  // namespace kav
