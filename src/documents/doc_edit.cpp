// Changing documents: DOC EDIT (with TED or the outside editor) and DWB, which commits the edited
// text; DOC DELETE, EXTRACT, REPLACE and ADD; DOC MANAGE VERIFY, REBUILD and CREATE.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "documents/document_store.h"
#include "documents/documents_commands.h"
#include "documents/ted/ted_buffer.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "platform/system.h"
#include "records/document_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

namespace {

// Shows that a document is open in TED for writing. The call that starts an edit puts it into
// document_edit_state.marker, and mode 2 of edit_document refuses to commit unless it finds it
// there.
constexpr std::string_view EDIT_MARK = "*TED%";

bool given(std::string_view word, int n) {
  return keyword_given(word, n) == 1;
}

void lines_out(std::span<const std::string_view> lines) {
  for (std::string_view l : lines) put_text(2, l);
}

// The sign of type_code tells whether a variable has a document: negative with one, positive
// without. The magnitude is taken first, so marking twice is harmless: 3 becomes -3 and stays -3,
// and unmarking brings back 3. Numbers of 0 or below are ignored, which lets callers pass the 0 of
// a document that belongs to no variable.
void mark_documented(int v, bool documented) {
  if (v <= 0) return;
  std::int32_t t = work_area.directory[static_cast<std::size_t>(v)].type_code;
  std::int32_t a = t < 0 ? -t : t;
  set_var_entry(v, documented ? -a : a, 0, 0, 1);
}

// The document a command names.
struct Choice {
  int var = 0;
  // Set for the HEADER keyword; name and header_line then stay empty.
  bool header = false;
  bool documented = false;
  std::string name;  // 8 characters
  std::string header_line;
};

// 0 chosen, 1 after a message; none names it: message 5 with none_text.
int choose_document(Choice& c, std::string_view none_text) {
  // An earlier choice is wiped first, because the branches below fill only the fields they need. A
  // variable list wins over NOTE, NOTE over HEADER, and HEADER over quoted text.
  c = Choice{};
  if (global_option_flag(2) != 0 && current_vlist.count > 0) {
    if (current_vlist.count > 1) put_text(2, ">>> Only one variable taken. Excess ignored.");
    int v = current_vlist.variables[1];
    int length = 0;
    if (check_var_exists(length, v, 1) != 0) return 1;
    c.var = v;
    c.name = doc_name(upper_copy(work_area.labels[static_cast<std::size_t>(v)].view()));
    c.documented = work_area.directory[static_cast<std::size_t>(v)].type_code < 0;
    Text<48> descriptor;
    get_var_label_descriptor(v, descriptor);
    // The name stands in its 8 columns, the descriptor from column 11.
    c.header_line =
        doc_fit(std::string(1, doc_marker()) + fixed_columns(trimmed(c.name), 8) + " " + descriptor.str());
    return 0;
  }
  if (given("NOT", 3)) {
    c.name = "#NOTE   ";
  } else if (given("HEA", 3)) {
    c.header = true;
  } else if (option_table.quoted_count > 0) {
    std::string q(trimmed(option_table.quoted_text.view()));
    // Documents without a variable are named with a leading #, which leaves seven bytes of the
    // quoted text for an eight-character name: "historical" becomes "#HISTORI".
    c.name = doc_name("#" + upper_copy(utf8_prefix(q, 7)));
  } else {
    write_message(5, none_text);
    return 1;
  }
  if (!c.header) {
    // In the document file the # gives way to the marker, so a document without a variable starts
    // with the marker twice. rebuild_document_links and verify_documents recognise it by that
    // second marker. A copy is changed because c.name must keep its #.
    std::string n = c.name;
    n[0] = doc_marker();
    c.header_line = doc_fit(std::string(1, doc_marker()) + n);
  }
  return 0;
}

std::string shown_name(const Choice& c) {
  return std::string(trimmed(c.name));
}

void inconsistency(std::string_view repair) {
  put_text(2, "KAV has discovered an inconsistency in the");
  put_text(2, "document structure. Please run DOC MANAGE " + std::string(repair));
  put_text(2, "before going on.");
}

// Asks whether a missing document is made: true to create it.
bool create_document() {
  if (given("NEW", 3)) {
    put_text(2, "Creating a new document.....");
    return true;
  }
  int answer = CONFIRM_NO;
  confirm_dialog(answer, "Do you want to create it ", 1, " Yes to create a new document.",
                 " No if you do not want to create it.", "", "Creation of a new document?");
  return answer != CONFIRM_NO;
}

// The lines of a text file, 80 columns each; longer lines and lines that begin with the document
// marker are refused. 0, or 1 after a message.
int read_text_file(const std::string& name, std::vector<std::string>& lines) {
  lines.clear();
  // write_text_file_staged uses this same unit, so each way out after opening closes it.
  int unit = file_units[UE_REVIEW_OUTPUT];
  int iostat = 0;
  // The directory test comes first and leaves iostat at 0, in which case the message falls back on
  // IOSTAT_FAILED.
  if (platform::is_directory(name) || open_file_checked(unit, name, 5, 1, iostat) != 0) {
    write_file_error(iostat == 0 ? IOSTAT_FAILED : iostat, name);
    return 1;
  }
  std::string record;
  for (;;) {
    int s = read_record(unit, record);
    if (s == -1) break;
    if (s != 0) {
      close_unit(unit);
      write_file_error(s, name);
      return 1;
    }
    if (trimmed(record).size() > DOC_LINE) {
      close_unit(unit);
      write_message(5, "Line " + std::to_string(lines.size() + 1) + " is longer than 80 bytes.");
      return 1;
    }
    // Stored before the marker test, so lines.size() is already the number of this line when
    // marker_line_text reports it. A line starting with the marker would later be read as the
    // header of another document and split the text in two.
    lines.push_back(doc_fit(record));
    if (doc_is_header(lines.back())) {
      close_unit(unit);
      write_message(5, marker_line_text(lines.size()));
      return 1;
    }
  }
  close_unit(unit);
  return 0;
}

// The lines written to name (asked before an existing file is replaced). 0, or 1.
int write_text_file_staged(const std::string& name, const std::vector<std::string>& lines) {
  int unit = file_units[UE_REVIEW_OUTPUT];
  int iostat = 0;
  if (open_file_staged(unit, name, iostat) != 0) {
    if (iostat != IOSTAT_CANCELLED) write_file_error(iostat, name);
    return 1;
  }
  for (const std::string& l : lines) {
    std::string t(trimmed(l));
    if (int s = write_record(unit, t.empty() ? std::string(" ") : t); s != 0) {
      close_unit(unit, false);
      write_file_error(s, name);
      return 1;
    }
  }
  // The file takes its name's place only now: a failure there is the command's file error.
  if (int s = close_unit(unit); s != 0) {
    write_file_error(s, name);
    return 1;
  }
  return 0;
}

// A file name asked with prompt: 0, or 1 when cancelled.
int ask_file_name(std::string_view prompt, std::string& name) {
  for (;;) {
    std::string answer;
    if (prompt_input("*" + std::string(prompt), answer, 60) != 0) return 1;
    name = std::string(trimmed(answer));
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    if (name == "?") {
      put_text(2, "Specify a file name");
      continue;
    }
    if (!name.empty()) return 0;
    // An empty answer is asked again only where asking is possible; otherwise the function gives
    // up with 1 instead of looping.
    if (!may_ask_again()) return 1;
  }
}

std::vector<std::string> buffer_lines() {
  std::vector<std::string> body;
  for (int i = 1; i <= ted_buffer.line_count; ++i) body.push_back(doc_fit(ted_line_text(i)));
  return body;
}

constexpr std::array<std::string_view, 16> EDIT_HELP{
    " Edit documents",
    " Variable related document:  DOC v1 EDIT [<opt>]",
    " Other document:             DOC \"docname\" EDIT [opt]",
    " <opt>  NEW:  Do not ask for confirmation, if it is a new",
    "              document",
    "        READ  Read-only mode, after leaving the editor",
    "              the document is not updated",
    " Depending upon the setting of SET EDITOR the built-in",
    " text-editor TED or an external system specific text editor",
    " is called to edit (and create) the designated document",
    " The first character position of each text line is",
    " taken as document-level indicator.",
    " Make sure to understand that if you want to save the",
    " documents permanently you need to save (PUT) the current",
    " WA (documents are part of the work area and are handled",
    " like data.",
};

constexpr std::array<std::string_view, 8> CHANGE_HELP{
    " DOC <doc> DELETE ",
    " DOC <doc1> REPLACE ",
    " DOC <doc1> ADD ",
    " DOC <doc1> EXTRACT ",
    "   doc:  vlist | \"doc_name\" | NOTE",
    "   doc1: vlist | \"doc_name\" | NOTE | HEADER",
    " These document management commands only work on editable",
    " documents (not document archives)",
};

// DOC EDIT with the outside editor: the body round-trips through an edit file.
int edit_outside(bool read_only, DocumentSplit& split, const Choice& c) {
  const std::string& dir = platform::scratch_directory();
  std::string file = dir + "doc_edit.txt";
  std::vector<std::string> lines;
  for (const std::string& l : split.body) {
    std::string t(trimmed(l));
    lines.push_back(t.empty() ? std::string(" ") : t);
  }
  std::string content;
  for (const std::string& l : lines) content += l + "\n";
  // Without a scratch directory nothing is written: dir is tested before the write, which would
  // otherwise go to the current directory.
  if (dir.empty() || platform::replace_file_contents(file, content) != 0) {
    write_file_error(IOSTAT_FAILED, "Writing scratch (document to edit)");
    return 1;
  }
  bool started = start_text_editor(file);
  show_wa_status();
  // The command's options are reset here, so READ has to be taken before the editor starts and
  // arrives as the parameter read_only.
  reset_command_options();
  if (read_only) {
    remove_file(file);
    put_text(2, "Read only mode. Documents not updated.");
    return 0;
  }
  std::vector<std::string> back;
  // An editor that did not start counts as a failure, like a file that cannot be taken back, for
  // example because of a line over 80 bytes. In these cases the edit file is left on disk and its
  // name shown, so that the text can be recovered.
  int status = started ? read_text_file(file, back) : 1;
  if (status != 0) {
    put_text(2, "DO NOT QUIT KAV now! Or if you must,  use a system interrupt to do so!");
    put_text(2, " The document you just have edited can be found in file " + file);
    put_text(2, "No further action is needed if you can accept to loose the changes you just have made.");
    put_text(2, "Read the explanation in the manual: error message # <213>");
    return 1;
  }
  remove_file(file);
  if (update_document_files(c.header, split, back) != 0) return 1;
  // Marking comes last, so a variable gets its document mark only once the text is stored.
  if (c.var > 0) mark_documented(c.var, true);
  return 0;
}

}  // namespace

