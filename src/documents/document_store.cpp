// The document store: reading the document sources, taking one document out of the D-file and
// T-file, committing a changed document with the recovery dialogue when that fails, putting new
// versions over the old files, and cleaning the link file.
#include "documents/document_store.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "kernel/archives.h"
#include "kernel/channels.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "platform/system.h"
#include "records/session_records.h"
#include "records/text.h"

namespace kav {

namespace {

constexpr int FORMATTED_TEXT = 1;
// Limit for the records that check_link_file holds in memory; beyond it the function gives up
// before it has written anything.
constexpr int LINK_RECORDS = 3000;

// Scratch files and archive volumes are read through this one unit, so each reader closes it
// before the next file is opened.
int reading_unit() {
  return file_units[UE_GENERAL_INPUT];
}
// Shared by write_numbered, delete_named and salvage_document, each of which closes what it
// opened.
int writing_unit() {
  return file_units[UE_REVIEW_SCRATCH];
}

// Reads every remaining record of unit into lines (80 columns each). 0, -1 read error (iostat).
int read_all(int unit, std::vector<std::string>& lines, int& iostat) {
  std::string record;
  for (;;) {
    // A status of -1 is the regular end of the file. Any other nonzero status goes out through
    // iostat, and the lines read before it stay in lines.
    int s = read_record(unit, record);
    if (s == -1) return 0;
    if (s != 0) {
      iostat = s;
      return -1;
    }
    // Appends without clearing first; follow_volumes relies on this to join the volumes of an
    // archive.
    lines.push_back(doc_fit(record));
  }
}

// Writes lines trimmed (a blank line as one blank) into a fresh numbered scratch file; its name
// into name. 0, or an I/O status.
int write_numbered(const std::vector<std::string>& lines, std::string& name, int full_first) {
  int unit = writing_unit();
  int number = 0;
  int iostat = 0;
  // The name is filled in before the file is opened, so a caller can hand it to delete_named after
  // a failure as well.
  open_scratch_file(2, unit, number, FORMATTED_TEXT, ' ', name);
  if (platform::is_directory(system_file_path(name))) return IOSTAT_FAILED;
  // The open can fail with iostat still 0, which the caller would take for success, so
  // IOSTAT_FAILED stands in for it.
  if (open_file_checked(unit, name, 3, FORMATTED_TEXT, iostat) != 0)
    return iostat == 0 ? IOSTAT_FAILED : iostat;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view l = lines[i];
    // The line with index full_first, counted from 0, keeps its trailing blanks; -1 matches no
    // line.
    std::string t = static_cast<int>(i) == full_first ? std::string(l) : std::string(trimmed(l));
    if (t.empty()) t = " ";
    if (int s = write_record(unit, t, false); s != 0) {
      close_unit(unit, false);
      return s;
    }
  }
  // Buffered output may fail as late as this, so the flush is checked before the file is reported
  // as written and put over an old one.
  int s = flush_unit(unit);
  if (s != 0) {
    close_unit(unit, false);
    return s;
  }
  close_unit(unit);
  return 0;
}

std::string lettered_name(char letter) {
  int number = 0;
  std::string name;
  open_scratch_file(-2, reading_unit(), number, FORMATTED_TEXT, letter, name);
  return name;
}

void delete_named(const std::string& name) {
  // An empty name stands for a file that was never begun, so replace_document_files can pass both
  // names without tracking how far it got.
  if (name.empty()) return;
  int unit = writing_unit();
  int iostat = 0;
  // Removal means opening the file and closing it with false, the way write_numbered drops a
  // half-written file.
  if (open_file_checked(unit, name, 2, FORMATTED_TEXT, iostat) == 0) close_unit(unit, false);
}

// The length test comes first because substr(1, 3) throws on an empty record.
bool is_doc_link(std::string_view record) {
  return record.size() >= 4 && record.substr(1, 3) == "DOC";
}

// Opens the archive volume name for reading and passes its header: the unit, or 0 after the
// report.
int open_archive_volume(const std::string& name) {
  int unit = reading_unit();
  int iostat = 0;
  if (open_file_checked(unit, name, 5, FORMATTED_TEXT, iostat) != 0) {
    write_file_error(iostat == 0 ? IOSTAT_FAILED : iostat, "Document file.");
    return 0;
  }
  Text<ARCHIVE_RECORD> header;
  char marker = '$';
  int width = 8;
  Text<ARCHIVE_TITLE> title;
  // Checking the header moves the unit past it, so a following read_all delivers only the
  // contents.
  if (check_archive_header(unit, header, marker, width, title) != 0) {
    close_unit(unit);
    return 0;
  }
  return unit;
}

// A text record "//" followed by a file name ends a volume of an archive: its texts go on in that
// file (a relative name lies beside the volume that names it), after its archive header.
int follow_volumes(std::vector<std::string>& text, const std::string& first) {
  // Holds the names met so far, so that volumes naming each other cannot be read in a circle. The
  // last entry is the volume being read, whose directory a relative name takes over.
  std::vector<std::string> seen{first};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i].compare(0, 2, "//") != 0) continue;
    std::string name(trimmed(std::string_view(text[i]).substr(2)));
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    // Drops the // record and whatever follows it, so the next volume is appended from index i on.
    // A // without a name ends the archive.
    text.resize(i);
    if (name.empty()) return 0;
    if (name.front() != '/') {
      std::size_t slash = seen.back().find_last_of('/');
      // In volume /data/vol1 the record "// vol2" leads to /data/vol2. If the naming volume has no
      // slash, the name stays as it is.
      if (slash != std::string::npos) name = seen.back().substr(0, slash + 1) + name;
    }
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
      write_file_error(IOSTAT_FAILED, "TAR volume " + name + " (named twice)");
      return 1;
    }
    seen.push_back(name);
    int unit = open_archive_volume(name);
    if (unit == 0) return 1;
    int iostat = 0;
    int r = read_all(unit, text, iostat) == 0 ? 0 : (write_file_error(iostat, "document file"), 1);
    close_unit(unit);
    if (r != 0) return 1;
    // Index i now holds the first line of the new volume, which may be a // record itself and must
    // be looked at. For i = 0 the unsigned value wraps, and ++i brings it back to 0.
    --i;
  }
  return 0;
}

}  // namespace

