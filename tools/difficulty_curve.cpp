// Difficulty curve: a human-like autopilot (late reactions, an aim that is a little off,
// both from a seeded random source) plays every normal stage from letter A several times;
// its win rate by groups of ten levels is the difficulty a player meets. Writes one CSV
// row per run and prints the rates.
//   difficulty_curve [--out FILE] [--runs N] [--reaction S] [--aim UNITS]
#include <fstream>
#include <iostream>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "HeadlessGame.h"
#include "gameplay/Alphabet.h"
#include "platform/Log.h"
#include "services/Const.h"

int main(int argc, char** argv) {
  CLI::App cli{"Plays every stage with a human-like autopilot and writes its win rate"};
  std::string out = "difficulty.csv";
  int runs = 4;
  velto::Autopilot::Skill skill{.reactionSeconds = 0.45f, .aimError = 1.2f, .seed = 1};
  cli.add_option("--out", out, "The CSV file to write")->capture_default_str();
  cli.add_option("--runs", runs, "Runs per stage")->check(CLI::Range(1, 50))->capture_default_str();
  cli.add_option("--reaction", skill.reactionSeconds, "Reaction delay in seconds")->check(CLI::Range(0.0, 2.0))->capture_default_str();
  cli.add_option("--aim", skill.aimError, "Spread of the aim in track units")->check(CLI::Range(0.0, 5.0))->capture_default_str();
  CLI11_PARSE(cli, argc, argv);
  velto::log::SetConsole(false);
  std::ofstream csv(out);
  if (!csv) {
    std::cerr << "Cannot write " << out << "\n";
    return 1;
  }
  csv << "level,run,won,letter,seconds\n";
  velto::tools::HeadlessGame game(99);
  std::vector<int> wins(velto::Const::TOTAL_LEVEL / 10, 0);
  for (int level = 1; level <= velto::Const::TOTAL_LEVEL; ++level) {
    for (int run = 0; run < runs; ++run) {
      game.gm().SetBonusLevel(false);
      game.gm().SetLevel(level);
      skill.seed = static_cast<unsigned>(level * 100 + run);
      const auto result = game.Play(skill);
      wins[static_cast<std::size_t>((level - 1) / 10)] += result.won;
      csv << fmt::format("{},{},{},{},{:.1f}\n", level, run, result.won ? 1 : 0, velto::AlphabetName(std::min(result.letter, 25)),
                         result.seconds);
    }
  }
  std::cout << "levels   human-like win rate\n";
  for (std::size_t group = 0; group < wins.size(); ++group)
    std::cout << fmt::format("{:>3}-{:<3}  {:>3.0f} %\n", group * 10 + 1, group * 10 + 10, 100.0 * wins[group] / (10.0 * runs));
  return 0;
}
