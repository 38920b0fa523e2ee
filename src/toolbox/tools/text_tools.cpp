// TT: plain-text tools. Counts lines, turns running text into a sentence file (one sentence per
// record, long ones split at a comma, semicolon, colon or blank) or a word file, shows or counts
// the lines holding listed words, and tags listed words in an HTML copy of the text.
#include <algorithm>
#include <array>
#include <cerrno>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/file_units.h"
#include "kernel/html.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "platform/system.h"
#include "records/limits.h"
#include "records/option_table.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_common.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

// Runs one text command from its options to its result. run_tt picks the mode from the keywords,
// reads the word list if there is one, opens the input and, for the modes that write a file, the
// output; then a loop takes the input record by record through the shared tool_records. A TextRun
// carries the output slot, the split limit and the counters to the writing routines. Sentences
// gather in a buffer that make_sentences owns and write_sentence empties. Listed words are held in
// upper case, so text is compared in upper case too. tool_tt sets the shared output width back
// after each run.
constexpr std::size_t MAX_WORDS = 30000;
// Counted in bytes. make_words cuts its words to the same length before it looks them up, so a
// longer word still meets its shortened entry in the list.
constexpr std::size_t WORD_LENGTH = 40;
// Counted in bytes, while the record lengths that split_sentence and write_sentence work with
// count characters.
constexpr std::size_t SENTENCE_BUFFER = 2000;
// The apostrophe is in the list and the hyphen is not: "don't" falls into "don" and "t", but
// "well-known" stays one word.
constexpr std::string_view SEPARATORS = " .,:;?!()[]{}'\"/";

constexpr std::array<LabelledLine, 17> TT_PAGE_1{{
    {" Purpose:", 12, "Text tools."},
    {" Syntax:", 12, "TT"},
    {"", 12, "TT in out"},
    {" Fspecs:", 12, "in(c1,c2,r1,r2)"},
    {" Options:", 0, ""},
    {"", 9, "SENTENCE [KEEP] [RECL=len]"},
    {"", 9, "  Create a sentence file. KEEPs empty lines (=paragraphs);"},
    {"", 9, "  RECL=len: Changes output record (sentence) length."},
    {"", 9, "WORD [<wlist>] [SHORT=nc | ALL]"},
    {"", 9, "  Create a word file (each line contains a single word)."},
    {"", 9, "  SHORT=nc Omit words shorter or equal nc (def.2) letters"},
    {"", 9, "  ALL keep all words (same as SHORT=0). <wlist> Specifies"},
    {"", 9, "  exceptions (words to be excluded from) from the list."},
    {"", 9, "LINES <wlist> [LNUM | COUNTS] [CVAR]"},
    {"", 9, "  Show/count all lines containing words found in <wlist>."},
    {"", 9, "  LNUM adds line numbers; COUNTS displays only counts;"},
    {"", 9, "  CVAR creates an KAV variable containing the counts."},
}};
constexpr std::array<LabelledLine, 8> TT_PAGE_2{{
    {" TT (continued)", 0, ""},
    {"", 9, "TAG <wlist> [RECL=wid]"},
    {"", 9, "  Tags (emphasize) all words found in <wlist>. Produces"},
    {"", 9, "  a HTML output file; RECL (default 80) changes default"},
    {"", 9, "  output record length."},
    {"", 0, ""},
    {" <Wlist> := \"fnam\" | STRING \"word\" Specifies word lists. \"fnam\"", 0, ""},
    {"         is a file containing a word on each line;", 0, ""},
}};

// Returns 1 on every path, also after the full text has been shown. The two limits are printed
// from their constants, so they follow a change of these.
int write_help() {
  if (write_help_lines(TT_PAGE_1) != 0) return 1;
  put_text(20, " ");
  if (page_pause(0) != 0) return 1;
  if (write_help_lines(TT_PAGE_2) != 0) return 1;
  put_text(20, "         STRING specifies a single \"word\".");
  put_text(20, " ");
  put_int(20, 8, static_cast<std::int64_t>(MAX_WORDS), -1, "Max. number of words in word list files.");
  put_int(20, 8, TOOL_RECORD_LENGTH, -1, "Default max. sentence length (longer sentences are splitted).");
  return 1;
}

std::string left_justified(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  // An all-blank text has to leave here, because substr throws when it is given npos as its start.
  if (first == std::string_view::npos) return {};
  return std::string(trimmed(text.substr(first)));
}

