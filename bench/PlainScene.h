#pragma once
// The yardstick for the game's frames: the scene the game shows, drawn the plainest way
// GL allows, by a program that knows nothing of the game's renderer. The same meshes at
// the same places (one instanced call per mesh, full detail, culled to the view by their
// bounding spheres as any engine does), toon bands lit
// per vertex, the sky as a gradient behind them, water blended over, and optionally a
// given number of screens of blended, textured quads in place of the UI.
// Outlines, foam, waves, clouds and text are left out: they are what the game's looks
// add, and the probe's ratios say what they cost.
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "platform/Application.h"
#include "platform/GLResources.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

namespace velto::bench {

namespace plain {

inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aShade;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
out float vLight;
flat out vec4 vColor;
flat out vec3 vShade;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vLight = dot(normalize(mat3(model) * aNormal), uLightDir);
  vColor = aColor;
  vShade = aShade.rgb;
  gl_Position = uViewProj * model * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in float vLight;
flat in vec4 vColor;
flat in vec3 vShade;
out vec4 fragColor;
void main() {
  float lit = 0.55 * step(0.0, vLight) + 0.45 * step(0.45, vLight);
  fragColor = vec4(mix(vShade, vColor.rgb, lit), vColor.a);
}
)";

inline constexpr const char* kSkyVertex = R"(#version 330 core
out float vY;
void main() {
  vec2 corner = vec2((gl_VertexID == 1 || gl_VertexID == 3) ? 1.0 : -1.0, gl_VertexID >= 2 ? 1.0 : -1.0);
  vY = corner.y * 0.5 + 0.5;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in float vY;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom, uTop, vY), 1.0); }
)";

// A band of the view from its bottom edge up to uTopY (device coordinates), textured.
inline constexpr const char* kQuadVertex = R"(#version 330 core
uniform float uTopY;
out vec2 vUv;
void main() {
  vec2 corner = vec2((gl_VertexID == 1 || gl_VertexID == 3) ? 1.0 : 0.0, gl_VertexID >= 2 ? 1.0 : 0.0);
  vUv = corner;
  gl_Position = vec4(corner.x * 2.0 - 1.0, mix(-1.0, uTopY, corner.y), 0.0, 1.0);
}
)";

inline constexpr const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uImage;
out vec4 fragColor;
void main() { fragColor = texture(uImage, vUv) * vec4(1.0, 1.0, 1.0, 0.55); }
)";

}  // namespace plain

// The area of the UI's triangles this frame, in screens of the view.
inline float UiCoverage(ui::UISystem& ui, const ViewRect& view) {
  double area = 0;
  for (const ui::Canvas* canvas : ui.drawOrder()) {
    const auto& v = canvas->drawList().vertices();
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
      const Vec2 a(v[i].position), b(v[i + 1].position), c(v[i + 2].position);
      area += 0.5 * std::abs(static_cast<double>((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)));
    }
  }
  return static_cast<float>(area / (static_cast<double>(view.width) * view.height));
}

class PlainScene {
 public:
  PlainScene()
      : mesh_(GlProgram::Build("plain mesh", plain::kMeshVertex, plain::kMeshFragment)),
        sky_(GlProgram::Build("plain sky", plain::kSkyVertex, plain::kSkyFragment)),
        quad_(GlProgram::Build("plain quad", plain::kQuadVertex, plain::kQuadFragment)) {
    if (!mesh_ || !sky_ || !quad_) throw std::runtime_error("the plain programs did not build");
    glGenVertexArrays(1, &emptyVao_);
    MakeTexture();
  }
  ~PlainScene() {
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteTextures(1, &texture_);
  }
  PlainScene(const PlainScene&) = delete;
  PlainScene& operator=(const PlainScene&) = delete;

  // Into the window's view: the scene, then `blendedScreens` screens of blended quads.
  void Draw(Scene& scene, const ViewRect& view, int windowHeight, float blendedScreens) {
    const float aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
    Gather(scene);
    if (camera_) Cull(ViewProj(aspect));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(view.x, windowHeight - view.y - view.height, view.width, view.height);
    const Color below = camera_ ? camera_->horizon : Color::FromHex(0xE8F6FF);
    glClearColor(below.r, below.g, below.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera_) DrawMeshes(aspect);
    DrawOverlay(blendedScreens);
  }

 private:
  struct Item {
    std::shared_ptr<Mesh> mesh;
    bool blended;
    MeshInstance instance;
  };

  void MakeTexture() {
    constexpr int kSide = 16;
    std::vector<std::uint8_t> rgba(kSide * kSide * 4, 255);
    for (int i = 0; i < kSide * kSide; ++i)
      if ((i / kSide + i % kSide) % 2) rgba[static_cast<std::size_t>(i) * 4 + 1] = 96;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }

