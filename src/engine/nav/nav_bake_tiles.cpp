// A level too large for one navmesh, baked as a grid of tiles that Detour stitches together.
#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine/core/log.h"
#include "engine/nav/nav_bake_steps.h"

namespace engine::nav_bake {

namespace {

constexpr int kAutoTileCells = 256;   // cells; small enough for the bake to spread over threads
constexpr int kMaxAutoTiles = 1024;   // beyond this the automatic tiles grow
constexpr int kMaxTileCells = 4096;   // cells a side; one tile's bake stays within memory
constexpr int kMaxWorkers = 4;        // bake threads; the machine has other work to do
constexpr unsigned kRefBits = 22;     // Detour's 32-bit refs: tile and polygon bits, 10 left for the salt

struct TileOut {
  BakeContext ctx;
  unsigned char* data = nullptr;
  int size = 0;
  int polys = 0;  // walkable polygons
  bool failed = false;
};

int tile_cells_for(const rcConfig& whole, int asked) {
  if (asked > 0) return std::min(asked, kMaxTileCells);
  int ts = kAutoTileCells;
  auto tiles = [&](int t) { return ((whole.width + t - 1) / t) * ((whole.height + t - 1) / t); };
  while (tiles(ts) > kMaxAutoTiles && ts < kMaxTileCells) ts *= 2;
  return ts;
}

unsigned bits_for(unsigned n) { return dtIlog2(dtNextPow2(std::max(n, 1u))); }

}  // namespace

bool bake_tiles(const Geometry& g, const rcConfig& whole, int tile_cells, const std::vector<const NavBakeVolume*>& volumes,
                const LinkTable& links, const NavBakeSettings& s, NavMeshData& out) {
  const int ts = tile_cells_for(whole, tile_cells);
  const int tw = (whole.width + ts - 1) / ts, th = (whole.height + ts - 1) / ts;
  const int border = whole.walkableRadius + 3;  // cells each tile also reads around itself
  const float cs = whole.cs;
  const float tile_m = float(ts) * cs;
  const float pad = float(border) * cs;

  // Each triangle goes to every tile whose bordered box it may touch.
  std::vector<std::vector<int>> tile_tris(size_t(tw) * size_t(th));
  for (int t = 0; t < g.tri_count(); ++t) {
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (int k = 0; k < 3; ++k) {
      const float* v = &g.verts[size_t(g.tris[size_t(3 * t + k)]) * 3];
      lo[0] = std::min(lo[0], v[0]), hi[0] = std::max(hi[0], v[0]);
      lo[1] = std::min(lo[1], v[2]), hi[1] = std::max(hi[1], v[2]);
    }
    const int x0 = std::clamp(int(std::floor((lo[0] - whole.bmin[0] - pad) / tile_m)), 0, tw - 1);
    const int x1 = std::clamp(int(std::floor((hi[0] - whole.bmin[0] + pad) / tile_m)), 0, tw - 1);
    const int z0 = std::clamp(int(std::floor((lo[1] - whole.bmin[2] - pad) / tile_m)), 0, th - 1);
    const int z1 = std::clamp(int(std::floor((hi[1] - whole.bmin[2] + pad) / tile_m)), 0, th - 1);
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) tile_tris[size_t(z) * size_t(tw) + size_t(x)].push_back(t);
    }
  }

  std::vector<TileOut> tiles(tile_tris.size());
  auto bake_one = [&](int index) {
    const int tx = index % tw, ty = index / tw;
    TileOut& o = tiles[size_t(index)];
    if (tile_tris[size_t(index)].empty()) return;
    rcConfig cfg = whole;
    cfg.borderSize = border;
    cfg.tileSize = ts;
    cfg.width = cfg.height = ts + 2 * border;
    cfg.bmin[0] = whole.bmin[0] + float(tx) * tile_m - pad;
    cfg.bmin[2] = whole.bmin[2] + float(ty) * tile_m - pad;
    cfg.bmax[0] = whole.bmin[0] + float(tx + 1) * tile_m + pad;
    cfg.bmax[2] = whole.bmin[2] + float(ty + 1) * tile_m + pad;
    BakedPolys polys;
    if (!bake_polys(o.ctx, cfg, g, tile_tris[size_t(index)], volumes, polys)) {
      o.failed = true;
      return;
    }
    if (polys.pmesh->npolys == 0) return;
    if (polys.pmesh->nverts >= 0xffff) {
      o.ctx.log(RC_LOG_ERROR, "tile %d, %d has %d vertices, more than one tile can hold; lower navigation.tile_size "
                "or raise navigation.cell_size in project.json", tx, ty, polys.pmesh->nverts);
      o.failed = true;
      return;
    }
    // The same bounds as the tile's polygons (Recast takes the border off the same way), so a
    // link starting on a tile's edge belongs to exactly one tile.
    const LinkTable own = links.starting_in(cfg.bmin[0] + pad, cfg.bmin[2] + pad, cfg.bmax[0] - pad, cfg.bmax[2] - pad);
    o.polys = polys.pmesh->npolys;
    if (!create_tile_data(polys, cfg, s, own, tx, ty, &o.data, &o.size)) {
      o.ctx.log(RC_LOG_ERROR, "Detour could not build the data of tile %d, %d", tx, ty);
      o.failed = true;
    }
  };
  const int count = int(tiles.size());
  const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, std::min(kMaxWorkers, count));
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < count; i = next++) bake_one(i);
  };
  std::vector<std::thread> threads;
  for (int w = 1; w < workers; ++w) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();

  bool ok = true;
  int used = 0, max_polys = 0;
  for (TileOut& o : tiles) {
    o.ctx.flush();
    ok = ok && !o.failed;
    if (o.data) {
      ++used;
      max_polys = std::max(max_polys, int(reinterpret_cast<const dtMeshHeader*>(o.data)->polyCount));
    }
  }
  auto free_all = [&] {
    for (TileOut& o : tiles) dtFree(o.data), o.data = nullptr;
  };
  if (!ok) {
    free_all();
    return false;
  }
  if (used == 0) {
    log_warning("Navigation bake: the navigation geometry has no walkable surface; nothing baked");
    return false;
  }
  if (bits_for(unsigned(used)) + bits_for(unsigned(max_polys)) > kRefBits) {
    log_errorf("Navigation bake: {} tiles of up to {} polygons are more than one navmesh can number; raise "
               "navigation.tile_size or navigation.cell_size in project.json; nothing baked",
               used, max_polys);
    free_all();
    return false;
  }

  dtNavMeshParams params{};
  std::copy_n(whole.bmin, 3, params.orig);
  params.tileWidth = params.tileHeight = tile_m;
  params.maxTiles = used;
  params.maxPolys = max_polys;
  out.mesh.reset(dtAllocNavMesh());
  if (!out.mesh || dtStatusFailed(out.mesh->init(&params))) {
    free_all();
    log_error("Navigation bake: Detour could not set up the tiled mesh; nothing baked");
    return false;
  }
  out.polygon_count = 0;
  for (TileOut& o : tiles) {
    if (!o.data) continue;
    if (dtStatusFailed(out.mesh->addTile(o.data, o.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      free_all();
      log_error("Navigation bake: Detour could not load a tile; nothing baked");
      return false;
    }
    o.data = nullptr;  // the mesh owns it now
    out.polygon_count += o.polys;
  }
  return true;
}

}  // namespace engine::nav_bake
