// UM: the usage monitor. Reads a log file of sessions (one record per command line, data or text
// line and session start) and shows a profile per session, optionally stored as WA variables, or
// writes filtered copies of the log, or packs runs of data and text records.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "records/limits.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_common.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

// Turns a log of sessions into a profile, a filtered copy or a packed copy, reading it forward
// once. tool_um settles the mode and the files, then hands over to run_profile, run_filter or
// run_dpack. Column 1 of a record steers them: "@" opens a session and "O" marks a data or text
// record. In these loops status 1 from read_tool_record is the normal end of the log, and a higher
// one stops the tool. Records travel in the shared tool_records buffers, so a record needed after
// the next read is first copied into a string.
constexpr std::size_t RECORD = TOOL_RECORD_LENGTH;

// The record's columns are characters: a record is RECORD of them.
std::string padded(std::string_view text) {
  return fixed_columns(text, RECORD);
}

// Columns from..to of a record (from 1, inclusive) as a field of their whole characters, padded
// with blanks to its width in characters.
std::string field(std::string_view record, std::size_t from, std::size_t to) {
  return fixed_columns(whole_characters(record, from, to), to - from + 1);
}

// The record's text from column 20.
std::string_view record_text(std::string_view record) {
  return whole_characters(record, 20, record.size());
}

int write_help() {
  static constexpr std::array<std::string_view, 12> LINES{
      "",
      " User manager and monitor utility",
      " Syntax:     UM  in [out]",
      " Purpose:    Process log files",
      " Fspecs:     in(c1,c2,r1,r2) out",
      " Options:    PROFILE [FULL] [DATA] [Count=comnum]",
      "             ERROR produce out with error records",
      "             COMM  produce out with valid commands",
      "             BOTH  out with ERROR and COMM",
      "             DPACK packs data/text records",
      " Note        ERROR/COMM/BOTH never copy data/text recs",
      "",
  };
  write_help_lines(LINES);
  return 1;
}

// Reads up to two characters from a 0-based offset, so a blank and 7 give 7. A field that is
// blank, missing or without a leading digit gives 0, because from_chars then leaves value alone.
// The min keeps substr from throwing when the text ends before the offset.
int two_digits(std::string_view text, std::size_t at) {
  int value = 0;
  std::string_view field = text.substr(std::min(at, text.size()), 2);
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  std::from_chars(field.data(), field.data() + field.size(), value);
  return value;
}

// The weight of a record: the count of a packed record, else 1.
std::int64_t weight_of(const std::string& record) {
  // Offset 19 is column 20, where run_dpack puts its "<a>" mark, and the next 8 columns hold the
  // count. The record has to be padded already, as compare throws when the string is shorter than
  // the offset.
  if (record.compare(19, 3, "<a>") != 0) return 1;
  std::string_view field = std::string_view(record).substr(22, 8);
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  field = trimmed(field);
  std::int64_t n = 0;
  auto result = std::from_chars(field.data(), field.data() + field.size(), n);
  // A count that cannot be read or is negative weighs 1, while a count of 0 stays 0.
  return result.ec == std::errc() && n >= 0 ? n : 1;
}

// Only two blanks and a 0 in columns 9 to 11 mean that there is no message; anything else there,
// three blanks included, counts as one.
bool has_message(const std::string& record) {
  return record.compare(8, 3, "  0") != 0;
}

// Tallies of one session; run_profile keeps a second set for the whole log, to which each closed
// session is added. The time is in minutes, and shares are worked out only when a line is printed.
struct SessionCounts {
  std::int64_t records = 0;
  std::int64_t errors = 0;
  std::int64_t data = 0;
  std::int64_t help = 0;
  std::int64_t count = 0;
  std::int64_t count_errors = 0;
  std::int64_t time = 0;
};

float percent(std::int64_t part, std::int64_t whole) {
  // Without records the share is 0, which avoids a division by zero.
  return whole == 0 ? 0.0f
                    : static_cast<float>(static_cast<double>(part) * 100.0 / static_cast<double>(whole));
}