bool is_separator(char c) {
  return SEPARATORS.find(c) != std::string_view::npos;
}

// The word list: one word from the quoted string (STRING) or the words of the file it names.
int read_word_list(std::string_view kind, int channel, std::vector<std::string>& words) {
  words.clear();
  std::string quoted(trimmed(option_table.quoted_text.view()));
  // With STRING the quoted text is the word itself and no file is touched. Without it the same
  // text is taken as a file name.
  if (keyword_given("STR", 3) != 0) {
    words.push_back(upper_copy(quoted.substr(0, std::min(quoted.size(), WORD_LENGTH))));
    return 0;
  }
  // A directory and a missing file are sorted out before a slot is taken, so these two returns
  // have nothing to release.
  if (platform::is_directory(system_file_path(quoted))) {
    report_io_status(EISDIR);
    return 1;
  }
  if (!file_exists(system_file_path(quoted))) {
    put_text(-8, std::string(kind) + " file does not exist.");
    finish_message(37);
    return 1;
  }
  int slot = 0;
  int unit = 0;
  if (allocate_file_slot(slot, unit) != 0) return 1;
  int iostat = 0;
  if (open_file_checked(unit, quoted, 2, 1, iostat) != 0) {
    // The file did not open here, so the slot is discarded; the later exits close it, since by
    // then the file is open.
    discard_file_slot(slot);
    write_file_error(iostat, " reading...");
    put_text(-8, std::string(kind) + " word file.");
    finish_message(37);
    return 1;
  }
  for (;;) {
    std::string record;
    int status = read_tool_line(unit, record);
    // read_tool_line gives a negative status at the end of the file and a positive one for an
    // error. read_tool_record, used for the input text, gives 1 at the end instead.
    if (status < 0) break;
    if (status > 0) {
      close_file_slot(slot);
      write_file_error(status, " reading...");
      put_text(-8, std::string(kind) + " word file.");
      finish_message(37);
      return 1;
    }
    // Blank lines are skipped before the limit is tested, so they do not count towards it.
    if (trimmed_length(record) == 0) continue;
    // Tested only when a further word has been read: a list of exactly 30000 words loads without
    // the message. Going over the limit is no error; the loop ends, the file is closed and the
    // first 30000 words are used.
    if (words.size() >= MAX_WORDS) {
      put_text(-channel, "Too many words in");
      put_text(-channel, kind);
      put_int(-channel, 8, static_cast<std::int64_t>(MAX_WORDS), 1, " file. Max=");
      put_text(channel, " (Remaining words ignored).");
      break;
    }
    std::string word = record.substr(0, std::min(record.size(), WORD_LENGTH));
    words.push_back(std::string(trimmed(upper_copy(word))));
  }
  close_file_slot(slot);
  put_text(channel, std::string(kind) + " " + std::to_string(words.size()) + " words.");
  return 0;
}

// State of one run. output is a file slot, not a unit; file_slot_unit turns it into one.
// record_length is the length at which sentences are split, and written counts sentence records,
// so a sentence split into three adds 3 to written and 1 to overlong.
struct TextRun {
  int output = 0;
  int record_length = TOOL_RECORD_LENGTH;
  std::int64_t written = 0;
  std::int64_t overlong = 0;
};

int write_record_text(TextRun& run, std::string_view text) {
  text = trimmed(text);
  // A text that fits goes through the shared output record. A longer one, possible when RECL
  // raises the limit, does not fit that record and is written straight to the slot's unit.
  if (character_count(text) <= TOOL_RECORD_LENGTH) {
    // The output record is kept blank between records.
    tool_records.output = fixed_columns(text, TOOL_RECORD_LENGTH);
    // The status is kept until the record is blank again, so a failed write leaves it blank too.
    int status = write_tool_record(run.output);
    tool_records.output.assign(TOOL_RECORD_LENGTH, ' ');
    return status;
  }
  return write_line_to_unit(file_slot_unit(run.output, 0), text);
}

// The position (from 1) of the last occurrence of the first character of list that occurs in
// text; which its place in the list. 0 when none occurs.
int find_last_of_list(std::string_view text, std::string_view list, int& which) {
  which = 0;
  // The order of list decides before the position does: in "a,b;c" with ",;:" the comma at 2 is
  // returned, with which = 1, although the semicolon stands further right.
  for (std::size_t k = 0; k < list.size(); ++k) {
    std::size_t p = text.rfind(list[k]);
    if (p != std::string_view::npos) {
      which = static_cast<int>(k) + 1;
      return static_cast<int>(p) + 1;
    }
  }
  return 0;
}

