// The navmesh bake on Recast, and the hand-over to Detour.
#include "engine/nav/nav_bake.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/log.h"
#include "engine/nav/nav_areas.h"
#include "engine/nav/nav_detail.h"

namespace engine {

namespace {

// Recast's area ids: 0 is "not walkable" and RC_WALKABLE_AREA marks plain walkable ground, so
// navigation area n travels through the build as n + 1 and is mapped back at the end.
constexpr unsigned char recast_area(int nav_area) { return static_cast<unsigned char>(nav_area + 1); }
constexpr int nav_area_of(unsigned char recast) { return recast == RC_WALKABLE_AREA ? 0 : int(recast) - 1; }

constexpr float kMergeRegionArea = 8.0f;        // m²; regions smaller than this merge into neighbours
constexpr float kMaxSimplificationError = 1.3f; // cells; contour simplification
constexpr float kDetailSampleDistance = 6.0f;   // cells
constexpr float kDetailSampleMaxError = 1.0f;   // cell heights
constexpr int kQueryNodes = 2048;               // search nodes of the path query
constexpr long long kMaxCells = 4096LL * 4096LL; // beyond this the bake would need gigabytes

class BakeContext : public rcContext {
 public:
  BakeContext() : rcContext(true) {}

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_PROGRESS) return;
    const std::string_view text(msg, static_cast<size_t>(std::max(len, 0)));
    if (category == RC_LOG_ERROR) {
      log_errorf("Navigation bake: {}", text);
    } else {
      log_warningf("Navigation bake: {}", text);
    }
  }
};

struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool settings_valid(const NavBakeSettings& s) {
  const bool ok = std::isfinite(s.cell_size) && s.cell_size > 0 && std::isfinite(s.cell_height) &&
                  s.cell_height > 0 && std::isfinite(s.agent_height) && s.agent_height > 0 &&
                  std::isfinite(s.agent_radius) && s.agent_radius >= 0 && std::isfinite(s.agent_climb) &&
                  s.agent_climb >= 0 && std::isfinite(s.max_slope) && s.max_slope >= 0 && s.max_slope <= 90 &&
                  std::isfinite(s.min_region_area) && s.min_region_area >= 0 && std::isfinite(s.max_edge_length) &&
                  s.max_edge_length >= 0;
  if (!ok) {
    log_errorf(
        "Navigation bake: invalid bake settings (cell size {}, cell height {}, agent radius {}, height {}, climb {}, "
        "max slope {}, min region area {}, max edge length {}); nothing baked",
        s.cell_size, s.cell_height, s.agent_radius, s.agent_height, s.agent_climb, s.max_slope, s.min_region_area,
        s.max_edge_length);
  }
  return ok;
}