  void Gather(Scene& scene) {
    items_.clear();
    camera_ = nullptr;
    for (int i = 0; i < scene.rootCount(); ++i)
      scene.GetRoot(i).Walk(false, [this](GameObject& object) {
        for (const auto& component : object.components()) {
          if (!component->IsActiveAndEnabled()) continue;
          if (auto* r = dynamic_cast<MeshRenderer*>(component.get()); r && r->mesh && r->sharedMaterial)
            items_.push_back(ItemOf(*r));
          else if (auto* c = dynamic_cast<Camera*>(component.get()); c && !camera_)
            camera_ = c;
        }
        return true;
      });
  }

  // Leaves out what lies wholly outside the view, then groups the rest by mesh.
  void Cull(const Mat4& viewProj) {
    const Mat4 rows = glm::transpose(viewProj);
    std::array<Vec4, 6> planes;
    for (int i = 0; i < 3; ++i) {
      planes[2 * i] = rows[3] + rows[i];
      planes[2 * i + 1] = rows[3] - rows[i];
    }
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
    std::erase_if(items_, [&](const Item& item) {
      const GpuMesh& gpu = meshes_.Get(item.mesh);
      const Mat4& m = item.instance.model;
      const float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
      const Vec3 centre(m * Vec4(gpu.boundsCentre, 1.0f));
      return std::any_of(planes.begin(), planes.end(), [&](const Vec4& p) {
        return glm::dot(Vec3(p), centre) + p.w < -gpu.boundsRadius * scale;
      });
    });
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
      return std::tuple(a.blended, a.mesh->id()) < std::tuple(b.blended, b.mesh->id());
    });
    instances_.clear();
    for (const Item& item : items_) instances_.push_back(item.instance);
  }

  static Item ItemOf(const MeshRenderer& r) {
    const Material& m = *r.sharedMaterial;
    MeshInstance instance;
    instance.model = r.transform().LocalToWorldMatrix();
    instance.color = m.color.ToVec4();
    instance.shade = m.shadeColor.ToVec4();
    return {r.mesh, m.shader == ShaderKind::Water || m.color.a < 1.0f, instance};
  }

  Mat4 ViewProj(float aspect) const {
    const Transform& t = camera_->transform();
    const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    const Mat4 view = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
    return glm::perspective(glm::radians(camera_->fieldOfView), aspect, camera_->nearClip, camera_->farClip) * view;
  }

  void DrawMeshes(float aspect) {
    meshes_.UploadInstances(instances_);
    mesh_->Use();
    mesh_->Set("uViewProj", ViewProj(aspect));
    mesh_->Set("uLightDir", glm::normalize(Vec3(-0.35f, 0.85f, -0.45f)));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    const auto firstBlended = std::find_if(items_.begin(), items_.end(), [](const Item& i) { return i.blended; });
    DrawRuns(0, static_cast<std::size_t>(firstBlended - items_.begin()));
    DrawSky();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    mesh_->Use();
    DrawRuns(static_cast<std::size_t>(firstBlended - items_.begin()), items_.size());
    glDisable(GL_CULL_FACE);
  }

  // One instanced call per run of items with the same mesh.
  void DrawRuns(std::size_t begin, std::size_t end) {
    for (std::size_t first = begin; first < end;) {
      std::size_t last = first + 1;
      while (last < end && items_[last].mesh == items_[first].mesh) ++last;
      meshes_.DrawInstances(meshes_.Get(items_[first].mesh), first, last - first);
      first = last;
    }
  }

  void DrawSky() {
    glDepthMask(GL_FALSE);
    sky_->Use();
    sky_->Set("uTop", Vec3(camera_->background.ToVec4()));
    sky_->Set("uBottom", Vec3(camera_->horizon.ToVec4()));
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
  }

  // Whole screens, then a band of the view for what is left over.
  void DrawOverlay(float screens) {
    if (screens <= 0) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    quad_->Use();
    quad_->Set("uImage", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(emptyVao_);
    for (float left = screens; left > 0; left -= 1.0f) {
      quad_->Set("uTopY", -1.0f + 2.0f * std::min(left, 1.0f));
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glDisable(GL_BLEND);
  }

  std::unique_ptr<GlProgram> mesh_, sky_, quad_;
  MeshCache meshes_;
  GLuint emptyVao_ = 0, texture_ = 0;
  Camera* camera_ = nullptr;
  std::vector<Item> items_;
  std::vector<MeshInstance> instances_;
};

}  // namespace velto::bench
