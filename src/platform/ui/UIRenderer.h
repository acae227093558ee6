#pragma once
// UIRenderer: the GL side of the UI, used by the GL renderer only.
// Rules: text and UI vertices are drawn by two programs, one for what samples the font
// atlas on unit 0 (letters, white art) and one for the registered sprite atlas on unit 1
// (a white texel until the content registers one; a newly registered atlas is uploaded on
// the next frame). Each canvas's draw list is drawn in order over the finished 3D frame,
// into the current viewport: a batch per command (a command changes only with the clip),
// each batch in runs of one program, a new call only where the program changes.
// A veil is a quad covering the whole view at least half opaque (a modal's dimmer):
// what lies under the last one barely shows, so the renderer may keep that part of the
// frame as a picture while the UI under the veil stays the same (see VeilDigest); the
// UI over the veil that has not changed since the last frame may join that picture.
// A cover is a veil wholly opaque, its sprite's texels too: nothing drawn before it shows,
// so the renderer draws neither the scene nor the UI under it.
#include "platform/GLApi.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/GLResources.h"
#include "platform/Math.h"
#include "platform/Renderer.h"
#include "platform/TextBatch.h"
#include "platform/ui/UISystem.h"

namespace velto::ui {

// Declares the TextVertex attributes on the bound vertex array and buffer.
void DescribeTextVertices();

// The programs of text and UI vertices, by what a vertex samples.
struct UiPrograms {
  const GlProgram& font;    // letters and white art of the font atlas
  const GlProgram& sprite;  // the UI sprite atlas

  const GlProgram& For(bool sprites) const { return sprites ? sprite : font; }
  void SetMatrix(const Mat4& matrix) const;
};

inline bool SamplesSprites(const TextVertex& v) { return v.params.y > 1.5f; }

// Calls draw(first, count, sprites) for each stretch of [first, last) drawn by one program.
template <class Draw>
void ForEachProgramRun(const std::vector<TextVertex>& vertices, std::size_t first, std::size_t last, Draw&& draw) {
  while (first < last) {
    const bool sprites = SamplesSprites(vertices[first]);
    std::size_t end = first + 1;
    while (end < last && SamplesSprites(vertices[end]) == sprites) ++end;
    draw(first, end - first, sprites);
    first = end;
  }
}

class UIRenderer {
 public:
  UIRenderer();
  ~UIRenderer();
  UIRenderer(const UIRenderer&) = delete;
  UIRenderer& operator=(const UIRenderer&) = delete;

  // Binds the font atlas to unit 0 and the sprite atlas to unit 1, and tells the programs so.
  void BindTextures(const UiPrograms& programs, GLuint fontTexture);
  // Builds this frame's lists and uploads their vertices; counts the quads in `stats`.
  void Prepare(UISystem& ui, RenderStats& stats);
  std::size_t vertexCount() const { return vertices_.size(); }
  // The vertex just past the last veil of the prepared lists; 0 when there is none.
  std::size_t VeilEnd(const ViewRect& view) const;
  // The first vertex of the last quad that hides everything drawn before it: it covers the
  // view, and its colour and every texel it samples are wholly opaque. None: all shows.
  std::optional<std::size_t> CoverStart(const ViewRect& view) const;
  // How many of the prepared vertices, from the first, are those of the last frame.
  std::size_t UnchangedPrefix() const;
  // A fingerprint of the vertices before `end` and of the sprite sheet they sample.
  std::uint64_t VeilDigest(std::size_t end) const;
  // Draws the prepared vertices in [from, to) in list order; the textures must be bound.
  void Draw(const UiPrograms& programs, const ViewRect& view, RenderStats& stats, std::size_t from, std::size_t to);

 private:
  void UploadSprites();
  struct Run {
    ClipRect clip;
    std::size_t first, count;  // vertices of the concatenated lists
    std::size_t batch;         // the draw-list command it belongs to, numbered across the lists
    bool sprites;
  };
  void ApplyClip(const ClipRect& clip, const GLint viewport[4], bool scissorWas, const GLint scissorBox[4]) const;

  GLuint vao_ = 0, buffer_ = 0, spriteTexture_ = 0;
  std::uint64_t uploadedVersion_ = ~std::uint64_t{0};
  std::vector<TextVertex> vertices_, lastFrame_;
  std::vector<Run> runs_;
};

}  // namespace velto::ui
