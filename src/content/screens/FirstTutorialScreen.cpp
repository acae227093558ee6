// The first-run tutorial: a popup card with two pages side by side in a masked window.
// Page one explains merging, page two the finish; "Next" slides page two in, "Start" plays.
#include <string>

#include "content/UiKit.h"
#include "content/screens/ScreenTemplates.h"
#include "platform/ui/RectMask.h"
#include "ui/UIFirstTutorial.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
// Builds the tutorial's object tree under the given root and hands its moving parts to a
// UIFirstTutorial component. Both pages come from AddPage, which supplies heading and text; the
// builder then adds each page's own picture and button. The pages lie edge to edge under one
// masked window, so moving their rects is what changes the visible page. Layout and wiring are all
// that happens here: no click handler is set.
const Color kInk = Color::FromHex(0x27304F);

// A letter ball drawn flat: a coloured disc with its letter.
void AddLetterBall(GameObject& page, Vec2 position, float size, const char* letter, unsigned colour) {
  // The name starts from a std::string because two char pointers cannot be joined with +, and
  // letter must not be null. The sum page makes two balls called "Ball A", so that name alone does
  // not tell them apart.
  ui::Image& ball = ui::AddImage(page, {.place = {.position = position, .size = Vec2(size),
                                                  .name = std::string("Ball ") + letter},
                                        .sprite = sprites::kCircle, .color = Color::FromHex(colour)});
  // The letter is a child of the disc with a box of the same size, so it moves along with the
  // ball. Its type follows the size: a 170 ball gets 102, a 200 ball gets 120.
  uikit::AddText(ball.gameObject(), {.place = {.size = Vec2(size), .name = "Letter"}, .text = letter,
                                     .fontSize = 0.6f * size});
}

// Makes a page at offset x in the window and returns it for the caller to fill. Heading and text
// hang from opposite ends, which leaves the middle free for a picture.
GameObject& AddPage(GameObject& window, float x, const std::string& title, const std::string& text, const char* name) {
  GameObject& page = ui::AddRect(window, {.position = {x, 0.0f}, .size = {UIFirstTutorial::kPageWidth, 900.0f},
                                          .name = name})
                         .gameObject();
  uikit::AddText(page, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -70.0f}, .size = {640.0f, 100.0f},
                                  .name = "Heading"},
                        .text = title, .fontSize = 74.0f, .color = kInk, .outlined = false});
  uikit::AddText(page, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, 330.0f}, .size = {620.0f, 200.0f},
                                  .name = "Text"},
                        .text = text, .fontSize = 50.0f, .color = kInk, .outlined = false, .wrap = true});
  return page;
}
}  // namespace

void BuildFirstTutorialScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "FirstTutorial"});
  GameObject& content = ui::AddRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Content"})
                            .gameObject();
  uikit::AddDimmer(content);
  uikit::AddTitle(content, {.place = {.position = {0.0f, -300.0f}, .name = "Title"}, .text = PlayerText("first_tutorial.title"),
                            .ribbon = true});
  ui::Image& card = uikit::AddPanel(content, {.place = {.position = {0.0f, -40.0f}, .size = {820.0f, 1000.0f},
                                                        .name = "Card"}});
  // The height of 900 has to agree with the one in AddPage, or the mask would cut the pages or
  // leave a gap. Raised by 20 in the 1000 high card, the window runs from -430 to 470, inside the
  // card's -500 to 500.
  GameObject& window = ui::AddRect(card.gameObject(), {.position = {0.0f, 20.0f},
                                                       .size = {UIFirstTutorial::kPageWidth, 900.0f}, .name = "Pages"})
                           .gameObject();
  window.AddComponent<ui::RectMask>();

  GameObject& merge = AddPage(window, 0.0f, PlayerText("first_tutorial.merge_title"), PlayerText("first_tutorial.merge_text"),
                              "Page1");
  // The sum keeps inside its page: what sticks out would show at the window's edge once the
  // page has slid away.
  AddLetterBall(merge, {-225.0f, 120.0f}, 170.0f, "A", 0xFF5A5F);
  uikit::AddText(merge, {.place = {.position = {-110.0f, 120.0f}, .size = {80.0f, 100.0f}, .name = "Plus"},
                         .text = "+", .fontSize = 90.0f, .color = kInk, .outlined = false});
  AddLetterBall(merge, {5.0f, 120.0f}, 170.0f, "A", 0xFF5A5F);
  uikit::AddText(merge, {.place = {.position = {120.0f, 120.0f}, .size = {80.0f, 100.0f}, .name = "Equals"},
                         .text = "=", .fontSize = 90.0f, .color = kInk, .outlined = false});
  // The widest reach of the sum: 240 + 100 = 340 to the right, against 225 + 85 = 310 to the left
  // for the first A. Check this edge first when moving or enlarging a ball.
  AddLetterBall(merge, {240.0f, 120.0f}, 200.0f, "B", 0x3D8BFF);
  ui::Button& next = uikit::AddPrimaryButton(merge, {.place = {.position = {0.0f, 130.0f}, .size = {440.0f, 170.0f},
                                                               .name = "Next"},
                                                     .text = PlayerText("first_tutorial.next"), .tone = uikit::Tone::Blue});

  // Starts exactly one page width to the right, so the mask hides all of it until the pages move.
  // A smaller offset would let a strip of it show beside page one.
  GameObject& finish = AddPage(window, UIFirstTutorial::kPageWidth, PlayerText("first_tutorial.finish_title"),
                               PlayerText("first_tutorial.finish_text"), "Page2");
  ui::Image& hole = ui::AddImage(finish, {.place = {.position = {0.0f, 90.0f}, .size = {300.0f, 170.0f},
                                                    .name = "Hole"},
                                          .sprite = sprites::kCircle, .color = kInk});
  // Placed relative to the hole, not the page. The ball's lower edge is at 110 - 85 = 25 and the
  // hole's top at 85, so they overlap by 60 and the ball seems to drop in.
  AddLetterBall(hole.gameObject(), {0.0f, 110.0f}, 170.0f, "F", 0x3CC25A);
  ui::AddImage(finish, {.place = {.position = {220.0f, 230.0f}, .size = {110.0f, 110.0f}, .name = "CoinIcon"},
                        .sprite = sprites::kCoin});
  ui::Button& start = uikit::AddPrimaryButton(finish, {.place = {.position = {0.0f, 130.0f}, .size = {440.0f, 170.0f},
                                                                 .name = "Start"},
                                                       .text = PlayerText("first_tutorial.start")});

  auto* tutorial = root.AddComponent<UIFirstTutorial>();
  // The component sits on the root but points at the Content child, which holds the dimmer, the
  // title and the card.
  tutorial->tutorial = &content;
  tutorial->tutorRect1 = ui::RectOf(merge);
  tutorial->tutorRect2 = ui::RectOf(finish);
  // Same order as the pages: page one's button first, page two's second. Both locals are
  // references, so these are addresses of the buttons in the tree and outlast this function.
  tutorial->next = {&next, &start};
}

}  // namespace velto::content
