// Case matching and random records of *READ RAW: records put beside the WA's cases by casid, by a
// key variable or by some digits of it; records read by the numbers a WA variable lists; records
// drawn at random. The report of what found no partner, and the fill of duplicate cases.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "datafiles/raw_read_plan.h"
#include "kernel/distributions.h"
#include "kernel/fetch.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {

namespace {

// Pairs the data records of a file with cases of the work area (WA), in one of five modes kept in
// raw_read_plan. prepare_matching must run before the first record: it picks the mode, then builds
// a lookup table (casids, keys) or a sorted list of record numbers (sequence, random). During the
// read, store_matched_record only names the case a record belongs to, while store_sequence_record
// stores the values itself. finish_matching comes after the last record, since it takes whatever
// is still unmatched as having no data.
constexpr int MAX_DIGIT_POSITION = 9;  // digit positions of a key (10^9 fits 32 bits)
constexpr int LARGEST_POPULATION = 2147483647;

// Returns 1 so that a caller can report the stop and fail in one statement.
int disconnected() {
  put_text(7, ">>> File disconnected.");
  return 1;
}

// n may be at most 9, because 10^10 overflows 32 bits; the check against MAX_DIGIT_POSITION keeps
// the calls within that.
std::int32_t power_of_ten(int n) {
  std::int32_t r = 1;
  for (int i = 0; i < n; ++i) r *= 10;
  return r;
}

std::string casid_of_case(int c) {
  return std::string(work_area.casids[static_cast<std::size_t>(c)].view());
}

// Cut to CASID_LENGTH, so a longer casid on the file is compared by its leading characters only.
std::string record_casid() {
  return std::string(raw_read_plan.casid_buffer.columns(1, CASID_LENGTH));
}

// The key of the current record (modes 2 and 3).
std::int64_t record_key() {
  const RawReadPlan& p = raw_read_plan;
  std::int64_t key = truncate_to_int(p.record_values[static_cast<std::size_t>(p.match_variable)]);
  // Digit positions count from the right. With begin=2 and end=3 the divisor is 10 and the modulus
  // 100, so key 12345 gives 1234, then 34.
  if (p.match_mode == 3) key = (key / p.digit_divisor) % p.digit_modulus;
  return key;
}

// Turns M= into a mode and fills match_keys from the WA variable. One argument means the variable
// lists record numbers (mode 4), two compare whole keys (mode 2), three or four compare digits
// (mode 3). Returns 1 after a refusal.
int key_variable() {
  RawReadPlan& p = raw_read_plan;
  std::array<float, 5> v{};
  int n = 0;
  if (get_value_list(letter_slot('M'), 1, "match=(var#.WA,var#.file,begin,end)", v, 4, n) != 0) return 1;
  int wa_var = 0;
  if (check_int_range(wa_var, v[1], 1, NVAR, "match=var#.WA") != 0) return 1;
  turn_selection_off();
  int length = 0;
  if (check_var_exists(length, wa_var, 1) != 0) return 1;
  // match_keys has room for MCAS entries, so values of a longer variable are left out.
  length = std::min(length, MCAS);
  p.match_key_count = length;
  for (int c = 1; c <= length; ++c)
    p.match_keys[static_cast<std::size_t>(c)] = truncate_to_int(work_area.x(wa_var, c));
  if (n == 1) {
    p.match_mode = 4;
    return 0;
  }
  if (check_int_range(p.match_variable, v[2], 1, p.vars_to_read, "match=var#.file") != 0) return 1;
  p.match_mode = 2;
  if (n >= 3) {
    int begin = truncate_to_int(v[3]);
    // Without a fourth argument the key is the single digit at begin.
    int end = n == 4 ? truncate_to_int(v[4]) : begin;
    if (begin < 1 || end < begin) {
      write_message(5, "group= 3rd or 4th argument out of range");
      return disconnected();
    }
    if (end > MAX_DIGIT_POSITION) {
      write_message(5, "match= digit positions above 9");
      return disconnected();
    }
    p.match_mode = 3;
    p.digit_divisor = power_of_ten(begin - 1);
    p.digit_modulus = power_of_ten(end - begin + 1);
    // The same digits of the WA's keys are compared.
    for (int c = 1; c <= length; ++c) {
      // Must stay the same arithmetic as in record_key. WA keys that differed can become equal
      // here: with digits 1 to 2, both 1234 and 5234 turn into 34, and the later case is then a
      // duplicate of the earlier one.
      std::int32_t& key = p.match_keys[static_cast<std::size_t>(c)];
      key = (key / p.digit_divisor) % p.digit_modulus;
    }
  }
  put_int(-1, 8, wa_var, 1, "Matching var#");
  put_int(-1, 8, p.match_variable, 1, " in WA with var#");
  put_text(1, " on file.");
  return 0;
}

int random_draws() {
  RawReadPlan& p = raw_read_plan;
  p.match_mode = 5;
  int population = 0;
  if (get_int_option(letter_slot('F'), OPTION_REQUIRED, 1, 0, 1, LARGEST_POPULATION,
                     "Total population (records on file) ?:", population) != 0)
    return 1;
  int draws = 0;
  // The limit does two jobs: MCAS keeps the draws inside match_keys, and the population guarantees
  // that an undrawn number remains, without which the redraw loop below could not end.
  if (get_int_option(letter_slot('N'), OPTION_REQUIRED, 1, 0, 1, std::min(population, MCAS),
                     "Number of random cases to read?:", draws) != 0)
    return 1;
  // With ROL a record may be drawn more than once; store_sequence_record then stores it into
  // several cases.
  const bool roll = keyword_given("ROL", 3) == 1;
  std::unordered_set<std::int32_t> drawn;
  for (int c = 1; c <= draws; ++c) {
    std::int32_t k = 0;
    do {
      // Maps the draw to 1..population: with 10 records, 0.37 gives 3.7, floor 3, record 4. The
      // minimum on the next line catches a draw of exactly 1, which would give 11.
      double r = std::floor(static_cast<double>(uniform_random()) * population) + 1.0;
      k = static_cast<std::int32_t>(std::min<double>(r, population));
    } while (!roll && drawn.count(k) != 0);
    drawn.insert(k);
    p.match_keys[static_cast<std::size_t>(c)] = k;
  }
  p.match_key_count = draws;
  return 0;
}

}  // namespace

