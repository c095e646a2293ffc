// The one translation unit that compiles tinygltf. It reaches files and images only through
// the callbacks below, which keep a model inside its own folder and cap sizes.
#define TINYGLTF_IMPLEMENTATION
#include "engine/model/gltf_reader.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/model/gltf_convert.h"
#include "engine/model/image_decode.h"
#include "engine/model/tinygltf_include.h"
#include "engine/scene/json_text.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct ReadContext {
  fs::path folder;  // empty: the model may name no files
  std::string problem;  // the first refusal of a callback, said better than tinygltf would
};

bool inside_folder(const ReadContext& ctx, const std::string& path) {
  if (ctx.folder.empty()) return false;
  std::error_code ec;
  const fs::path full = fs::weakly_canonical(fs::path(path), ec);
  if (ec) return false;
  const auto [end, _] = std::mismatch(ctx.folder.begin(), ctx.folder.end(), full.begin(), full.end());
  return end == ctx.folder.end();
}

bool file_exists(const std::string& path, void* user) {
  auto& ctx = *static_cast<ReadContext*>(user);
  auto refuse = [&](std::string why) {
    if (ctx.problem.empty()) ctx.problem = std::move(why);
    return false;
  };
  if (ctx.folder.empty()) return refuse("it names an external file ('" + path + "'), which a model read from memory may not");
  // tinygltf also tries each name relative to the working folder: never a model's file.
  if (fs::path(path).is_relative()) return false;
  if (!inside_folder(ctx, path)) return refuse("it names a file outside its own folder");
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    return refuse("it names the file '" + fs::path(path).filename().string() + "', which is missing");
  }
  return true;
}

// No "~" or variable expansion: a path in a model file means what it says.
std::string expand_path(const std::string& path, void*) { return path; }

bool read_whole_file(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  auto& ctx = *static_cast<ReadContext*>(user);
  if (!inside_folder(ctx, path)) return false;
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size > kMaxModelFileBytes) {
    if (ctx.problem.empty()) ctx.problem = "a file it names is larger than " + std::to_string(kMaxModelFileBytes >> 20) + " MiB";
    if (err) *err = "too large";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  out->resize(size_t(size));
  if (size && !in.read(reinterpret_cast<char*>(out->data()), std::streamsize(size))) return false;
  return true;
}

bool write_whole_file(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// Checks a picture's header and keeps its bytes as they are: the pixels are decoded only when
// the viewer uploads the picture, so a headless load never decodes one.
bool keep_image(tinygltf::Image& image, const unsigned char* bytes, size_t size, std::string& why) {
  int width = 0, height = 0;
  if (!read_image_size(bytes, size, kMaxModelImageSide, width, height, why)) return false;
  image.width = width;
  image.height = height;
  image.component = 4;  // what decode_image() will give
  image.bits = 8;
  image.pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  image.image.assign(bytes, bytes + size);
  return true;
}

bool load_image(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                const unsigned char* bytes, int size, void* user) {
  // tinygltf hands over a picture in a buffer view without checking that the view lies
  // inside its buffer: those are taken after loading, once their view is checked.
  if (image->bufferView >= 0) return true;
  auto& ctx = *static_cast<ReadContext*>(user);
  std::string why;
  if (!keep_image(*image, bytes, size_t(size > 0 ? size : 0), why)) {
    if (ctx.problem.empty()) ctx.problem = "image " + std::to_string(index) + ": " + why;
    if (err) *err = why;
    return false;
  }
  return true;
}

// A picture stored in a buffer view, taken once the view is known to lie in its buffer.
bool take_view_image(const tinygltf::Model& m, tinygltf::Image& image, std::string& why) {
  if (image.bufferView < 0) return true;
  // tinygltf has checked that the view and its buffer exist.
  const tinygltf::BufferView& view = m.bufferViews[size_t(image.bufferView)];
  const std::vector<unsigned char>& data = m.buffers[size_t(view.buffer)].data;
  if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
    why = "buffer view " + std::to_string(image.bufferView) + " reaches past the end of its buffer";
    return false;
  }
  return keep_image(image, data.data() + view.byteOffset, view.byteLength, why);
}

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The JSON text of the file: the whole of a .gltf, the first chunk of a .glb. Empty with the
// reason when a .glb's header does not hold together.
std::string_view json_part(const uint8_t* data, size_t size, bool& binary, std::string& why) {
  binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
  if (!binary) return {reinterpret_cast<const char*>(data), size};
  if (size < 20) {
    why = "it is too short for a binary glTF header";
    return {};
  }
  const uint32_t version = le32(data + 4), length = le32(data + 8), chunk = le32(data + 12), type = le32(data + 16);
  if (version != 2) {
    why = "it is binary glTF version " + std::to_string(version) + "; version 2 is read";
    return {};
  }
  if (length > size || chunk > length - 20 || type != 0x4E4F534Au) {
    why = "its binary header's lengths or first chunk do not hold together";
    return {};
  }
  return {reinterpret_cast<const char*>(data + 20), chunk};
}

