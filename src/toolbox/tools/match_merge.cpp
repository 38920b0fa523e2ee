// MM: checks a file sorted by case id whose cases are made of N records (decks), each carrying
// the case id and a deck id in fixed columns. Complete, well-ordered cases go to the good-case
// file, every other case to the bad-case file with a line that tells what is wrong.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_common.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

constexpr std::size_t DECK_ID_LENGTH = 20;  // the longest deck id the user gives

constexpr std::array<std::string_view, 16> MM_HELP{
    " Syntax:    MM",
    "            MM in outg outb",
    " filespec   in(c1,c2,r1,r2)",
    "            outb  bad_case output file",
    "            outg  good_case output file",
    " Purpose    Match merge of a data file. Good cases are put to",
    "            a good case file, bad cases (if any) to a bad case",
    "            file. All cases with a problem (incl. duplicates",
    "            are copied to the bad case file.",
    "            Note: prior to MM the file should be sorted",
    " options:   (idp,idl,dckp,dckl)",
    "            idp,idl : identifier position and length (case-id)",
    "            dckp,deckl deck-id position and length",
    "            NODISPLAY minimal output on screen",
    "            NOPHASE1  no analysis of bad cases; they are only",
    "                      copied to outb without further diag.",
};

struct Merge {
  int decks = 1;
  int idp = 1, idl = 1, dckp = 1, dckl = 1;
  std::vector<std::string> deck_ids;  // [0..N-1], blank-padded to dckl
  int channel = 1;
  bool phase1 = true;
  int good_slot = 0;
  int bad_slot = 0;
  std::int64_t good = 0, bad = 0;
};

std::string field(const std::string& record, int start, int length) {
  std::string s = record.size() >= static_cast<std::size_t>(start)
                      ? record.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length))
                      : std::string();
  s.resize(static_cast<std::size_t>(length), ' ');
  return s;
}

// Reads the next record into record; 0, 1 at the end, 2 after a read error.
int next_record(int slot, std::string& record) {
  int status = read_tool_record(slot);
  if (status == 0) record = tool_records.input;
  return status == 0 ? 0 : (status == 1 ? 1 : 2);
}

// The four column values: given ones behind the delimiter are checked, missing ones asked.
int get_columns(Merge& m, const std::array<std::int32_t, 4>& value, const std::array<int, 4>& given,
                int width) {
  static constexpr std::array<std::string_view, 4> PROMPTS{"Case id starting column?", "Case id length?",
                                                           "Deck id starting column?", "Deck-id length?"};
  std::array<int*, 4> targets{&m.idp, &m.idl, &m.dckp, &m.dckl};
  for (std::size_t k = 0; k < 4; ++k) {
    if (given[k] != 0) {
      if (check_int_range(*targets[k], static_cast<float>(value[k]), 1, width, PROMPTS[k]) != 0) return 1;
    } else if (get_int_option(0, OPTION_REQUIRED, 1, 0, 1, width, PROMPTS[k], *targets[k]) != 0) {
      return 1;
    }
  }
  return 0;
}

int write_case(int slot, const std::vector<std::string>& records) {
  for (const std::string& r : records) {
    tool_records.output = r;
    if (write_tool_record(slot) != 0) return 1;
  }
  return 0;
}

// Settles a bad case: the report line and the records to the bad-case file.
int settle_bad(Merge& m, const std::string& id, const std::vector<std::string>& records) {
  if (m.bad_slot == 0) {
    int present = 0;
    int iostat = 0;
    std::string name;
    if (get_tool_file_name(0, 4, 1, 1, "*Bad case file?:", present, name, m.bad_slot, -1, 1, iostat) != 0)
      return 1;
  }
  int ch = m.channel;
  put_text(0, " -- Error case ");
  put_text(0, id + " ");
  auto count = static_cast<std::int64_t>(records.size());
  int status = 0;
  if (!m.phase1) {
    status = emit_line(ch);
  } else if (count > m.decks) {
    status = put_int(ch, 6, count - m.decks, 1, "Redundant records:");
  } else if (count < m.decks) {
    put_int(0, 6, count, 1, " only ");
    status = put_text(ch, " records");
  } else {
    std::string text = "Case id problem";
    for (int d = 0; d < m.decks; ++d) {
      std::string deck = field(records[static_cast<std::size_t>(d)], m.dckp, m.dckl);
      if (deck != m.deck_ids[static_cast<std::size_t>(d)]) {
        text = "Problem with deck \"" + m.deck_ids[static_cast<std::size_t>(d)] + "\" (misplaced or missing)";
        break;
      }
    }
    status = put_text(ch, text);
  }
  if (status != 0) return 1;
  m.bad += 1;
  return write_case(m.bad_slot, records);
}