// Puts one table row together from pieces on unit -1, which emit_line then ends. The last two
// columns appear only when a command is counted, and the totals row leaves out the last one.
void write_session_line(std::string_view label, bool counting, const SessionCounts& s, std::int64_t number,
                        bool totals) {
  put_int(-1, 4, number, 1, label);
  put_int(-1, 5, s.time, 1, " :");
  put_int(-1, 5, s.records, 1, " : ");
  put_real(-1, 7, percent(s.errors, s.records), 1, " :");
  put_real(-1, 7, percent(s.data, s.records), 1, " :");
  put_real(-1, 7, percent(s.help, s.records), 1, " :");
  if (counting) {
    put_int(-1, 4, s.count, 2, " :");
    if (!totals) put_int(-1, 4, s.count_errors, 2, " : ");
  }
  emit_line(1);
}

// What the options ask of run_profile. count_text must be exactly four characters, the number
// right-aligned, because it is compared as it stands with columns 3 to 6 of each record.
struct Profile {
  bool full = false;
  bool data = false;
  bool counting = false;
  std::string count_text;
};

int run_profile(int input, const Profile& p, std::string_view descriptor) {
  define_number_format(2, "(F5.1)", 5);
  put_text(1, "Session Time(min) T.Records  %error %data  %help   count /err");
  SessionCounts session;
  SessionCounts total;
  std::int64_t number = 0;
  std::int64_t closed = 0;
  std::string start_time(8, ' ');
  std::string last_time(8, ' ');
  std::string date(8, ' ');
  std::string first_stamp(20, ' ');
  std::string last_record(RECORD, ' ');
  bool any = false;
  // Each vector starts with a filler at index 0, so the first session becomes case 1.
  std::array<std::vector<float>, 8> stored;
  for (auto& v : stored) v.assign(1, 0.0f);
  // Reads the start time, date and counts of the session that is ending, so it has to run before
  // the "@" branch replaces them. It adds the session to the totals, prints its row and stores its
  // values.
  auto close_session = [&] {
    session.time = minutes_of_day(last_time) - minutes_of_day(start_time);
    // From 23:50:00 to 00:10:00 the difference is 10 - 1430 = -1420, and adding 1440 gives 20
    // minutes.
    if (session.time < 0) session.time += 1440;  // a session over midnight
    total.records += session.records;
    total.errors += session.errors;
    total.data += session.data;
    total.help += session.help;
    total.count += session.count;
    total.count_errors += session.count_errors;
    total.time += session.time;
    write_session_line(" ", p.counting, session, number, false);
    closed += 1;
    // Sessions past MCAS are still printed and added to the totals; only their values are not
    // stored.
    if (closed <= MCAS) {
      stored[0].push_back(static_cast<float>(session.records));
      stored[1].push_back(static_cast<float>(session.data));
      stored[2].push_back(static_cast<float>(session.errors));
      stored[3].push_back(static_cast<float>(session.time));
      stored[4].push_back(day_month_value(date));
      stored[5].push_back(static_cast<float>(session.help));
      stored[6].push_back(static_cast<float>(session.count));
      stored[7].push_back(static_cast<float>(session.count_errors));
    }
  };
  for (;;) {
    int status = read_tool_record(input);
    if (status == 1) break;
    if (status != 0) return 1;
    const std::string r = padded(tool_records.input);
    any = true;
    last_record = r;
    if (r[0] == '@') {
      // Before the first "@" there is no session to close.
      if (number > 0) close_session();
      number += 1;
      start_time = field(r, 12, 19);
      date = field(r, 31, 38);
      if (number == 1) first_stamp = field(r, 31, 50);
      if (p.full) put_trimmed_text(1, record_text(r));
      // The counts are cleared before the "@" record is weighed below, so a session's record count
      // includes its opening line.
      session = SessionCounts{};
    }
    std::int64_t w = weight_of(r);
    session.records += w;
    // Set after the "@" branch, so that close_session still finds the last time of the session
    // before.
    last_time = field(r, 12, 19);
    if (p.full && r[0] == '/') put_trimmed_text(1, record_text(r));
    if (r[19] == '?') session.help += w;
    if (p.counting && r.compare(2, 4, p.count_text) == 0) {
      session.count += w;
      if (has_message(r)) session.count_errors += w;
    }
    if (r[0] == 'O') session.data += w;
    if (has_message(r)) session.errors += 1;
  }
  // A last record that starts with "/" has a longer stamp in columns 36 to 55; otherwise the time
  // of the last record read is shown.
  std::string end_stamp = any && last_record[0] == '/' ? field(last_record, 36, 55) : last_time;
  close_session();
  if (p.data) {
    if (closed > MCAS) put_text(2, ">>> too many sessions, stats only on MCAS first");
    // Bounds the stored cases to what the vectors hold, since close_session stops adding at MCAS.
    int n = static_cast<int>(std::min<std::int64_t>(closed, MCAS));
    std::array<std::string, 8> labels{
        "Nrec", "Ndat", "Nerr", "TimeM", "DateDM", "Nhelp", "NC=" + p.count_text, "NCE=" + p.count_text};
    // The last two variables are about the counted command, so without Count they are left out.
    std::size_t variables = p.counting ? 8 : 6;
    std::vector<ResultVariable> results;
    for (std::size_t k = 0; k < variables; ++k)
      results.push_back(result_variable(0, stored[k], n, descriptor, labels[k], 1, 0, 1));
    if (store_results(results) != 0) return 1;
    put_text(2, "Session data stored in WA");
    refresh_wa_summary();
  }
  put_text(1, " ");
  write_session_line("T", p.counting, total, number, true);
  put_text(1, "Session began :" + first_stamp);
  put_text(1, "        ended :" + end_stamp);
  return 0;
}

