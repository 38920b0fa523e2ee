// The help content the installation ships (share/kav) against the program: every command that
// is built has its help file with both sections and its entry of result variables, every message
// number the sources write has its explanation, and every shipped help file reads without a
// complaint. A command or message added later without its content fails here.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "interpreter/interpret.h"
#include "kernel/option_queries.h"
#include "kernel/utilities.h"
#include "language/recognition.h"
#include "output/help.h"
#include "output/output_commands.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

using testing::parse_command;

namespace fs = std::filesystem;

const fs::path SOURCE_DIR = KAV_SOURCE_DIR;
const fs::path SHARE = SOURCE_DIR / "share" / "kav";

constexpr int STATEMENT_GROUP = 13;
constexpr int HELP_CODE = 1209;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string lower(std::string_view s) {
  std::string out(trimmed(s));
  for (char& c : out) c = to_lower_char(c);
  return out;
}

// Every command word of the keyword tables, with its group and code.
struct Keyword {
  std::string word;
  int group;
  int code;
};
std::vector<Keyword> all_keywords() {
  std::vector<Keyword> words;
  for (const KeywordTable& t : KEYWORD_TABLES) {
    std::size_t w = static_cast<std::size_t>(t.width);
    for (std::size_t i = 0; i * w < t.words.size(); ++i) {
      std::string word(trimmed(t.words.substr(i * w, w)));
      // "!" starts a comment: such words can never be typed.
      if (word.empty() || word[0] == '!') continue;
      words.push_back({word, t.group, t.base + static_cast<int>(i) + 1});
    }
  }
  return words;
}

class ShippedHelpTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    environment_paths.paths[AREA_HLP] = SHARE.string() + "/";
    environment_paths.paths[AREA_DOC] = SHARE.string() + "/";
    session_settings.help_settings = 0;  // built-in help only: the probe below reads no file
  }
  std::string output_text() const {
    std::string all;
    for (const std::string& l : io->output) all += l + "\n";
    return all;
  }
  bool written(std::string_view text) const {
    for (const std::string& m : io->messages)
      if (m.find(text) != std::string::npos) return true;
    return output_text().find(text) != std::string::npos;
  }
  // Whether the command answers its help request: a command not built yet says so instead.
  bool built(const Keyword& k) {
    command_line.text = "?" + k.word;
    io->output.clear();
    io->messages.clear();
    interpret_command_line();
    reset_command_options();
    return !written("is not available yet");
  }
};

// The help file of a command: named after the first four letters of its keyword, found by the
// start of the word the table holds (STA finds stat.hlp).
fs::path help_file_of(const std::string& word) {
  for (const auto& entry : fs::directory_iterator(SHARE)) {
    std::string name = entry.path().filename().string();
    if (name.size() < 4 || name.substr(name.size() - 4) != ".hlp") continue;
    std::string stem = name.substr(0, name.size() - 4);
    if (stem.compare(0, lower(word).size(), lower(word)) == 0 && stem.size() <= 4) return entry.path();
  }
  return {};
}

TEST_F(ShippedHelpTest, EveryBuiltCommandHasItsHelpFileAndResultEntry) {
  int checked = 0;
  for (const Keyword& k : all_keywords()) {
    if (!built(k)) continue;
    ++checked;
    // The statements and HELP itself answer "?" with HELP's own texts, never a help file.
    if (k.group != STATEMENT_GROUP && k.code != HELP_CODE) {
      fs::path file = help_file_of(k.word);
      ASSERT_FALSE(file.empty()) << "no help file for " << k.word;
      std::string text = read_all(file);
      EXPECT_EQ(text.substr(0, 4), ".$I\n") << file;
      EXPECT_NE(text.find("\n.$A\n"), std::string::npos) << file;
    }
    io->output.clear();
    io->messages.clear();
    EXPECT_EQ(lookup_glossary("resvars", "glo", k.word, false), 0) << k.word;
    EXPECT_FALSE(written("No definition found.")) << "no result variables entry for " << k.word;
    EXPECT_FALSE(io->output.empty()) << k.word;
  }
  EXPECT_GT(checked, 0);
}