int run_cases(Merge& m, int in_slot) {
  std::string record;
  int status = next_record(in_slot, record);
  if (status == 2) return 1;
  bool end = status == 1;
  std::vector<std::string> records;
  while (!end) {
    records.clear();
    int state = 0;
    std::string id = field(record, m.idp, m.idl);
    for (int d = 0; d < m.decks; ++d) {
      if (field(record, m.idp, m.idl) != id) {
        state = 1;
        break;
      }
      if (field(record, m.dckp, m.dckl) != m.deck_ids[static_cast<std::size_t>(d)]) state = 1;
      records.push_back(record);
      status = next_record(in_slot, record);
      if (status == 2) return 1;
      if (status == 1) {
        end = true;
        break;
      }
    }
    if (!end) {
      std::string next = field(record, m.idp, m.idl);
      if (next == id) {
        state = 2;
      } else if (next < id) {
        put_text(1, "File not sorted, id ascending");
        put_text(1, " offending record is ");
        put_trimmed_text(1, column_range(record, 1, 70));
        return 1;
      }
    }
    if (state == 2) {
      // The records that still carry the case id belong to it.
      while (!end && field(record, m.idp, m.idl) == id) {
        records.push_back(record);
        status = next_record(in_slot, record);
        if (status == 2) return 1;
        if (status == 1) end = true;
      }
    }
    if (end && static_cast<int>(records.size()) != m.decks) state = 1;
    if (state == 0) {
      m.good += 1;
      if (write_case(m.good_slot, records) != 0) return 1;
    } else if (settle_bad(m, id, records) != 0) {
      return 1;
    }
  }
  if (m.bad == 0) return put_int(1, 6, m.good, 1, "All cases done ") != 0 ? 1 : 0;
  put_text(1, " ");
  put_int(0, 6, m.good, 1, "Done, good cases :");
  return put_int(1, 6, m.bad, 1, " Bad  cases :") != 0 ? 1 : 0;
}

}  // namespace

int tool_mm(int& help, int& announce, int& result) {
  if (help != 0) {
    for (std::string_view line : MM_HELP) put_text(20, line.empty() ? std::string_view(" ") : line);
    return 1;
  }
  // The index specification behind the delimiter is the file-name service's too: keep it.
  const std::array<std::int32_t, 4> spec = tool_file_table.spec_value;
  const std::array<int, 4> spec_given = tool_file_table.spec_given;
  if (announce != 0) put_text(1, "Match merge");
  write_tool_title("Match merge");
  Merge m;
  int present = 0;
  int iostat = 0;
  int in_slot = 0;
  std::string name;
  if (get_input_file(in_slot, name) != 0) return 1;
  if (get_tool_file_name(1, 4, 1, 1, "*Enter output (good case)file:", present, name, result, -1, 1,
                         iostat) != 0)
    return 1;
  m.good_slot = result;
  int width = std::clamp(file_slot_unit(in_slot, 6) - file_slot_unit(in_slot, 5) + 1, 1, TOOL_RECORD_LENGTH);
  if (get_int_option(letter_slot('N'), OPTION_REQUIRED, 1, 0, 1, 100,
                     "Number of records (decks) per case?:", m.decks) != 0)
    return 1;
  if (get_columns(m, spec, spec_given, width) != 0) return 1;
  put_int(0, 1, m.decks, 1, "Enter ");
  put_int(2, 1, m.dckl, 1, " deck-ids of length ");
  // A deck id is up to 20 characters, compared over the deck field's dckl columns: an answer
  // longer than the field could never match and is refused, not cut.
  const std::size_t deck_capacity = std::min<std::size_t>(DECK_ID_LENGTH, static_cast<std::size_t>(m.dckl));
  for (int d = 0; d < m.decks; ++d) {
    std::string answer;
    if (prompt_input("*Deck-id?", answer, deck_capacity) != 0) return 1;
    m.deck_ids.push_back(fixed(answer, static_cast<std::size_t>(m.dckl)));
  }
  if (keyword_given("NOD", 3) != 0) m.channel = 3;
  if (keyword_given("NOP", 3) != 0) m.phase1 = false;
  return run_cases(m, in_slot);
}

}  // namespace kav