// Takes the next piece of at most record_length characters off the front of buffer.
std::string split_sentence(std::string& buffer, int record_length) {
  if (static_cast<int>(character_count(buffer)) <= record_length) {
    std::string piece = std::move(buffer);
    buffer.clear();
    return piece;
  }
  // Places and lengths count characters; the cut is made at a character's first byte.
  auto characters = [](std::string_view text, std::size_t bytes) {
    return static_cast<int>(character_count(text.substr(0, bytes)));
  };
  // Marks are looked for only near the end of the piece, so that a comma far to the left does not
  // make a very short record. A limit of 80 gives 60; a limit of 20 would give 0 and is raised to
  // 1, the first column.
  int lo = std::max(1, record_length - 20);
  std::string_view window =
      column_range(buffer, static_cast<std::size_t>(lo), static_cast<std::size_t>(record_length));
  int which = 0;
  int k = find_last_of_list(window, ",;:", which);
  int cut = 0;
  if (k > 0) {
    // With lo = 60 and ten characters before the mark, the cut is 60 + 10 + 1 = 71: the mark is
    // character 70, and the one after it, normally a blank, goes with this piece.
    cut = lo + characters(window, static_cast<std::size_t>(k - 1)) + 1;
  } else {
    const std::string_view head = column_range(buffer, 1, static_cast<std::size_t>(record_length));
    std::size_t blank = head.rfind(' ');
    // The blank ends the piece: 75 characters before it give a cut of 76. Without a blank the text
    // is cut at the limit, inside a word. The cut is at least 1 either way, so write_sentence's
    // loop always gets shorter.
    cut = blank == std::string_view::npos ? record_length : characters(head, blank) + 1;
  }
  // cut counts characters, but substr and erase count bytes. The conversion keeps a character of
  // several bytes in one piece.
  const std::size_t bytes = character_prefix_length(buffer, static_cast<std::size_t>(cut));
  std::string piece = buffer.substr(0, bytes);
  buffer.erase(0, bytes);
  return piece;
}

// Writes the whole buffer and leaves it empty on success. Callers make sure that it holds text,
// since an empty buffer would be written and counted as a blank record.
int write_sentence(TextRun& run, std::string& buffer) {
  if (static_cast<int>(character_count(buffer)) <= run.record_length) {
    std::string_view text = buffer;
    if (!text.empty() && text[0] == ' ') text.remove_prefix(1);
    if (write_record_text(run, text) != 0) return 1;
    run.written += 1;
    buffer.clear();
    return 0;
  }
  // Counted once for the sentence, however many pieces follow.
  run.overlong += 1;
  while (!buffer.empty()) {
    std::string piece = split_sentence(buffer, run.record_length);
    std::string_view text = piece;
    if (!text.empty() && text[0] == ' ') text.remove_prefix(1);
    if (write_record_text(run, text) != 0) return 1;
    run.written += 1;
  }
  return 0;
}

void overlong_note(std::int64_t line) {
  put_int(2, 8, line, 1, ">>> (Check!) Overlong sentence found at line #");
}

// Adds text to the sentence buffer (after one blank unless it is empty); a buffer that would pass
// its size is written first.
int add_to_sentence(TextRun& run, std::string& buffer, std::string_view text, std::int64_t line) {
  if (buffer.empty()) {
    buffer = std::string(text);
    return 0;
  }
  // The 1 is the joining blank: 1950 bytes in the buffer and 60 more make 2011, so the buffer is
  // written and the new text starts the next one.
  if (buffer.size() + 1 + text.size() > SENTENCE_BUFFER) {
    overlong_note(line);
    std::int64_t before = run.overlong;
    if (write_sentence(run, buffer) != 0) return 1;
    // write_sentence has already counted the sentence if it was longer than the record length. If
    // it went out in one record, it is counted here, so it adds exactly one either way.
    if (run.overlong == before) run.overlong += 1;
    buffer = std::string(text);
    return 0;
  }
  buffer += ' ';
  buffer += text;
  return 0;
}