// The message numbers written under src/: literal numbers given to the message routines, the
// "<nn>" texts composed by hand, and named constants handed to write_message.
std::set<int> message_numbers_in_sources() {
  const std::regex direct(R"((?:write_message|finish_message|record_message_number)\(\s*(\d+))");
  const std::regex composed(R"re("<(\d+)[A-Z]?>)re");
  const std::regex assigned(R"(\bnumber\s*=\s*(\d+)\s*;)");
  const std::regex named(R"((?:write_message|finish_message)\(\s*([A-Z_][A-Z0-9_]*))");
  std::set<int> numbers;
  for (const auto& entry : fs::recursive_directory_iterator(SOURCE_DIR / "src")) {
    if (!entry.is_regular_file()) continue;
    std::string text = read_all(entry.path());
    for (const std::regex* r : {&direct, &composed, &assigned}) {
      for (auto it = std::sregex_iterator(text.begin(), text.end(), *r); it != std::sregex_iterator(); ++it)
        numbers.insert(std::stoi((*it)[1]));
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), named); it != std::sregex_iterator();
         ++it) {
      const std::regex value("\\b" + (*it)[1].str() + R"(\s*=\s*(\d+))");
      std::smatch m;
      if (std::regex_search(text, m, value)) numbers.insert(std::stoi(m[1]));
    }
  }
  numbers.erase(0);     // unnumbered
  numbers.erase(9999);  // what an unnumbered message records
  return numbers;
}

TEST_F(ShippedHelpTest, EveryMessageNumberHasItsExplanation) {
  std::set<int> numbers = message_numbers_in_sources();
  EXPECT_GT(numbers.size(), 20u);
  for (int n : numbers) {
    parse_command("HELP E=" + std::to_string(n));
    io->output.clear();
    io->messages.clear();
    EXPECT_EQ(explain_error(), 0) << n;
    ASSERT_FALSE(io->output.empty()) << "no explanation of message " << n;
    EXPECT_EQ(io->output[0].substr(0, 8 + std::to_string(n).size()), "Error <" + std::to_string(n) + ">")
        << n;
    EXPECT_GT(io->output.size(), 2u) << "explanation of " << n << " without text";
  }
}

// The numbers whose message texts name more than one fault, each explained for all its texts:
// the general numbers (unknown word, bad option, file error, computation error ...) and those
// that some commands write for a fault of their own. Any other number is written with one text
// only, so that its explanation is the explanation of that text. A new message that does not
// fit an existing explanation takes a free number of its own; a number is added here only
// together with the explanation of its new text.
constexpr std::array<int, 58> NUMBERS_OF_SEVERAL_TEXTS{
    1,  2,  3,   4,   5,   12,  15,  17,  19,  21,  23,  25,  27,  29,  31,  32,  35,  36, 37, 38,
    41, 42, 43,  48,  49,  50,  53,  56,  57,  58,  61,  65,  67,  68,  69,  76,  79,  83, 84, 86,
    88, 90, 112, 124, 125, 130, 166, 168, 172, 174, 177, 202, 751, 810, 819, 901, 904, 998};

