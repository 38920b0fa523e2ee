// The alternate-language label file of a WA loaded from a directory entry.
#include "datafiles/alternate_language.h"

#include <string>

#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/label_file_records.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {

namespace {

// The label file to read: the entry's name for it, else BASE.LB<language>, else BASE.LB.
std::string label_file_path(std::string_view data_path, std::string_view label_file, char language) {
  std::string folder;
  std::string base;
  std::string extension;
  split_file_name(data_path, folder, base, extension);
  std::string named(trimmed(label_file));
  // The entry's own name is returned without a check, so if that file is absent neither LB file is
  // tried and the caller reports it.
  if (!named.empty()) return folder + named;
  // Base SURVEY with language D looks for the extension LBD first.
  std::string own = area_file_path(base, AREA_CUR, "LB" + std::string(1, language), "");
  if (file_exists(own)) return own;
  return area_file_path(base, AREA_CUR, "LB", "");
}

// Texts for the WA as a whole are set and return at once; a record with keyword none breaks out to
// the variable search below.
void apply_record(const LabelFileHeader& header, const LabelFileRecord& r) {
  std::string_view text = r.text.view();
  switch (r.keyword) {
    case LabelFileKeyword::gvar:
      writable_work_area().gvar_description = text;
      return;
    case LabelFileKeyword::gvarn: {
      int k = label_file_group_number(r);
      // A record with group number 0 is dropped, and names are cut to 8 characters.
      if (k != 0) name_group(k, text.substr(0, 8));
      return;
    }
    case LabelFileKeyword::rownam:
      set_wa_header_text(1, text);
      return;
    case LabelFileKeyword::colnam:
      set_wa_header_text(2, text);
      return;
    case LabelFileKeyword::xname:
      set_wa_header_text(3, text);
      return;
    case LabelFileKeyword::yname:
      set_wa_header_text(4, text);
      return;
    case LabelFileKeyword::table:
    case LabelFileKeyword::tie:
      writable_tie_description() = text;
      return;
    case LabelFileKeyword::other:
      return;
    case LabelFileKeyword::none:
      break;
  }
  // The first variable of the WA with exactly that label; labels left on free entries count not.
  int v = 1;
  int length = 0;
  // The existence test comes first so that a label is compared only on an existing variable.
  // Without a match v ends at NVAR + 1 and the record is skipped.
  while (v <= NVAR &&
         !(var_exists_with_length(v, length) && work_area.labels[static_cast<std::size_t>(v)] == r.key))
    ++v;
  if (v > NVAR) return;
  // The label changes only if the file is not limited to descriptors and gives a new one: key A
  // with new label B ends as B, with a blank new label it stays A.
  std::string label = header.descriptors_only
                          ? std::string(work_area.labels[static_cast<std::size_t>(v)].view())
                      : !r.new_label.is_blank() ? std::string(r.new_label.view())
                                                : std::string(r.key.view());
  set_var_label_descriptor(v, label, text);
}

}  // namespace

void read_alternate_language_file(int unit, std::string_view data_path, std::string_view label_file,
                                  char language) {
  std::string path = label_file_path(data_path, label_file, language);
  int iostat = 0;
  // A missing file is never opened, and a failed open ends the same way.
  if (!file_exists(path) || open_file_checked(unit, path, 5, 1, iostat) != 0) {
    close_unit(unit);
    put_text(6, ">>> No alternate language file.  Use default language.");
    return;
  }
  LabelFileRecords file;
  int status = read_label_file_records(unit, file);
  close_unit(unit);
  if (status == 1) {
    put_text(6, "No or bad alternate language file.Use default language.");
    return;
  }
  // Records are applied in file order after the unit is closed. Status 2 reaches this point too,
  // so the records delivered despite the error still take effect.
  for (const LabelFileRecord& r : file.records)
    if (label_file_record_wanted(file.header, r, language)) apply_record(file.header, r);
  if (status == 2)
    put_text(6, ">>> Alternate language file error. Data documentation will be mixed language.");
}

}  // namespace kav
