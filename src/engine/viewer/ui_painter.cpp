/*
 * Turns the items of a UiFrame into ImGui background draw commands, in the order given, so later
 * items cover earlier ones. Sprites are read from disk and uploaded as textures on first use, then
 * kept by path until the painter is destroyed. Texts are split into lines first and then placed
 * line by line. Both painting and destruction need the OpenGL context that owns the textures.
 */
#include "engine/viewer/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"
#include "engine/viewer/gl.h"
#include "engine/viewer/png_io.h"
#include "engine/viewer/ui_layout.h"

namespace engine {
namespace {

// Clamps before packing, since each channel gets only 8 bits and a larger value would spill into
// its neighbour. Adding 0.5 rounds to nearest: 0.5 becomes 128.
ImU32 to_imgui(const glm::vec4& c) {
  const auto ch = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(ch(c.x), ch(c.y), ch(c.z), ch(c.w));
}

ImVec2 im(glm::vec2 v) { return {v.x, v.y}; }

// Splits `text` into the lines it is drawn in: at line breaks, and where a line would be
// wider than `width`.
std::vector<std::string_view> wrap_lines(const ImFont& font, float size, std::string_view text, float width) {
  std::vector<std::string_view> out;
  const float scale = size / font.FontSize;
  size_t start = 0;
  // The `<=` lets a trailing line break yield a last empty line: "a\n" gives "a" and "".
  while (start <= text.size()) {
    const size_t nl = text.find('\n', start);
    const std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    const char* p = para.data();
    const char* end = para.data() + para.size();
    // A blank paragraph still takes up one line of height.
    if (p == end) out.emplace_back();
    while (p < end) {
      const char* cut = width > 0 ? font.CalcWordWrapPositionA(scale, p, end, width) : end;
      if (cut == p) cut = p + 1;  // a single glyph wider than the box still moves on
      std::string_view line(p, size_t(cut - p));
      while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
      out.push_back(line);
      // Spaces at the break are dropped, so the next line starts at a word.
      p = cut;
      while (p < end && *p == ' ') ++p;
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

}  // namespace

struct UiPainter::Impl {
  std::string root;
  ImFont* font = nullptr;
  struct Texture {
    GLuint id = 0;
    bool failed = false;
  };
  std::map<std::string, Texture, std::less<>> textures;  // by sprite path

  ~Impl() {
    for (auto& [path, t] : textures) {
      if (t.id) glDeleteTextures(1, &t.id);
    }
  }

  GLuint texture(const Sprite& sprite) {
    // The entry is made before the file is read, so a failure is remembered too and the file is
    // not tried again on every frame.
    Texture& t = textures[sprite.path];
    if (t.id || t.failed) return t.id;
    RgbaImage img;
    std::string error;
    if (!read_png((std::filesystem::path(root) / sprite.path).string(), img, error)) {
      // Drawn as a plain rectangle from now on; said once.
      log_warningf("The viewer cannot read sprite '{}' ({}); it is drawn as a plain rectangle", sprite.path, error);
      t.failed = true;
      return 0;
    }
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Only level 0 is uploaded. GL's default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return t.id;
  }

  void text(ImDrawList& dl, const UiItem& item) {
    ImFont* f = font ? font : ImGui::GetFont();
    const float size = std::max(item.font_pixels, 1.0f);
    const glm::vec2 box = item.rect.size();
    const std::vector<std::string_view> lines = wrap_lines(*f, size, item.text, box.x);
    const float line_height = size;  // the font's own line advance at this size
    const float block = line_height * float(lines.size());
    // Relies on the enum listing three columns for each of three rows: value 5 gives column 2, row
    // 1, which is right and middle.
    const int a = int(item.alignment);
    const int column = a % 3, row = a / 3;  // 0 left / upper, 1 centre / middle, 2 right / lower
    float y = item.rect.min.y;
    // Two lines of 20 in a box 100 high start 30 below its top. A block taller than the box gives
    // a negative offset and sticks out equally at both ends.
    if (row == 1) y += (box.y - block) * 0.5f;
    if (row == 2) y += box.y - block;
    const ImU32 color = to_imgui(item.color);
    for (std::string_view line : lines) {
      // Measured without a wrap width, as the line is already cut to fit.
      const float w = f->CalcTextSizeA(size, FLT_MAX, 0.0f, line.data(), line.data() + line.size()).x;
      float x = item.rect.min.x;
      if (column == 1) x += (box.x - w) * 0.5f;
      if (column == 2) x += box.x - w;
      dl.AddText(f, size, ImVec2(x, y), color, line.data(), line.data() + line.size());
      y += line_height;
    }
  }
};

UiPainter::UiPainter(std::string content_root, void* font) : impl_(std::make_unique<Impl>()) {
  impl_->root = std::move(content_root);
  impl_->font = static_cast<ImFont*>(font);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
UiPainter::~UiPainter() = default;

void UiPainter::paint(const UiFrame& frame, const Button* hovered) {
  // This list is drawn behind all ImGui windows and exists only for the current frame, so paint()
  // must run between NewFrame() and Render().
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  for (const UiItem& item : frame.items) {
    const ImVec2 a = im(item.rect.min), b = im(item.rect.max);
    switch (item.kind) {
      case UiItem::Kind::Image: {
        const GLuint tex = item.sprite ? impl_->texture(*item.sprite) : 0;
        // Texture 0 stands for no sprite or an unreadable one.
        if (tex) {
          dl.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)), a, b, ImVec2(0, 0), ImVec2(1, 1),
                      to_imgui(item.color));
        } else {
          dl.AddRectFilled(a, b, to_imgui(item.color));
        }
        break;
      }
      case UiItem::Kind::ButtonFace:
        dl.AddRectFilled(a, b, to_imgui(item.color), 4.0f);
        dl.AddRect(a, b, IM_COL32(40, 40, 40, 255), 4.0f);
        break;
      case UiItem::Kind::Text:
        impl_->text(dl, item);
        break;
    }
    // The highlight goes over the button's own picture, under its label; a button that
    // cannot be clicked is dimmed instead.
    const Button* owner = item.button.get();
    // Texts are skipped, so a label added after its button's picture keeps its full colour.
    if (owner && item.kind != UiItem::Kind::Text) {
      if (!owner->interactable) {
        dl.AddRectFilled(a, b, IM_COL32(0, 0, 0, 90));
      } else if (owner == hovered && owner->clickable()) {
        dl.AddRectFilled(a, b, IM_COL32(255, 255, 255, 50));
      }
    }
  }
}

}  // namespace engine