int make_sentences(TextRun& run, int input, bool keep) {
  put_text(2, "Creating a sentence file....");
  std::string buffer;
  std::int64_t lines = 0;
  for (;;) {
    int status = read_tool_record(input);
    if (status == 1) break;
    if (status != 0) return 1;
    lines += 1;
    std::string text = left_justified(tool_records.input);
    if (text.empty()) {
      // An empty line ends the sentence even without a closing mark, so text never runs on from
      // one paragraph into the next.
      if (!buffer.empty() && write_sentence(run, buffer) != 0) return 1;
      // The blank record that keeps the paragraph break is not added to the sentences written.
      if (keep && write_record_text(run, " ") != 0) return 1;
      continue;
    }
    while (!text.empty()) {
      int index = 0;
      // p counts from 1 and is 0 when there is no mark, so a prefix of p bytes includes the mark.
      // "Stop! Go on" gives p = 5: "Stop!" is written, and "Go on" stays in the buffer until a
      // later line completes it.
      int p = find_first_of(text, ".?!", index);
      if (p == 0) {
        if (add_to_sentence(run, buffer, text, lines) != 0) return 1;
        break;
      }
      if (add_to_sentence(run, buffer, std::string_view(text).substr(0, static_cast<std::size_t>(p)),
                          lines) != 0)
        return 1;
      if (write_sentence(run, buffer) != 0) return 1;
      text = left_justified(std::string_view(text).substr(static_cast<std::size_t>(p)));
    }
  }
  // The last sentence may lack a closing mark and is still waiting in the buffer.
  if (!buffer.empty() && write_sentence(run, buffer) != 0) return 1;
  put_int(-2, 8, lines, -1, "Lines read. ");
  put_int(-2, 8, run.written, -1, "Sentences written; ");
  put_int(2, 8, run.overlong, -1, "overlong sentences needed splitting.");
  return 0;
}

int make_words(TextRun& run, int input, int shortest, const std::vector<std::string>& exceptions) {
  put_text(2, "Create a word file.");
  std::int64_t count = 0;
  auto emit = [&](std::string& word) {
    // Words must be longer than shortest: with 2, "AN" is dropped and "THE" is kept. With 0 the
    // empty words between adjacent separators still fail the test, so ALL writes no blank records.
    if (static_cast<int>(character_count(word)) > shortest &&
        std::find(exceptions.begin(), exceptions.end(), word.substr(0, std::min(word.size(), WORD_LENGTH))) ==
            exceptions.end()) {
      if (write_record_text(run, word) != 0) return 1;
      count += 1;
    }
    // Cleared for dropped words as well; otherwise the next word would be added on to this one.
    word.clear();
    return 0;
  };
  for (;;) {
    int status = read_tool_record(input);
    if (status == 1) break;
    if (status != 0) return 1;
    std::string text = upper_copy(left_justified(tool_records.input));
    std::string word;
    for (char c : text) {
      if (is_separator(c)) {
        if (emit(word) != 0) return 1;
      } else {
        word += c;
      }
    }
    // The end of the line closes the word, so a word never continues on the next line.
    if (emit(word) != 0) return 1;
  }
  put_int(2, 8, count, -1, "Words written.");
  return 0;
}

int show_lines(int input, const std::vector<std::string>& words, bool numbers, bool counts_only, bool store,
               std::string_view title) {
  put_text(2, "Lines containing...");
  // Index 0 is a filler, so the count of the first word stands at index 1, the second at 2, and so
  // on.
  std::vector<float> counts(1, 0.0f);
  for (const std::string& word : words) {
    if (!counts_only) put_text(1, "Word:" + word);
    // The input is read once from the start for each word, which groups the lines by word and
    // needs no text in memory.
    rewind_file_slot(input);
    std::int64_t count = 0;
    std::int64_t line = 0;
    std::string work;
    for (;;) {
      int status = read_tool_record(input);
      if (status == 1) break;
      if (status != 0) return 1;
      line += 1;
      // Looks for the word anywhere in the line, not between separators: CAT also finds
      // "concatenate". A line counts once, however often the word occurs in it.
      if (find_upper_substring(tool_records.input, work, word) == 0) continue;
      count += 1;
      if (counts_only) continue;
      std::string text = left_justified(tool_records.input);
      if (numbers) {
        put_int(-1, 5, line, 0, "");
        put_text(-1, "  ");
      } else {
        set_column(3);
      }
      // A nonzero result from the output ends the whole listing, including the words still to
      // come.
      if (put_text(1, text.empty() ? " " : text) != 0) return 1;
    }
    if (counts_only) {
      put_int(1, 5, count, -1, word);
    } else if (count == 0) {
      put_text(1, "- Not found.");
    }
    counts.push_back(static_cast<float>(count));
  }
  if (store) {
    if (words.size() > MCAS) put_text(2, ">>>> Too many words for outputvar");
    // Only the first MCAS counts are stored; the listing above has covered all the words.
    int n = static_cast<int>(std::min<std::size_t>(words.size(), MCAS));
    int v = 0;
    if (store_result(v, counts, n, title, "WCount", 1, 0, 1) != 0) return 1;
    refresh_wa_summary();
  }
  return 0;
}