// Asked for at each call, so a line is judged by the marker in force at that moment.
char doc_marker() {
  return get_special_character(1);
}

std::string doc_fit(std::string_view text) {
  return fixed(text, DOC_LINE);
}

// Names are compared with == in this form, so both sides need it: AGE becomes AGE and five blanks.
std::string doc_name(std::string_view text) {
  return fixed(text, 8);
}

bool doc_is_header(std::string_view line) {
  return !line.empty() && line[0] == doc_marker();
}

std::string marker_line_text(std::size_t number) {
  return "Line " + std::to_string(number) + " begins with the document marker (" +
         std::string(1, doc_marker()) + ").";
}

// Lines count from 1, which leaves 0 free to say that no line begins with the marker.
std::size_t first_marker_line(const std::vector<std::string>& body) {
  auto at = std::find_if(body.begin(), body.end(), [](const std::string& l) { return doc_is_header(l); });
  return at == body.end() ? 0 : static_cast<std::size_t>(at - body.begin()) + 1;
}

// Bringing the line to full width first lets substr(1) work on an empty line too. The marker
// followed by age gives AGE and five blanks.
std::string doc_name_field(std::string_view line) {
  return upper_copy(doc_name(doc_fit(line).substr(1)));
}

// Only the last decimal digit counts: 1 and 201 are editable, 200 is not. From the hundreds up
// stands the number of links, as check_link_file sets it.
bool documents_editable() {
  return session_settings.document_status % 10 == 1;
}

