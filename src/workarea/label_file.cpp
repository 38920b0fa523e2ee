// LABEL MATCH "file" [EXACT]: renames variables and sets descriptors, the GVAR description and
// group labels, the naming words and the table description from a label file. The records come
// from kernel/label_file_records.h; this file applies them, in file order, to the work area.
#include "workarea/label_file.h"

#include <string>

#include "kernel/file_units.h"
#include "kernel/label_file_records.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Applies a label file to the work area: label_file_read has the whole file parsed into memory,
// then walks the records in file order, passing keyword records to apply_keyword and the rest to
// apply_label. Both write straight to the work area, so what was applied before a later failure
// stays applied. The number of matched label records decides the closing message in report_count.
// The file name comes from the current command's quoted text, the language from the session
// settings.
constexpr int NOTE = 6;
constexpr int SCREEN = 2;
constexpr int FOLD = 1;
constexpr int WA_ENTRY = 101;

// The "Looking for ..." report at the first marker record; wanted may take the record's language.
int report_first_record(const LabelFileHeader& header, const LabelFileRecord& first, char& wanted) {
  if (header.multi_language) {
    // A blank setting takes the language of the first record. As wanted is a reference,
    // label_file_read then filters all records by that letter.
    if (wanted == ' ') wanted = first.language;
    std::string line = "Multi-language file. Looking for ";
    line += wanted == ' ' ? std::string(" \" \" (default).") : "\"" + std::string(1, wanted) + "\"";
    return put_text(NOTE, line);
  }
  if (put_text(NOTE, "Looking for labels/descriptors.") != 0) return 1;
  if (first.language != ' ') return put_text(NOTE, " Warning: Not checking for language.");
  return 0;
}

void apply_keyword(const LabelFileRecord& r) {
  WorkArea& wa = writable_work_area();
  switch (r.keyword) {
    case LabelFileKeyword::gvar:
      wa.gvar_description = r.text.view();
      break;
    case LabelFileKeyword::gvarn:
      // Group number 0 means there is no group to name, and the record is passed over silently.
      if (int g = label_file_group_number(r); g != 0) name_group(g, r.text.view());
      break;
    case LabelFileKeyword::rownam:
      wa.naming_word(1) = r.text.view();
      break;
    case LabelFileKeyword::colnam:
      wa.naming_word(2) = r.text.view();
      break;
    case LabelFileKeyword::xname:
      wa.naming_word(3) = r.text.view();
      break;
    case LabelFileKeyword::yname:
      wa.naming_word(4) = r.text.view();
      break;
    case LabelFileKeyword::table:
      writable_tie_description() = r.text.view();
      break;
    default:  // $TIE belongs to the alternate-language reader; other keywords are ignored
      break;
  }
}

// A label record: true when it matched a variable.
bool apply_label(const LabelFileHeader& header, const LabelFileRecord& r, bool exact) {
  int v = find_var_by_label(r.key.view(), exact ? 0 : FOLD);
  if (v == 0) return false;
  // A blank new label writes the key back as the label, in the file's own spelling, which can
  // differ from the stored one when matching was not EXACT.
  Text<8> label = header.descriptors_only  ? work_area.labels[static_cast<std::size_t>(v)]
                  : r.new_label.is_blank() ? r.key
                                           : r.new_label;
  set_var_label_descriptor(v, label.view(), r.text.view());
  return true;
}

// counter counts matched records, not distinct variables, which is how it can pass n. With n = 12,
// 12 gives "All", 13 the duplicates warning, 9 "Only 9".
int report_count(int counter) {
  const int n = get_var_attribute(WA_ENTRY, 2);
  if (counter == n) return put_text(NOTE, "All labels and descriptors changed.");
  if (counter > n) {
    if (put_text(-SCREEN, "Warning:") != 0) return 1;
    return put_text(SCREEN, " duplicates in file (last taken).");
  }
  if (put_text(-NOTE, "Warning:") != 0) return 1;
  if (put_int(-NOTE, 1, counter, 1, "Only ") != 0) return 1;
  return put_text(NOTE, "labels/descriptors matched.");
}

}  // namespace

int label_file_read(int unit) {
  const std::string name(option_table.quoted_text.trimmed());
  // A quoted string of nothing but blanks trims to empty and is refused like a missing one.
  if (option_table.quoted_length == 0 || name.empty()) {
    write_message(5, "File name required.");
    return 1;
  }
  if (!file_exists(name)) {
    if (!report_not_a_file(name, name)) write_message(37, "File does not exist.");
    return 1;
  }
  int iostat = 0;
  if (open_file_checked(unit, name, 5, 1, iostat) != 0) {
    write_file_error(iostat, name);
    close_unit(unit);
    return 1;
  }
  LabelFileRecords file;
  const int status = read_label_file_records(unit, file);
  // Status 2 is let through: the records gathered before the read error are still applied, and the
  // error is reported after the loop.
  if (status == 1) {
    write_message(0, " Bad header record.");
    close_unit(unit);
    return 1;
  }
  const bool exact = keyword_given("EXA", 3) == 1;
  char wanted = session_settings.dialog_language.at(1);
  int counter = 0;
  int out = 0;
  for (std::size_t k = 0; k < file.records.size() && out == 0; ++k) {
    const LabelFileRecord& r = file.records[k];
    // Must come before the language test below, since it may fill in wanted, and the first record
    // itself has to pass that test.
    if (k == 0) out = report_first_record(file.header, r, wanted);
    if (!label_file_record_wanted(file.header, r, wanted)) continue;
    if (r.keyword != LabelFileKeyword::none)
      apply_keyword(r);
    else if (apply_label(file.header, r, exact))
      ++counter;
  }
  close_unit(unit);
  if (out != 0) return 1;
  if (status == 2) {
    write_file_error(file.iostat, name);
    // The result is 1 either way; the count only tells how many label records took effect before
    // the error.
    if (counter != 0) {
      if (put_int(-NOTE, 1, counter, 1, "Only ") != 0) return 1;
      (void)put_text(NOTE, " labels processed.");
    }
    return 1;
  }
  return report_count(counter) != 0 ? 1 : 0;
}

}  // namespace kav