int prepare_matching() {
  RawReadPlan& p = raw_read_plan;
  p.low_keys = 0;
  // M= takes precedence over RAND, and casid matching is what remains when neither is given.
  if (named_value_given(letter_slot('M')) != 0) {
    if (key_variable() != 0) return 1;
  } else if (keyword_given("RAND", 4) == 1) {
    if (random_draws() != 0) return 1;
  } else {
    if (p.has_casids == 0) {
      write_message(50, "Need casids on file for MATCH");
      return disconnected();
    }
    put_text(1, "Matching casids");
    p.match_mode = 1;
  }
  if (p.match_mode <= 3) {
    p.match_report_channel = keyword_given("NOD", 3) == 1 || keyword_given("NOR", 3) == 1 ? 3 : 1;
    put_text(p.match_report_channel, "MATCH report:");
    // The plan outlives a single read, so marks of an earlier match have to be cleared.
    p.matched.fill(0);
    // The first case of each casid or key, as a search from case 1 finds it.
    p.first_case_of_casid.clear();
    p.first_case_of_key.clear();
    if (p.match_mode == 1) {
      // Running downwards lets the lowest case overwrite the later ones with the same casid; the
      // key loop below relies on the same order.
      for (int c = MCAS; c >= 1; --c) p.first_case_of_casid[casid_of_case(c)] = c;
    } else {
      for (int c = p.match_key_count; c >= 1; --c)
        p.first_case_of_key[p.match_keys[static_cast<std::size_t>(c)]] = c;
    }
    return 0;
  }
  // Record numbers sort as integers (a REAL copy would change those above 2^24); numbers below 1
  // name no record and are passed over.
  std::sort(p.match_keys.begin() + 1, p.match_keys.begin() + 1 + p.match_key_count);
  // Sorting lets one pointer follow the file forwards. Keys 5, 0, 2, 2 become 0, 2, 2, 5: the
  // pointer starts at entry 2 and low_keys is 1.
  p.key_pointer = 1;
  while (p.key_pointer <= p.match_key_count && p.match_keys[static_cast<std::size_t>(p.key_pointer)] < 1) {
    p.key_pointer += 1;
    p.low_keys += 1;
  }
  return 0;
}