int tag_words(TextRun& run, int input, const std::vector<std::string>& words, std::string_view title) {
  put_text(2, "Creating a tagged HTML file...");
  int unit = file_slot_unit(run.output, 0);
  int iostat = 0;
  if (write_html_page(1, 0, unit, title, "", iostat) != 0 ||
      write_html_page(3, 1, unit, "Tagged text " + std::string(title), "H1", iostat) != 0) {
    write_file_error(iostat, "output file.");
    return 1;
  }
  // Runs parallel to words: found[i] belongs to words[i].
  std::vector<std::int64_t> found(words.size(), 0);
  std::int64_t tagged = 0;
  // Running text collects in the shared output record through put, while headings and the list of
  // counts go directly to the unit.
  auto put = [&](std::string_view text) { return append_to_output_record(0, run.output, 0, text); };
  for (;;) {
    int status = read_tool_record(input);
    if (status == 1) break;
    if (status != 0) return 1;
    std::string text = left_justified(tool_records.input);
    if (text.empty()) {
      // An empty input line becomes a paragraph tag.
      if (append_to_output_record(1, run.output, 0, "<P>") != 0) return 1;
      continue;
    }
    std::string word;
    // Writes the word gathered so far and then its separator. The upper-case copy serves only for
    // the lookup, and the text keeps its own spelling: with CAT listed, "Cat," becomes
    // "<EM>Cat</EM>,". Two separators in a row leave no word, so the second is written alone.
    auto finish_word = [&](char separator) {
      std::string sep(1, separator);
      if (!word.empty()) {
        std::string upper = upper_copy(word);
        // The first match takes the count, so a word listed twice shows its count at the first
        // entry and "(-)" at the second.
        auto at = std::find(words.begin(), words.end(), upper);
        if (at != words.end()) {
          tagged += 1;
          found[static_cast<std::size_t>(at - words.begin())] += 1;
          if (put("<EM>" + word + "</EM>" + sep) != 0) return 1;
        } else if (put(word + sep) != 0) {
          return 1;
        }
        word.clear();
        return 0;
      }
      return put(sep);
    };
    for (char c : text) {
      if (is_separator(c)) {
        if (finish_word(c) != 0) return 1;
      } else {
        word += c;
      }
    }
    // The line end acts as a blank, which closes the last word and keeps it apart from the first
    // word of the next line.
    if (finish_word(' ') != 0) return 1;
  }
  // A column past 1 means that text is still waiting in the output record. It has to go out before
  // the heading, which bypasses that record.
  if (tool_file_table.output_column > 1 && append_to_output_record(1, run.output, 0, "") != 0) return 1;
  put_int(2, 8, tagged, -1, "Words tagged.");
  if (write_html_page(3, 1, unit, "Tagged words and counts", "H1", iostat) != 0) {
    write_file_error(iostat, "output file.");
    return 1;
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Gives "CAT(3)" for a word tagged three times and "DOG(-)" for one that was not found.
    std::string line = words[i] + (found[i] == 0 ? "(-)" : "(" + std::to_string(found[i]) + ")");
    line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    if (write_line_to_unit(unit, line) != 0) return 1;
  }
  if (write_html_page(2, 0, unit, "", "", iostat) != 0) {
    write_file_error(iostat, "output file.");
    return 1;
  }
  return 0;
}