// Each message number written under src/ with a literal text, and the texts written with it
// (trailing blanks and full stop dropped, in lower case, so that spellings of one text are one).
std::map<int, std::set<std::string>> message_texts_in_sources() {
  const std::regex call(R"re(write_message\(\s*([A-Za-z_0-9]+)\s*,\s*"((?:[^"\\]|\\.)*)"\s*\))re");
  std::map<int, std::set<std::string>> texts;
  for (const auto& entry : fs::recursive_directory_iterator(SOURCE_DIR / "src")) {
    if (!entry.is_regular_file()) continue;
    std::string text = read_all(entry.path());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
      std::string number = (*it)[1].str();
      if (!std::isdigit(static_cast<unsigned char>(number[0]))) {
        const std::regex value("\\b" + number + R"(\s*=\s*(\d+))");
        std::smatch m;
        if (!std::regex_search(text, m, value)) continue;
        number = m[1].str();
      }
      std::string message = lower((*it)[2].str());
      while (!message.empty() && (message.back() == '.' || message.back() == ' ')) message.pop_back();
      texts[std::stoi(number)].insert(message);
    }
  }
  texts.erase(0);  // unnumbered
  return texts;
}

TEST_F(ShippedHelpTest, EveryOtherMessageNumberHasOneText) {
  const std::map<int, std::set<std::string>> texts = message_texts_in_sources();
  EXPECT_GT(texts.size(), 100u);
  EXPECT_EQ(texts.at(160), std::set<std::string>{"macro runs itself. stopped"});
  for (const auto& [number, written] : texts) {
    if (std::find(NUMBERS_OF_SEVERAL_TEXTS.begin(), NUMBERS_OF_SEVERAL_TEXTS.end(), number) !=
        NUMBERS_OF_SEVERAL_TEXTS.end())
      continue;
    std::string all;
    for (const std::string& t : written) all += " \"" + t + "\"";
    EXPECT_EQ(written.size(), 1u) << "message " << number << " has several texts:" << all;
  }
  // One explanation for each number.
  std::map<int, int> entries;
  std::istringstream glossary(read_all(SHARE / "glo" / "errors.glo"));
  for (std::string line; std::getline(glossary, line);) {
    if (line.rfind(".ERROR ", 0) == 0) ++entries[std::atoi(line.c_str() + 7)];
  }
  for (const auto& [number, count] : entries) EXPECT_EQ(count, 1) << "explanations of message " << number;
}

TEST_F(ShippedHelpTest, ShippedFilesRead) {
  // Every entry header of the message file has a number: asking for one that is in no entry
  // reads the whole file.
  parse_command("HELP E=2147483647");
  io->messages.clear();
  EXPECT_EQ(explain_error(), 0);
  EXPECT_TRUE(written("<41> No explanation for this error message."));

  // Every header of the glossaries has a term: a term none begins with reads the whole file.
  for (std::string_view glossary : {"glossary", "resvars"}) {
    io->messages.clear();
    EXPECT_EQ(lookup_glossary(glossary, "glo", "~none~", false), 0) << glossary;
    EXPECT_TRUE(written("<41> No definition found.")) << glossary;
    io->output.clear();
    EXPECT_EQ(lookup_glossary(glossary, "glo", "x", true), 0) << glossary;
    EXPECT_GT(io->output.size(), 3u) << glossary;
  }
  // The glossary finds its own examples.
  io->output.clear();
  lookup_glossary("glossary", "glo", "MED", false);
  EXPECT_NE(output_text().find("middle value"), std::string::npos);

  // The documents, their items and the documents they refer to.
  struct Document {
    std::string spec;
    std::string_view shows;
  };
  const Document documents[] = {
      {"CONTENTS", "SECTIONS"},
      {"SECTIONS", "HDOCFOR"},
      {"CONTENTS/FINDING", "P=4"},
      {"FMT:HDOCFOR", "LAYOUT"},
      {"FMT:HDOCFOR/LAYOUT", ".ENDINTRO"},
      {"FMT:HDOCFOR/COMMANDS", ".TI"},
      {"FMT:HDOCFOR/ACTIONS", ":Q"},
      {"FMT:HDOCFOR/EXAMPLE", "notes"},
      {"LASTMIN", "No news"},
      {"TECH:COMLIN", " /WINDOW "},
  };
  for (const Document& d : documents) {
    parse_command("HELP");
    io->output.clear();
    io->messages.clear();
    EXPECT_EQ(read_help_document(file_units[UE_GENERAL_INPUT], 20, d.spec), 0) << d.spec;
    EXPECT_NE(output_text().find(d.shows), std::string::npos) << d.spec << ":\n" << output_text();
    EXPECT_FALSE(written("Cannot find")) << d.spec;
  }
  // Help files are records of up to 80 characters.
  for (const auto& entry : fs::recursive_directory_iterator(SHARE)) {
    const fs::path& p = entry.path();
    bool help_file = p.extension() == ".hlp" || p.extension() == ".glo" || !p.has_extension();
    if (!entry.is_regular_file() || !help_file) continue;
    std::istringstream lines(read_all(p));
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << p << ": " << line;
  }
  // Every ".SEE" of a shipped document names a document beside it.
  for (const auto& entry : fs::recursive_directory_iterator(SHARE)) {
    if (!entry.is_regular_file() || entry.path().has_extension()) continue;
    std::istringstream lines(read_all(entry.path()));
    for (std::string line; std::getline(lines, line);) {
      if (line.compare(0, 5, ".SEE ") != 0) continue;
      fs::path target = entry.path().parent_path() / lower(line.substr(5));
      EXPECT_TRUE(fs::exists(target)) << entry.path() << " refers to " << target;
    }
  }
}

// Every command a lesson of the shipped tutorial shows (a line "   KAV> command") is run by the
// tutorial transcript, whose expected output shows that it does what the lesson says; a lesson
// that gains a command without it fails here.
TEST(ShippedTutorialTest, EveryCommandOfALessonRunsInTheTutorialTranscript) {
  std::istringstream lesson_lines(read_all(SHARE / "tutor.tar"));
  std::set<std::string> run;
  std::istringstream transcript(read_all(SOURCE_DIR / "tests" / "transcripts" / "tutorial.kav"));
  for (std::string line; std::getline(transcript, line);) run.insert(line);
  int shown = 0;
  for (std::string line; std::getline(lesson_lines, line);) {
    const std::string prompt = "   KAV> ";
    if (line.compare(0, prompt.size(), prompt) != 0) continue;
    ++shown;
    EXPECT_TRUE(run.count(line.substr(prompt.size())) == 1) << "not run by tutorial.kav: " << line;
  }
  EXPECT_GT(shown, 0) << "no lesson shows a command";
}

}  // namespace
}  // namespace kav