enum Filter { ERRORS, COMMANDS, BOTH };

// Writes each command one step late. A command waits as pending until the next command record
// arrives, whose columns 3 to 11 complete it and whose message test decides whether the filter
// lets it through.
int run_filter(int input, int output, Filter filter) {
  std::int64_t records = 0;
  std::int64_t sessions = 0;
  std::int64_t data = 0;
  std::int64_t written = 0;
  auto statistics = [&] {
    put_int(1, 6, records, 1, "Commands            ");
    put_int(1, 6, sessions, 1, "Sessions            ");
    put_int(1, 6, data, 1, "Data recs. removed  ");
    put_int(1, 6, written, 1, "Records in output   ");
    put_text(1, "Done.");
    return 0;
  };
  int status = read_tool_record(input);
  if (status == 1) return statistics();
  if (status != 0) return 1;
  if (tool_records.input[0] != '@') {
    put_text(2, ">>> Bad log file, not starting with @");
    return 1;
  }
  // The pending command: its columns 1-2 and its text from column 12, which the next record's
  // columns 3-11 complete.
  std::string head;
  std::string text;
  std::string last_text(80, ' ');
  bool pending = false;
  // Makes r the pending command. A blank text stands for a repeat and takes the last text kept, at
  // most 80 characters of it; with keep_blank, used for the first command of a session, a blank
  // text is taken as it is.
  auto start_pending = [&](const std::string& r, bool keep_blank) {
    head = field(r, 1, 2);
    std::string own(whole_characters(r, 12, r.size()));
    if (keep_blank || trimmed_length(own) != 0) {
      text = std::move(own);
      last_text = field(r, 12, 91);
    } else {
      text = last_text;
    }
    pending = true;
  };
  status = read_tool_record(input);
  if (status > 1) return 1;
  if (status == 0) {
    start_pending(padded(tool_records.input), true);
    sessions = 1;
  }
  while (status == 0) {
    status = read_tool_record(input);
    if (status == 1) break;
    if (status != 0) return 1;
    records += 1;
    const std::string r = padded(tool_records.input);
    // Leaves the pending command untouched, so a command followed by data records is completed by
    // the next command record after them.
    if (r[0] == 'O') {
      data += 1;
      continue;
    }
    if (r[0] == '@') {
      sessions += 1;
      std::string number = std::to_string(sessions);
      std::string line(trimmed(r));
      // The session number goes behind "@@", right-aligned in six columns: the second session adds
      // "@@", five blanks and a 2.
      line += "@@" + std::string(number.size() < 6 ? 6 - number.size() : 0, ' ') + number;
      tool_records.output = padded(line);
      if (write_tool_record(output) != 0) return 1;
      // The command still waiting when a session ends is dropped, since no later record of that
      // session can complete it.
      pending = false;
      // The record after the "@" line is read here and becomes the first pending command of the
      // new session.
      status = read_tool_record(input);
      if (status == 1) break;
      if (status != 0) return 1;
      records += 1;
      start_pending(padded(tool_records.input), true);
      continue;
    }
    if (pending) {
      bool message = has_message(r);
      if (filter == BOTH || (filter == ERRORS && message) || (filter == COMMANDS && !message)) {
        // Two columns from the pending command and nine from this record put the pending text back
        // at column 12.
        tool_records.output = padded(head + field(r, 3, 11) + text);
        if (write_tool_record(output) != 0) return 1;
        written += 1;
      }
    }
    start_pending(r, false);
  }
  return statistics();
}