// Keywords and word lists are dealt with before any text file is opened, so a wrong option or list
// ends the command without creating output. result receives the output slot, and only in the modes
// that write a file.
int run_tt(int& announce, int& result, int pipe_running) {
  enum { COUNT = 1, LINES = 2, SENTENCE = 101, WORD = 102, CLEAN = 103, TAG = 104 };
  int mode = COUNT;
  bool keep = false;
  bool numbers = false;
  bool counts_only = false;
  bool store = false;
  int shortest = 2;
  std::vector<std::string> words;
  const bool quoted = option_table.quoted_count != 0 && option_table.quoted_length > 0;
  // The first keyword that matches in this chain decides: with both SENTENCE and TAG given, a
  // sentence file is made.
  if (keyword_given("SEN", 3) != 0) {
    mode = SENTENCE;
    keep = keyword_given("KEE", 3) != 0;
  } else if (keyword_given("LIN", 3) != 0) {
    mode = LINES;
    if (!quoted) {
      write_message(0, "WordList file or STRING \"word\" missing.");
      return 1;
    }
    if (read_word_list("WordList", 2, words) != 0) return 1;
    numbers = keyword_given("LNU", 3) != 0;
    // LNUM wins over COUNTS, so show_lines never gets both flags set.
    if (!numbers) counts_only = keyword_given("COU", 3) != 0;
    store = keyword_given("CVA", 3) != 0;
  } else if (keyword_given("WOR", 3) != 0) {
    mode = WORD;
    if (keyword_given("ALL", 3) != 0) {
      shortest = 0;
    } else if (get_int_option(letter_slot('S'), OPTION_DEFAULT, 1, 2, 0, TOOL_RECORD_LENGTH, "SHORT",
                              shortest) != 0) {
      return 1;
    }
    // The list is optional here, as it only names exceptions. LINES and TAG stop without one.
    if (quoted && read_word_list("Exception", 2, words) != 0) return 1;
  } else if (keyword_given("CLE", 3) != 0) {
    write_message(5, "CLE is not available.");
    return 1;
  } else if (keyword_given("TAG", 3) != 0) {
    mode = TAG;
    if (!quoted) {
      write_message(0, "File containing TagWords required.");
      return 1;
    }
    if (read_word_list("TagWords", 2, words) != 0) return 1;
    int width = 80;
    if (get_int_option(letter_slot('R'), OPTION_DEFAULT, 1, 80, 20, TOOL_RECORD_LENGTH, "RecLen", width) != 0)
      return 1;
    // Changes a width shared with other code, which is why tool_tt resets it after run_tt on
    // success and failure alike.
    set_output_record_width(width);
  }
  if (announce != 0) put_text(2, "Text tools");
  write_tool_title("Text tools");
  int input = 0;
  std::string name;
  if (get_input_file(input, name) != 0) return 1;
  std::string title = name.substr(0, std::min<std::size_t>(name.size(), 48));
  TextRun run;
  // write_record_text relies on a blank output record, so it is set up before the first write.
  tool_records.output.assign(TOOL_RECORD_LENGTH, ' ');
  if (mode == SENTENCE || mode == WORD || mode == TAG) {
    int length = TOOL_RECORD_LENGTH;
    // TAG has already used RECL for its line width, with a default and limits of its own.
    if (mode != TAG && get_int_option(letter_slot('R'), OPTION_DEFAULT, 1, TOOL_RECORD_LENGTH, 20, 2000,
                                      "RecLen", length) != 0)
      return 1;
    // Inside a pipeline a sentence record must not be longer than TOOL_RECORD_LENGTH. This is
    // checked before the output file is asked for.
    if (length > TOOL_RECORD_LENGTH && pipe_running != 0) {
      write_message(0, "Cannot increase RecLen= in pipelines");
      return 1;
    }
    run.record_length = length;
    std::string out_name;
    if (get_output_file(result, out_name) != 0) return 1;
    run.output = result;
  }
  switch (mode) {
    case SENTENCE:
      return make_sentences(run, input, keep);
    case WORD:
      return make_words(run, input, shortest, words);
    case LINES:
      return show_lines(input, words, numbers, counts_only, store, title);
    case TAG:
      return tag_words(run, input, words, title);
    // Plain counting has no routine of its own and goes on below the switch. It needs neither a
    // word list nor an output file.
    default:
      break;
  }
  std::int64_t lines = 0;
  std::int64_t empty = 0;
  for (;;) {
    int status = read_tool_record(input);
    if (status == 1) break;
    if (status != 0) return 1;
    lines += 1;
    if (trimmed_length(tool_records.input) == 0) empty += 1;
  }
  put_int(2, 8, lines, -1, "Lines.");
  put_int(2, 8, empty, -1, "Empty lines.");
  return 0;
}

}  // namespace

int tool_tt(int& help, int& announce, int& result, int& pipe_running) {
  if (help != 0) return write_help();
  int status = run_tt(announce, result, pipe_running);
  set_output_record_width(TOOL_RECORD_LENGTH);
  return status;
}

}  // namespace kav
