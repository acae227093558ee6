// The menu and the daily page in each language the game ships, in a real window: every
// letter of every shown label has its glyph (none falls back to '?') and every label's
// text stays inside its frame. The pictures are kept for people to compare.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "display/ScreenshotFixture.h"
#include "platform/Font.h"
#include "platform/RichText.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace velto {
namespace {

using namespace std::chrono_literals;
using namespace test;

// The letters of a UTF-8 text that the font atlas cannot draw.
std::string LettersWithoutGlyph(const std::string& text) {
  const FontAtlas& atlas = FontAtlas::Shared();
  const Glyph* unknown = atlas.Find(U'\uFFFF');
  std::string missing;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
    // A letter left out of a full atlas keeps its width but has no picture: as lost as a '?'.
    const Glyph* glyph = atlas.Find(c);
    const bool leftOut = c > U'~' && glyph->quad.uvMin == glyph->quad.uvMax;
    if (c != U'?' && (glyph == unknown || leftOut)) missing += text.substr(i, length);
    i += length;
  }
  return missing;
}

class LanguageShots : public ScreenshotTest, public ::testing::WithParamInterface<const char*> {
 protected:
  LanguageShots() : ScreenshotTest(std::string("language-") + GetParam()), language_(GetParam()) {}

  // Every label the screen shows draws all its letters, inside its frame.
  void ExpectLabelsFit(const Ref<GameObject>& screen) {
    ASSERT_TRUE(screen);
    int checked = 0;
    for (ui::Label* label : screen->GetComponentsInChildren<ui::Label>()) {
      if (!label->gameObject().activeInHierarchy() || label->text.empty()) continue;
      ++checked;
      SCOPED_TRACE(label->gameObject().name + ": " + label->text);
      EXPECT_EQ(LettersWithoutGlyph(PlainText(label->text)), "");
      const Vec2 room = label->rectTransform()->rect().size();
      const float size = label->DrawnFontSize();
      EXPECT_LE(label->layout().width * size, room.x + 1.0f) << "wider than its frame";
      EXPECT_LE(static_cast<float>(label->layout().lines) * size, room.y + 1.0f) << "taller than its frame";
    }
    EXPECT_GT(checked, 3) << "the screen shows its labels";
  }

  SpokenLanguage language_;
};

TEST_P(LanguageShots, TheMenuAndTheDailyPageDrawEveryLetterInsideItsFrame) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  UserData profile = UserData::Load();
  profile.currentStreak = 2;
  profile.lastClaimTime = UserData::FormatDateTime(app().gameClock().Now() - 3h);
  profile.Save();
  BootToMenu();
  app().RunSeconds(1.1);
  const Picture menu = Shot(std::string("menu-") + GetParam() + ".png");
  ExpectText(menu, ui().mainMenu, "Level");
  ExpectLabelsFit(ui().mainMenu);

  ASSERT_TRUE(Tap(ui().mainMenu, "Daily"));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::DAILY && Idle(); }, 2.0));
  app().RunSeconds(0.3);
  const Picture daily = Shot(std::string("daily-") + GetParam() + ".png");
  ExpectText(daily, ui().daily, "NextReward");
  ExpectLabelsFit(ui().daily);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageShots, ::testing::Values("en", "zh"),
                         [](const auto& row) { return std::string(row.param); });

}  // namespace
}  // namespace velto
