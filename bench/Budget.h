#pragma once
// Budgets: each benchmark names the figure it must reach, and the report prints that
// figure beside its budget with "met" or "MISSED". The program exits with 1 when a budget
// is missed, so a slower build fails the benchmark run instead of only printing a bigger
// number. Speed is never checked by the tests: these are run by hand (README "Benchmarks").
//
// A budget applies to every benchmark whose name starts with `benchmark`, on the median
// of its repetitions (or the single run when it has none). `counter` names a user counter;
// empty means the benchmark's own time, in its display unit.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace velto::bench {

enum class Goal { AtMost, AtLeast };

struct Budget {
  std::string benchmark;
  std::string counter;  // empty: the benchmark's time
  double limit = 0;
  Goal goal = Goal::AtMost;
};

inline std::vector<Budget>& Budgets() {
  static std::vector<Budget> budgets;
  return budgets;
}

inline void AddBudget(Budget budget) { Budgets().push_back(std::move(budget)); }

inline bool BudgetMet(const Budget& budget, double value) {
  return budget.goal == Goal::AtMost ? value <= budget.limit : value >= budget.limit;
}

class BudgetReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (Judged(run))
        for (const Budget& budget : Budgets())
          if (run.benchmark_name().starts_with(budget.benchmark)) Judge(run, budget);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("%s\n", verdicts_.empty() ? "No budget applied." : "Budgets:");
    for (const std::string& line : verdicts_) std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
  }

  bool allMet() const { return allMet_; }

 private:
  static bool Judged(const Run& run) {
    if (run.error_occurred) return false;
    return run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : run.repetitions <= 1;
  }

  void Judge(const Run& run, const Budget& budget) {
    double value = run.GetAdjustedRealTime();
    std::string unit = benchmark::GetTimeUnitString(run.time_unit);
    if (!budget.counter.empty()) {
      const auto found = run.counters.find(budget.counter);
      if (found == run.counters.end()) return;
      value = found->second.value;
      unit = budget.counter;
    }
    const bool met = BudgetMet(budget, value);
    allMet_ = allMet_ && met;
    char line[256];
    std::snprintf(line, sizeof line, "%-48s %10.3g %-12s budget %s %-8.3g %s", run.benchmark_name().c_str(), value,
                  unit.c_str(), budget.goal == Goal::AtMost ? "<=" : ">=", budget.limit, met ? "met" : "MISSED");
    verdicts_.emplace_back(line);
  }

  std::vector<std::string> verdicts_;
  bool allMet_ = true;
};

// The benchmarks' main: runs what the command line selects and fails on a missed budget.
inline int RunWithBudgets(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BudgetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.allMet() ? 0 : 1;
}

}  // namespace velto::bench
