// Directory, label and casid operations of the work area and the checks that guard a var#
// before it is read or overwritten (messages 23 and 65).
#include "kernel/work_area.h"

#include <bit>
#include <cstdlib>
#include <string>

#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/utilities.h"
#include "records/session_records.h"

namespace kav {

namespace {

// Entries 101 and 102, behind the variables 1..NVAR, pass this test too; code meant for variables
// alone has to compare with NVAR itself.
bool in_directory(int v) {
  return v >= 1 && v <= NDIR;
}

std::int32_t abs32(std::int32_t x) {
  return x < 0 ? -x : x;
}

// Called after the directory setters below have stored something; reset_work_area clears the flag
// again once it is done.
void mark_modified() {
  session_settings.wa_modified = 1;
}

// Compares a stored fixed text with a name, exactly or upper-cased.
bool text_matches(std::string_view stored, std::string_view name, int fold) {
  // Both texts are brought to the stored width first, so a short name equals its blank-padded
  // stored form.
  std::string a = fixed(stored, stored.size());
  std::string b = fixed(name, stored.size());
  if (fold != 0) {
    a = upper_copy(a);
    b = upper_copy(b);
  }
  return a == b;
}

}  // namespace

int type_digit(std::int32_t type_code) {
  // |INT32_MIN| does not fit; its last digit is 8 all the same.
  std::int64_t t = type_code;
  return static_cast<int>((t < 0 ? -t : t) % 10);
}

bool var_has_type(int v, int t) {
  if (!in_directory(v)) return false;
  const DirectoryEntry& e = work_area.directory[v];
  // Only a zero length means empty: a negative one marks a protected variable, which still holds
  // values. Type 0 then accepts even type digit 0, which var_exists_with_length rejects.
  if (e.length == 0) return false;
  int digit = type_digit(e.type_code);
  if (t == 0) return true;
  if (t == -1) return digit <= 5;
  return digit == t;
}

int get_var_attribute(int v, int k) {
  if (!in_directory(v)) return 0;
  const DirectoryEntry& e = work_area.directory[v];
  switch (k) {
    case 1:
      return type_digit(e.type_code);
    case 2:
      return abs32(e.length);
    case 4:
      // Widened before the sign change because |INT32_MIN| does not fit 32 bits. A type code of
      // -12003 gives class 12 here and type digit 3 above.
      return static_cast<int>((e.type_code < 0 ? -static_cast<std::int64_t>(e.type_code) : e.type_code) /
                              1000);
    default:
      return e.tie;
  }
}

std::int32_t get_dir_word(int v, int k) {
  if (!in_directory(v)) return 0;
  const DirectoryEntry& e = work_area.directory[v];
  switch (k) {
    case 1:
      return e.type_code;
    case 2:
      return e.length;
    case 3:
      return e.tie;
    case 4:
      // The float's bits, not its rounded value: a median of 1.0 comes back as 1065353216.
      // set_var_entry with the same k turns such a word back into the identical float.
      return std::bit_cast<std::int32_t>(e.median);
    case 5:
      return std::bit_cast<std::int32_t>(e.minimum);
    case 6:
      return std::bit_cast<std::int32_t>(e.maximum);
    default:
      return 0;
  }
}

bool var_exists_with_length(int v, int& length) {
  // Cleared before the range test, so that check_var_exists reports a var# outside the directory
  // as not existing.
  length = 0;
  if (!in_directory(v)) return false;
  const DirectoryEntry& e = work_area.directory[v];
  length = abs32(e.length);
  return length != 0 && type_digit(e.type_code) != 0;
}

void set_var_entry(int v, std::int32_t a, std::int32_t b, std::int32_t c, int k) {
  if (!in_directory(v)) return;
  DirectoryEntry& e = writable_work_area().directory[v];
  switch (k) {
    case 0:
      // Here the length comes first and the type code second, the reverse of attributes 1 and 2.
      // Minimum, maximum and median keep their old values.
      e.length = a;
      e.type_code = b;
      e.tie = c;
      break;
    case 1:
      e.type_code = a;
      break;
    case 2:
      e.length = a;
      break;
    case 3:
      e.tie = a;
      break;
    case 4:
      e.median = std::bit_cast<float>(a);
      break;
    case 5:
      e.minimum = std::bit_cast<float>(a);
      break;
    case 6:
      e.maximum = std::bit_cast<float>(a);
      break;
    default:
      // An unknown k leaves before the modified mark is set, as nothing was stored.
      return;
  }
  mark_modified();
}

void get_var_info(int v, int& length, int& type, int& tie) {
  if (!in_directory(v)) {
    length = 0;
    return;
  }
  const DirectoryEntry& e = work_area.directory[v];
  length = e.length;
  type = type_digit(e.type_code);
  tie = e.tie;
}

void get_var_summary(int v, float& minimum, float& maximum, float& median) {
  // Out of range the caller's three values stay as they were, so they need a start value if v is
  // not known to be valid.
  if (!in_directory(v)) return;
  const DirectoryEntry& e = work_area.directory[v];
  minimum = e.minimum;
  maximum = e.maximum;
  median = e.median;
}

void set_var_summary(int v, float minimum, float maximum, float median) {
  if (!in_directory(v)) return;
  DirectoryEntry& e = writable_work_area().directory[v];
  e.minimum = minimum;
  e.maximum = maximum;
  e.median = median;
  mark_modified();
}

Text<4> get_casid(int c) {
  if (c < 1 || c > MCAS) return {};
  return work_area.casids[c];
}

Text<8> get_var_label(int v) {
  if (!in_directory(v)) return {};
  return work_area.labels[v];
}

Text<8> get_var_label_descriptor(int v, Text<48>& descriptor) {
  if (!in_directory(v)) {
    descriptor.clear();
    return {};
  }
  descriptor = work_area.descriptors[v];
  return work_area.labels[v];
}

Text<48> lookup_label_descriptor(std::string_view label, int& v) {
  // The search stops at NVAR, so the labels "Noname" and "Default" of the entries behind the
  // variables are not found through it.
  for (int k = 1; k <= NVAR; ++k) {
    if (work_area.labels[k] == label) {
      v = k;
      return work_area.descriptors[k];
    }
  }
  v = 0;
  return {};
}

int find_case_by_casid(std::string_view casid, int& found_case, int& group, int fold) {
  group = 0;
  found_case = 0;
  for (int c = 1; c <= MCAS; ++c) {
    if (text_matches(work_area.casids[c].view(), casid, fold)) {
      found_case = c;
      break;
    }
  }
  // A GVAR may cover fewer cases than the work area: with a gvar_length of 50, case 60 is found
  // but keeps group 0.
  if (found_case != 0 && work_area.gvar_length != 0 && found_case <= work_area.gvar_length) {
    group = work_area.gvar_groups[found_case];
  }
  return found_case;
}

int find_var_by_label(std::string_view label, int fold) {
  for (int v = 1; v <= NVAR; ++v) {
    if (text_matches(work_area.labels[v].view(), label, fold)) return v;
  }
  return 0;
}

int check_var_exists(int& length, int v, int report) {
  if (var_exists_with_length(v, length)) return 0;
  if (report == 1) {
    // A failed write abandons the message before finish_message; the result is 1 either way, so
    // the caller still learns that v is unusable.
    if (put_text(-8, "<23>") != 0) return 1;
    if (item_text(-8, 1, 0) != 0) return 1;
    if (put_int(-8, 8, v, 1, " ") != 0) return 1;
    // The length set by var_exists_with_length tells the two failures apart: 0 is an empty or
    // out-of-range entry, anything else an entry with type digit 0.
    if (put_text(-8, length == 0 ? " does not exist." : " has wrong type.") != 0) return 1;
    finish_message(23);
  }
  return 1;
}

bool check_var_writable(int v, int quiet) {
  // Writes the refusal and always yields false, so each test below can return it directly. Message
  // 65 is finished only when all its parts were written.
  auto refuse = [v](std::string_view before, std::string_view after) {
    if (put_text(-8, before) == 0 && put_int(-8, 1, v, 1, "") == 0 &&
        (after.empty() || put_text(-8, after) == 0)) {
      finish_message(65);
    }
    return false;
  };
  if (v < 1 || v > NVAR) return refuse("<65> var#", " out of range, copy not done/incomplete.");
  const DirectoryEntry& e = work_area.directory[v];
  // Protection is tested first, so neither quiet nor the security switch can alter that refusal.
  if (e.length < 0) return refuse("<65> Protected var#", "");
  // An empty entry has nothing to lose: no security test and no warning.
  if (e.length == 0) return true;
  // Comes before the quiet test, so a quiet caller is refused as well.
  if (session_settings.switch_words[8].at(1) == 'M') return refuse("<65> Security: Can't overwrite var#", "");
  if (quiet == 1) return true;
  // If the warning cannot be written, the overwrite is refused too.
  if (put_text(-6, ">>> Warning: var#") != 0 || put_int(-6, 1, v, 1, "") != 0) return false;
  return put_text(6, " overwritten.") == 0;
}

}  // namespace kav
