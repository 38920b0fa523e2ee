// EXTRACT: one number out of the document of each variable of a list, kept as a new variable or
// as the variables' centre values; words found where a number was expected are turned into
// numbers through the remembered replacement values (EXTRACT STACK).
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "documents/doc_search.h"
#include "documents/document_store.h"
#include "documents/documents_commands.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "kernel/work_area_watch.h"
#include "records/document_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text_value_table.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

namespace {

bool given(std::string_view word, int n) {
  return keyword_given(word, n) == 1;
}

struct Extraction {
  // A blank begin means no delimiter: value_in_line then looks for the criterion itself.
  char begin = ' ';
  char end = ' ';
  std::string criterion;
  // Starts the value right after the criterion, without skipping the rest of a word that the
  // criterion only begins.
  bool asis = false;
  bool context = false;
  float missing = -1.0f;
  int replaced = 0;
  bool refused = false;  // an answer was refused where it cannot be asked again (batch run)
};

constexpr std::array<std::string_view, 15> HELP{
    " Extract a variable from documents.",
    " EXTRACT [vlist] <extr> [VAR=target# | CENTER {NOMISS}]",
    "                        [Missing=val [CONTEXT]",
    "                        [NEWCASID {LABEL=(st,end)}]",
    " <extr>  COLON [\"criterion\"]",
    "       | BRACKETS",
    "       | PARENTHESIS",
    "       | \"criterion\" [ASIS]",
    "       | USER [\"criterion\"]",
    "  \"criterion\" ANYCASE  disregards case",
    " Command requires documents. Use DOC LIMIT to restrict search.",
    " Other functions:",
    " EXTRACT STACK [LEARN | RESET]",
    "",
    "",
};

void show_replacement_values() {
  const TextValueTable& t = text_value_table;
  if (t.count == 0) {
    put_text(2, "No string replacement values set.");
    return;
  }
  put_text(2, "String replacement values....");
  for (int i = 1; i <= t.count; ++i)
    put_real(2, 8, t.values[static_cast<std::size_t>(i)], 1,
             t.texts[static_cast<std::size_t>(i)].str() + " replaced by ");
}

int learn_replacement_values() {
  TextValueTable& t = text_value_table;
  put_text(2, "Enter up to 10 search strings (4 char long)");
  std::string answer;
  if (prompt_input("1   2   3   4   5   6   7   8   9   0", answer, 40) != 0) return 1;
  // Padding to 40 keeps each of the ten four-column fields below inside the answer. "low high"
  // gives "low" and "high", because the second begins in column 5; the first blank field ends the
  // list.
  answer.resize(40, ' ');
  std::array<Text<4>, TEXT_VALUE_ENTRIES + 1> texts{};
  int n = 0;
  for (int k = 0; k < TEXT_VALUE_ENTRIES; ++k) {
    std::string s = answer.substr(static_cast<std::size_t>(k) * 4, 4);
    if (trimmed(s).empty()) break;
    texts[static_cast<std::size_t>(++n)] = Text<4>(s);
  }
  // The old table is emptied once the strings are read, so entering none clears it, and cancelling
  // the value prompt also leaves it empty.
  t.count = 0;
  if (n == 0) return 0;
  put_int(-2, 8, n, 1, "Enter ");
  put_text(2, " replacement values ");
  std::array<float, TEXT_VALUE_ENTRIES + 1> values{};
  int got = n;
  if (prompt_value_list(values, n, got, 0, 0, 1) != 0) return 1;
  // Strings without a value are dropped: three strings with two values leave two entries.
  for (int k = 1; k <= got && k <= n; ++k) {
    t.texts[static_cast<std::size_t>(k)] = texts[static_cast<std::size_t>(k)];
    t.values[static_cast<std::size_t>(k)] = values[static_cast<std::size_t>(k)];
  }
  t.count = std::min(got, n);
  return 0;
}

// The value of a word found where a number was expected; 1 when the prompt was cancelled.
int value_for_character_item(const std::string& item, float& value, Extraction& x, const std::string& label,
                             int& replaced) {
  TextValueTable& t = text_value_table;
  // Four characters are compared and remembered, so "mode" and "moderate" share one replacement
  // value.
  Text<4> key(std::string_view(item).substr(0, std::min<std::size_t>(4, item.size())));
  for (int i = 1; i <= t.count; ++i)
    if (t.texts[static_cast<std::size_t>(i)] == key) {
      value = t.values[static_cast<std::size_t>(i)];
      ++replaced;
      return 0;
    }
  put_text(2, "Character item found for variable " + label);
  // A bad answer is asked again: the one taken at last is no failure of the command.
  const auto mark = failure_mark();
  for (;;) {
    std::string answer;
    if (prompt_input("*Enter value for \"" + item + "\": ", answer, 80) != 0) return 1;
    std::string a(trimmed(answer));
    while (!a.empty() && a.front() == ' ') a.erase(0, 1);
    if (a == "?") {
      put_text(2, "  Enter a numerical value to stand for \"" + item + "\"");
      put_text(2, "  KAV attempts to extract numbers and found an character item.");
      put_text(2, "  <Return> means assign missing");
      continue;
    }
    // The missing value is used this once and not remembered, so the same word is asked about
    // again when it turns up later.
    if (a.empty()) {
      put_text(2, ">>> Missing value assigned for \"" + item + "\"");
      value = x.missing;
      return 0;
    }
    if (evaluate_value_item(1, a, value) != 0) {
      // Where no new answer can be had, refused lets extract_body stop the whole command, whereas
      // a cancelled prompt costs just this one variable its value.
      if (!may_ask_again()) {
        x.refused = true;
        return 1;
      }
      continue;
    }
    go_on_from(mark);
    if (t.count >= TEXT_VALUE_ENTRIES) {
      put_text(2, "Taken, but not remembered (stack full).");
    } else {
      ++t.count;
      t.texts[static_cast<std::size_t>(t.count)] = key;
      t.values[static_cast<std::size_t>(t.count)] = value;
    }
    return 0;
  }
}

// The value at column start (from 1) of the 79-column text.
float extract_value_item(const std::string& text, std::size_t start, Extraction& x, const std::string& label,
                         int& replaced) {
  char c = text[start - 1];
  if (starts_number(c)) {
    // Takes up to 20 characters that can belong to a number: "12.5mg" gives "12.5", as m is not in
    // the set. The closing character is tested too, in case it is one of those characters itself.
    std::size_t e = start;
    while (e <= 79 && e - start < 20) {
      char d = text[e - 1];
      if (d == ' ' || d == x.end || std::string_view("0123456789.+-EeDd#").find(d) == std::string_view::npos)
        break;
      ++e;
    }
    float v = 0.0f;
    // A number that does not read leaves the missing value (its message says why): the command
    // goes on.
    const auto mark = failure_mark();
    if (parse_number(text.substr(start - 1, e - start), v, 1) != 0) {
      go_on_from(mark);
      return x.missing;
    }
    return v;
  }
  std::size_t e = start;
  while (e <= 79 && text[e - 1] != ' ' && text[e - 1] != x.end) ++e;
  std::string item = text.substr(start - 1, std::min<std::size_t>(e - start, 20));
  float v = x.missing;
  // A cancelled prompt is not passed on as a failure: the variable gets the missing value and the
  // search goes on. With refused set the message is left out, since the caller ends the command.
  if (value_for_character_item(item, v, x, label, replaced) != 0) {
    if (!x.refused) put_text(2, "for variable " + label + " (missval assigned)");
    return x.missing;
  }
  return v;
}

// Looks for the value in one line; true with value when found.
bool value_in_line(const std::string& line, Extraction& x, bool anycase, const std::string& label,
                   float& value, int& replaced) {
  // Column 1 is the level indicator of a document line and is left out; from here on columns are
  // counted in the remaining 79.
  std::string text = line.substr(1, 79);
  // The criterion was upper-cased by extract_body, so both sides match. Words taken as values from
  // this line are upper case too.
  if (anycase) text = upper_copy(text);
  char prefix = get_special_character(6);
  std::size_t start = 0;  // column from 1 in text
  if (x.begin != ' ') {
    std::string work = text;
    for (;;) {
      std::size_t p = work.find(x.begin);
      if (p == std::string::npos) return false;
      if (x.criterion.empty()) {
        // p counts from 0 and start from 1, so p + 2 is the column after the delimiter. In "Age:
        // 45" p is 3 and start 5; the blank there is skipped below and the value begins in column
        // 6.
        start = p + 2;
        break;
      }
      std::size_t q = p;
      // Allows one blank between the word and its delimiter, as in "Age : 45".
      if (q > 0 && work[q - 1] == ' ') --q;
      std::size_t w = q;
      while (w > 0 && work[w - 1] != ' ' && work[w - 1] != prefix) --w;
      // The comparison starts at the word just before the delimiter. In "Body weight: 70" w is 5
      // and "weight" matches; "wei" would match as well, because the word need only begin with the
      // criterion.
      if (work.compare(w, x.criterion.size(), x.criterion) == 0) {
        start = p + 2;
        break;
      }
      // Without this the next find would return the same delimiter for ever. The replacement also
      // counts as a word boundary in the loop above.
      work[p] = prefix;
    }
  } else {
    std::size_t p = text.find(x.criterion);
    if (p == std::string::npos || x.criterion.empty()) return false;
    std::size_t after = p + x.criterion.size();  // index of the character after it
    // If the criterion ends inside a word, the rest of the word is skipped unless ASIS is given:
    // "dose" in "doses 20" leads to 20, and with ASIS "dose20" gives 20 directly.
    if (after >= text.size() || text[after] == ' ' || x.asis) {
      start = after + 1;
    } else {
      while (after < text.size() && text[after] != ' ') ++after;
      start = after + 1;
    }
  }
  for (int skip = 0; skip < 10 && start <= 78 && start <= text.size() && text[start - 1] == ' '; ++skip)
    ++start;
  if (start > 79) return false;
  if (x.context) put_text(2, label + " : " + std::string(trimmed(line)));
  value = extract_value_item(text, start, x, label, replaced);
  return true;
}

// Settles the options first, then searches the document sources one after another and stores no
// result until all have been searched. Each variable starts with the missing value, which gives
// way to the value from the first line that passes the limits and matches.
int extract_body() {
  if (given("STA", 3)) {
    if (given("LEA", 3)) return learn_replacement_values();
    if (given("RES", 3)) {
      text_value_table.count = 0;
      return put_text(2, "Stack reset; is now empty.");
    }
    show_replacement_values();
    return 0;
  }
  if (session_settings.document_status == 0) {
    write_message(68, "No documents.");
    return 1;
  }
  put_text(2, "Extract a variable from documents.");
  if (doc_limit.mode != 0) put_text(2, "Search within documents is LIMITed");
  int target = 0;
  if (given("CENT", 4)) {
    target = -1;
  } else if (named_value_given(letter_slot('V')) != 0) {
    if (get_int_option(letter_slot('V'), 1, 3, 0, 1, NVAR, "VAR=", target) != 0) return 1;
    if (!check_var_writable(target, 0)) return 1;
  }
  Extraction x;
  x.missing = get_session_real(0, 0);
  if (named_value_given(letter_slot('M')) != 0) x.missing = named_value(letter_slot('M'));
  bool anycase = given("ANY", 3);
  if (option_table.quoted_count > 0) x.criterion = std::string(trimmed(option_table.quoted_text.view()));
  if (anycase) x.criterion = upper_copy(x.criterion);
  x.asis = given("ASI", 3);
  x.context = given("CON", 3);
  std::string line = "Searching for first occurrence of";
  if (given("PAR", 3)) {
    x.begin = '(';
    x.end = ')';
    line += " a value enclosed in ().";
  } else if (given("BRA", 3)) {
    x.begin = '[';
    x.end = ']';
    line += " a value enclosed in [].";
  } else if (given("USE", 3)) {
    put_text(2, "Enter value delimiters");
    for (;;) {
      std::string a;
      if (prompt_input("*Begin : ", a, 80) != 0) return 1;
      std::string t(trimmed(a));
      if (t == "?") {
        put_text(2, "Enter a single symbol signalling that a value follows");
        continue;
      }
      if (t.empty()) {
        // A blank cannot serve as the opening delimiter, because value_in_line reads a blank begin
        // as no delimiter at all.
        put_text(2, "Begin delimiter must not be blank");
        if (!may_ask_again()) return 1;
        continue;
      }
      x.begin = t[0];
      break;
    }
    for (;;) {
      std::string a;
      if (prompt_input("*end (may be blank) : ", a, 80) != 0) return 1;
      std::string t(trimmed(a));
      if (t == "?") {
        put_text(2, "Enter a single symbol signalling the end of a value. ");
        continue;
      }
      x.end = t.empty() ? ' ' : t[0];
      break;
    }
    line += x.end == ' ' ? std::string(" a value after ") + x.begin
                         : std::string(" a value in ") + x.begin + x.end;
    if (!x.criterion.empty()) line += " Preceeded by :" + x.criterion;
  } else if (given("COL", 3) || x.criterion.empty()) {
    // The colon is also the choice when there is neither a delimiter keyword nor a criterion,
    // since an empty criterion alone would match nothing. end stays blank, so a word taken as
    // value runs to the next blank.
    x.begin = ':';
    line += " a value after :";
    if (!x.criterion.empty()) line += " Preceeded by :" + x.criterion;
  } else {
    line += " a value after the string :" + x.criterion;
  }
  put_text(2, line);
  if (check_document_vlist() != 0) return 1;
  int n = current_vlist.count;
  std::vector<std::string> wanted;
  // Runs parallel to wanted and gives each name's place in the variable list. If the second of
  // three variables has no document, wanted[1] belongs to position 3.
  std::vector<int> position;
  int without = 0;
  for (int k = 1; k <= n; ++k) {
    int v = current_vlist.variables[static_cast<std::size_t>(k)];
    if (work_area.directory[static_cast<std::size_t>(v)].type_code >= 0) {
      ++without;
      continue;
    }
    wanted.push_back(doc_name(upper_copy(work_area.labels[static_cast<std::size_t>(v)].view())));
    position.push_back(k);
  }
  if (without > 0) put_int(2, 8, without, -1, "without documents. Missing value assigned.");
  if (wanted.empty()) return put_text(2, "No variables with documents in vlist. Extract not performed.");
  // Counts from 1 like the variable list, hence the extra element. The prefilled missing value
  // remains for variables without a document or without a match.
  std::vector<float> result(static_cast<std::size_t>(n) + 1, x.missing);
  std::vector<bool> got(wanted.size(), false);
  std::vector<bool> noted_any(wanted.size(), false);
  DocSource src;
  for (;;) {
    if (open_document_source(src) != 0) return 1;
    if (src.kind == -1) break;
    // Gets the line i where a document begins and the index w of its name in wanted. The first
    // line that yields a value ends the search in it; a return of 1 follows a refused answer, and
    // the test on x.refused below then ends the command.
    auto visit = [&](long i, std::size_t w) {
      int v = current_vlist.variables[static_cast<std::size_t>(position[w])];
      std::string label = work_area.labels[static_cast<std::size_t>(v)].str();
      long end = document_end(src, i);
      for (long k = i; k < end; ++k) {
        const std::string& l = src.text[static_cast<std::size_t>(k)];
        float value = 0.0f;
        if (line_passes_doc_limit(l) && value_in_line(l, x, anycase, label, value, x.replaced)) {
          if (x.refused) return 1;
          result[static_cast<std::size_t>(position[w])] = value;
          // Set even when the value is the missing one, so the messages about values not found
          // name just the variables with no matching line.
          got[w] = true;
          break;
        }
      }
      return 0;
    };
    for_each_wanted_document(src, wanted, noted_any, visit);
    if (x.refused) return 1;
  }
  for (std::size_t w = 0; w < wanted.size(); ++w)
    if (!got[w]) put_text(2, "No value found for variable " + std::string(trimmed(wanted[w])));
  if (x.replaced > 0) put_int(2, 8, x.replaced, 1, "# of character items replaced ");
  if (target >= 0) {
    std::string label = x.criterion.empty() ? std::string("Extract") : "Ex_" + x.criterion;
    label = doc_name(label);
    // The columns of the new casids are checked before the variable is stored: a refused one
    // stores nothing.
    const bool new_casids = given("NEW", 3);
    // Casids take columns 1 to 4 of label and descriptor joined, unless LABEL says otherwise.
    int st = 1;
    int en = 4;
    if (new_casids && named_value_given(letter_slot('L')) != 0) {
      std::array<float, 3> values{};
      int cnt = 0;
      if (get_value_list(letter_slot('L'), 1, "LABEL=(st,end)", values, 2, cnt) != 0) return 1;
      if (check_int_range(st, values[1], 1, 56, "start_position=") != 0) return 1;
      // A casid is at most four columns wide and ends by column 56: a start of 10 gives 10 to 13,
      // a start of 55 gives 55 and 56.
      en = std::min(st + 3, 56);
      if (cnt >= 2 && check_int_range(en, values[2], st, std::min(st + 3, 56), "end_pos=") != 0) return 1;
    }
    if (store_result(target, result, n, "Var extracted from document", label, 1, 0, 1) != 0) return 1;
    if (new_casids) {
      put_text(2, "Casids modified. ");
      // Case k of the result came from the k-th variable, so it takes its casid from that
      // variable's label.
      for (int k = 1; k <= n; ++k) {
        int v = current_vlist.variables[static_cast<std::size_t>(k)];
        Text<48> d;
        std::string all = get_var_label_descriptor(v, d).str() + d.str();
        set_casid(k, all.substr(static_cast<std::size_t>(st - 1), static_cast<std::size_t>(en - st + 1)));
      }
      writable_work_area().row_name = Text<20>("????");
    }
  } else {
    int unchanged = 0;
    bool nomiss = given("NOM", 3);
    for (int k = 1; k <= n; ++k) {
      int v = current_vlist.variables[static_cast<std::size_t>(k)];
      float value = result[static_cast<std::size_t>(k)];
      // NOMISS leaves the centre alone unless the value lies more than 0.001 above the missing
      // value. With -1 as missing, 0.5 is stored, while -1 and also -5 leave the centre unchanged.
      if (nomiss && !(value > x.missing + 0.001f)) {
        ++unchanged;
        continue;
      }
      float lo = 0.0f;
      float hi = 0.0f;
      float centre = 0.0f;
      // The range is read first and written back, so only the centre changes.
      get_var_summary(v, lo, hi, centre);
      set_var_summary(v, lo, hi, value);
    }
    if (nomiss) put_int(2, 8, unchanged, 1, "Number of unchanged centers=");
    set_var_label_descriptor(102, "Extract",
                             x.criterion.empty() ? std::string("Data extracted from documents.")
                                                 : "\"" + x.criterion + "\" extracted from docs.");
    put_text(2, "New center values stored.");
  }
  // A target of -1 here tells that centres were written rather than a variable.
  work_area.result_ints[1] = target;
  work_area.result_ints[2] = x.replaced;
  work_area.result_ints[3] = 0;
  return 0;
}

}  // namespace

int cmd_extract() {
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 0)
      for (std::string_view l : HELP)
        if (!l.empty()) put_text(2, l);
    return 1;
  }
  return extract_body();
}

}  // namespace kav
