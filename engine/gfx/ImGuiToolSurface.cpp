/*
 * Draws a tool canvas with Dear ImGui in a fixed window and loads its images as OpenGL textures.
 * Begin opens the window and records where the canvas starts on screen; the drawing calls add that
 * origin to their canvas coordinates, so they belong between Begin and End. Button and Menu also
 * accept queued input, which they consume as if the user had clicked. Textures are cached by name
 * until the destructor deletes them, which needs the OpenGL context to be still current.
 */
#include "engine/gfx/ImGuiToolSurface.h"

#include <SDL_opengl.h>
#include <imgui.h>
#include <algorithm>

#include "engine/core/Log.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {
namespace {

ImU32 Rgba(float r, float g, float b, float a) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, std::clamp(a, 0.f, 1.f)));
}
// Widened to pointer size first, because the texture number is narrower than the pointer it is
// cast to.
ImTextureID TexId(GuiTexture t) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(t)); }

}  // namespace

ImGuiToolSurface::ImGuiToolSurface(std::string contentRoot) : contentRoot_(std::move(contentRoot)) {}

ImGuiToolSurface::~ImGuiToolSurface() {
  // A zero entry stands for an image that failed to load and has nothing to delete.
  for (auto& [name, t] : textures_)
    if (t) {
      GLuint id = t;
      glDeleteTextures(1, &id);
    }
}

void ImGuiToolSurface::Begin(const char* title, const GuiRect& region, const Vec2& canvasSize) {
  ImGui::SetNextWindowPos(ImVec2(region.x, region.y), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(region.width, region.height), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.82f);
  // The result is ignored because ImGui wants End called whether or not the window is visible.
  ImGui::Begin(title, nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoSavedSettings);
  hovered_ =
      ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByPopup | ImGuiHoveredFlags_ChildWindows);
  // The cursor position already includes scrolling, so everything drawn from origin_ moves with
  // the scrollbars. The Dummy item reserves the canvas size, which tells ImGui how far the window
  // can scroll.
  const ImVec2 p = ImGui::GetCursorScreenPos();
  origin_ = {p.x, p.y};
  ImGui::Dummy(ImVec2(canvasSize.x, canvasSize.y));
}

void ImGuiToolSurface::End() { ImGui::End(); }

Vec2 ImGuiToolSurface::DisplaySize() {
  const ImVec2 d = ImGui::GetIO().DisplaySize;
  return {d.x, d.y};
}

void ImGuiToolSurface::Frame(const GuiRect& r, float alpha) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 a(origin_.x + r.x, origin_.y + r.y), b(a.x + r.width, a.y + r.height);
  dl->AddRectFilled(a, b, Rgba(0.16f, 0.18f, 0.22f, alpha), 8);
  dl->AddRect(a, b, Rgba(0.55f, 0.6f, 0.7f, alpha), 8, 0, 1.5f);
}

bool ImGuiToolSurface::Button(const std::string& id, const GuiRect& r, GuiTexture image,
                              const std::string& label, float alpha) {
  // ImGui does not allow an invisible button of zero size. A click queued for such a button stays
  // queued.
  if (r.width <= 0 || r.height <= 0) return false;
  ImGui::SetCursorScreenPos(ImVec2(origin_.x + r.x, origin_.y + r.y));
  // The pushed id keeps buttons apart although they all use the label "b".
  ImGui::PushID(id.c_str());
  // The real button must come first, since IsItemHovered asks about the last item. When it is
  // pressed, the queued click is not looked at and remains for a later call.
  const bool pressed = ImGui::InvisibleButton("b", ImVec2(r.width, r.height)) || queuedClicks_.erase(id) > 0;
  const bool hover = ImGui::IsItemHovered();
  ImGui::PopID();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 a(origin_.x + r.x, origin_.y + r.y), b(a.x + r.width, a.y + r.height);
  if (hover) dl->AddRectFilled(a, b, Rgba(1, 1, 1, 0.25f * alpha), 4);
  // Without a texture the button falls back to a filled plate with its label centred: a 40-pixel
  // text on a 100-pixel plate starts 30 pixels in.
  if (image) {
    dl->AddImage(TexId(image), a, b, ImVec2(0, 0), ImVec2(1, 1), Rgba(1, 1, 1, alpha));
  } else {
    dl->AddRectFilled(a, b, Rgba(0.3f, 0.34f, 0.42f, alpha), 4);
    const ImVec2 ts = ImGui::CalcTextSize(label.c_str());
    dl->AddText(ImVec2(a.x + (r.width - ts.x) / 2, a.y + (r.height - ts.y) / 2), Rgba(1, 1, 1, alpha),
                label.c_str());
  }
  return pressed;
}