// Copies the log but replaces each unbroken run of "O" records, even a run of one, by a single
// record that carries the count. The first record must start with "@" and is copied ahead of the
// loop, so it is not in the number of records reported.
int run_dpack(int input, int output) {
  int status = read_tool_record(input);
  std::int64_t records = 0;
  std::int64_t data = 0;
  auto finish = [&] {
    put_int(1, 6, records, 1, "Commands            ");
    put_int(1, 6, data, 1, "Data/text records   ");
    put_real(-1, 4, percent(data, records), 1, "DPACK done:");
    put_text(1, "% packed");
    return 0;
  };
  if (status == 1) return finish();
  if (status != 0) return 1;
  if (tool_records.input[0] != '@') {
    put_text(2, ">>> Bad log file, not starting with @");
    return 1;
  }
  tool_records.output = padded(tool_records.input);
  if (write_tool_record(output) != 0) return 1;
  std::int64_t run = 0;
  std::string run_head;
  auto write_run = [&] {
    if (run == 0) return 0;
    std::string count = std::to_string(run);
    // Columns 1 to 19 come from the first record of the run, then follow the mark and the count in
    // eight columns. For 12 records that is "<a>", six blanks and 12, the layout that weight_of
    // reads.
    std::string line = field(run_head, 1, 19) + "<a>" +
                       std::string(count.size() < 8 ? 8 - count.size() : 0, ' ') + count +
                       " data/text records";
    data += run;
    run = 0;
    tool_records.output = padded(line);
    return write_tool_record(output);
  };
  for (;;) {
    status = read_tool_record(input);
    if (status == 1) break;
    if (status != 0) return 1;
    records += 1;
    std::string r = padded(tool_records.input);
    if (r[0] == 'O') {
      if (run == 0) run_head = r;
      run += 1;
      continue;
    }
    // The run goes out before the record that ended it, which keeps the order of the log.
    if (write_run() != 0) return 1;
    tool_records.output = r;
    if (write_tool_record(output) != 0) return 1;
  }
  // A log that ends in data records still has an open run here.
  if (write_run() != 0) return 1;
  return finish();
}

}  // namespace

// Unreadable parts count as 0. "10:20:40" gives 600 + 20 + 1 = 621, as 40 seconds round up to a
// minute.
std::int64_t minutes_of_day(std::string_view time) {
  int hours = two_digits(time, 0);
  int minutes = two_digits(time, 3);
  int seconds = two_digits(time, 6);
  return static_cast<std::int64_t>(hours) * 60 + minutes +
         static_cast<std::int64_t>(std::lround(seconds / 60.0));
}