// An edit with TED takes two calls. The first chooses the document, splits it from the others,
// fills the TED buffer and parks the rest in document_edit_state; mode 2 joins the buffer and the
// parked parts again and writes them. With the outside editor the first call does the whole job
// through edit_outside.
int edit_document(int mode) {
  DocumentEditState& e = document_edit_state;
  if (mode == 2) {
    if (e.marker.view() != EDIT_MARK) {
      write_message(5, "DWB is not a user command!");
      return 1;
    }
    DocumentSplit split;
    split.new_toc = std::move(e.new_toc);
    split.new_text = std::move(e.new_text);
    split.header_line = e.header_line;
    split.toc_line = e.toc_line;
    bool header = e.header_flag != 0;
    int var = e.var;
    // The variable needs marking when the document is new or when it had no mark at the start. For
    // documents without a variable this also comes out true, and the test on var keeps them out.
    bool created = e.create_flag != 0 || e.documented == 0;
    std::vector<std::string> body = buffer_lines();
    // Everything needed has been moved or copied out by now. Clearing the state before the update
    // also removes the marker, so one edit can be committed once, whether or not the update
    // succeeds.
    e = DocumentEditState{};
    if (update_document_files(header, split, body) != 0) return 1;
    if (created && var > 0) mark_documented(var, true);
    return 0;
  }
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 0) lines_out(EDIT_HELP);
    return 1;
  }
  // Drops a pending edit before anything can fail. After an error or a read-only session DWB
  // therefore finds no marker and cannot write the parts of an earlier document.
  e = DocumentEditState{};
  bool outside = session_settings.system_editor_in_use != 0;
  if (!documents_editable()) {
    write_message(65, "No (editable) documents for this WA. ");
    return 1;
  }
  Choice c;
  if (choose_document(c, "Specify a document to edit.") != 0) return 1;
  bool create = false;
  if (c.var > 0 && !c.documented) {
    put_text(2,
             "Variable " + work_area.labels[static_cast<std::size_t>(c.var)].shown() + " has no document.");
    if (!create_document()) return 1;
    create = true;
  }
  bool read_only = given("REA", 3);
  DocumentSplit split;
  // Divides the documents in two: split.body gets the chosen one, split.new_text and split.new_toc
  // the others. A status of -1 means that the document is not there.
  if (copy_document_to_scratch(c.header, c.name, !outside, split) != 0) {
    write_message(0, "Cannot edit the document.");
    return 1;
  }
  if (split.status == -1) {
    if (read_only) {
      write_message(0, "No such (editable) document.");
      return 1;
    }
    // The variable is marked as documented, yet its text is not among the editable documents, so
    // going on would replace the link by a new document.
    if (c.var > 0 && c.documented) {
      put_text(2, "This variable has a link to a non-editable document. You can");
      put_text(2, "create a new document; you will however loose the link.");
      if (!create_document()) return 1;
      create = true;
    } else if (c.var == 0) {
      put_text(2, "No such document " + shown_name(c));
      if (!create_document()) return 1;
      create = true;
    }
    // No document was found to take these lines from, so both come from the choice.
    split.header_line = c.header_line;
    split.toc_line = c.header_line;
  } else if (create) {
    // At this point create can have been set only for a variable without a mark. Text was found
    // for it all the same, so the mark and the document file disagree, and the edit stops.
    inconsistency("REBUILD");
    return 1;
  }
  if (outside) return edit_outside(read_only, split, c);
  TedState& st = ted_state;
  st = TedState{};
  ted_clear_buffer();
  ted_buffer.line_count = 0;
  for (const std::string& l : split.body) {
    ++ted_buffer.line_count;
    ted_buffer.text_slots[static_cast<std::size_t>(ted_buffer.line_count)] = ted_fit(l, TED_SLOT_WIDTH);
  }
  st.modified = 0;
  st.renumber_on_entry = 1;
  st.take_over_input = 1;
  st.read_only = read_only ? 1 : 0;
  st.source_name = c.header ? std::string("HEADER") : std::string(trimmed(c.name));
  st.title = "Note: for documents col 1 is document level";
  st.line_length = 80;
  st.source_kind = 4;
  st.start_in_input = create ? 1 : 0;
  // Mode 2 runs in a later call, when c and split are gone, so all it needs is parked here.
  if (!read_only) {
    e.marker = Text<5>(EDIT_MARK);
    e.header_flag = c.header ? 1 : 0;
    e.create_flag = create ? 1 : 0;
    e.documented = c.documented ? 1 : 0;
    e.var = c.var;
    e.name = c.name;
    e.header_line = split.header_line;
    e.toc_line = split.toc_line;
    e.new_toc = std::move(split.new_toc);
    e.new_text = std::move(split.new_text);
  }
  return 0;
}

