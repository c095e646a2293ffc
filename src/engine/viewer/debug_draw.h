#pragma once
// What a debug overlay draws: lines and labels in the world, and lines of text in the
// overlay's panel. Overlay callbacks fill one of these each frame while the overlay is
// shown; the viewer then draws it on top of the scene. It is plain data, so an overlay can
// be checked in a test without a window.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DebugDraw {
 public:
  struct Line {
    glm::vec3 a, b;
    glm::vec4 color;
  };
  struct Label {
    glm::vec3 at;  // world position the text is centred on
    std::string text;
    glm::vec4 color;
  };
  struct PanelLine {
    std::string text;
    glm::vec4 color;
  };

  static constexpr glm::vec4 kWhite{1, 1, 1, 1};

  void line(const glm::vec3& a, const glm::vec3& b, const glm::vec4& color = kWhite);
  // A polyline through `points` (a navigation path); fewer than two points draw nothing.
  void path(std::span<const glm::vec3> points, const glm::vec4& color = kWhite);
  // A horizontal circle (a hearing range), drawn with `segments` pieces [Limit: 3..256; clamped].
  void circle(const glm::vec3& center, float radius, const glm::vec4& color = kWhite, int segments = 32);
  // Three circles about the axes.
  void wire_sphere(const glm::vec3& center, float radius, const glm::vec4& color = kWhite);
  // Every edge of the triangles (three indices each; a trailing partial triangle is left out).
  void wire_triangles(std::span<const glm::vec3> vertices, std::span<const int32_t> indices,
                      const glm::vec4& color = kWhite);
  // A small three-axis cross marking a point (a link's end, a target).
  void cross(const glm::vec3& at, float size, const glm::vec4& color = kWhite);

  void label(const glm::vec3& at, std::string_view text, const glm::vec4& color = kWhite);
  void panel_text(std::string_view text, const glm::vec4& color = kWhite);

  const std::vector<Line>& lines() const { return lines_; }
  const std::vector<Label>& labels() const { return labels_; }
  const std::vector<PanelLine>& panel() const { return panel_; }
  void clear();

 private:
  std::vector<Line> lines_;
  std::vector<Label> labels_;
  std::vector<PanelLine> panel_;
};

}  // namespace engine
