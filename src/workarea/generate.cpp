// GENERATE: new variables of artificial data (index sequences, uniform and normal random numbers,
// samples of case numbers, binomial and Poisson counts, Box-Muller normals, contaminated normals,
// correlated pairs and the medians of uniform order statistics).
// Reads the option table and current_vlist; writes WA variables, $0 and $1, generator_state.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/distributions.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_watch.h"
#include "records/command_state.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/workarea_commands.h"

namespace kav {

namespace {

// Creates variables of artificial data and stores them in the work area. cmd_generate collects the
// target variables and the number of cases, finds the kind of data from the keywords, and reads
// that kind's parameters into a Settings record. generate_values then fills a scratch vector for
// each target, except for correlated pairs, which cmd_generate computes itself because they need
// two vectors at once. The finished variables wait in a list and are stored together, so an
// earlier refusal leaves the work area's variables alone. The random kinds share generator_state,
// which carries over from one call to the next.
constexpr int CONFIRM = 7;
// Directory entry of the work area totals. cmd_generate reads the common number of cases from its
// median field, where 0 means there is none to fall back on.
constexpr int TOTALS = NDIR - 1;
constexpr float LARGEST = 1.0e10f;
constexpr float POISSON_MEAN_LIMIT = 700.0f;  // e^-mean stays a normal double below it

constexpr std::array<std::string_view, 13> GENERATE_HELP{
    " Generates \"artificial\" data",
    " GENERATE [vlist] <option> [N=n.of.cases]",
    "",
    " <option>",
    "            [INDEX][START=val][INCREMENT=val]",
    "            RANDOM [NORMAL {SDEV=val}{MEAN=val}]",
    "            POISSON [PARAMETER=val]",
    "            BOXMULLER",
    "            STROB [EPSILON=val][SIGMA=val]",
    "            RCORREL [MX=mean_X][LY=mean_Y][SX=sdx][TY=sdy][CORR=corr]",
    "            BINOM Trials=n [Probability=val]",
    "            ORDER",
    "            SAMPLE [POPSIZE=n]",
};

enum class Kind { kIndex, kRandom, kOrder, kSample, kBinom, kPoisson, kBoxMuller, kStrob, kRcorrel };

// The first keyword found in table order decides, so a command holding both RANDOM and ORDER is
// taken as RANDOM. Without any of these words the kind is the index sequence.
Kind chosen_kind() {
  const std::array<std::pair<std::string_view, Kind>, 8> words{{{"RAN", Kind::kRandom},
                                                                {"ORD", Kind::kOrder},
                                                                {"SAMP", Kind::kSample},
                                                                {"BIN", Kind::kBinom},
                                                                {"POIS", Kind::kPoisson},
                                                                {"BOXM", Kind::kBoxMuller},
                                                                {"STRO", Kind::kStrob},
                                                                {"RCOR", Kind::kRcorrel}}};
  for (const auto& [word, kind] : words)
    if (keyword_given(word, static_cast<int>(word.size())) == 1) return kind;
  return Kind::kIndex;
}

std::string command_head(std::size_t k) {
  std::string text(command_line.text.view());
  if (text.size() > k) text.resize(k);
  return text;
}

// One normal value of the Box-Muller pair; the second of a pair waits for the next call.
float box_muller() {
  // The waiting value lives in generator_state, not in a local. An odd number of calls therefore
  // leaves one value that opens the next series drawn, even by another kind that uses box_muller.
  GeneratorState& g = generator_state;
  if (g.box_muller_waiting != 0) {
    g.box_muller_waiting = 0;
    return g.box_muller_kept;
  }
  float u1 = 0.0f;
  do {
    u1 = uniform_random();
  } while (u1 <= 0.0f);  // the logarithm of 0 has no value
  const float u2 = uniform_random();
  // With u1 = 0.5 and u2 = 0.25, r is about 1.177 and t about 1.571, so the sine branch returns
  // 1.177 and the cosine branch keeps a value near 0.
  const float r = std::sqrt(std::fabs(-2.0f * std::log(u1)));
  const float t = 6.283185f * u2;
  g.box_muller_kept = r * std::cos(t);
  g.box_muller_waiting = 1;
  return r * std::sin(t);
}

// Multiplies the state by 5 modulo 8192 three times per value: a state of 1 goes through 5 and 25
// to 125 and yields 125/8192, about 0.0153. For a state of 0 to 8191 the result stays below 1 and
// 5 * x cannot overflow. The state must not be 0, because 0 reproduces itself.
float strob_uniform() {
  std::int32_t& x = generator_state.strob_integer;
  for (int k = 0; k < 3; ++k) x = (5 * x) % 8192;
  return static_cast<float>(x) / 8192.0f;
}

// Parameters of the generator, read once before any target is made.
struct Settings {
  // The initial values repeat the defaults that read_settings passes, so change both together.
  // Only popsize and trials start at 0, and both are replaced when their kind is read.
  float start = 1.0f;
  float increment = 1.0f;
  bool normal = false;
  float sdev = 1.0f;
  float mean = 0.0f;
  int popsize = 0;
  int trials = 0;
  float probability = 0.5f;
  float lambda = 1.0f;
  float epsilon = 0.5f;
  float sigma = 1.0f;
  float corr = 0.5f;
  float mx = 0.0f;
  float ly = 0.0f;
  float sx = 1.0f;
  float ty = 1.0f;
};

// Reads just the options of the chosen kind; non-zero means one was refused. The kind must be
// known first because letter slots are shared: S is START, SDEV, SIGMA or SX, and M is MEAN or MX,
// depending on the kind.
int read_settings(Kind kind, int n, Settings& s) {
  auto real = [](char letter, float def, int range, float lo, float hi, std::string_view name, float& out) {
    return get_real_option(letter_slot(letter), OPTION_DEFAULT, range, def, lo, hi, name, out);
  };
  switch (kind) {
    case Kind::kIndex:
      // The single | evaluates both calls, so INCREMENT is read even when START is refused, and
      // the result is non-zero if either fails. C++ leaves the order of the two calls open.
      return real('S', 1.0f, 0, 0, 0, "START=", s.start) |
             real('I', 1.0f, 0, 0, 0, "INCREMENT=", s.increment);
    case Kind::kRandom:
      s.normal = keyword_given("NO", 2) == 1;
      // SDEV and MEAN are read for uniform numbers too, but generate_values uses them only when
      // normal is set.
      return real('S', 1.0f, 0, 0, 0, "SDEV=", s.sdev) | real('M', 0.0f, 0, 0, 0, "MEAN=", s.mean);
    case Kind::kSample:
      // Without replacement every one of the N values needs a value of its own.
      return get_int_option(letter_slot('P'), OPTION_DEFAULT, 2, n, n, 0, "Population", s.popsize);
    case Kind::kBinom:
      if (get_int_option(letter_slot('T'), OPTION_REQUIRED, 2, 0, 1, 0, "Trials", s.trials) != 0) return 1;
      return real('P', 0.5f, 1, 0.0f, 1.0f, "Probability", s.probability);
    case Kind::kPoisson:
      return real('L', 1.0f, 1, 0.0f, POISSON_MEAN_LIMIT, "Poisson mean", s.lambda);
    case Kind::kStrob:
      if (real('E', 0.5f, 1, 0.0f, 1.0f, "epsi", s.epsilon) != 0) return 1;
      return real('S', 1.0f, 1, 1.0f, LARGEST, "Sigma", s.sigma);
    case Kind::kRcorrel:
      // The limits -1 and 1 keep 1 - corr * corr from going negative, which the square root in
      // cmd_generate relies on.
      if (real('C', 0.5f, 1, -1.0f, 1.0f, "correlation", s.corr) != 0) return 1;
      if (real('M', 0.0f, 0, 0, 0, "MX=", s.mx) != 0 || real('L', 0.0f, 0, 0, 0, "LY=", s.ly) != 0) return 1;
      return real('S', 1.0f, 1, 0.0f, LARGEST, "SX=", s.sx) | real('T', 1.0f, 1, 0.0f, LARGEST, "TY=", s.ty);
    default:
      return 0;
  }
}

// Values 1..n of one target into y.
void generate_values(Kind kind, const Settings& s, int n, std::array<float, MCAS + 1>& y) {
  switch (kind) {
    case Kind::kIndex: {
      // START=1 with INCREMENT=0.5 gives 1, 1.5, 2 and so on; case 1 receives START itself.
      float value = s.start;
      for (int i = 1; i <= n; ++i) {
        y[static_cast<std::size_t>(i)] = value;
        value += s.increment;
      }
      break;
    }
    case Kind::kRandom:
      for (int i = 1; i <= n; ++i) {
        if (!s.normal) {
          y[static_cast<std::size_t>(i)] = uniform_random();
          continue;
        }
        // Twelve uniform numbers have a sum with mean 6 and variance 1, so sum - 6 is close to a
        // standard normal value and cannot go beyond 6 either way. A sum of 7.5 with SDEV=2 and
        // MEAN=10 gives 13.
        float sum = 0.0f;
        for (int k = 0; k < 12; ++k) sum += uniform_random();
        y[static_cast<std::size_t>(i)] = (sum - 6.0f) * s.sdev + s.mean;
      }
      break;
    case Kind::kSample: {
      // Every value of 1..POPSIZE equally likely; a value drawn before is drawn again.
      std::vector<bool> taken(static_cast<std::size_t>(s.popsize) + 1, false);
      // The redrawing ends only because read_settings asks for a population of at least n. When
      // both are equal the result is a permutation of 1..n.
      for (int i = 1; i <= n; ++i) {
        std::int32_t k = 0;
        do {
          k = truncate_to_int(std::floor(static_cast<double>(uniform_random()) * s.popsize)) + 1;
          // A draw of 0.37 from a population of 10 gives 3 + 1 = 4. A draw of exactly 1 would give
          // 11, past the end of taken, hence the cap.
          if (k > s.popsize) k = s.popsize;
        } while (taken[static_cast<std::size_t>(k)]);
        taken[static_cast<std::size_t>(k)] = true;
        y[static_cast<std::size_t>(i)] = static_cast<float>(k);
      }
      break;
    }
    case Kind::kBinom:
      for (int i = 1; i <= n; ++i) {
        int hits = 0;
        // Each trial costs one uniform draw, so a case uses as many draws as there are trials.
        for (int t = 0; t < s.trials; ++t)
          if (uniform_random() <= s.probability) ++hits;
        y[static_cast<std::size_t>(i)] = static_cast<float>(hits);
      }
      break;
    case Kind::kPoisson: {
      // Counts how many uniform factors can be multiplied before the product falls below e^-mean.
      // For a mean of 1 the limit is about 0.368: draws of 0.8, 0.6 and 0.5 give products 0.8,
      // 0.48 and 0.24, so the count is 2.
      const double limit = std::exp(-static_cast<double>(s.lambda));
      for (int i = 1; i <= n; ++i) {
        int k = 0;
        double p = 1.0;
        for (;;) {
          p *= uniform_random();
          if (p < limit) break;
          ++k;
        }
        y[static_cast<std::size_t>(i)] = static_cast<float>(k);
      }
      break;
    }
    case Kind::kBoxMuller:
      for (int i = 1; i <= n; ++i) y[static_cast<std::size_t>(i)] = box_muller();
      break;
    case Kind::kStrob:
      for (int i = 1; i <= n; ++i) {
        // The choice between plain and widened values comes from strob_uniform, separately from
        // the normal value. With EPSILON=0.1 and SIGMA=3, a v of 0.05 turns z = 1.2 into 3.6,
        // while a v of 0.4 leaves it at 1.2.
        const float v = strob_uniform();
        const float z = box_muller();
        y[static_cast<std::size_t>(i)] = s.epsilon < v ? z : z * s.sigma;
      }
      break;
    case Kind::kOrder: {
      // The largest of n uniform values has the exact median 0.5^(1/n), and the smallest mirrors
      // it around 0.5. For n = 5 the ends are about 0.8706 and 0.1294, and the middle one is 0.5.
      y[static_cast<std::size_t>(n)] = static_cast<float>(std::pow(0.5, 1.0 / n));
      y[1] = 1.0f - y[static_cast<std::size_t>(n)];
      if (n % 2 == 1) y[static_cast<std::size_t>((n + 1) / 2)] = 0.5f;
      // The remaining ranks use an approximation for the lower half and mirror it into the upper.
      // For n = 5 only i = 2 is left: 1.6825 / 5.365 is about 0.3136, and rank 4 gets 0.6864. With
      // n of 2 or 3 the steps above have already set each rank.
      for (int i = 2; n >= 4 && i <= n / 2; ++i) {
        const float value = static_cast<float>((i - 0.3175) / (n + 0.365));
        y[static_cast<std::size_t>(i)] = value;
        y[static_cast<std::size_t>(n + 1 - i)] = 1.0f - value;
      }
      break;
    }
    // Nothing is filled here, since one vector cannot hold a pair; cmd_generate builds both halves
    // and does not call this function for them.
    case Kind::kRcorrel:
      break;
  }
}

std::string_view prefix_of(Kind kind) {
  switch (kind) {
    case Kind::kRandom:
      return "rand";
    case Kind::kOrder:
      return "Umed";
    case Kind::kSample:
      return "smpl";
    case Kind::kBinom:
      return "bino";
    case Kind::kPoisson:
      return "pois";
    case Kind::kBoxMuller:
      return "boxm";
    case Kind::kStrob:
      return "stro";
    case Kind::kRcorrel:
      return "Rco1";
    default:
      return "gene";
  }
}

// Needs the settings already read, because the sample text quotes popsize. The cuts passed to
// command_head keep each text within 48 characters, for example 14 for the opening words plus 34
// of the command.
std::string descriptor_of(Kind kind, const Settings& s, int n) {
  switch (kind) {
    case Kind::kRandom:
      return "random number " + command_head(34);
    case Kind::kOrder:
      return format_field("(I4)", n, true, 4) + " order statistics medians";
    case Kind::kSample:
      return "Sample from 1.." + format_field("(I9)", s.popsize, true, 9);
    case Kind::kBinom:
      return "Binomial distrib. " + command_head(30);
    case Kind::kPoisson:
      return "Poisson distrib. " + command_head(30);
    case Kind::kBoxMuller:
      return "Box Muller random number";
    case Kind::kStrob:
      return "Gauss perturbed " + command_head(31);
    case Kind::kRcorrel:
      return "corr.rand.num. " + command_head(30);
    default:
      return "gen. variable:" + command_head(34);
  }
}

// The number is padded with zeros to four digits, so variable 12 with prefix "rand" becomes
// "rand0012", eight characters in total.
std::string label_of(std::string_view prefix, int v) {
  return std::string(prefix) + format_field("(I4.4)", v, true, 4);
}

// The var# a target of the list (0 = the next free one) will get; 1 after the service's message.
int resolve_target(int& v) {
  if (v > 0) return 0;
  v = 0;
  return find_free_var(v);
}

}  // namespace

int cmd_generate() {
  if (session_switches.help_request() != 0) return answer_help_request(GENERATE_HELP);
  std::vector<int> targets;
  // The list is used only when this command gave one.
  if (global_option_flag(FLAG_VLIST_GIVEN) != 0) {
    for (int i = 1; i <= current_vlist.count; ++i)
      targets.push_back(current_vlist.variables[static_cast<std::size_t>(i)]);
  }
  // Without a list a single new variable is made; 0 lets resolve_target look for a free number.
  if (targets.empty()) targets.push_back(0);
  int n = 0;
  const int common = truncate_to_int(work_area.directory[TOTALS].median);
  // N is required when there is no common length and is read whenever it is given. Otherwise the
  // new variables match the work area: with 50 cases in common, a plain GENERATE makes 50 values.
  if (named_value_given(letter_slot('N')) != 0 || common == 0) {
    if (get_int_option(letter_slot('N'), OPTION_REQUIRED, 4, 0, 1, MCAS,
                       "N of cases for the new variable(s):", n) != 0)
      return 1;
  } else {
    n = std::min(common, MCAS);
  }
  const Kind kind = chosen_kind();
  // The medians set the first and last rank separately, so at least two cases are needed.
  if (kind == Kind::kOrder && n < 2) {
    write_message(83, "N too small.");
    return 1;
  }
  if (kind == Kind::kRcorrel && targets.size() < 2) {
    write_message(5, "Two variables required.");
    return 1;
  }
  Settings settings;
  if (read_settings(kind, n, settings) != 0) return 1;
  const std::string descriptor = descriptor_of(kind, settings, n);
  const bool stop_on_failure = kind == Kind::kRandom || kind == Kind::kOrder || kind == Kind::kRcorrel;
  std::array<float, MCAS + 1>& y = scratch_vectors.work1;
  // Every target is settled first (a refused one stops the kinds that stop on failure and is
  // skipped by the others); then all are stored at once.
  std::vector<ResultVariable> results;
  bool refused = false;
  if (kind == Kind::kRcorrel) {
    std::array<float, MCAS + 1>& second = scratch_vectors.work2;
    // Mixing z1 and z2 with weights corr and rest keeps the variance at 1, since the squared
    // weights add up to 1. For CORR=0.6 rest is 0.8, so z1 = 1 and z2 = 0.5 give 0.6 + 0.4 = 1
    // before scaling by TY and shifting by LY.
    const double rest = std::sqrt(1.0 - static_cast<double>(settings.corr) * settings.corr);
    for (int i = 1; i <= n; ++i) {
      const float z1 = box_muller();
      const float z2 = box_muller();
      y[static_cast<std::size_t>(i)] = settings.mx + settings.sx * z1;
      second[static_cast<std::size_t>(i)] =
          static_cast<float>(settings.ly + settings.ty * (settings.corr * z1 + rest * z2));
    }
    // Only the first two targets are used. Refusal of either one returns before anything is
    // stored, so a pair is never left half written.
    for (int j = 0; j < 2; ++j) {
      int v = targets[static_cast<std::size_t>(j)];
      if (resolve_target(v) != 0 || !check_var_writable(v, 1)) return 1;
      const std::string label = label_of(j == 0 ? "Rco1" : "Rco2", v);
      results.push_back(result_variable(v, j == 0 ? y : second, n, descriptor, label, 1, 0, 0));
    }
  } else {
    // The medians depend on n alone, so just the first target is filled even when the list names
    // more.
    const std::size_t count = kind == Kind::kOrder ? 1 : targets.size();
    for (std::size_t j = 0; j < count; ++j) {
      int v = targets[j];
      // The mark has to be taken before the target is tried, because go_on_from uses it to carry
      // on after a refusal.
      const auto mark = failure_mark();
      if (resolve_target(v) != 0 || !check_var_writable(v, 1)) {
        if (stop_on_failure) return 1;
        // The message says why; the others are generated.
        go_on_from(mark);
        refused = true;
        continue;
      }
      generate_values(kind, settings, n, y);
      results.push_back(result_variable(v, y, n, descriptor, label_of(prefix_of(kind), v), 1, 0, 0));
    }
  }
  // Nothing to generate into: a failure, not "0 variables generated".
  if (results.empty() && refused) return 1;
  // The case selection ends once the variables have room, before the first is stored: a
  // GENERATE that fails leaves the selection as it was.
  if (!results.empty() && store_results(results, [] { return turn_selection_off(); }) != 0) return 1;
  const int generated = static_cast<int>(results.size());
  const int last = results.empty() ? 0 : results.back().v;
  refresh_wa_summary();
  // $0 receives the number of the last variable and $1 the count: filling variables 4, 5 and 6
  // leaves 6 and 3.
  work_area.result_ints[1] = last;
  work_area.result_ints[2] = generated;
  session_switches.switches[SW_WA_HAS_DATA] = 1;
  if (put_int(-CONFIRM, 1, generated, 1, "") != 0 || item_text(-CONFIRM, 1, generated != 1 ? 1 : 0) != 0 ||
      put_text(CONFIRM, " generated.") != 0)
    return 1;
  show_wa_status();
  return 0;
}

}  // namespace kav