// mode picks the action: 1 deletes, 2 extracts to a file, 3 replaces and 4 adds. All share the
// choice of the document and the split; 4 then needs the document to be absent, the others need it
// to be present.
int change_document(int mode) {
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 0) lines_out(CHANGE_HELP);
    return 1;
  }
  if (!documents_editable()) {
    write_message(65, "No (editable) documents for this WA.");
    return 1;
  }
  Choice c;
  if (choose_document(c, "No document specified.") != 0) return 1;
  if (c.var > 0 && !c.documented && mode != 4) {
    put_text(2,
             "Variable " + work_area.labels[static_cast<std::size_t>(c.var)].shown() + " has no document.");
    inconsistency("VERIFY");
    return 1;
  }
  if (c.header && mode == 1) {
    put_text(2, "Cannot delete HEADER");
    return 1;
  }
  std::string file;
  // Indexed by mode. The first two entries are fillers, since DELETE asks for no file.
  static constexpr std::array<std::string_view, 5> PROMPTS{
      "", "", "Extract to file :", "File containing replacement:", "File containing document to add:"};
  if (mode >= 2 && ask_file_name(PROMPTS[static_cast<std::size_t>(mode)], file) != 0) return 1;
  DocumentSplit split;
  if (copy_document_to_scratch(c.header, c.name, false, split) != 0) return 1;
  bool found = split.status == 0;
  // A header with lines in it counts as existing whatever status says, so ADD cannot overwrite it.
  if (c.header && mode == 4 && !split.body.empty()) found = true;
  if (mode == 4) {
    if (found) {
      write_message(5, "Document exists. Use DOC REPLACE.");
      return 1;
    }
    std::vector<std::string> lines;
    if (read_text_file(file, lines) != 0) return 1;
    split.header_line = c.header_line;
    split.toc_line = c.header_line;
    if (update_document_files(c.header, split, lines) != 0) return 1;
    // For the header, NOTE or a quoted name c.var is 0 and this does nothing.
    mark_documented(c.var, true);
    return 0;
  }
  if (!found) {
    if (c.var > 0 && c.documented) {
      put_text(2, "This variable has a link to a non-editable document.");
      put_text(2, mode == 1 ? "You cannot delete it." : "You cannot change it.");
    } else {
      put_text(2, "No such document " + shown_name(c));
    }
    return 1;
  }
  if (mode == 1) {
    // new_text and new_toc already lack the chosen document, so writing them back is the deletion.
    if (replace_document_files(&split.new_text, &split.new_toc) != 0) {
      put_text(2, "Scratch file error.");
      return 1;
    }
    put_text(2, "Document deleted.");
    // Runs after the files are replaced; on a scratch file error the variable keeps its mark.
    mark_documented(c.var, false);
    return 0;
  }
  // Only the body goes out, without the document's header line, so that REPLACE or ADD can read
  // the file back; they refuse lines that begin with the marker.
  if (mode == 2) return write_text_file_staged(file, split.body);
  std::vector<std::string> lines;
  if (read_text_file(file, lines) != 0) return 1;
  // header_line and toc_line stay as split holds them, so the document keeps its identity. No
  // marking is needed: a variable that gets this far is already marked.
  return update_document_files(c.header, split, lines);
}