void ImGuiToolSurface::Box(const GuiRect& r, const std::string& text, float alpha) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 a(origin_.x + r.x, origin_.y + r.y), b(a.x + r.width, a.y + r.height);
  dl->AddRectFilled(a, b, Rgba(0.08f, 0.09f, 0.11f, alpha), 3);
  const ImVec2 ts = ImGui::CalcTextSize(text.c_str());
  dl->AddText(ImVec2(a.x + (r.width - ts.x) / 2, a.y + (r.height - ts.y) / 2),
              Rgba(0.95f, 0.95f, 0.9f, alpha), text.c_str());
}

void ImGuiToolSurface::Image(const GuiRect& r, GuiTexture image, float alpha) {
  const ImVec2 a(origin_.x + r.x, origin_.y + r.y), b(a.x + r.width, a.y + r.height);
  if (image)
    ImGui::GetWindowDrawList()->AddImage(TexId(image), a, b, ImVec2(0, 0), ImVec2(1, 1),
                                         Rgba(1, 1, 1, alpha));
  else
    ImGui::GetWindowDrawList()->AddRect(a, b, Rgba(0.8f, 0.8f, 0.8f, alpha * 0.5f), 4);
}

void ImGuiToolSurface::Tooltip(const GuiRect& r, const std::string& text) {
  const ImVec2 a(origin_.x + r.x, origin_.y + r.y), b(a.x + r.width, a.y + r.height);
  // The text goes through "%s" so that percent signs in it are not read as format codes. An open
  // popup blocks the hover test and thus the tooltip.
  if (ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(a, b)) ImGui::SetTooltip("%s", text.c_str());
}

float ImGuiToolSurface::TextWidth(const std::string& text) { return ImGui::CalcTextSize(text.c_str()).x; }

void ImGuiToolSurface::Bezier(const Vec2& from, const Vec2& to, const Color& c, float thickness) {
  const ImVec2 p0(origin_.x + from.x, origin_.y + from.y), p3(origin_.x + to.x, origin_.y + to.y);
  // The control points lie below the start and above the end, so the curve leaves downwards and
  // arrives from above. A drop of 100 gives a pull of 50; a drop of 30, or a target higher up,
  // gets the minimum of 20.
  const float pull = std::max(20.f, (p3.y - p0.y) * 0.5f);
  ImGui::GetWindowDrawList()->AddBezierCubic(p0, ImVec2(p0.x, p0.y + pull), ImVec2(p3.x, p3.y - pull), p3,
                                             Rgba(c.r, c.g, c.b, c.a), thickness);
}

// With no key callback set, every key counts as up.
bool ImGuiToolSurface::KeyDown(KeyCode key) { return keyDown_ && keyDown_(key); }

GuiTexture ImGuiToolSurface::Texture(const std::string& name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  // The zero entry is made before loading, so a missing file is tried and logged once, not on each
  // call.
  GuiTexture& slot = textures_[name];
  const std::string file = contentRoot_ + "/textures/editor/" + name + ".png";
  int w = 0, h = 0, n = 0;
  // Asks for four channels whatever the file holds, to match the GL_RGBA upload below.
  unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
  if (!px) {
    Log::Warning(Format("[Editor] texture {0}: {1}", file, stbi_failure_reason()));
    return slot;
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // OpenGL's default minifying filter expects mipmaps; without this setting the texture would be
  // incomplete, as only level 0 is uploaded.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  stbi_image_free(px);
  slot = id;
  return slot;
}

ImmediateGui::MenuAnswer ImGuiToolSurface::Menu(const std::string& id,
                                                const std::vector<std::string>& entries,
                                                std::vector<std::pair<std::string, float*>> numbers) {
  // The popup is opened on the first call for an id only; later calls for the same menu just draw
  // it.
  if (!openMenus_.count(id)) {
    ImGui::OpenPopup(id.c_str());
    openMenus_.insert(id);
  }
  MenuAnswer answer;
  // ImGui has closed the popup, for instance after a click elsewhere. Forgetting the id means that
  // another call with it opens the menu anew, so the caller should stop calling once it gets
  // Closed.
  if (!ImGui::BeginPopup(id.c_str())) {
    openMenus_.erase(id);
    answer.kind = MenuAnswer::Kind::Closed;
    return answer;
  }
  // Edits are written straight through the pointers, which must be valid during the call. They do
  // not count as a pick.
  for (auto& [label, value] : numbers) ImGui::InputFloat(label.c_str(), value, 0.1f, 1.0f, "%.2f");
  // The loop runs on after a match, so if several entries equal the queued text, the last one's
  // index is returned.
  for (size_t i = 0; i < entries.size(); ++i)
    if (ImGui::Selectable(entries[i].c_str()) || (!queuedPick_.empty() && entries[i] == queuedPick_)) {
      answer.kind = MenuAnswer::Kind::Picked;
      answer.index = static_cast<int>(i);
    }
  ImGui::EndPopup();
  // A queued text that matches no entry is kept for a later call; any pick, clicked or queued,
  // clears it.
  if (answer.kind == MenuAnswer::Kind::Picked) {
    openMenus_.erase(id);
    queuedPick_.clear();
  }
  return answer;
}

}  // namespace engine
