/*
 * Draws the viewer's panels with Dear ImGui, rebuilding each picture from its arguments and
 * keeping nothing between calls. Debug labels and the loading screen go straight to the foreground
 * draw list, above all windows; the overlay panel, the frozen note and the modal screen are
 * windows of their own. A click on the modal's button is only reported through PanelActions, and
 * the caller acts on it.
 */
#include "engine/viewer/viewer_panels.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/viewer/camera_view.h"

namespace engine {
namespace {

ImU32 color32(const glm::vec4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w)); }

// NoSavedSettings keeps these windows out of ImGui's settings file, so no stored position or size
// competes with the ones set in code.
constexpr ImGuiWindowFlags kFixed = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize;

// Text centred on `x`, each line of `text` on its own row from `y` down; returns the y below it.
float centred_lines(ImDrawList& dl, ImFont* font, float size, float x, float y, const std::string& text, ImU32 color) {
  // Empty rows count too: "a\n\nb" takes three rows, and an empty text still moves y down by one
  // row, 1.2 times the font size.
  size_t start = 0;
  while (start <= text.size()) {
    const size_t nl = text.find('\n', start);
    const std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    const float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, line.c_str()).x;
    dl.AddText(font, size, ImVec2(x - w * 0.5f, y), color, line.c_str());
    y += size * 1.2f;
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return y;
}

}  // namespace

void draw_debug_panel(const DebugDraw& draw, const glm::mat4& view_projection, glm::vec2 display, ImFont* font) {
  ImDrawList& fg = *ImGui::GetForegroundDrawList();
  ImFont* f = font ? font : ImGui::GetFont();
  const float size = f->FontSize;
  for (const DebugDraw::Label& l : draw.labels()) {
    glm::vec2 at;
    // A label whose point cannot be projected is skipped before `at` is read.
    if (!project_to_screen(view_projection, l.at, display.x, display.y, at)) continue;
    const ImVec2 ts = f->CalcTextSizeA(size, FLT_MAX, 0.0f, l.text.c_str());
    const ImVec2 p(at.x - ts.x * 0.5f, at.y - ts.y * 0.5f);
    fg.AddRectFilled(ImVec2(p.x - 3, p.y - 1), ImVec2(p.x + ts.x + 3, p.y + ts.y + 1), IM_COL32(0, 0, 0, 140), 3.0f);
    fg.AddText(f, size, p, color32(l.color), l.text.c_str());
  }
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.65f);
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(display.x * 0.6f, display.y - 20));
  if (ImGui::Begin("Debug overlay (F1)", nullptr,
                   kFixed | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing)) {
    for (const DebugDraw::PanelLine& line : draw.panel()) {
      // The text goes through "%s" so that a percent sign in it is printed and not read as a
      // format.
      ImGui::TextColored(ImVec4(line.color.x, line.color.y, line.color.z, line.color.w), "%s", line.text.c_str());
    }
  }
  // ImGui wants End after every Begin, even one that returned false, so it stands outside the if.
  ImGui::End();
}

void draw_frozen_note(ImFont* font) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, 10), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
  ImGui::SetNextWindowBgAlpha(0.8f);
  if (ImGui::Begin("Frozen", nullptr, kFixed | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    if (font) ImGui::PushFont(font);
    ImGui::TextUnformatted("Frozen. F3: one frame, F4: go on");
    if (font) ImGui::PopFont();
  }
  ImGui::End();
}

// Walks back over the trailing digits: for "Level12" `digits` stops at 5, giving "Level" and "12".
// "Menu", "2024" and "Level 2" come back unchanged.
std::string loading_title(const std::string& scene_name) {
  size_t digits = scene_name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(scene_name[digits - 1]))) --digits;
  // The test for 0 comes first because `digits - 1` would wrap around for a name made of digits
  // alone or an empty one.
  if (digits == 0 || digits == scene_name.size() || scene_name[digits - 1] == ' ') return scene_name;
  return scene_name.substr(0, digits) + " " + scene_name.substr(digits);
}