namespace {

// One rebuild pass over text: the kept documents into out_text and their header lines into
// out_toc; mode 0 removes documents without a variable, 1 asks, 2 keeps them. removed := whether
// any was removed.
void rebuild_document_links(int verbosity, int mode, const std::vector<std::string>& text,
                            std::vector<std::string>& out_text, std::vector<std::string>& out_toc,
                            bool& removed) {
  removed = false;
  // Lines before the first document header belong to no document and are copied through without a
  // test.
  std::size_t i = 0;
  while (i < text.size() && !doc_is_header(text[i])) out_text.push_back(text[i++]);
  while (i < text.size()) {
    const std::string& h = text[i];
    bool keep = true;
    // A second marker means a document without a variable, which is kept in all modes and never
    // looked up.
    if (h[1] != doc_marker()) {
      std::string name = doc_name_field(h);
      int v = find_var_by_label(name, 1);
      if (v > 0) {
        // A variable whose code is still positive has text but no mark, so the mark is set. This
        // changes the work area even when the caller only writes a file, as DOC MANAGE CREATE
        // does.
        if (work_area.directory[static_cast<std::size_t>(v)].type_code > 0) {
          mark_documented(v, true);
          if (verbosity >= 3)
            put_text(2,
                     work_area.labels[static_cast<std::size_t>(v)].str() + " had no document link. Linked.");
        }
      } else if (mode == 1) {
        int answer = CONFIRM_NO;
        confirm_dialog(answer, "No variable for document " + name + "Remove document?", 1,
                       "There is no variable in the WA for this document.", "Yes if you want to remove it.",
                       "N if you want to keep it.");
        keep = answer == CONFIRM_NO;
      } else if (mode == 0) {
        keep = false;
      }
    }
    std::size_t end = i + 1;
    while (end < text.size() && !doc_is_header(text[end])) ++end;
    if (keep) {
      // The table of contents is built from the headers of the kept documents, so its order and
      // number match out_text.
      out_toc.emplace_back(trimmed(h));
      out_text.insert(out_text.end(), text.begin() + static_cast<long>(i),
                      text.begin() + static_cast<long>(end));
    } else {
      removed = true;
    }
    i = end;
  }
}

// Counts and shows, but compares nothing itself and repairs nothing. The user has to see whether
// the table of contents and the document file give the same number of documents.
int verify_documents() {
  std::vector<std::string> toc;
  std::vector<std::string> text;
  if (read_document_scratch_file('T', toc, "TOC file (T-file)") != 0 ||
      read_document_scratch_file('D', text, "DOC file (D-file)") != 0)
    return 1;
  long other =
      std::count_if(toc.begin(), toc.end(), [](const std::string& t) { return t[1] == doc_marker(); });
  long headers =
      std::count_if(text.begin(), text.end(), [](const std::string& t) { return doc_is_header(t); });
  put_int(2, 8, static_cast<long>(toc.size()), 1, "Number of documents in table of contents=");
  // Variable documents are what remains: 12 entries with 3 non-variable ones give 9.
  put_int(2, 8, static_cast<long>(toc.size()) - other, 1, "Variable documents=");
  put_int(2, 8, other, 1, "Non-variable documents=");
  put_int(2, 8, headers, 1, "Number of documents in document file=");
  put_int(2, 8, static_cast<long>(text.size()), 1, "Total number of lines in document file=");
  return 0;
}

}  // namespace