// Sets target_case to the matching case, or to 0 when the record is to be ignored. Both outcomes
// return 0, as an unmatched record does not stop the read.
int store_matched_record() {
  RawReadPlan& p = raw_read_plan;
  const int ch = p.match_report_channel;
  int target = 0;
  if (p.match_mode == 1) {
    auto at = p.first_case_of_casid.find(record_casid());
    if (at != p.first_case_of_casid.end()) target = at->second;
  } else {
    auto at = p.first_case_of_key.find(record_key());
    if (at != p.first_case_of_key.end()) target = at->second;
  }
  p.target_case = 0;
  if (target == 0) {
    p.no_match_count += 1;
    put_int(-ch, 8, p.records_read, 1, "- No match found for  case#");
    put_text(ch, " " + record_casid() + " (ignored)");
    return 0;
  }
  // The first record to reach a case keeps it; later ones are counted and reported only.
  if (p.matched[static_cast<std::size_t>(target)] != 0) {
    p.duplicate_count += 1;
    put_int(-ch, 8, target, 1, "- Duplicate for       case#");
    put_text(ch, " " + record_casid() + " (ignored)");
    return 0;
  }
  p.matched[static_cast<std::size_t>(target)] = 1;
  p.target_case = target;
  return 0;
}

// Stores the current record into one new case for each time its number is listed. Returns 0 to go
// on, 2 when the list was already used up, 3 when the WA is full. With keys 2, 2, 5, record 2
// fills two cases, record 5 a third, and the call for the next record returns 2.
int store_sequence_record(bool replaced) {
  RawReadPlan& p = raw_read_plan;
  // Record numbers passed without a read (dropped by CASE= or GROUP=) count as not read.
  while (p.key_pointer <= p.match_key_count &&
         p.match_keys[static_cast<std::size_t>(p.key_pointer)] < p.records_read) {
    p.key_pointer += 1;
    p.low_keys += 1;
  }
  if (p.key_pointer > p.match_key_count) return 2;
  while (p.key_pointer <= p.match_key_count &&
         p.match_keys[static_cast<std::size_t>(p.key_pointer)] == p.records_read) {
    // Tested before the pointer moves, so the number that found no room is still counted as not
    // read by finish_matching.
    if (p.cases_stored + 1 > MCAS) return 3;
    const int c = ++p.cases_stored;
    p.key_pointer += 1;
    // A replaced record still takes its case, marked by the casid "erro" and with each value set
    // to the replacement value, so that later records keep their places.
    if (replaced) {
      writable_work_area().casids[static_cast<std::size_t>(c)] = "erro";
    } else if (p.has_casids != 0) {
      writable_work_area().casids[static_cast<std::size_t>(c)] = record_casid();
    }
    for (int k = 1; k <= p.vars_to_read; ++k)
      writable_work_area().x(p.destinations[static_cast<std::size_t>(k)], c) =
          replaced ? session_settings.replacement_value : p.record_values[static_cast<std::size_t>(k)];
    if (!replaced) p.empty_fields += empty_values_read();
  }
  return 0;
}

