#pragma once
// The game's sprite numbers: indices into the UI atlas that tools/ packs from assets/ui/.
// Rich-text "<sprite=N>" and every Image use them. The three numbers the labels' markup
// carries are fixed by the game's texts: the prestige mark 0, the coin 19 and the rank
// decoration 21. The others are ours; new sprites take new numbers, old ones never move.
namespace velto::sprites {

inline constexpr int kPrestigeMark = 0;
inline constexpr int kPanel = 1;          // white rounded card, nine-slice (tint it)
inline constexpr int kPanelPopup = 2;     // cream popup body with a rim and a drop shadow
inline constexpr int kButtonGreen = 3;    // the big primary action
inline constexpr int kButtonBlue = 4;
inline constexpr int kButtonOrange = 5;   // rewarded-video offers
inline constexpr int kButtonRed = 6;
inline constexpr int kButtonGrey = 7;     // not available
inline constexpr int kButtonRound = 8;    // white disc with a rim, for icon buttons (tint it)
inline constexpr int kBarTrack = 9;       // progress bar background, nine-slice
inline constexpr int kBarFill = 10;       // progress bar fill, nine-slice (tint it)
inline constexpr int kSliderTrack = 11;
inline constexpr int kSliderKnob = 12;
inline constexpr int kSwitchTrack = 13;   // on/off switch pill (tint it)
inline constexpr int kSwitchKnob = 14;
inline constexpr int kBadge = 15;         // red notification dot
inline constexpr int kTutorialHand = 16;
inline constexpr int kNeedleDial = 17;    // the win screen's multiplier scale, x3 x2 x4 x2 x3; centre at pivot (0.5, 0.04)
inline constexpr int kNeedle = 18;        // turns about its hub: pivot (0.5, 0.1)
inline constexpr int kCoin = 19;
inline constexpr int kRibbon = 20;        // title banner, nine-slice
inline constexpr int kDecoration = 21;    // the prestige rank gem
inline constexpr int kIconHome = 22;
inline constexpr int kIconSettings = 23;
inline constexpr int kIconShop = 24;
inline constexpr int kIconDaily = 25;
inline constexpr int kIconVideo = 26;
inline constexpr int kIconClose = 27;
inline constexpr int kIconBack = 28;
inline constexpr int kIconSound = 29;
inline constexpr int kIconMusic = 30;
inline constexpr int kIconVibration = 31;
inline constexpr int kIconLock = 32;
inline constexpr int kIconCheck = 33;
inline constexpr int kIconStar = 34;
inline constexpr int kIconSoundOff = 35;
inline constexpr int kIconMusicOff = 36;
inline constexpr int kIconVibrationOff = 37;
inline constexpr int kIconPlay = 38;
inline constexpr int kIconPause = 39;
inline constexpr int kIconGift = 40;
inline constexpr int kIconNoConnection = 41;
inline constexpr int kIconRetry = 42;
inline constexpr int kIconTrophy = 43;
inline constexpr int kWhite = 44;         // plain white square (blockers, dimmers, flashes)
inline constexpr int kCircle = 45;        // white disc
inline constexpr int kGlow = 46;          // soft white radial glow
inline constexpr int kSunburst = 47;      // rays behind a reward (rotate it)
inline constexpr int kCheckbox = 48;      // rounded box a check mark sits in
inline constexpr int kLogo = 49;          // the game's name
inline constexpr int kSkin0 = 60;         // the nine ball skins' pictures, kSkin0 + skin index
inline constexpr int kSkinCellOwned = 69;   // shop cells: owned, in use, locked, lit by the draw
inline constexpr int kSkinCellInUse = 70;
inline constexpr int kSkinCellLocked = 71;
inline constexpr int kSkinCellPick = 72;
inline constexpr int kPageDot = 73;         // page indicator dots: another page, this page
inline constexpr int kPageDotCurrent = 74;
inline constexpr int kCheckBadge = 75;       // green disc with a check: the skin in use
inline constexpr int kIris = 76;             // white square with a round window touching its sides
inline constexpr int kSkinSilhouette6 = 80;  // the progress skins 6..8 in black, kSkinSilhouette6 + skin - 6

// Where the dial's centre and the needle's hub sit in their pictures (as RectTransform pivots).
inline constexpr float kNeedleDialPivotY = 12.0f / 312.0f;
inline constexpr float kNeedlePivotY = 32.0f / 320.0f;

}  // namespace velto::sprites
