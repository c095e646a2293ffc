// The navmesh bake: one mesh when the level fits one, tiles beyond; then Detour's queries and
// the report on the links.
#include "engine/nav/nav_bake.h"

#include <DetourAlloc.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/nav/nav_bake_steps.h"
#include "engine/nav/nav_detail.h"

namespace engine {

namespace {

using namespace nav_bake;

constexpr int kQueryNodes = 2048;                 // search nodes of the path query on one mesh
constexpr int kTiledQueryNodes = 16384;           // and on tiles, whose levels are far larger
constexpr long long kMaxCells = 4096LL * 4096LL;  // beyond this one mesh would need gigabytes
constexpr long long kMaxTiledCells = 1LL << 30;   // and all tiles together

enum class Single { Baked, TooManyVertices, Failed };

// The level as one mesh, the way every level that fits one is baked.
Single bake_single(const Geometry& g, const rcConfig& cfg, const std::vector<const NavBakeVolume*>& volumes,
                   const LinkTable& links, const NavBakeSettings& s, bool may_tile, NavMeshData& out) {
  BakeContext ctx;
  std::vector<int> all(size_t(g.tri_count()));
  for (int i = 0; i < g.tri_count(); ++i) all[size_t(i)] = i;
  BakedPolys polys;
  if (!bake_polys(ctx, cfg, g, all, volumes, polys)) {
    ctx.flush();
    return Single::Failed;
  }
  if (polys.pmesh->npolys == 0) {
    ctx.flush();
    log_warning("Navigation bake: the navigation geometry has no walkable surface; nothing baked");
    return Single::Failed;
  }
  if (polys.pmesh->nverts >= 0xffff) {
    if (may_tile) {
      ctx.drop();  // Recast's complaint about the vertices is answered by the tiles
      return Single::TooManyVertices;
    }
    ctx.flush();
    log_errorf("Navigation bake: the mesh has {} vertices, more than one mesh can hold; raise navigation.cell_size in "
               "project.json",
               polys.pmesh->nverts);
    return Single::Failed;
  }
  ctx.flush();
  unsigned char* nav_data = nullptr;
  int nav_size = 0;
  if (!create_tile_data(polys, cfg, s, links, 0, 0, &nav_data, &nav_size)) {
    log_error("Navigation bake: Detour could not build the mesh data; nothing baked");
    return Single::Failed;
  }
  out.mesh.reset(dtAllocNavMesh());
  if (!out.mesh || dtStatusFailed(out.mesh->init(nav_data, nav_size, DT_TILE_FREE_DATA))) {
    dtFree(nav_data);
    log_error("Navigation bake: Detour could not load the mesh; nothing baked");
    return Single::Failed;
  }
  out.polygon_count = polys.pmesh->npolys;
  return Single::Baked;
}

// Which ends of each baked link reached the mesh: bit 0 the start, bit 1 the end.
std::vector<int> link_ends_connected(const dtNavMesh& mesh, size_t link_count) {
  std::vector<int> ends(link_count, 0);
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->offMeshConCount; ++i) {
      const dtOffMeshConnection& con = tile->offMeshCons[i];
      if (con.userId >= link_count) continue;
      const dtPoly& poly = tile->polys[con.poly];
      for (unsigned int l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
        const unsigned char edge = tile->links[l].edge;
        if (edge <= 1) ends[con.userId] |= 1 << edge;
      }
    }
  }
  return ends;
}

}  // namespace

std::unique_ptr<NavMeshData> build_navmesh(const NavBakeInput& in, const NavBakeSettings& s) {
  if (!settings_valid(s)) return nullptr;
  Geometry g;
  if (!gather_geometry(in, g)) return nullptr;
  const rcConfig cfg = whole_config(s, g);
  const long long cells = static_cast<long long>(cfg.width) * cfg.height;
  if (cells > kMaxTiledCells) {
    log_errorf("Navigation bake: the geometry spans {} x {} cells of {} m, more than {} cells; raise "
               "navigation.cell_size in project.json; nothing baked",
               cfg.width, cfg.height, cfg.cs, kMaxTiledCells);
    return nullptr;
  }
  const std::vector<const NavBakeVolume*> volumes = valid_volumes(in);
  auto data = std::make_unique<NavMeshData>();
  const LinkTable links = prepare_links(in, s, data->links);

  // A level that fits one mesh is baked as one, as it always was; a tile size from the project
  // tiles whatever is larger than one tile, and without one the tiles start where one mesh
  // would hold too many cells or vertices.
  const int tile_cells = s.tile_size > 0 ? std::clamp(int(std::ceil(s.tile_size / s.cell_size)), 1, 4096) : 0;
  bool tiled = tile_cells > 0 ? cfg.width > tile_cells || cfg.height > tile_cells : cells > kMaxCells;
  if (!tiled) {
    const Single single = bake_single(g, cfg, volumes, links, s, tile_cells == 0, *data);
    if (single == Single::Failed) return nullptr;
    tiled = single == Single::TooManyVertices;
  }
  if (tiled && !bake_tiles(g, cfg, tile_cells, volumes, links, s, *data)) return nullptr;

  data->query.reset(dtAllocNavMeshQuery());
  if (!data->query || dtStatusFailed(data->query->init(data->mesh.get(), tiled ? kTiledQueryNodes : kQueryNodes))) {
    log_error("Navigation bake: Detour could not set up path queries; nothing baked");
    return nullptr;
  }

  const std::vector<int> ends = link_ends_connected(*data->mesh, data->links.size());
  for (size_t i = 0; i < data->links.size(); ++i) {
    const NavLinkRecord& r = data->links[i];
    if (ends[i] == 3) {
      ++data->links_connected;
      continue;
    }
    const char* which = ends[i] == 1 ? "end" : ends[i] == 2 ? "start" : "start and end";
    log_warningf("Navigation bake: the link on '{}' does not reach the navmesh at its {} (start {:.2f} {:.2f} {:.2f}, "
                 "end {:.2f} {:.2f} {:.2f}); agents cannot use it",
                 r.source, which, r.start.x, r.start.y, r.start.z, r.end.x, r.end.y, r.end.z);
  }
  return data;
}

}  // namespace engine
