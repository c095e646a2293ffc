#pragma once
// Models read once per process and shared by every world that names them: each scene load
// builds a fresh world, and re-reading the cast's files for each one cost a level hundreds of
// milliseconds. An entry is keyed by the file's resolved path and remembers the file's size
// and modification time, so a model edited on disk is read afresh on its next load (worlds
// that hold the old one keep it). Safe to use from several threads; two threads asking for
// the same new file may both read it, and the first to finish is kept.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/model/model.h"

namespace engine {

class ModelCache {
 public:
  static ModelCache& instance();

  // The model of the file at `full_path` (`relative_path` names it in messages and in
  // Model::path), read now or shared from an earlier load of the same unchanged file. Null
  // with the reason in `error` when it cannot be read; a refused file is not remembered.
  std::shared_ptr<Model> load(const std::string& full_path, const std::string& relative_path, std::string& error);

  // Files read so far (not counting loads served from the cache), and the models held.
  uint64_t reads() const;
  size_t size() const;
  // Forgets every model (the worlds holding some keep theirs).
  void clear();

 private:
  struct Entry {
    std::uintmax_t bytes = 0;
    std::filesystem::file_time_type modified;
    std::shared_ptr<Model> model;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> entries_;  // key: resolved path, then the relative path
  uint64_t reads_ = 0;
};

}  // namespace engine