int finish_matching() {
  RawReadPlan& p = raw_read_plan;
  if (p.match_mode >= 4) {
    // Numbers from the pointer onwards were never reached; low_keys adds those passed over. With
    // 10 numbers, the pointer at 8 and one passed over, 3 + 1 = 4 are reported.
    int left = p.match_key_count - p.key_pointer + 1 + p.low_keys;
    if (left > 0) {
      put_int(-2, 8, left, 1, ">>> ");
      put_text(2, " cases not read.");
      put_text(-2, "Not enough cases (records) in file");
      if (p.match_mode == 4) {
        put_text(2, " to satisfy (sequence) match request.");
      } else {
        put_text(2, " to random (sequence) match request.");
        put_text(2, " --> FROM=size too big.");
      }
    }
    return 0;
  }
  const int ch = p.match_report_channel;
  work_area.result_ints[4] = p.no_match_count;   // $3
  work_area.result_ints[5] = p.duplicate_count;  // $4
  // The cases the matched values belong to: those of a rectangular WA, else the highest key
  // (keys) or the highest case a record went to (casids).
  int n = p.cases_stored;
  float ignored = 0;
  float common = 0;
  get_var_summary(NVAR + 1, ignored, ignored, common);
  if (common >= 1.0f) n = std::min(truncate_to_int(common), MCAS);
  if (n == 0) {
    if (p.match_mode == 1) {
      for (int c = MCAS; c >= 1 && n == 0; --c)
        if (p.matched[static_cast<std::size_t>(c)] != 0) n = c;
    } else {
      n = p.match_key_count;
    }
  }
  // N= overrides the number of cases worked out above. A bad value returns before any case is
  // filled or set to missing.
  if (named_value_given(letter_slot('N')) != 0 &&
      check_int_range(n, named_value(letter_slot('N')), 1, MCAS, "Ncas=") != 0)
    return 1;
  // Entries of match_keys beyond match_key_count do not belong to this match, so the key modes
  // must not compare them.
  const int last = p.match_mode == 1 ? n : std::min(n, p.match_key_count);
  int filled = 0;
  // With ONE no values are copied, and the unmatched duplicates are set to missing below instead.
  if (keyword_given("ONE", 3) == 0) {
    // The first matched case of each casid or key, found in case order.
    std::unordered_map<std::string, int> first_casid;
    std::unordered_map<std::int64_t, int> first_key;
    // One pass is enough: records go to the first case with a casid or key, so the source always
    // comes before its duplicates.
    for (int c = 1; c <= last; ++c) {
      if (p.matched[static_cast<std::size_t>(c)] == 1) {
        if (p.match_mode == 1)
          first_casid.emplace(casid_of_case(c), c);
        else
          first_key.emplace(p.match_keys[static_cast<std::size_t>(c)], c);
        continue;
      }
      if (p.matched[static_cast<std::size_t>(c)] != 0) continue;
      int from = 0;
      if (p.match_mode == 1) {
        auto at = first_casid.find(casid_of_case(c));
        if (at != first_casid.end()) from = at->second;
      } else {
        auto at = first_key.find(p.match_keys[static_cast<std::size_t>(c)]);
        if (at != first_key.end()) from = at->second;
      }
      if (from == 0) continue;
      for (int k = 1; k <= p.destination_count; ++k) {
        int v = p.destinations[static_cast<std::size_t>(k)];
        writable_work_area().x(v, c) = writable_work_area().x(v, from);
      }
      // Marked as filled, not as matched: a fill copies only from a case a record went to.
      p.matched[static_cast<std::size_t>(c)] = 2;
      filled += 1;
      put_int(-ch, 8, from, 1, "+ Duplicate for input case#");
      put_text(ch, " " + casid_of_case(from) + " (set to first)");
    }
  }
  work_area.result_reals[1] = static_cast<float>(filled);
  int missing = 0;
  // Runs to n rather than last: with 80 keys and 100 cases, cases 81 to 100 have no key and become
  // missing too. Filled cases carry mark 2 and are skipped, which is why this follows the fill.
  for (int c = 1; c <= n; ++c) {
    if (p.matched[static_cast<std::size_t>(c)] != 0) continue;
    for (int k = 1; k <= p.destination_count; ++k)
      writable_work_area().x(p.destinations[static_cast<std::size_t>(k)], c) =
          session_settings.replacement_value;
    missing += 1;
    put_int(-ch, 8, c, 1, "+ No data input for case#");
    put_text(ch, " " + casid_of_case(c) + " (set to missing)");
  }
  work_area.result_reals[2] = static_cast<float>(missing);
  // From here on the count covers all cases up to n, including those set to missing.
  p.cases_stored = n;
  return 0;
}

}  // namespace kav
