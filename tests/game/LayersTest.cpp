// The folders of the game are layers (README, "Layout"): a file includes only its own
// folder and the folders below it, no folders include each other round a loop, the
// screens, templates, pilots and gameplay never write the stored profile themselves, and
// analytics events leave through one door. The checks read the real sources; the rules
// themselves are tried first on small made-up trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velto {
namespace {

namespace fs = std::filesystem;

// Bottom to top; a folder's subfolders count as the folder.
const std::vector<std::string> kLayers = {"platform", "services", "gameplay", "core", "ui", "content", "pilot", "app"};

// One entry for each line of a source, so that a problem can be reported by file and line. The
// rules below work on these entries alone, which lets them run on made-up trees as well as on the
// real files.
struct SourceLine {
  std::string file;  // relative to the repository: "src/ui/UIMenu.cpp", "app/main.cpp"
  int line = 0;
  std::string text;
};
using Sources = std::vector<SourceLine>;

// "src/ui/rewards/UIWin.cpp" and the include "ui/rewards/UIWin.h" are both in "ui".
std::string FolderOfFile(const std::string& file) {
  // Only a leading "src" is skipped: "src/platform/ui/Button.cpp" is in "platform" and
  // "app/main.cpp" is in "app". An empty path, or "src" alone, gives "", which has no rank.
  const fs::path path(file);
  auto part = path.begin();
  if (part == path.end()) return "";
  if (*part == "src") ++part;
  return part == path.end() ? "" : part->string();
}
// Without a slash find gives npos and the whole name is returned, so a quoted include such as
// "UIWin.h" has no rank and is reported. Includes must name their folder even within the same one.
std::string FolderOfInclude(const std::string& include) { return include.substr(0, include.find('/')); }

// The position in kLayers, where a higher number may include a lower one; -1 marks a folder that
// is not a layer.
int RankOf(const std::string& folder) {
  const auto it = std::find(kLayers.begin(), kLayers.end(), folder);
  return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}

// The text of a line before its line comment, so a comment that names a call is no call.
std::string CodeOf(const std::string& text) { return text.substr(0, text.find("//")); }

// Points into the Sources it was found in, so those must outlive it and must not grow meanwhile.
struct Include {
  const SourceLine* at;
  std::string target;
};

// A small scanner over one line of code: identifiers, spaces and operators.
class Scan {
 public:
  // `at` may be at most the length of the text, since compare() in Take throws beyond it. The
  // positions IdentifiersOf hands out, and the steps below, stay within that bound.
  explicit Scan(const std::string& text, std::size_t at = 0) : text_(text), at_(at) {}
  bool done() const { return at_ >= text_.size(); }
  void SkipSpaces() {
    while (!done() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  // Skips spaces, then takes `word` if it comes next.
  bool Take(const std::string& word) {
    // The spaces stay skipped even if the word does not follow. The match is a plain prefix with
    // no word boundary, so Take("=") also takes the first half of "==".
    SkipSpaces();
    if (text_.compare(at_, word.size(), word) != 0) return false;
    at_ += word.size();
    return true;
  }
  // Returns "" and moves no further than the spaces if no word character comes next.
  std::string Identifier() {
    SkipSpaces();
    const std::size_t start = at_;
    while (!done() && IsWordChar(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }
  std::string Until(char end) {
    // If `end` does not occur, the position is left alone and "" is returned; otherwise the
    // position moves past `end`, which is not part of the result.
    const std::size_t stop = text_.find(end, at_);
    if (stop == std::string::npos) return "";
    std::string taken = text_.substr(at_, stop - at_);
    at_ = stop + 1;
    return taken;
  }
  // An assignment, compound assignment, increment or decrement comes next (not "==").
  bool TakeAssignment() {
    if (Take("++") || Take("--")) return true;
    for (const char* op : {"+=", "-=", "*=", "/="})
      if (Take(op)) return true;
    // A second "=" right after the first means a comparison: "= 0" is an assignment and "== 3" is
    // not. After a comparison both signs have been consumed, so the scan cannot be reused to look
    // at them again.
    return Take("=") && !Take("=");
  }
  // isalnum is undefined for negative values, so the char is made unsigned first; sources may hold
  // bytes above 127.
  static bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

 private:
  // A reference, not a copy: the scanned string must live as long as the Scan.
  const std::string& text_;
  std::size_t at_;
};

// Each identifier of the line with the position just after it.
std::vector<std::pair<std::string, std::size_t>> IdentifiersOf(const std::string& code) {
  // For "gm->SetMoney(1)" the result is ("gm", 2) and ("SetMoney", 12). The position after the
  // word lets a caller start a Scan there to see what follows, and the word's length leads back to
  // what stands before it.
  std::vector<std::pair<std::string, std::size_t>> words;
  for (std::size_t i = 0; i < code.size();) {
    if (!Scan::IsWordChar(code[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < code.size() && Scan::IsWordChar(code[end])) ++end;
    // A run that starts with a digit is a number and is dropped, but it is still stepped over as a
    // whole, so the letters of "0x1F" do not turn up as a name.
    if (!std::isdigit(static_cast<unsigned char>(code[i]))) words.emplace_back(code.substr(i, end - i), end);
    i = end;
  }
  return words;
}

std::vector<Include> IncludesOf(const Sources& sources) {
  std::vector<Include> includes;
  for (const SourceLine& line : sources) {
    Scan scan(line.text);
    // The takes run from left to right and stop at the first failure. Each skips spaces, so "  #
    // include" is recognised; an include in angle brackets fails at the quote, and a commented one
    // fails at the "#".
    if (scan.Take("#") && scan.Identifier() == "include" && scan.Take("\""))
      includes.push_back({&line, scan.Until('"')});
  }
  return includes;
}

using Allowed = std::set<std::pair<std::string, std::string>>;  // (file, what it may use)

std::string Where(const SourceLine& at) { return at.file + ":" + std::to_string(at.line); }

// A folder loop among the edges, as "a -> b -> a", or empty.
std::string LoopIn(const std::map<std::string, std::set<std::string>>& edges) {
  // A folder not yet visited has no entry, and operator[] then gives 0. Meeting a folder in state
  // 1 again means the path has come back to itself; state 2 only means that another way led there
  // earlier.
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::string loop;
  // A std::function, because the lambda has to call itself by name.
  std::function<void(const std::string&)> visit = [&](const std::string& folder) {
    state[folder] = 1;
    path.push_back(folder);
    const auto out = edges.find(folder);
    if (out != edges.end())
      for (const std::string& next : out->second) {
        // The first loop found ends the search; the folders still on the path only unwind.
        if (!loop.empty()) break;
        if (state[next] == 1) {
          // Starts at the place where `next` stands on the path, so folders that merely led to the
          // loop are left out. With the path core, ui and an edge back to core, this gives "core
          // -> ui -> core".
          for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) loop += *it + " -> ";
          loop += next;
        } else if (state[next] == 0) {
          visit(next);
        }
      }
    path.pop_back();
    // Marks the folder as finished: everything reachable from it has been followed, so a second
    // way to it need not be searched again and is no loop.
    state[folder] = 2;
  };
  // Starts anew at every folder not yet reached, since the edges may fall into separate groups.
  // The map's order makes the reported loop the same on each run.
  for (const auto& [folder, _] : edges)
    if (loop.empty() && state[folder] == 0) visit(folder);
  return loop;
}

// Every include that reaches up or out of the layers, and any loop of folders, except
// the allowed includes.
std::vector<std::string> LayerProblems(const Sources& sources, const Allowed& allowed) {
  std::vector<std::string> problems;
  std::map<std::string, std::set<std::string>> edges;
  for (const Include& include : IncludesOf(sources)) {
    // An allowed pair of file and include is skipped before anything else, so it is neither
    // reported as upward nor added to the edges that are searched for loops.
    if (allowed.contains({include.at->file, include.target})) continue;
    const std::string from = FolderOfFile(include.at->file), to = FolderOfInclude(include.target);
    if (RankOf(from) < 0 || RankOf(to) < 0) {
      // Names the including file's folder if that one is unknown, otherwise the included one. Such
      // an include adds no edge, so loops are sought among the known layers only.
      problems.push_back(Where(*include.at) + " includes \"" + include.target + "\": folder \"" +
                         (RankOf(from) < 0 ? from : to) + "\" has no place among the layers");
      continue;
    }
    // Includes within one folder are left out, because an edge from "ui" to "ui" would be reported
    // as a loop.
    if (from != to) edges[from].insert(to);
    // Equal ranks pass, since that is the same folder. A loop always holds at least one upward
    // include, so the loop message below comes on top of this one and shows the whole round.
    if (RankOf(to) > RankOf(from))
      problems.push_back(Where(*include.at) + " includes \"" + include.target + "\": " + from + " is below " + to);
  }
  if (const std::string loop = LoopIn(edges); !loop.empty())
    problems.push_back("folders include each other round a loop: " + loop);
  return problems;
}

// Compared with whole identifiers, so "SetLevelText" does not match "SetLevel". A new setter that
// saves is only noticed once its name is added here.
const std::set<std::string> kProfileSetters = {"SetSound",
                                               "SetVibrate",
                                               "SetBGM",
                                               "SetBonusLevel",
                                               "SetFirstTutorial",
                                               "SetUpgradeTutorial",
                                               "SetFirstOpen",
                                               "SetCanPrestige",
                                               "SetMoney",
                                               "SetLevel",
                                               "SetRandomSkin",
                                               "SetCurrentStreak",
                                               "SetUpgradeLevel",
                                               "SetSkinUsed",
                                               "SetTotalSkin",
                                               "SetPrestige",
                                               "SetTutorialCount",
                                               "SetLastClaimTime",
                                               "SetLastChallengeDate",
                                               "SaveSkinBought",
                                               "SaveDQuestComplete",
                                               "SaveDQuestCurrent",
                                               "SaveDQuestID",
                                               "SaveDClaim"};
// Lists that count as written when an element of theirs is assigned; reading an element is
// allowed.
const std::set<std::string> kStoredLists = {"skinBought", "dQuestCompletion", "dQuestCurrent", "dQuestID",
                                            "dQuestClaim"};

// Calls that write the stored profile: the saving setters, the list savers, the record
// itself and the stored lists' elements. A call made on the profile (`profile().`) is one
// of its operations, which check and save for themselves.
std::vector<std::string> ProfileWritesIn(const SourceLine& line) {
  // The line comment is cut off first, so a setter named in one is not taken for a call.
  const std::string code = CodeOf(line.text);
  std::vector<std::string> writes;
  for (const auto& [word, after] : IdentifiersOf(code)) {
    Scan scan(code, after);
    // The text just before the word must end in "profile().", so
    // "gm->profile().SetRandomSkin(target)" passes while "gm->SetRandomSkin(target)" is a write.
    const bool onTheProfile = std::string_view(code).substr(0, after - word.size()).ends_with("profile().");
    // The parenthesis makes it a call; Take skips spaces, so "SetLevel (" counts as well.
    if (kProfileSetters.contains(word) && !onTheProfile && scan.Take("(")) {
      writes.push_back(word);
    } else if (word == "userData" && scan.Take(".")) {
      const std::string field = scan.Identifier();
      // "Save" needs a parenthesis after it, any other field an assignment. "userData.money -=
      // cost" is a write, while "userData.ToJson()" and "userData.money == 3" are not. The record
      // is reported under its own name, not the field's.
      if (field == "Save" ? scan.Take("(") : scan.TakeAssignment()) writes.push_back(word);
    } else if (kStoredLists.contains(word) && scan.Take("[")) {
      // Passes over the index, so that the operator after the bracket can be judged.
      scan.Until(']');
      if (scan.TakeAssignment()) writes.push_back(word + "[]");
    }
  }
  return writes;
}

// Files in "core", "services", "platform" and "app" are not held to this rule.
const std::set<std::string> kNoProfileWriters = {"ui", "content", "pilot", "gameplay"};

std::vector<std::string> ProfileWriterProblems(const Sources& sources, const Allowed& allowed) {
  std::vector<std::string> problems;
  for (const SourceLine& line : sources) {
    if (!kNoProfileWriters.contains(FolderOfFile(line.file))) continue;
    for (const std::string& write : ProfileWritesIn(line))
      if (!allowed.contains({line.file, write}))
        problems.push_back(Where(line) + " writes the stored profile itself (" + write +
                           "); ask a profile operation in core");
  }
  return problems;
}

// Compared with the whole path as ReadSources gives it, so moving or renaming that file means
// changing this too.
const char* kAnalyticsDoor = "src/services/AdsManager.cpp";

bool CallsLogEvent(const std::string& code) {
  for (const auto& [word, after] : IdentifiersOf(code))
    if (word == "LogEvent" && Scan(code, after).Take("(")) return true;
  return false;
}

std::vector<std::string> AnalyticsProblems(const Sources& sources) {
  std::vector<std::string> problems;
  for (const SourceLine& line : sources)
    if (FolderOfFile(line.file) != "platform" && line.file != kAnalyticsDoor && CallsLogEvent(CodeOf(line.text)))
      problems.push_back(Where(line) + " logs an analytics event past AdsManager");
  return problems;
}

// Every line of the game's sources, the engine's included.
Sources ReadSources() {
  Sources sources;
  const fs::path root(VELTO_SOURCE_DIR);
  for (const char* top : {"src", "app"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = entry.path().extension().string();
      // Directories and other kinds of files are passed over; only headers and .cpp files are
      // read.
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      std::ifstream in(entry.path());
      // Forward slashes on every system: the allowed pairs, kAnalyticsDoor and the expected
      // messages are written that way.
      const std::string file = fs::relative(entry.path(), root).generic_string();
      std::string text;
      // Counts from 1 as editors do, and counts empty lines too, so the reported place can be
      // opened directly.
      for (int n = 1; std::getline(in, text); ++n) sources.push_back({file, n, text});
    }
  }
  return sources;
}

// Each pair is one line of a made-up file and has the number 1, hence the ":1" in the expected
// messages.
Sources Tree(std::initializer_list<std::pair<const char*, const char*>> lines) {
  Sources sources;
  for (const auto& [file, text] : lines) sources.push_back({file, 1, text});
  return sources;
}

// Comparing the joined text with "" instead of checking for an empty list makes a failing test
// print every problem. Each line ends in a newline, which an expected text must have too.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(LayerRules, DownwardIncludesPassAndAnUpwardOneIsNamedWithItsFile) {
  // One case for each way to pass: a lower layer, the same folder across subfolders, "app" at the
  // top, and an angle-bracket include. "platform/services/RemoteConfig.h" belongs to "platform",
  // not to "services", as only the first part of the path counts.
  const Sources fine = Tree({{"src/ui/rewards/UIWin.cpp", R"(#include "core/GameManager.h")"},
                             {"src/ui/UIMenu.cpp", R"(#include "ui/rewards/UIWin.h")"},
                             {"app/main.cpp", R"(#include "pilot/GamePilot.h")"},
                             {"src/services/AdsManager.h", R"(#include "platform/services/RemoteConfig.h")"},
                             {"src/core/Run.cpp", R"(#include <vector>)"}});
  EXPECT_EQ(Joined(LayerProblems(fine, {})), "");

  // Each include reaches just one layer up: gameplay (2) to core (3), and platform (0) to services
  // (1). The odd spacing in the first one must not hide it.
  const Sources upward = Tree({{"src/gameplay/MergeBall.cpp", R"(  #  include "core/GameManager.h")"},
                               {"src/platform/ui/Button.cpp", R"(#include "services/AudioManager.h")"}});
  const auto problems = LayerProblems(upward, {});
  EXPECT_TRUE(
      AnyContains(problems, R"(src/gameplay/MergeBall.cpp:1 includes "core/GameManager.h": gameplay is below core)"))
      << Joined(problems);
  EXPECT_TRUE(
      AnyContains(problems, "src/platform/ui/Button.cpp:1 includes \"services/AudioManager.h\": platform is below"))
      << "an engine subfolder is the engine";
  // The same tree again with both includes allowed; each exception needs the exact file and the
  // exact include text.
  EXPECT_EQ(Joined(LayerProblems(upward, {{"src/gameplay/MergeBall.cpp", "core/GameManager.h"},
                                          {"src/platform/ui/Button.cpp", "services/AudioManager.h"}})),
            "");
}

TEST(LayerRules, ALoopAndAFolderOutsideTheLayersAreNamed) {
  // Only core to ui goes upward; the way back is a permitted include. The upward include is
  // reported as well, so the check looks for the loop among several problems.
  const Sources loop = Tree({{"src/core/GameManager.cpp", R"(#include "ui/UIManager.h")"},
                             {"src/ui/UIManager.cpp", R"(#include "core/GameManager.h")"}});
  EXPECT_TRUE(AnyContains(LayerProblems(loop, {}), "round a loop: core -> ui -> core"))
      << Joined(LayerProblems(loop, {}));

  // The unknown folder stands once as the includer and once as the included, which gives one
  // problem each. Neither include adds an edge, so no loop message makes it three.
  const Sources stray = Tree({{"src/extras/Confetti.cpp", R"(#include "platform/Ref.h")"},
                              {"src/ui/UIMenu.cpp", R"(#include "extras/Confetti.h")"}});
  const auto problems = LayerProblems(stray, {});
  EXPECT_EQ(problems.size(), 2u) << Joined(problems);
  EXPECT_TRUE(AnyContains(problems, "folder \"extras\" has no place among the layers"));
}

TEST(LayerRules, ProfileWritesAreFoundInTheirEveryFormAndReadsAreLeftAlone) {
  struct Case {
    const char* code;
    std::vector<std::string> writes;
  };
  // The cases with an empty list are the near misses: comparisons, a reading call, longer names
  // that begin like a setter, a comment, and a call on the profile itself.
  const Case cases[] = {
      {"gm->SetMoney(tempTotalCoin);", {"SetMoney"}},
      {"GameManager::Instance()->SetLevel (kJumpLevel);", {"SetLevel"}},
      {"gm->SaveSkinBought(); gm->SaveDClaim();", {"SaveSkinBought", "SaveDClaim"}},
      {"gm->userData.money -= cost;", {"userData"}},
      {"gm->userData.Save();", {"userData"}},
      {"gm->userData.totalSkin++;", {"userData"}},
      {"gm->dQuestCurrent[i] = 0;", {"dQuestCurrent[]"}},
      {"gm->skinBought[static_cast<std::size_t>(id)] = true;", {"skinBought[]"}},
      {"if (gm->skinBought[i] == true) {}", {}},
      {"std::string state = gm.userData.ToJson();", {}},
      {"const bool same = gm->userData.money == 3;", {}},
      {"label->SetLevelText(3); ui->SetMoneyLabel();", {}},
      {"// gm->SetMoney(0) is what the profile does", {}},
      {"gm->profile().SetRandomSkin(target);", {}},
  };
  // The lists are compared in order, so two writes on one line must both be found, from left to
  // right.
  for (const Case& c : cases) EXPECT_EQ(ProfileWritesIn({"src/ui/X.cpp", 1, c.code}), c.writes) << c.code;

  // All four lines write the profile. The first two are in folders the rule does not cover and the
  // last is allowed by its pair, so only the screen in "content" is left to report.
  const Sources tree = Tree({{"src/core/Profile.cpp", "gm->SetMoney(1);"},
                             {"src/services/AudioManager.cpp", "gm->SetSound(true);"},
                             {"src/content/screens/Menu.cpp", "gm->SetSound(true);"},
                             {"src/pilot/Autopilot.cpp", "gm->SetMoney(1);"}});
  const auto problems = ProfileWriterProblems(tree, {{"src/pilot/Autopilot.cpp", "SetMoney"}});
  EXPECT_EQ(
      Joined(problems),
      "src/content/screens/Menu.cpp:1 writes the stored profile itself (SetSound); ask a profile operation in core\n");
}

TEST(LayerRules, AnalyticsEventsLeaveOnlyThroughAdsManager) {
  // The first line is the permitted file and the second a definition inside "platform"; only the
  // third, a direct call from "core", breaks the rule.
  const Sources tree =
      Tree({{"src/services/AdsManager.cpp", "Application::Current().events().LogEvent(name, params);"},
            {"src/platform/services/EventLog.cpp", "void LocalEventLog::LogEvent(const std::string&) {}"},
            {"src/core/GameManager.cpp", "Application::Current().events().LogEvent(\"velto_first_open\", {});"}});
  EXPECT_EQ(Joined(AnalyticsProblems(tree)), "src/core/GameManager.cpp:1 logs an analytics event past AdsManager\n");
}

TEST(Layers, EveryFolderIncludesOnlyTheFoldersBelowIt) {
  const Sources sources = ReadSources();
  // No sources would mean no problems, and the check below would pass without having read
  // anything. ASSERT stops the test here instead.
  ASSERT_GT(sources.size(), 1000u) << "the sources were not found under " << VELTO_SOURCE_DIR;
  EXPECT_EQ(Joined(LayerProblems(sources, {})), "");
}

TEST(Layers, NoScreenTemplatePilotOrGameplayFileWritesTheStoredProfile) {
  // The empty list means that no file is excused. A pair of file and write added here would be the
  // place for an exception.
  EXPECT_EQ(Joined(ProfileWriterProblems(ReadSources(), {})), "");
}

TEST(Layers, EveryAnalyticsEventLeavesThroughAdsManager) { EXPECT_EQ(Joined(AnalyticsProblems(ReadSources())), ""); }

}  // namespace
}  // namespace velto
