#include "kernel/label_file_records.h"

#include <array>
#include <climits>

#include "kernel/file_units.h"

namespace kav {

namespace {

constexpr std::string_view HEADER_TAG = "$$ALB";
constexpr std::string_view DESCRIPTORS_ONLY = "DLY";

struct KeywordName {
  std::string_view name;
  LabelFileKeyword keyword;
};

constexpr std::array<KeywordName, 8> KEYWORDS = {{
    {"$GVAR", LabelFileKeyword::gvar},
    {"$GVARN", LabelFileKeyword::gvarn},
    {"$ROWNAM", LabelFileKeyword::rownam},
    {"$COLNAM", LabelFileKeyword::colnam},
    {"$XNAME", LabelFileKeyword::xname},
    {"$YNAME", LabelFileKeyword::yname},
    {"$TABLE", LabelFileKeyword::table},
    {"$TIE", LabelFileKeyword::tie},
}};

LabelFileKeyword keyword_of(const Text<8>& key) {
  if (key.at(1) != '$') return LabelFileKeyword::none;
  for (const KeywordName& k : KEYWORDS)
    if (key == k.name) return k.keyword;
  return LabelFileKeyword::other;
}

}  // namespace

std::string label_file_columns(std::string_view record) {
  return fixed(record, LABEL_FILE_RECORD_WIDTH);
}

bool parse_label_file_header(std::string_view record, LabelFileHeader& header) {
  const std::string r = label_file_columns(record);
  if (r.compare(0, HEADER_TAG.size(), HEADER_TAG) != 0) return false;
  header.marker = r[5] == ' ' ? '$' : r[5];
  header.descriptors_only = r.compare(6, DESCRIPTORS_ONLY.size(), DESCRIPTORS_ONLY) == 0;
  header.multi_language = r[9] == 'M';
  return true;
}

bool parse_label_file_record(std::string_view record, const LabelFileHeader& header, LabelFileRecord& out) {
  if (record.empty() || record[0] != header.marker) return false;
  const std::string r = label_file_columns(record);
  out.language = r[1];
  out.key = whole_characters(r, 3, 10);
  out.new_label = whole_characters(r, 11, 18);
  out.text = whole_characters(r, 19, 66);
  out.keyword = keyword_of(out.key);
  return true;
}

int label_file_group_number(const LabelFileRecord& record) {
  std::string_view field = record.new_label.view();
  std::size_t at = 0;
  while (at < field.size() && field[at] == ' ') ++at;
  bool negative = false;
  if (at < field.size() && (field[at] == '+' || field[at] == '-')) negative = field[at++] == '-';
  if (at >= field.size() || field[at] < '0' || field[at] > '9') return 0;
  long value = 0;
  while (at < field.size() && field[at] >= '0' && field[at] <= '9') {
    value = value * 10 + (field[at++] - '0');
    if (value > INT_MAX) return 0;
  }
  while (at < field.size() && field[at] == ' ') ++at;
  if (at != field.size()) return 0;
  if (negative) value = -value;
  return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
}

bool label_file_record_wanted(const LabelFileHeader& header, const LabelFileRecord& record, char wanted) {
  return !header.multi_language || record.language == wanted;
}

int read_label_file_records(int unit, LabelFileRecords& out) {
  out = LabelFileRecords{};
  std::string record;
  int status = read_record(unit, record);
  if (status != 0) {
    out.iostat = status > 0 ? status : 0;
    return 1;
  }
  if (!parse_label_file_header(record, out.header)) return 1;
  for (int line = 2;; ++line) {
    status = read_record(unit, record);
    if (status < 0) return 0;
    if (status > 0) {
      out.iostat = status;
      return 2;
    }
    LabelFileRecord r;
    if (!parse_label_file_record(record, out.header, r)) continue;
    r.line = line;
    out.records.push_back(r);
  }
}

}  // namespace kav
