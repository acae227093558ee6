#pragma once
// StageLoader: the one builder that turns StageData into a stage template.
// Layout (world units, floor top at y 0, track x -5..5 along +z):
//  - the floor is boxes of at most one 20-unit segment each (one huge box makes contacts
//    flicker), overlapping a little at seams so a sliding ball is not bumped; openings
//    (water gaps, finish holes) are left out of it;
//  - a normal stage ends at the finish line (z = length) followed by 26 holes A..Z, hole
//    j at HoleZ(j); each hole holds, in child order, Rim, Wall, Bottom (tagged "Hole"),
//    Color and Cover (the lid that closes it, flush with the floor);
//  - a bonus stage ends at the finish line with a chest right behind it: after the line
//    the ball rolls on by physics alone, so the chest must be within its coasting reach;
//  - revive points lie just past every spike strip and water gap, and every
//    kReviveSpacing units between them, each where the middle of the track is safe (a
//    revived ball is put at x 0). NearestRevivePoint picks by straight-line distance and
//    only the z of its pick is used, so each point is lifted to the height that makes it
//    the nearest for the stretch from the point before it up to itself: a ball that
//    failed anywhere in a hazard comes back at the first point past it. A hazard that
//    ends within kReviveFinishRoom of the finish has no point past it.
// Triggers are deep (a ball moves 1.6 units per physics step at 80 units/s).
#include <memory>
#include <string>
#include <vector>

#include "content/StageData.h"
#include "platform/Template.h"

namespace velto::content {

inline constexpr float kSegmentLength = 20.0f;
inline constexpr float kTrackStart = -10.0f;
inline constexpr float kFirstHoleOffset = 6.0f;
inline constexpr float kHoleSpacing = 4.5f;
inline constexpr float kHoleSize = 3.2f;   // the square opening; a Z ball is 2.6 across
inline constexpr float kHoleDepth = 3.0f;  // from the floor top to the top of Bottom
inline constexpr float kReviveSpacing = 30.0f;
inline constexpr float kReviveFinishRoom = 4.0f;  // no revive point closer to the finish
inline constexpr float kChestDepth = 2.4f;

// The z of the centre of finish hole `letter` (0 = A) of a normal stage.
float HoleZ(const StageData& data, int letter);
// Where the track ends (the end wall's front).
float TrackEnd(const StageData& data);

// An axis-aligned piece of the floor plan, x0 < x1, z0 < z1.
struct FloorRect {
  float x0, x1, z0, z1;
};
// Rectangles covering the track between zStart and zEnd except the openings, none
// longer than one segment and none crossing a segment boundary.
std::vector<FloorRect> FloorPieces(float zStart, float zEnd, const std::vector<FloorRect>& openings);

// A revive point: where along the track the ball comes back, and the height its marker
// is lifted to so that it is the nearest one to the failures it serves.
struct RevivePoint {
  float z, height;
};
// The revive points in order along the track: the first safe place past each hazard
// (outside every hazard's reach, with floor and no spike just ahead in the middle of the
// track), and every kReviveSpacing from the start where no hazard's point is near, moved
// on to a safe place.
std::vector<RevivePoint> RevivePoints(const StageData& data);

TemplatePtr BuildStageTemplate(std::shared_ptr<const StageData> data, std::string name);

}  // namespace velto::content