// Day 5 of month 12, "05.12", becomes 5.12, so the date fits in one numeric variable.
float day_month_value(std::string_view date) {
  return static_cast<float>(two_digits(date, 0) + two_digits(date, 3) * 0.01);
}

// Settles the mode, then the log file, and asks for an output file only in the modes that copy
// records. The keywords are tested in turn, so PROFILE wins when several are given, and the
// question comes up only when none is.
int tool_um(int& help, int& announce, int& result) {
  if (help != 0) return write_help();
  enum { PROFILE, ERROR, COMM, BOTH_MODE, DPACK } mode;
  if (keyword_given("PRO", 3) != 0) {
    mode = PROFILE;
  } else if (keyword_given("ERR", 3) != 0) {
    mode = ERROR;
  } else if (keyword_given("COM", 3) != 0) {
    mode = COMM;
  } else if (keyword_given("BOT", 3) != 0) {
    mode = BOTH_MODE;
  } else if (keyword_given("DPA", 3) != 0) {
    mode = DPACK;
  } else {
    for (;;) {
      std::string answer;
      if (prompt_input("*P[rofile] E[rrors] C[commands] B[oth] D[pack]", answer, 2) != 0) return 1;
      // An empty answer becomes a blank, which matches no letter and leads to may_ask_again.
      char c = upper_char(answer.empty() ? ' ' : answer[0]);
      if (c == '?') {
        put_text(2, " Profile:  show a profile");
        put_text(2, " Errors:   file with error-records");
        put_text(2, " Dpack:    pack data/text records");
        put_text(2, " Commands: only commands (no errors, no data)");
        continue;
      }
      if (c == 'P') {
        mode = PROFILE;
      } else if (c == 'E') {
        mode = ERROR;
      } else if (c == 'C') {
        mode = COMM;
      } else if (c == 'B') {
        mode = BOTH_MODE;
      } else if (c == 'D') {
        mode = DPACK;
      } else {
        if (!may_ask_again()) return 1;
        continue;
      }
      break;
    }
  }
  write_tool_title("UM (user monitor)");
  int present = 0;
  int iostat = 0;
  int input = 0;
  std::string name;
  if (get_tool_file_name(2, 4, 1, 1, "*Enter log file:", present, name, input, -2, 1, iostat) != 0) return 1;
  if (announce != 0) put_text(2, "KAV UM utility");
  write_tool_title("Usage Monitor");
  put_trimmed_text(1, "log file analyzed:" + name);
  std::string descriptor = "UM: " + name;
  descriptor.resize(utf8_cut_length(descriptor, 48));
  if (mode == PROFILE) {
    Profile p;
    p.full = keyword_given("FUL", 3) != 0;
    p.data = keyword_given("DAT", 3) != 0;
    p.counting = named_value_given(letter_slot('C')) != 0;
    if (p.counting) {
      // The clamp keeps the conversion to an integer in range; a huge value turns into 1000000000,
      // which the length test below then refuses.
      double value = std::trunc(static_cast<double>(named_value(letter_slot('C'))));
      std::string text = std::to_string(static_cast<long long>(std::clamp(value, -1.0e9, 1.0e9)));
      if (text.size() > 4) {
        write_message(5, "Bad command number");
        return 1;
      }
      // Command 18 becomes two blanks and 18, the form run_profile compares.
      p.count_text = std::string(4 - text.size(), ' ') + text;
    }
    return run_profile(input, p, descriptor);
  }
  std::string out_name;
  // result receives the output slot, to which both copying functions then write.
  if (get_output_file(result, out_name) != 0) return 1;
  if (mode == DPACK) return run_dpack(input, result);
  return run_filter(input, result, mode == ERROR ? ERRORS : mode == COMM ? COMMANDS : BOTH);
}

}  // namespace kav
