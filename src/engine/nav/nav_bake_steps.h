#pragma once
// Inside the navigation module only: the steps of a bake that a single mesh and a tiled one
// share. A whole level baked as one mesh and a tile of a tiled level go through the same steps,
// so a level that fits one mesh bakes the same however it is set up.
#include <DetourNavMesh.h>
#include <Recast.h>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_detail.h"

namespace engine::nav_bake {

// Recast's messages, kept until the bake says whether they count: tiles bake on worker
// threads, and a single mesh abandoned for tiles drops what it logged.
class BakeContext : public rcContext {
 public:
  BakeContext() : rcContext(true) {}
  void flush();  // writes the kept messages to the log, in order
  void drop() { lines_.clear(); }

 protected:
  void doLog(rcLogCategory category, const char* msg, int len) override;

 private:
  std::vector<std::pair<rcLogCategory, std::string>> lines_;
};

struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// The drawable triangles of the input, in Recast's layout, and their bounds.
struct Geometry {
  std::vector<float> verts;
  std::vector<int> tris;
  int nverts = 0;
  glm::vec3 bmin{0}, bmax{0};
  int tri_count() const { return int(tris.size() / 3); }
};

// Off-mesh connections in Detour's layout, one entry per valid link, in link order.
struct LinkTable {
  std::vector<float> verts, rad;
  std::vector<unsigned short> flags;
  std::vector<unsigned char> areas, dir;
  std::vector<unsigned int> ids;
  int count() const { return int(ids.size()); }
  // The links whose start lies in [min, max) on x and z: a tile holds the links that start on it.
  LinkTable starting_in(float min_x, float min_z, float max_x, float max_z) const;
};

struct BakedPolys {
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh;
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh;
};

bool settings_valid(const NavBakeSettings& s);
// Null-free triangles of `in`; false (and nothing to bake) when none is left. Logs what it skips.
bool gather_geometry(const NavBakeInput& in, Geometry& out);
// The valid area volumes; logs the others.
std::vector<const NavBakeVolume*> valid_volumes(const NavBakeInput& in);
// The valid links, as records and connections; logs the others.
LinkTable prepare_links(const NavBakeInput& in, const NavBakeSettings& s, std::vector<NavLinkRecord>& records);
// The configuration of the whole level, without borders.
rcConfig whole_config(const NavBakeSettings& s, const Geometry& g);

// Heightfield to detail mesh over `cfg`'s box, from the triangles listed (indices into g's
// triangles). False when Recast failed; an empty mesh is a success.
bool bake_polys(BakeContext& ctx, const rcConfig& cfg, const Geometry& g, const std::vector<int>& tri_list,
                const std::vector<const NavBakeVolume*>& volumes, BakedPolys& out);
// Detour's data for the baked polygons at tile (tx, ty); areas and flags are set here.
bool create_tile_data(BakedPolys& polys, const rcConfig& cfg, const NavBakeSettings& s, const LinkTable& links, int tx,
                      int ty, unsigned char** data, int* size);

}  // namespace engine::nav_bake

namespace engine::nav_bake {

// Bakes the level as tiles of `tile_cells` cells a side (0: chosen here), each on its own
// with a border of cells around it, on a few threads; adds them to `out.mesh` in a fixed order,
// so the same input gives the same mesh. Sets the mesh and its polygon count; false (logged)
// when a tile cannot be made or the mesh cannot number them all.
bool bake_tiles(const Geometry& g, const rcConfig& whole, int tile_cells, const std::vector<const NavBakeVolume*>& volumes,
                const LinkTable& links, const NavBakeSettings& s, NavMeshData& out);

}  // namespace engine::nav_bake