void draw_loading_screen(const std::string& scene_name, float seconds, ImFont* font, glm::vec2 display) {
  // Sizes are written for a picture 1080 high: at 720 the 44 becomes about 29. The max calls below
  // keep text readable in small windows.
  const float scale = display.y / 1080.0f;
  ImDrawList& dl = *ImGui::GetForegroundDrawList();
  ImFont* f = font ? font : ImGui::GetFont();
  dl.AddRectFilled(ImVec2(0, 0), ImVec2(display.x, display.y), IM_COL32(5, 5, 8, 255));
  float y = display.y * 0.38f;
  y = centred_lines(dl, f, std::max(44.0f * scale, 12.0f), display.x * 0.5f, y, "Loading", IM_COL32(200, 195, 185, 255));
  y += 10.0f * scale;
  y = centred_lines(dl, f, std::max(96.0f * scale, 16.0f), display.x * 0.5f, y, loading_title(scene_name),
                    IM_COL32(242, 199, 64, 255));
  // A track with a bright segment sliding along it: the load gives no count of its own.
  const float w = display.x * 0.4f, h = std::max(14.0f * scale, 4.0f);
  const ImVec2 a(display.x * 0.5f - w * 0.5f, y + 40.0f * scale), b(a.x + w, a.y + h);
  dl.AddRectFilled(a, b, IM_COL32(40, 38, 44, 255), h * 0.5f);
  // The fractional part of the running count, so the segment starts over every 1.25 seconds: at 2
  // seconds, 1.6 leaves 0.6.
  const float phase = seconds * 0.8f - std::floor(seconds * 0.8f);
  // Only the free width, `w - seg`, is travelled, so the segment never leaves the track. With w at
  // 768 it moves 537.6 at most.
  const float seg = w * 0.3f, x0 = a.x + (w - seg) * phase;
  dl.AddRectFilled(ImVec2(x0, a.y), ImVec2(x0 + seg, b.y), IM_COL32(242, 199, 64, 255), h * 0.5f);
}

void draw_modal_screen(const ModalScreen& screen, PanelActions& actions, ImFont* font, glm::vec2 display) {
  const float scale = display.y / 1080.0f;
  ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(display.x, display.y), ImGuiCond_Always);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.03f, 0.03f, 0.05f, 1.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  if (ImGui::Begin("##modal", nullptr, kFixed | ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoScrollbar)) {
    ImDrawList& dl = *ImGui::GetWindowDrawList();
    ImFont* f = font ? font : ImGui::GetFont();
    float y = display.y * 0.3f;
    y = centred_lines(dl, f, std::max(72.0f * scale, 14.0f), display.x * 0.5f, y, screen.title, IM_COL32(255, 255, 255, 255));
    y += 20.0f * scale;
    centred_lines(dl, f, std::max(36.0f * scale, 12.0f), display.x * 0.5f, y, screen.body, IM_COL32(200, 200, 210, 255));

    // The countdown and the close button share the top right corner, as adverts have them.
    const float margin = 24.0f * scale + 8.0f;
    const ImVec2 button(std::max(200.0f * scale, 80.0f), std::max(70.0f * scale, 28.0f));
    if (screen.countdown) {
      // Rounding up makes 4.2 read 5, and 0 appears only once the time has run out; a negative
      // rest also reads 0.
      const std::string n = std::to_string(int(std::ceil(std::max(*screen.countdown, 0.0f))));
      const float size = std::max(48.0f * scale, 14.0f);
      const float w = f->CalcTextSizeA(size, FLT_MAX, 0.0f, n.c_str()).x;
      // The number's measured width is subtracted so that its right end keeps a fixed gap to the
      // button however many digits it has.
      dl.AddText(f, size, ImVec2(display.x - margin - button.x - 20.0f * scale - w, margin + (button.y - size) * 0.5f),
                 IM_COL32(255, 220, 120, 255), n.c_str());
    }
    // Text added through the draw list does not move ImGui's layout cursor, so the button needs
    // its place set explicitly.
    ImGui::SetCursorScreenPos(ImVec2(display.x - margin - button.x, margin));
    ImGui::PushFont(f);
    ImGui::SetWindowFontScale(std::max(0.6f * scale, 0.35f));
    ImGui::BeginDisabled(!screen.can_close);
    // The label also makes the button's ImGui id, so an empty one is replaced. Inside
    // BeginDisabled(true) the button never reports a click.
    if (ImGui::Button(screen.close_label.empty() ? "Close" : screen.close_label.c_str(), button)) {
      // Only ever set to true here; the caller must hand in a cleared PanelActions each frame.
      actions.close_modal = true;
    }
    ImGui::EndDisabled();
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
  }
  ImGui::End();
  // The style changes were pushed before Begin, so they are popped after End, one pop for each
  // push.
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();
}

}  // namespace engine