std::shared_ptr<Model> read(const uint8_t* data, size_t size, const std::string& where, const fs::path& folder,
                            std::string& error) {
  auto fail = [&](const std::string& what) {
    error = where + ": " + what;
    return nullptr;
  };
  if (size > kMaxModelFileBytes) return fail("it is larger than " + std::to_string(kMaxModelFileBytes >> 20) + " MiB");
  bool binary = false;
  std::string why;
  const std::string_view json = json_part(data, size, binary, why);
  if (!why.empty()) return fail(why);
  // tinygltf's JSON reader recurses; a deeply nested file is refused before it gets there.
  if (std::string depth = json_depth_problem(json); !depth.empty()) return fail(depth);

  ReadContext ctx;
  ctx.folder = folder;
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks({&file_exists, &expand_path, &read_whole_file, &write_whole_file, &ctx});
  loader.SetImageLoader(&load_image, &ctx);
  tinygltf::Model parsed;
  std::string err, warn;
  bool ok = false;
  const std::string base = folder.empty() ? std::string() : folder.string();
  try {
    ok = binary ? loader.LoadBinaryFromMemory(&parsed, &err, &warn, data, unsigned(size), base)
                : loader.LoadASCIIFromString(&parsed, &err, &warn, json.data(), unsigned(json.size()), base);
  } catch (const std::exception& e) {
    err = e.what();
  }
  if (!ok) {
    if (!ctx.problem.empty()) return fail(ctx.problem);
    const std::string first = err.substr(0, err.find('\n'));
    return fail(first.empty() ? "it is not a glTF 2.0 file" : "not glTF 2.0: " + first);
  }
  for (size_t i = 0; i < parsed.images.size(); ++i) {
    if (!take_view_image(parsed, parsed.images[i], why)) return fail("image " + std::to_string(i) + ": " + why);
  }
  auto model = std::make_shared<Model>();
  if (!gltf::convert_model(parsed, *model, why)) return fail(why);
  return model;
}

}  // namespace

std::shared_ptr<Model> read_model_bytes(const uint8_t* data, size_t size, const std::string& where,
                                        std::string& error) {
  return read(data, size, where, {}, error);
}

std::shared_ptr<Model> read_model_file(const std::string& full_path, const std::string& relative_path,
                                       std::string& error) {
  std::error_code ec;
  const auto size = fs::file_size(full_path, ec);
  if (ec) {
    error = relative_path + ": cannot read it";
    return nullptr;
  }
  if (size > kMaxModelFileBytes) {
    error = relative_path + ": it is larger than " + std::to_string(kMaxModelFileBytes >> 20) + " MiB";
    return nullptr;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  std::ifstream in(full_path, std::ios::binary);
  if (size && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
    error = relative_path + ": cannot read it";
    return nullptr;
  }
  const fs::path folder = fs::weakly_canonical(fs::path(full_path), ec).parent_path();
  if (ec) {
    error = relative_path + ": cannot read it";
    return nullptr;
  }
  auto model = read(bytes.data(), bytes.size(), relative_path, folder, error);
  if (model) model->path = relative_path;
  return model;
}

}  // namespace engine