int read_document_scratch_file(char letter, std::vector<std::string>& lines, std::string_view what) {
  // Cleared before the file is looked for, so a missing file gives an empty list with status 0.
  lines.clear();
  int unit = reading_unit();
  int number = 0;
  std::string name;
  open_scratch_file(-2, unit, number, FORMATTED_TEXT, letter, name);
  int iostat = 0;
  if (!file_exists(system_file_path(name))) {
    // No such scratch file yet: an empty file.
    return 0;
  }
  if (open_file_checked(unit, name, 5, FORMATTED_TEXT, iostat) != 0) {
    write_file_error(iostat == 0 ? IOSTAT_FAILED : iostat, what);
    return 1;
  }
  int s = read_all(unit, lines, iostat);
  close_unit(unit);
  if (s != 0) {
    write_file_error(iostat, what);
    return 1;
  }
  return 0;
}

// A null pointer leaves that file as it is. Each new version is first written in full to a file of
// its own, and no old file is replaced until these are complete, so a failed write leaves the old
// ones untouched.
int replace_document_files(const std::vector<std::string>* text, const std::vector<std::string>* toc) {
  std::string new_d;
  std::string new_t;
  if (text != nullptr) {
    if (int s = write_numbered(*text, new_d, -1); s != 0) {
      delete_named(new_d);
      write_file_error(s, "Document updating (DOC).");
      return 1;
    }
  }
  if (toc != nullptr) {
    if (int s = write_numbered(*toc, new_t, -1); s != 0) {
      delete_named(new_d);
      delete_named(new_t);
      write_file_error(s, "Document updating (TOC).");
      return 1;
    }
  }
  std::string old_d = lettered_name('D');
  std::string old_t = lettered_name('T');
  if (text != nullptr && file_operation("RF", new_d, old_d) != 0) {
    delete_named(new_d);
    delete_named(new_t);
    write_file_error(IOSTAT_FAILED, "Document updating (DOC).");
    return 1;
  }
  if (toc != nullptr && file_operation("RF", new_t, old_t) != 0) {
    // By now new_d, if there was one, has taken the D-file's place, so only new_t is left to
    // remove.
    delete_named(new_t);
    write_file_error(IOSTAT_FAILED, "Document updating (TOC).");
    return 1;
  }
  return 0;
}

// Each call moves on by one source: first the scratch files (kind 1), then one linked archive
// after another (kind 3), then the end (kind -1). The place is kept in kind and link_record, so
// the caller starts with kind 0 and passes the same object until it sees -1.
int open_document_source(DocSource& source) {
  int status = session_settings.document_status;
  int previous = source.kind;
  source.toc.clear();
  source.text.clear();
  source.archive_name.clear();
  if (previous == 0 && status % 10 != 0) {
    if (read_document_scratch_file('T', source.toc, "Document scratch") != 0 ||
        read_document_scratch_file('D', source.text, "Document scratch") != 0)
      return 1;
    source.kind = 1;
    return 0;
  }
  // A status below 10 has no links: 1 gives the scratch files and then the end, while 201 goes on
  // to the link file.
  if (previous == -1 || status / 10 == 0) {
    source.kind = -1;
    return 0;
  }
  int link = file_units[UE_LINK_FILE];
  if (!unit_is_open(link)) {
    source.kind = -1;
    return 0;
  }
  rewind_unit(link);
  std::string record;
  int skipped = 0;
  for (;;) {
    int s = read_record(link, record);
    if (s == -1) {
      source.kind = -1;
      return 0;
    }
    if (s != 0) {
      write_message(s, "Link file");
      return 1;
    }
    if (!is_doc_link(record)) continue;
    // The file is read from the top in each call, so the records used by earlier calls are passed
    // over. With link_record 1 the first DOC record is skipped, the second is taken and
    // link_record becomes 2.
    if (skipped++ < source.link_record) continue;
    ++source.link_record;
    // The name stands in columns 7 to 66. doc_fit widens a short record first, so substr cannot
    // start behind its end.
    std::string name(trimmed(doc_fit(record).substr(6, 60)));
    int unit = open_archive_volume(name);
    if (unit == 0) return 1;
    int iostat = 0;
    std::vector<std::string> all;
    int r = read_all(unit, all, iostat);
    close_unit(unit);
    if (r != 0) {
      write_file_error(iostat, "document file");
      return 1;
    }
    // The first bare // parts the table of contents from the texts; // records after it are left
    // to follow_volumes.
    auto end = std::find_if(all.begin(), all.end(), [](const std::string& l) { return trimmed(l) == "//"; });
    if (end == all.end()) {
      put_text(8, "<37> Document structure inconsistency.");
      record_message_number(37);
      return 1;
    }
    source.toc.assign(all.begin(), end);
    source.text.assign(end + 1, all.end());
    if (follow_volumes(source.text, name) != 0) return 1;
    source.archive_name = name;
    source.kind = 3;
    return 0;
  }
}

