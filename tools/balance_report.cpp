// Balance report: plays levels 1..150 (and the bonus stages between them) as a sensible
// player would, once without rewarded videos and once with them, and writes one CSV row
// per stage: what the run reached and earned, the balance after buying, what was bought
// and the prices of the next upgrade, skin and prestige rank. tools/plot_balance.py
// draws the plots from it.
//   balance_report [--out FILE] [--levels N]
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "HeadlessGame.h"
#include "gameplay/Alphabet.h"
#include "platform/Log.h"
#include "services/Const.h"

namespace {

using velto::GameManager;

constexpr int kSkinsForSale = 5;
// The needle of the win screen picks 2, 3 or 4; a player who always watches gets 3 on average.
constexpr int kAverageMultiplier = 3;

long long UpgradePrice(const GameManager& gm) {
  const int n = gm.UpgradeLevel() + 26 * gm.Prestige();
  const int t = n / 5;
  return static_cast<long long>(static_cast<int>(t * 1.5f + 1.0f)) * (n + 1) * 200;
}
long long SkinPrice(const GameManager& gm) { return gm.TotalSkin() * 2000LL + 4000; }
long long PrestigePrice(const GameManager& gm) { return gm.Prestige() * 5000LL + 50000; }

// Buys what a sensible player buys after a run: the next letters while affordable, then a
// skin, and a prestige rank once every letter is bought. Returns what was bought.
std::string Shop(GameManager& gm) {
  std::string bought;
  auto note = [&](const std::string& what) { bought += (bought.empty() ? "" : " ") + what; };
  while (gm.UpgradeLevel() <= 25 && gm.Money() >= UpgradePrice(gm)) {
    gm.SetMoney(static_cast<int>(gm.Money() - UpgradePrice(gm)));
    gm.SetUpgradeLevel(gm.UpgradeLevel() + 1);
    note("letter " + velto::AlphabetName(gm.UpgradeLevel() - 1));
  }
  if (gm.TotalSkin() < kSkinsForSale && gm.Money() >= SkinPrice(gm)) {
    gm.SetMoney(static_cast<int>(gm.Money() - SkinPrice(gm)));
    gm.SetTotalSkin(gm.TotalSkin() + 1);
    gm.SetSkinUsed(gm.TotalSkin());
    note("skin");
  }
  if (gm.UpgradeLevel() > 25 && gm.Money() >= PrestigePrice(gm)) {
    gm.SetMoney(static_cast<int>(gm.Money() - PrestigePrice(gm)));
    gm.SetPrestige(gm.Prestige() + 1);
    gm.SetUpgradeLevel(1);
    note("prestige");
  }
  return bought;
}

void PlayScenario(bool videos, int levels, std::ofstream& csv) {
  velto::tools::HeadlessGame game(1234);
  GameManager& gm = game.gm();
  const velto::Autopilot::Skill sure;
  while (gm.Level() <= levels) {
    const bool bonus = gm.BonusLevel();
    const int level = gm.Level();
    velto::tools::HeadlessGame::Run run = game.Play(sure);
    int attempts = 1;
    while (!run.won && attempts < 5) {
      gm.SetMoney(gm.Money() + run.coins);  // the lose screen pays what was collected
      run = game.Play(sure);
      ++attempts;
    }
    // A player watches the multiplier video after every win and, when the next letter is
    // out of reach, the menu's video upgrade.
    const int paid = run.coins * (videos && run.won ? kAverageMultiplier : 1);
    gm.SetMoney(gm.Money() + paid);
    std::string bought = Shop(gm);
    if (videos && gm.UpgradeLevel() <= 25) {
      gm.SetUpgradeLevel(gm.UpgradeLevel() + 1);
      bought += std::string(bought.empty() ? "" : " ") + "video letter " + velto::AlphabetName(gm.UpgradeLevel() - 1);
    }
    const std::string stage = bonus ? "b" + std::to_string(gm.BonusLevelInt) : std::to_string(level);
    csv << fmt::format("{},{},{},{},{},{},{},{},\"{}\",{},{},{}\n", videos ? "videos" : "plain", level, stage,
                       velto::AlphabetName(std::min(run.letter, 25)), attempts, paid, gm.Money(), gm.Prestige(), bought,
                       gm.UpgradeLevel() <= 25 ? UpgradePrice(gm) : 0, gm.TotalSkin() < kSkinsForSale ? SkinPrice(gm) : 0,
                       PrestigePrice(gm));
    std::cout << fmt::format("{:>6} {:>4} letter {} coins {:>6} balance {:>7} {}\n", videos ? "videos" : "plain", stage,
                             velto::AlphabetName(std::min(run.letter, 25)), paid, gm.Money(), bought);
    if (run.won) gm.AddLatestLevel();
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Plays the levels as a sensible player and writes the balance as CSV"};
  std::string out = "balance.csv";
  int levels = velto::Const::TOTAL_LEVEL;
  cli.add_option("--out", out, "The CSV file to write")->capture_default_str();
  cli.add_option("--levels", levels, "Play levels 1 to this")->check(CLI::Range(1, velto::Const::TOTAL_LEVEL));
  CLI11_PARSE(cli, argc, argv);
  velto::log::SetConsole(false);
  std::ofstream csv(out);
  if (!csv) {
    std::cerr << "Cannot write " << out << "\n";
    return 1;
  }
  csv << "scenario,level,stage,letter,attempts,coins,balance,prestige,bought,upgrade_price,skin_price,prestige_price\n";
  for (bool videos : {false, true}) PlayScenario(videos, levels, csv);
  return 0;
}