int manage_documents() {
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 0) {
      static constexpr std::array<std::string_view, 7> HELP{
          " Document management",          " DOC MANAGE <opt>", " <opt> | CREATE \"fnam\"", "       | MERGE ",
          "       | MAKEARCHIVE \"fnam\"", "       | VERIFY",   "       | REBUILD"};
      lines_out(HELP);
    }
    return 1;
  }
  if (given("VER", 3)) {
    if (!documents_editable()) {
      write_message(65, "No (editable) documents for this WA. ");
      return 1;
    }
    return verify_documents();
  }
  if (given("REB", 3)) {
    if (!documents_editable()) {
      write_message(65, "No (editable) documents for this WA. ");
      return 1;
    }
    std::vector<std::string> text;
    if (read_document_scratch_file('D', text, "Document input file") != 0) return 1;
    std::vector<std::string> out_text;
    std::vector<std::string> out_toc;
    bool removed = false;
    // Mode 1 asks before a document without a variable is removed. The result goes to fresh lists,
    // so the files stay as they were until the whole pass is done.
    rebuild_document_links(3, 1, text, out_text, out_toc, removed);
    if (replace_document_files(&out_text, &out_toc) != 0) return 1;
    put_text(2, removed ? "Document structure rebuilt." : "Document structure was ok.");
    return 0;
  }
  if (given("CRE", 3)) {
    std::string name = option_table.quoted_count > 0 ? std::string(trimmed(option_table.quoted_text.view()))
                                                     : std::string("KAVDOC");
    // KEE wins when ASK is given too; with neither, documents without a variable are left out of
    // the file with no question.
    int mode = given("KEE", 3) ? 2 : given("ASK", 3) ? 1 : 0;
    std::vector<std::string> text;
    if (read_document_scratch_file('D', text, "Document input file") != 0) return 1;
    std::vector<std::string> out_text;
    std::vector<std::string> out_toc;
    bool removed = false;
    rebuild_document_links(3, mode, text, out_text, out_toc, removed);
    // out_toc is not written: the file holds the documents with their header lines, from which a
    // table of contents can be built again, and the stored documents stay as they are.
    return write_text_file_staged(name, out_text);
  }
  if (given("MER", 3) || given("MAK", 3)) return 0;
  write_message(5, "DOC MANAGE requires an option.");
  return 1;
}

}  // namespace kav