// k counts headers from 1, in step with the lines of the table of contents. With fewer than k
// headers the result is -1.
long find_header_line(const DocSource& source, long k) {
  long n = 0;
  for (std::size_t i = 0; i < source.text.size(); ++i)
    if (doc_is_header(source.text[i]) && ++n == k) return static_cast<long>(i);
  return -1;
}

// The result is one past the document's last line. The scan starts at i + 1 because line i is a
// header itself and would end it at once; the last document ends at the size of the text.
long document_end(const DocSource& source, long i) {
  std::size_t j = static_cast<std::size_t>(i) + 1;
  while (j < source.text.size() && !doc_is_header(source.text[j])) ++j;
  return static_cast<long>(j);
}

int for_each_wanted_document(const DocSource& source, const std::vector<std::string>& wanted,
                             std::vector<bool>& taken, const std::function<int(long, std::size_t)>& visit) {
  // Pairs a position in the table of contents, from 1, with an index into wanted. For contents A,
  // B, C and wanted C, A it holds (1, 1) and (3, 0), so A is visited before C.
  std::vector<std::pair<long, std::size_t>> noted;
  for (std::size_t t = 0; t < source.toc.size(); ++t) {
    std::string name = doc_name_field(source.toc[t]);
    for (std::size_t w = 0; w < wanted.size(); ++w)
      if (!taken[w] && wanted[w] == name) {
        noted.emplace_back(static_cast<long>(t) + 1, w);
        // Marked before the visit. A caller that passes taken on to the next source thus gets each
        // wanted document from the first source that lists it.
        taken[w] = true;
        break;
      }
  }
  long count = 0;
  std::size_t next = 0;
  for (std::size_t i = 0; i < source.text.size() && next < noted.size(); ++i) {
    // Only header lines raise count, as the marker test comes first. The noted positions rise, so
    // one pass over the text is enough.
    if (!doc_is_header(source.text[i]) || ++count != noted[next].first) continue;
    if (int s = visit(static_cast<long>(i), noted[next++].second); s != 0) return s;
  }
  return 0;
}

