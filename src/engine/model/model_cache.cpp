#include "engine/model/model_cache.h"

#include "engine/model/gltf_reader.h"

namespace engine {

namespace fs = std::filesystem;

ModelCache& ModelCache::instance() {
  static ModelCache cache;
  return cache;
}

std::shared_ptr<Model> ModelCache::load(const std::string& full_path, const std::string& relative_path,
                                        std::string& error) {
  std::error_code ec;
  const fs::path resolved = fs::canonical(full_path, ec);
  const std::uintmax_t bytes = ec ? 0 : fs::file_size(resolved, ec);
  const fs::file_time_type modified = ec ? fs::file_time_type() : fs::last_write_time(resolved, ec);
  if (ec) {
    error = relative_path + ": cannot read it";
    return nullptr;
  }
  // The relative path is part of the key: it is the model's name in messages and in the viewer.
  const std::string key = resolved.string() + '\n' + relative_path;
  {
    std::lock_guard lock(mutex_);
    if (auto it = entries_.find(key); it != entries_.end() && it->second.bytes == bytes &&
                                      it->second.modified == modified) {
      return it->second.model;
    }
  }
  // Read outside the lock: a large model must not hold up loads of other files.
  std::shared_ptr<Model> model = read_model_file(resolved.string(), relative_path, error);
  if (!model) return nullptr;
  std::lock_guard lock(mutex_);
  ++reads_;
  Entry& e = entries_[key];
  if (e.model && e.bytes == bytes && e.modified == modified) return e.model;  // another thread was first
  e = Entry{bytes, modified, model};
  return model;
}

uint64_t ModelCache::reads() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

size_t ModelCache::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void ModelCache::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace engine