// Convex outline (counter-clockwise in x/z) of the corners seen from above.
std::vector<float> outline_from_above(const glm::vec3 (&corners)[8], float& hmin, float& hmax) {
  std::vector<glm::vec2> pts;
  hmin = corners[0].y;
  hmax = corners[0].y;
  for (const glm::vec3& c : corners) {
    pts.emplace_back(c.x, c.z);
    hmin = std::min(hmin, c.y);
    hmax = std::max(hmax, c.y);
  }
  std::sort(pts.begin(), pts.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<glm::vec2> hull(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  for (size_t i = pts.size() - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  hull.resize(k > 0 ? k - 1 : 0);
  std::vector<float> out;
  for (const glm::vec2& p : hull) {
    out.push_back(p.x);
    out.push_back(hmin);
    out.push_back(p.y);
  }
  return out;
}

// Which ends of each baked link reached the mesh: bit 0 the start, bit 1 the end.
std::vector<int> link_ends_connected(const dtNavMesh& mesh, size_t link_count) {
  std::vector<int> ends(link_count, 0);
  const dtMeshTile* tile = mesh.getTile(0);
  if (!tile || !tile->header) return ends;
  for (int i = 0; i < tile->header->offMeshConCount; ++i) {
    const dtOffMeshConnection& con = tile->offMeshCons[i];
    if (con.userId >= link_count) continue;
    const dtPoly& poly = tile->polys[con.poly];
    for (unsigned int l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
      const unsigned char edge = tile->links[l].edge;
      if (edge <= 1) ends[con.userId] |= 1 << edge;
    }
  }
  return ends;
}

}  // namespace

std::unique_ptr<NavMeshData> build_navmesh(const NavBakeInput& in, const NavBakeSettings& s) {
  if (!settings_valid(s)) return nullptr;

  // Triangles, without the ones that cannot be drawn.
  const auto nverts = static_cast<int32_t>(in.vertices.size());
  std::vector<float> verts;
  verts.reserve(in.vertices.size() * 3);
  for (const glm::vec3& v : in.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
  if (in.indices.size() % 3 != 0) {
    log_errorf("Navigation bake: {} triangle indices is not a multiple of three; the last {} are ignored",
               in.indices.size(), in.indices.size() % 3);
  }
  std::vector<int> tris;
  int skipped = 0;
  glm::vec3 bmin(0), bmax(0);
  for (size_t i = 0; i + 2 < in.indices.size(); i += 3) {
    bool ok = true;
    for (size_t k = 0; k < 3; ++k) {
      const int32_t idx = in.indices[i + k];
      ok = ok && idx >= 0 && idx < nverts && finite(in.vertices[size_t(idx)]);
    }
    if (!ok) {
      ++skipped;
      continue;
    }
    if (tris.empty()) bmin = bmax = in.vertices[size_t(in.indices[i])];
    for (size_t k = 0; k < 3; ++k) {
      const glm::vec3& v = in.vertices[size_t(in.indices[i + k])];
      bmin = glm::min(bmin, v);
      bmax = glm::max(bmax, v);
    }
    tris.insert(tris.end(), {in.indices[i], in.indices[i + 1], in.indices[i + 2]});
  }
  if (skipped > 0) {
    log_errorf("Navigation bake: {} triangles skipped (an index outside the {} vertices, or a vertex not finite)",
               skipped, nverts);
  }
  if (tris.empty()) return nullptr;
  const int ntris = int(tris.size() / 3);

  rcConfig cfg{};
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.max_slope;
  cfg.walkableHeight = int(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.agent_climb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agent_radius / cfg.cs));
  cfg.maxEdgeLen = int(s.max_edge_length / cfg.cs);
  cfg.maxSimplificationError = kMaxSimplificationError;
  cfg.minRegionArea = int(s.min_region_area / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = int(kMergeRegionArea / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * kDetailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * kDetailSampleMaxError;
  // One agent height of room above the highest surface, so spans there are kept.
  bmax.y += s.agent_height;
  std::copy_n(ptr(bmin), 3, cfg.bmin);
  std::copy_n(ptr(bmax), 3, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (static_cast<long long>(cfg.width) * cfg.height > kMaxCells) {
    log_errorf("Navigation bake: the geometry spans {} x {} cells of {} m, more than {} cells; raise "
               "navigation.cell_size in project.json; nothing baked",
               cfg.width, cfg.height, cfg.cs, kMaxCells);
    return nullptr;
  }

  BakeContext ctx;
  std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return nullptr;
  std::vector<unsigned char> tri_areas(size_t(ntris), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris, tri_areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), tri_areas.data(), ntris, *hf, cfg.walkableClimb)) {
    return nullptr;
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) return nullptr;
  hf.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;

  for (const NavBakeVolume& v : in.volumes) {
    bool ok = nav_area_valid(v.area);
    for (const glm::vec3& c : v.corners) ok = ok && finite(c);
    if (!ok) {
      log_errorf("Navigation bake: the area volume on '{}' has area {} (areas are 0 to 15) or a box that is not finite; "
                 "it is skipped", v.source, v.area);
      continue;
    }
    float hmin = 0, hmax = 0;
    const std::vector<float> outline = outline_from_above(v.corners, hmin, hmax);
    if (outline.size() < 9) continue;  // a flat box marks nothing
    rcMarkConvexPolyArea(&ctx, outline.data(), int(outline.size() / 3), hmin, hmax, recast_area(v.area), *chf);
  }

  if (!rcBuildDistanceField(&ctx, *chf)) return nullptr;
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;
  std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return nullptr;
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    return nullptr;
  }
  // Recast reports a surface lying on a cell boundary one cell height above it (a flat triangle
  // gets a span one cell tall), and lifts the detail vertices one more cell above the polygon
  // vertices. The whole mesh goes down by one cell (params.bmin below) and the detail vertices by
  // two, so agents stand on such surfaces exactly, and less than a cell below any other.
  for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= 2.0f * cfg.ch;
  if (pmesh->npolys == 0) {
    log_warning("Navigation bake: the navigation geometry has no walkable surface; nothing baked");
    return nullptr;
  }
  if (pmesh->nverts >= 0xffff) {
    log_errorf("Navigation bake: the mesh has {} vertices, more than one mesh can hold; raise navigation.cell_size in "
               "project.json",
               pmesh->nverts);
    return nullptr;
  }

  std::vector<unsigned short> poly_flags(size_t(pmesh->npolys));
  for (int i = 0; i < pmesh->npolys; ++i) {
    const int area = nav_area_of(pmesh->areas[i]);
    pmesh->areas[i] = static_cast<unsigned char>(area);
    poly_flags[size_t(i)] = nav_area_flag(area);
  }

  auto data = std::make_unique<NavMeshData>();
  std::vector<float> con_verts, con_rad;
  std::vector<unsigned short> con_flags;
  std::vector<unsigned char> con_areas, con_dir;
  std::vector<unsigned int> con_ids;
  for (const NavBakeLink& l : in.links) {
    if (!nav_area_valid(l.area) || !finite(l.start) || !finite(l.end) || !std::isfinite(l.width)) {
      log_errorf("Navigation bake: the link on '{}' has area {} (areas are 0 to 15) or a point that is not finite; "
                 "it is skipped", l.source, l.area);
      continue;
    }
    con_ids.push_back(static_cast<unsigned int>(data->links.size()));
    data->links.push_back({l.start, l.end, l.area, l.bidirectional, l.owner, l.source});
    con_verts.insert(con_verts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
    // The ends usually sit at a ledge, where the mesh stops one agent radius short.
    con_rad.push_back(std::max(0.5f * l.width, s.agent_radius + 2.0f * s.cell_size));
    con_flags.push_back(nav_area_flag(l.area));
    con_areas.push_back(static_cast<unsigned char>(l.area));
    con_dir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
  }

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = poly_flags.data();
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.offMeshConVerts = con_verts.data();
  params.offMeshConRad = con_rad.data();
  params.offMeshConFlags = con_flags.data();
  params.offMeshConAreas = con_areas.data();
  params.offMeshConDir = con_dir.data();
  params.offMeshConUserID = con_ids.data();
  params.offMeshConCount = int(con_ids.size());
  params.walkableHeight = s.agent_height;
  params.walkableRadius = s.agent_radius;
  params.walkableClimb = s.agent_climb;
  std::copy_n(pmesh->bmin, 3, params.bmin);
  std::copy_n(pmesh->bmax, 3, params.bmax);
  params.bmin[1] -= cfg.ch;
  params.bmax[1] -= cfg.ch;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* nav_data = nullptr;
  int nav_size = 0;
  if (!dtCreateNavMeshData(&params, &nav_data, &nav_size)) {
    log_error("Navigation bake: Detour could not build the mesh data; nothing baked");
    return nullptr;
  }
  data->mesh.reset(dtAllocNavMesh());
  if (!data->mesh || dtStatusFailed(data->mesh->init(nav_data, nav_size, DT_TILE_FREE_DATA))) {
    dtFree(nav_data);
    log_error("Navigation bake: Detour could not load the mesh; nothing baked");
    return nullptr;
  }
  data->query.reset(dtAllocNavMeshQuery());
  if (!data->query || dtStatusFailed(data->query->init(data->mesh.get(), kQueryNodes))) {
    log_error("Navigation bake: Detour could not set up path queries; nothing baked");
    return nullptr;
  }
  data->polygon_count = pmesh->npolys;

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