int copy_document_to_scratch(bool header_flag, std::string_view name, bool limit_body, DocumentSplit& split) {
  split = DocumentSplit{};
  std::vector<std::string> toc;
  std::vector<std::string> text;
  if (read_document_scratch_file('T', toc, "document scratch reading (TOC).") != 0 ||
      read_document_scratch_file('D', text, "document scratch reading (DOC).") != 0) {
    split.status = -2;
    return 1;
  }
  std::size_t body_from = 0;
  std::size_t body_to = 0;
  if (header_flag) {
    while (body_to < text.size() && !doc_is_header(text[body_to])) ++body_to;
    // The lines ahead of the first header become the body; the documents all stay in new_text and
    // the table of contents does not change.
    split.new_toc = toc;
    split.new_text.assign(text.begin() + static_cast<long>(body_to), text.end());
  } else {
    std::string wanted = doc_name(upper_copy(name));
    long position = 0;
    for (std::size_t i = 0; i < toc.size(); ++i) {
      // Takes out the first entry of this name only and copies the others in their order.
      if (position == 0 && doc_name_field(toc[i]) == wanted) {
        position = static_cast<long>(i) + 1;
        split.toc_line = toc[i];
      } else {
        split.new_toc.push_back(toc[i]);
      }
    }
    // A missing document is not a failure: status is -1 but the result 0, and the new lists hold
    // everything there was.
    if (position == 0) {
      split.status = -1;
      split.new_text = text;
      return 0;
    }
    long n = 0;
    std::size_t i = 0;
    // The document is found by counting headers up to its place in the table of contents, so the
    // two files must keep the same order.
    for (; i < text.size(); ++i)
      if (doc_is_header(text[i]) && ++n == position) break;
    if (i == text.size()) {
      write_message(0, "Doc file inconsistency (var is in TOC, but not in DOC)");
      split.status = -2;
      return 1;
    }
    split.header_line = text[i];
    body_from = i + 1;
    body_to = body_from;
    while (body_to < text.size() && !doc_is_header(text[body_to])) ++body_to;
    // Joins what lies before the header and what starts at the next one, which matches new_toc
    // entry for entry.
    split.new_text.assign(text.begin(), text.begin() + static_cast<long>(i));
    split.new_text.insert(split.new_text.end(), text.begin() + static_cast<long>(body_to), text.end());
  }
  if (limit_body && body_to - body_from > static_cast<std::size_t>(DOC_BUFFER_LINES)) {
    write_message(112, "Text buffer too small. Use system editor.");
    split.status = -2;
    return 1;
  }
  split.body.assign(text.begin() + static_cast<long>(body_from), text.begin() + static_cast<long>(body_to));
  return 0;
}

namespace {

// Writes body into a file the user names, after a failed commit. Status -2 in every case.
void salvage_document(const std::vector<std::string>& body) {
  put_text(2, "Attempt to write updated document to a separate file...");
  for (;;) {
    std::string answer;
    if (prompt_input("*Enter a file name for the edited document (? for help)", answer, 80) != 0) return;
    std::string name(trimmed(answer));
    if (name.empty()) {
      if (!may_ask_again()) return;
      continue;
    }
    if (name == "?") {
      put_text(2, " Enter a file name. KAV will try to write the modified");
      put_text(2, " version to that file. This file can then be used to ");
      put_text(2, " replace the old version of the document which is still");
      put_text(2, " save.");
      continue;
    }
    int unit = writing_unit();
    int iostat = 0;
    // After a failed open another name can be given as long as may_ask_again allows it; a
    // cancelled one brings no error message.
    if (open_file_staged(unit, name, iostat) != 0) {
      if (iostat != IOSTAT_CANCELLED) write_file_error(iostat, "Save modifications.");
      if (!may_ask_again()) return;
      continue;
    }
    int s = 0;
    for (const std::string& l : body) {
      std::string t(trimmed(l));
      if ((s = write_record(unit, t.empty() ? std::string(" ") : t)) != 0) break;
    }
    // The file takes its name's place when it is closed: a failure there is a failed save too.
    if (s != 0)
      close_unit(unit, false);
    else
      s = close_unit(unit);
    if (s != 0) {
      write_file_error(s, "save file");
      put_text(2, "Salvage attempt not successful.");
      put_text(2, "Sorry, you have lost the modifications to the current document");
      return;
    }
    put_text(2, "Modified document successfully saved.");
    put_text(2, "Correct the problem, then come back and re-edit the (old) document.");
    put_text(2, "Within the editor: Delete everything and include the contents of file:");
    put_text(2, name);
    put_text(2, "Read error message <xxx> if you need moreinformation");
    return;
  }
}

}  // namespace

