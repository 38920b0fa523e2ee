// Queries over the option table and the current variable list.
#include "kernel/option_queries.h"

#include <algorithm>
#include <string>

#include "kernel/channels.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/variable_list.h"

namespace kav {

// Only the markers are cleared. value, list_values and list_count keep their old contents, and
// get_value_list reads them only after value_given or list_owner says that the command line
// supplied them.
void reset_command_options() {
  OptionTable& t = option_table;
  t.value_given.fill(0);
  for (auto& k : t.keywords) k.clear();
  t.first_keyword.clear();
  t.expression_length = 0;
  t.quoted_text.clear();
  t.list_owner = 0;
  t.quoted_count = 0;
  t.quoted_length = 0;
  t.quoted_cut = 0;
}

// The range test comes before the cast, because a negative i turned into std::size_t would index
// far past the flags.
int global_option_flag(int i) {
  return i >= 1 && i <= 10 ? interpreter_state.flags[static_cast<std::size_t>(i)] : 0;
}

int named_value_relation() {
  return option_table.relation;
}

int keyword_given(std::string_view word, int n) {
  int m = std::min(n, 4);
  if (m < 1) return 0;
  if (n > 4 && trimmed_length(word) > 4) return 0;
  // Exactly m characters are compared, so extra letters in the slot do not matter: "DES" with n =
  // 3 matches a slot holding "DESC".
  std::string w = fixed(word, static_cast<std::size_t>(m));
  for (int k = 1; k <= MAX_KEYWORDS; ++k) {
    if (option_table.keywords[static_cast<std::size_t>(k)].view().substr(0, static_cast<std::size_t>(m)) ==
        w) {
      // refuse_unused_keyword reads this mark, so asking for a keyword is what accepts it, even
      // when the caller ignores the answer.
      option_table.keyword_used[static_cast<std::size_t>(k)] = 1;
      return 1;
    }
  }
  return 0;
}

int refuse_unused_keyword(std::string_view command_word) {
  for (int k = 1; k <= MAX_KEYWORDS; ++k) {
    const Text<4>& key = option_table.keywords[static_cast<std::size_t>(k)];
    // A blank slot is passed over here rather than ending the search. The first slot that is
    // filled but unmarked decides the message.
    if (key.trimmed_length() == 0 || option_table.keyword_used[static_cast<std::size_t>(k)] != 0) continue;
    // The word as typed: the first word of the line whose first four letters are the keyword.
    std::string typed(key.trimmed());
    // The stored key is at most four letters, so the full word is looked up in the command line.
    // If no word there matches, the message shows the key itself.
    const std::string line(command_line.text.view());
    for (std::size_t start = line.find_first_not_of(' '); start != std::string::npos;) {
      // find gives npos for the last word, and the minimum turns that into the end of the line. In
      // "SORT DESC" the second word runs from 5 to 9.
      const std::size_t end = std::min(line.find(' ', start), line.size());
      const std::string word = line.substr(start, end - start);
      // The word gets the form of a slot, four characters in capitals, so "descending" is compared
      // as "DESC".
      if (upper_copy(fixed(word, 4)) == std::string(key.view())) {
        typed = word;
        break;
      }
      start = line.find_first_not_of(' ', end);
    }
    write_message(0, "Not used by " + std::string(command_word) + ": " + typed + ". Command not done.");
    return 1;
  }
  return 0;
}

// Entries are tried in list order, and the word must begin with the entry's first four letters at
// most: entry "DES" accepts "DESC", but "DE" does not match it. A short entry therefore hides a
// later one with the same beginning. position counts from 1, and both outputs stay untouched
// without a match, so callers set found to 0 first.
void match_keyword_in_set(std::span<const std::string_view> list, std::string_view word, int& position,
                          int& found) {
  if (word.empty() || word[0] == ' ') return;
  for (std::size_t k = 0; k < list.size(); ++k) {
    std::string_view entry = trimmed(list[k].substr(0, std::min<std::size_t>(list[k].size(), 4)));
    // An empty entry would be the beginning of every word. It is skipped but still counted, so the
    // positions of later entries hold.
    if (entry.empty() || word.size() < entry.size()) continue;
    if (word.substr(0, entry.size()) == entry) {
      position = static_cast<int>(k) + 1;
      found = 1;
      return;
    }
  }
}

// The keyword slots form the outer loop, so the first slot that fits wins, not the first list
// entry. In modes other than 1 a miss returns 0 and leaves position alone; the caller's preset
// value then serves as the default.
int choose_keyword(int mode, int& position, std::span<const std::string_view> list, std::string_view title) {
  for (int k = 1; k <= MAX_KEYWORDS; ++k) {
    const Text<4>& slot = option_table.keywords[static_cast<std::size_t>(k)];
    if (slot.is_blank()) break;
    int found = 0;
    match_keyword_in_set(list, slot.view(), position, found);
    if (found != 0) {
      option_table.keyword_used[static_cast<std::size_t>(k)] = 1;
      return 0;
    }
  }
  if (mode != 1) return 0;
  for (;;) {
    // A title starting with "*" asks for the standard caption instead of its own text.
    if (put_text(2, !title.empty() && title[0] == '*' ? "One of the following is required:" : title) != 0)
      return 1;
    for (std::string_view w : list) {
      // The negative channel keeps the line open, so the choices collect on it until emit_line
      // sends them together.
      if (put_text(-2, std::string(trimmed(w)) + " ") != 0) return 1;
    }
    if (emit_line(2) != 0) return 1;
    std::string answer;
    if (prompt_input("*your choice?:", answer, LINE_LENGTH) != 0) return 1;
    std::string word = upper_copy(fixed(answer, 4));
    int found = 0;
    match_keyword_in_set(list, word, position, found);
    if (found != 0) {
      for (int k = 1; k <= MAX_KEYWORDS; ++k) {
        Text<4>& slot = option_table.keywords[static_cast<std::size_t>(k)];
        if (slot.is_blank()) {
          slot = word;
          break;
        }
      }
      return 0;
    }
    if (!may_ask_again()) return 1;
  }
}

// A slot's number is returned whether or not it was given. Only named_value_given tells a typed 0
// from a missing value.
float named_value(int i) {
  if (i >= 1 && i <= 26) return option_table.value[static_cast<std::size_t>(i)];
  if (i == -1) return static_cast<float>(option_table.list_owner);
  if (i == -2) return static_cast<float>(option_table.list_count);
  if (i == -3) return static_cast<float>(option_table.relation);
  return 0.0f;
}

int named_value_given(int i) {
  return i >= 1 && i <= 26 ? option_table.value_given[static_cast<std::size_t>(i)] : 0;
}

// A single named value counts as a list of one. count is set to 0 first and changed only on
// success, so a refused list leaves it at 0. With an 11-element array and maximum 20, the limit
// becomes 10 and a list of 12 is refused before anything is stored.
int get_value_list(int letter, int minimum, std::string_view name, std::span<float> values, int maximum,
                   int& count) {
  count = 0;
  // values[0] is unused: a list longer than the caller's array is too long whatever maximum says.
  maximum = std::min(maximum, values.empty() ? 0 : static_cast<int>(values.size()) - 1);
  // list_owner is 0 when there is no list, so letter 0 must be excluded or it would seem to own
  // one.
  bool is_list = letter != 0 && letter == option_table.list_owner;
  if (!is_list && named_value_given(letter) == 0) {
    // Only -1 makes the list optional. A minimum of 0 still requires it but sets no lower limit on
    // its length.
    if (minimum == -1) return 0;
    put_text(2, "Value list required");
    write_message(5, trimmed(name));
    return 1;
  }
  int n = is_list ? std::clamp(option_table.list_count, 0, MAX_LIST_VALUES) : 1;
  if (n > maximum) {
    put_text(2, "Too many values in value list");
    write_message(5, trimmed(name));
    return 1;
  }
  if (minimum > 0 && n < minimum) {
    write_message(5, "Value list too short");
    write_message(5, trimmed(name));
    return 1;
  }
  for (int k = 1; k <= n; ++k) {
    values[static_cast<std::size_t>(k)] =
        is_list ? option_table.list_values[static_cast<std::size_t>(k)] : named_value(letter);
  }
  count = n;
  return 0;
}

bool descending_order_chosen() {
  bool descending = session_settings.switch_words[2].at(4) == 'D';
  // Both queries run whatever the first one answers, because each also marks its slot as used.
  if (keyword_given("ASC", 3) == 1) descending = false;
  if (keyword_given("DES", 3) == 1) descending = true;
  return descending;
}

// With exact other than 1 a short list passes, and taken is its real length. For required 2 and a
// list of 5, taken is 2 and the excess 3 is refused, dropped silently or reported, depending on
// the session setting.
int check_list_count(int exact, int required, int& taken) {
  taken = current_vlist.count;
  if (exact == 1 && current_vlist.count < required) {
    if (put_text(-8, "<42> Command requires ") == 0 && put_int(-8, 8, required, 1, "") == 0)
      finish_message(42);
    return 1;
  }
  if (current_vlist.count > required) {
    int excess = current_vlist.count - required;
    taken = required;
    char setting = session_settings.switch_words[6].at(4);
    if (setting == 'E') {
      if (put_text(-8, "<42> Command requires no more than ") == 0 && put_int(-8, 8, required, 1, "") == 0) {
        finish_message(42);
      }
      return 1;
    }
    if (setting == 'I') return 0;
    // Output that stops during this note is no failure of the command, since taken is already set.
    if (put_int(-6, 8, required, 1, ">>> Took ") != 0) return 0;
    if (put_int(-6, 8, excess, 1, ". Skip remaining ") != 0) return 0;
    put_text(6, " in list.");
  }
  return 0;
}

}  // namespace kav
