/*
 * Finds a model's parts by linear search; the first match in file order wins, so a duplicate name
 * hides later ones.
 */
#include "engine/model/model.h"

namespace engine {
namespace {

template <typename T>
int find_named(const std::vector<T>& items, std::string_view name) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].name == name) return int(i);
  }
  return -1;
}

}  // namespace

int Model::find_mesh(std::string_view name) const { return find_named(meshes, name); }
int Model::find_node(std::string_view name) const { return find_named(nodes, name); }
int Model::find_clip(std::string_view name) const { return find_named(clips, name); }

// `mesh` should be a real index: -1 would match the first node that draws nothing.
int Model::node_of_mesh(int mesh) const {
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].mesh == mesh) return int(i);
  }
  return -1;
}

}  // namespace engine