int update_document_files(bool header_flag, const DocumentSplit& split,
                          const std::vector<std::string>& body) {
  // A body line with the marker in front would count as one more header, and the documents behind
  // it would be paired with the wrong entries. It is therefore refused before a file is touched.
  if (std::size_t line = first_marker_line(body); line != 0) {
    write_message(5, marker_line_text(line));
    return 1;
  }
  std::vector<std::string> text;
  std::vector<std::string> toc = split.new_toc;
  int status = 0;
  if (header_flag) {
    // The header text has to stay ahead of the first document. It has no entry in the T-file,
    // which is left alone.
    text = body;
    text.insert(text.end(), split.new_text.begin(), split.new_text.end());
    status = replace_document_files(&text, nullptr);
  } else {
    text = split.new_text;
    // The document goes to the end of the D-file and its entry to the end of the T-file, so that
    // both keep the same order. Changing A in A, B, C gives B, C, A in both.
    text.push_back(split.header_line);
    text.insert(text.end(), body.begin(), body.end());
    toc.push_back(split.toc_line);
    status = replace_document_files(&text, &toc);
  }
  if (status == 0) return 0;
  put_text(2, " ********* Sorry, this is bad news.");
  put_text(2, "KAV could not update your last document.");
  int answer = CONFIRM_NO;
  confirm_dialog(answer, "Do want to try to save these modifications ?", 1, " Answer:",
                 " Yes If you want KAV to attempt to write the modified document\n"
                 "     to a file. You will then need to re-edit the document\n"
                 "     replacing it with the contents of that file. Note\n"
                 "     that the attempt might fail.",
                 " No  If you do not worry too much (minor modifications) and\n"
                 "     you prefer to make the modifications again after you\n"
                 "     have handled the problem causing this.");
  if (answer == CONFIRM_YES) salvage_document(body);
  // Still 1 after a successful salvage, because that writes a separate file and does not complete
  // the update.
  return 1;
}

int check_link_file() {
  int& status = session_settings.document_status;
  // Fewer than two links cannot hold a duplicate.
  if (status / 100 < 2) return 0;
  int link = file_units[UE_LINK_FILE];
  if (!unit_is_open(link)) return 0;
  rewind_unit(link);
  std::vector<std::string> kept;
  std::vector<std::string> seen;
  bool changed = false;
  std::string record;
  for (;;) {
    int s = read_record(link, record);
    if (s == -1) break;
    if (s != 0) {
      write_file_error(s, "link scratch");
      return 1;
    }
    if (kept.size() >= static_cast<std::size_t>(LINK_RECORDS)) {
      put_text(2, "Too many records in link file.");
      put_text(2, "Please report this problem.");
      put_text(2, "Refer to error <990> in the manual.");
      return 1;
    }
    if (is_doc_link(record)) {
      std::string up = upper_copy(doc_fit(record));
      // The key leaves out columns 1 to 4, so records that differ only in column 1 count as the
      // same link, and the first one is kept.
      std::string key = up.substr(4);
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
        changed = true;
        continue;
      }
      seen.push_back(key);
      kept.emplace_back(trimmed(up));
    } else {
      // Records of other kinds are copied unchanged and do not enter the count of links.
      kept.push_back(record);
    }
  }
  if (!changed) return 0;
  // The whole file is in kept by now, so it can be written over. end_file then sets the new end;
  // without it old records would remain behind the shorter list.
  rewind_unit(link);
  for (const std::string& r : kept)
    if (int s = write_record(link, r); s != 0) {
      write_file_error(s, "link scratch");
      return 1;
    }
  end_file(link);
  // Keeps the last two digits and renews the count: 301 with one link listed twice becomes 201.
  status = status % 100 + 100 * static_cast<int>(seen.size());
  return 0;
}

}  // namespace kav
