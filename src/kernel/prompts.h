// Prompts, questions and value dialogs: one line of text, a Yes/No question with help lines, a
// number within a range, and the entry prompts for data values, a label with descriptor, casids
// and new case ids. From the keyboard they are asked through the platform layer; in command files
// and batch runs the prompt is written to the window and the answer read from the input unit.
// The cancel signal ("//") at the start of an answer cancels: status 1. Also the prompting test
// and the mode guard for HTML output and administrator mode.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "records/limits.h"
#include "records/text.h"

namespace kav {

constexpr std::size_t DIALOG_ANSWER_LENGTH = 256;  // longest answer of the input dialog
constexpr int CONFIRM_YES = 2;                     // confirm_dialog's answer for Yes
constexpr int CONFIRM_NO = 1;                      // ... for No, or when nobody can answer
constexpr int CONFIRM_HELP = 0;                    // ... for Help (callers whose help1 starts with "?")

// Whether the system may ask the user now (keyboard input and prompting allowed): not while a
// command file or a macro copied from a file runs (answers_from_macro).
bool is_interactive();
// Whether the answers of the command input come from the running macro's next lines: a macro
// copied from a text file (MACRO "fnam", RUN "fnam") runs, and answers as a command file does.
bool answers_from_macro();
// mode 0: true (refuse) in HTML output mode, after Z$ := "HTML: Not allowed in HTML mode." and
// html_mode := -1. mode 1: true unless the session runs in administrator mode.
bool reject_in_html_mode(int mode);

// Whether a person can answer a dialog now: never in a batch run or after the input has ended.
bool dialog_possible();

// Whether a question may be asked again after a refused or empty answer (or a declined
// overwrite). Not in a batch run: the next line of the job would be read as the answer, so the
// command stops there with its message and status 1.
bool may_ask_again();

// Asks one line on unit (0 = the command input entry); 0 with answer set, 1 when cancelled, at
// the end of input, after a failed substitution, while a stop (SIGINT) is pending, or when an
// answer was refused where it cannot be given again. A leading "*" of the prompt is not shown;
// "**" reads the input line without showing the prompt. Tabs outside double quotes are blanks.
// An answer is never cut: text past capacity bytes refuses it whole ("<22> Input line too long:
// text in column N (capacity bytes at most)."); at the keyboard the prompt asks again, in a job
// or a command file the result is 1 and the command fails (take_refused_answer). With
// echo_answer a line read from a file (a batch job) is shown after the prompt on the prompt's
// line, as the terminal shows a typed line.
int prompt_input(std::string_view prompt, std::string& answer, std::size_t capacity, int unit = 0,
                 bool echo_answer = false);
int prompt_input(int unit, std::string_view prompt, std::string& answer, std::size_t capacity = LINE_LENGTH);
// What every answer of a prompt goes through once read (prompt_input, and a reader that shows its
// prompt its own way): a pending stop, tabs blanked, the capacity (2 after the refusal), the
// cancel signal (1), substitution (1) and the log (0).
int accept_answer(std::string& answer, std::size_t capacity);
// Whether a refused answer may be given again: at the keyboard, not in a job or command file.
bool may_answer_again();
// Whether an answer was refused since the last call where nobody could give it again; the
// interpreter fails the command then, whatever the command made of the missing answer.
bool take_refused_answer();
// Whether an end of input (Ctrl-D) was typed at a prompt since the last call: the command loop
// then says which mode the next line goes to, as after Ctrl-C.
bool take_typed_end();
// Whether a wait of a command (platform::wait_unless_stopped) watches the terminal for Ctrl-D:
// someone types the session's input there (not in a batch run).
bool typed_keys_end_waits();
// Notes an end of input (Ctrl-D) typed while a command waited: it counts as one typed at a prompt.
void note_typed_end();
// The input dialog: 0 with answer (the dialog's field holds 256 characters), 1 when closed any
// other way.
int ask_input_line(std::string_view prompt, std::string& answer);
// A line of the console unit (the keyboard's unit when no file is open on it), read at the input
// line: 0 with line set, -1 at the end of the input. The caller keeps it as an answer
// (accept_answer) or a command line.
int read_console_line(std::string& line);
// The front end's own questions at the input line (a file name, a program) and its font choice:
// the answer read and kept as every answer (accept_answer with capacity, asked again after a
// refusal where it can be); nullopt when cancelled, refused or at the end of input.
std::optional<std::string> ask_front_end_line(std::string_view prompt, std::size_t capacity);
std::optional<std::string> choose_front_end_font(std::string_view title, std::string_view current);
// One line typed into the input line of the window into command_line.text; 1 at the end of input.
int read_window_line();
// " Use $ prefix to execute a DOS command." on the standard output.
void show_dos_prefix_hint();

// Whether a yes/no question reads its answer from the job: in a batch run, where nobody can
// answer at a terminal, and while a command file runs, whose lines answer its questions as they
// answer its other prompts.
bool answers_from_job();
// A yes/no question of a batch run: the question and " (Y/N) " are written to the listing, the
// answer is read from the job and shown after it. An answer starting with Y or N (either case)
// is Yes or No, "?" Help; any other answer, the cancel signal and the end of the job's input
// cancel, since nobody can be asked again.
platform::Answer answer_from_job(std::string_view question);

// The Yes/No question of the front end, title (text lines) shown first: at the input line (the
// terminal, a pipe) a prompt whose answer is read and kept as every answer (ask_input_line,
// accept_answer: tabs blanked, a line past LINE_LENGTH refused and asked again where it can be,
// logged), asked again until Y, N or "?" starts it; in the window the button chosen, logged as Y,
// N or "?". Cancel at the cancel signal, the end of the input (noted as the prompts note it;
// end_noted false leaves a window's closed question unnoted) or a refusal nobody can correct.
platform::Answer read_yes_no(std::string_view title, std::string_view question, bool end_noted = true);

// The Yes/No question with its text lines shown first, asked again while the answer is Help:
// Yes, No or a cancel. In a batch run the lines go to the listing and the answer is read from
// the job (answer_from_job).
platform::Answer ask_past_help(std::string_view lines, std::string_view question);

// The Yes/No question titled "Confirm or cancel": answer := 2 Yes, 1 No, 0 Help when help1
// starts with "?" (the caller gives its own help). Help otherwise shows help1, a blank line,
// help2 and help3, then asks again. In a batch run the answer is read from the job
// (answer_from_job), a cancel there being No; when nobody can answer (the input ended) the
// answer is No without waiting. style is the dialog's layout (1, or 2 for the leftover-output question);
// title replaces the dialog's title.
void confirm_dialog(int& answer, std::string_view question, int style, std::string_view help1,
                    std::string_view help2, std::string_view help3,
                    std::string_view title = "Confirm or cancel");
// The same question with a cancel told apart from No: Yes, No, Help (only when help1 starts with
// "?"), or cancel: the cancel signal, an answer of a batch job that is neither Yes nor No, the end
// of input, or nobody to ask.
platform::Answer ask_question(std::string_view question, std::string_view help1, std::string_view help2,
                              std::string_view help3, std::string_view title = "Confirm or cancel");

// The help block of the question dialog: kind 1 opens a small window titled text (closing one
// still open), kind 2 writes text as one line into it, kind 3 closes it when it still exists;
// other kinds do nothing. Without such a window the lines go to the output text region.
constexpr int DIALOG_HELP_OPEN = 1;
constexpr int DIALOG_HELP_LINE = 2;
constexpr int DIALOG_HELP_CLOSE = 3;
void add_dialog_line(int kind, std::string_view text);

// Value dialogs: caption, the range text by kind (0 none, 2 "lo or greater", other lo to hi) and
// one field; 0 with value set and flag := 0, 1 when cancelled or when nobody can answer. An answer
// that is not a number of the type, or not within the range, is refused: the range message (with
// name, the caption when empty) and the dialog again. A name marks the correction of the value
// given for that option, which value holds on entry: an answer that is no number is refused with
// that value in the message, never with the answer's text.
int ask_real_value(int kind, std::string_view caption, float lo, float hi, float& value, int& flag,
                   std::string_view name = {});
int ask_int_value(int kind, std::string_view caption, int lo, int hi, int& value, int& flag,
                  std::string_view name = {});
// The range message of a value: "<5> name value not in range lo to hi", recorded as message 5.
void range_message_int(std::string_view name, std::int64_t k, std::int64_t lo, std::int64_t hi);
void range_message_real(std::string_view name, float v, float lo, float hi);

// Data values typed as simple expressions into values[1..]: n on entry the number wanted (0 = up
// to capacity, ended by an empty line), on return the number read. The last three arguments go
// to evaluate_value_list for every value.
int prompt_value_list(std::span<float> values, int capacity, int& n, int empty_rule, int range_check,
                      int casid_mode);
// A label (columns 1..8) and a descriptor (9..56) from one answer; two leading blanks keep both.
int prompt_label_descriptor(Text<48>& descriptor, Text<8>& label);
// Casids of selected cases, their case numbers into cases[1..count]; announce 1 first says how
// many may be given; exact 1 requires exactly max of them. casids, when given, are the labels
// the cases are typed by instead of the work area's casids (see find_selected_case_by_casid).
int prompt_casid_list(int announce, int exact, std::span<std::int32_t> cases, int max, int& count,
                      std::span<const Text<4>> casids = {});
// n new case ids of 4 characters into ids[1..n], 10 per answer line.
int prompt_case_ids(int n, std::span<Text<4>> ids);

}  // namespace kav
