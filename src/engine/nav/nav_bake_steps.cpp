// The bake's steps on Recast, and the hand-over of one mesh or tile to Detour.
#include "engine/nav/nav_bake_steps.h"

#include <DetourNavMeshBuilder.h>
#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/log.h"
#include "engine/nav/nav_areas.h"

namespace engine::nav_bake {

namespace {

// Recast's area ids: 0 is "not walkable" and RC_WALKABLE_AREA marks plain walkable ground, so
// navigation area n travels through the build as n + 1 and is mapped back at the end.
constexpr unsigned char recast_area(int nav_area) { return static_cast<unsigned char>(nav_area + 1); }
// Ground that no volume marked still carries RC_WALKABLE_AREA and becomes area 0, as does ground
// marked with id 1; id 9 becomes area 8.
constexpr int nav_area_of(unsigned char recast) { return recast == RC_WALKABLE_AREA ? 0 : int(recast) - 1; }

constexpr float kMergeRegionArea = 8.0f;        // m²; regions smaller than this merge into neighbours
constexpr float kMaxSimplificationError = 1.3f; // cells; contour simplification
constexpr float kDetailSampleDistance = 6.0f;   // cells
constexpr float kDetailSampleMaxError = 1.0f;   // cell heights

// Recast objects come from Recast's own allocator, so each must go back through its matching free
// function. Held in a unique_ptr, they are released on every early return of bake_polys.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Convex outline (counter-clockwise in x/z) of the corners seen from above.
std::vector<float> outline_from_above(const glm::vec3 (&corners)[8], float& hmin, float& hmax) {
  // World z is kept in the vec2's y from here on.
  std::vector<glm::vec2> pts;
  hmin = corners[0].y;
  hmax = corners[0].y;
  for (const glm::vec3& c : corners) {
    pts.emplace_back(c.x, c.z);
    hmin = std::min(hmin, c.y);
    hmax = std::max(hmax, c.y);
  }
  // The hull is a monotone chain, which needs the points ordered by x and, at equal x, by z.
  std::sort(pts.begin(), pts.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Positive when the path o, a, b turns counter-clockwise in x/z, zero when the three lie on one
  // line or two of them coincide.
  auto cross = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<glm::vec2> hull(2 * pts.size());
  size_t k = 0;
  // First half of the outline, from lowest to highest x. A point is popped unless it makes a
  // strict turn, which also removes duplicates: an upright box gives each outline corner twice,
  // once from its top and once from its bottom.
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // Second half, back from the last point but one to the first. The bound `lower` keeps this pass
  // from popping points of the first half.
  for (size_t i = pts.size() - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  // The second pass ends on the starting point again, so the last entry is dropped. Corners that
  // all fall on one line leave two points here, which bake_polys skips.
  hull.resize(k > 0 ? k - 1 : 0);
  std::vector<float> out;
  // Only x and z shape the region; the height range goes to Recast separately as hmin and hmax, so
  // y is just filled in.
  for (const glm::vec2& p : hull) {
    out.push_back(p.x);
    out.push_back(hmin);
    out.push_back(p.y);
  }
  return out;
}

}  // namespace

// Progress messages are dropped here, so flush only has errors and warnings to tell apart. The
// text is copied because msg need not outlive the call, and a negative length gives an empty
// string.
void BakeContext::doLog(const rcLogCategory category, const char* msg, const int len) {
  if (category == RC_LOG_PROGRESS) return;
  lines_.emplace_back(category, std::string(msg, static_cast<size_t>(std::max(len, 0))));
}

void BakeContext::flush() {
  for (const auto& [category, text] : lines_) {
    if (category == RC_LOG_ERROR) {
      log_errorf("Navigation bake: {}", text);
    } else {
      log_warningf("Navigation bake: {}", text);
    }
  }
  // Cleared so that a later flush on the same context does not repeat these lines.
  lines_.clear();
}

LinkTable LinkTable::starting_in(float min_x, float min_z, float max_x, float max_z) const {
  LinkTable out;
  for (int i = 0; i < count(); ++i) {
    // Six floats per link: start x, y, z, then end x, y, z.
    const float* p = &verts[size_t(i) * 6];
    // The upper bounds are exclusive, so a link starting exactly on the border between two tiles
    // goes to one of them and not to both.
    if (p[0] < min_x || p[0] >= max_x || p[2] < min_z || p[2] >= max_z) continue;
    out.verts.insert(out.verts.end(), p, p + 6);
    out.rad.push_back(rad[size_t(i)]);
    out.flags.push_back(flags[size_t(i)]);
    out.areas.push_back(areas[size_t(i)]);
    out.dir.push_back(dir[size_t(i)]);
    // Ids are copied, not renumbered: they index the level-wide link records, and
    // link_ends_connected reads them back as userId.
    out.ids.push_back(ids[size_t(i)]);
  }
  return out;
}

bool settings_valid(const NavBakeSettings& s) {
  // The finite checks matter beside the ranges, since infinity would pass a plain "> 0".
  // whole_config divides by both cell sizes and relies on this having passed.
  const bool ok = std::isfinite(s.cell_size) && s.cell_size > 0 && std::isfinite(s.cell_height) &&
                  s.cell_height > 0 && std::isfinite(s.agent_height) && s.agent_height > 0 &&
                  std::isfinite(s.agent_radius) && s.agent_radius >= 0 && std::isfinite(s.agent_climb) &&
                  s.agent_climb >= 0 && std::isfinite(s.max_slope) && s.max_slope >= 0 && s.max_slope <= 90 &&
                  std::isfinite(s.min_region_area) && s.min_region_area >= 0 && std::isfinite(s.max_edge_length) &&
                  s.max_edge_length >= 0 && std::isfinite(s.tile_size) && s.tile_size >= 0;
  if (!ok) {
    log_errorf(
        "Navigation bake: invalid bake settings (cell size {}, cell height {}, agent radius {}, height {}, climb {}, "
        "max slope {}, min region area {}, max edge length {}, tile size {}); nothing baked",
        s.cell_size, s.cell_height, s.agent_radius, s.agent_height, s.agent_climb, s.max_slope, s.min_region_area,
        s.max_edge_length, s.tile_size);
  }
  return ok;
}

// Expects an empty g, since vertices and triangles are appended and an empty triangle list is what
// starts the bounds.
bool gather_geometry(const NavBakeInput& in, Geometry& g) {
  g.nverts = static_cast<int32_t>(in.vertices.size());
  g.verts.reserve(in.vertices.size() * 3);
  // Every vertex is copied, even unused or non-finite ones, so the input's indices stay right
  // without remapping.
  for (const glm::vec3& v : in.vertices) g.verts.insert(g.verts.end(), {v.x, v.y, v.z});
  if (in.indices.size() % 3 != 0) {
    log_errorf("Navigation bake: {} triangle indices is not a multiple of three; the last {} are ignored",
               in.indices.size(), in.indices.size() % 3);
  }
  int skipped = 0;
  // Stops before an incomplete triangle: with 7 indices it runs for i = 0 and 3, and the seventh
  // is left out.
  for (size_t i = 0; i + 2 < in.indices.size(); i += 3) {
    bool ok = true;
    for (size_t k = 0; k < 3; ++k) {
      const int32_t idx = in.indices[i + k];
      // The index must be checked before the vertex is read; the short-circuit keeps a bad index,
      // such as the -1 from add_triangles, from reaching the array.
      ok = ok && idx >= 0 && idx < g.nverts && finite(in.vertices[size_t(idx)]);
    }
    if (!ok) {
      ++skipped;
      continue;
    }
    // The bounds start at the first accepted triangle; starting from the zero defaults would
    // stretch the box to the world origin.
    if (g.tris.empty()) g.bmin = g.bmax = in.vertices[size_t(in.indices[i])];
    for (size_t k = 0; k < 3; ++k) {
      const glm::vec3& v = in.vertices[size_t(in.indices[i + k])];
      g.bmin = glm::min(g.bmin, v);
      g.bmax = glm::max(g.bmax, v);
    }
    g.tris.insert(g.tris.end(), {in.indices[i], in.indices[i + 1], in.indices[i + 2]});
  }
  if (skipped > 0) {
    log_errorf("Navigation bake: {} triangles skipped (an index outside the {} vertices, or a vertex not finite)",
               skipped, g.nverts);
  }
  return !g.tris.empty();
}

// The pointers refer into in.volumes, so the input must outlive the result. Input order is kept,
// which is what lets a later volume win.
std::vector<const NavBakeVolume*> valid_volumes(const NavBakeInput& in) {
  std::vector<const NavBakeVolume*> out;
  for (const NavBakeVolume& v : in.volumes) {
    bool ok = nav_area_valid(v.area);
    for (const glm::vec3& c : v.corners) ok = ok && finite(c);
    if (!ok) {
      log_errorf("Navigation bake: the area volume on '{}' has area {} (areas are 0 to 15) or a box that is not finite; "
                 "it is skipped", v.source, v.area);
      continue;
    }
    out.push_back(&v);
  }
  return out;
}

// Fills the table and `records` in step. The radius has a floor: with the default settings it is
// 0.4 + 2 * 0.15 = 0.7 m, so a link up to 1.4 m wide gets 0.7.
LinkTable prepare_links(const NavBakeInput& in, const NavBakeSettings& s, std::vector<NavLinkRecord>& records) {
  LinkTable t;
  for (const NavBakeLink& l : in.links) {
    if (!nav_area_valid(l.area) || !finite(l.start) || !finite(l.end) || !std::isfinite(l.width)) {
      log_errorf("Navigation bake: the link on '{}' has area {} (areas are 0 to 15) or a point that is not finite; "
                 "it is skipped", l.source, l.area);
      continue;
    }
    // The id is the record's index and so must be taken before the push. If the second of three
    // links is skipped, the third gets id 1.
    t.ids.push_back(static_cast<unsigned int>(records.size()));
    records.push_back({l.start, l.end, l.area, l.bidirectional, l.owner, l.source});
    t.verts.insert(t.verts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
    // The ends usually sit at a ledge, where the mesh stops one agent radius short.
    t.rad.push_back(std::max(0.5f * l.width, s.agent_radius + 2.0f * s.cell_size));
    t.flags.push_back(nav_area_flag(l.area));
    t.areas.push_back(static_cast<unsigned char>(l.area));
    // Zero makes the link one-way, from start to end.
    t.dir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
  }
  return t;
}

rcConfig whole_config(const NavBakeSettings& s, const Geometry& g) {
  // Zero-initialised, which leaves borderSize at 0 for the whole level.
  rcConfig cfg{};
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.max_slope;
  // From metres to cells, rounded to the careful side: height and radius up, climb down. With the
  // defaults a radius of 0.4 m over 0.15 m cells is 2.67 and becomes 3 cells.
  cfg.walkableHeight = int(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.agent_climb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agent_radius / cfg.cs));
  cfg.maxEdgeLen = int(s.max_edge_length / cfg.cs);
  cfg.maxSimplificationError = kMaxSimplificationError;
  // Areas become cell counts by dividing by the area of one cell, rounded down: 1 m² at 0.15 m
  // cells gives 44, and the 8 m² merge size gives 355.
  cfg.minRegionArea = int(s.min_region_area / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = int(kMergeRegionArea / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * kDetailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * kDetailSampleMaxError;
  glm::vec3 bmax = g.bmax;
  // One agent height of room above the highest surface, so spans there are kept.
  bmax.y += s.agent_height;
  std::copy_n(ptr(g.bmin), 3, cfg.bmin);
  std::copy_n(ptr(bmax), 3, cfg.bmax);
  // The grid's width runs along x and its height along z, so this must follow the bounds above.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  return cfg;
}

bool bake_polys(BakeContext& ctx, const rcConfig& cfg, const Geometry& g, const std::vector<int>& tri_list,
                const std::vector<const NavBakeVolume*>& volumes, BakedPolys& out) {
  // Recast wants one contiguous index array, so the listed triangles are gathered here; their
  // indices still point into g's full vertex array. Each entry of tri_list must be below
  // g.tri_count().
  std::vector<int> tris;
  tris.reserve(tri_list.size() * 3);
  for (int t : tri_list) tris.insert(tris.end(), g.tris.begin() + 3 * t, g.tris.begin() + 3 * t + 3);
  const int ntris = int(tri_list.size());

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return false;
  // Triangles start as not walkable and only those within the slope limit are marked. Steep ones
  // are rasterized all the same, so they still act as obstacles.
  std::vector<unsigned char> tri_areas(size_t(ntris), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), g.nverts, tris.data(), ntris, tri_areas.data());
  if (!rcRasterizeTriangles(&ctx, g.verts.data(), g.nverts, tris.data(), tri_areas.data(), ntris, *hf,
                            cfg.walkableClimb)) {
    return false;
  }
  // The filters must run before the compact heightfield, which keeps walkable spans only. This one
  // comes first because it can make low obstacles walkable again, and the next two then judge
  // those spans as well.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) return false;
  // The compact form replaces the heightfield, whose memory is released before the remaining steps
  // allocate theirs.
  hf.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;

  // Marked after erosion and before the regions are built, because regions do not cross from one
  // area to another. Each volume overwrites earlier marks, but ground that is not walkable stays
  // so.
  for (const NavBakeVolume* v : volumes) {
    float hmin = 0, hmax = 0;
    const std::vector<float> outline = outline_from_above(v->corners, hmin, hmax);
    if (outline.size() < 9) continue;  // a flat box marks nothing
    rcMarkConvexPolyArea(&ctx, outline.data(), int(outline.size() / 3), hmin, hmax, recast_area(v->area), *chf);
  }

  // The region step reads this distance field, so the two cannot be swapped.
  if (!rcBuildDistanceField(&ctx, *chf)) return false;
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
  std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return false;
  out.pmesh.reset(rcAllocPolyMesh());
  if (!out.pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *out.pmesh)) return false;
  out.dmesh.reset(rcAllocPolyMeshDetail());
  if (!out.dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *out.pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *out.dmesh)) {
    return false;
  }
  // Recast reports a surface lying on a cell boundary one cell height above it (a flat triangle
  // gets a span one cell tall), and lifts the detail vertices one more cell above the polygon
  // vertices. The whole mesh goes down by one cell (the tile's bmin in create_tile_data) and the
  // detail vertices by two, so agents stand on such surfaces exactly, and less than a cell below
  // any other.
  for (int i = 0; i < out.dmesh->nverts; ++i) out.dmesh->verts[i * 3 + 1] -= 2.0f * cfg.ch;
  return true;
}

// Call once per BakedPolys: the area ids are rewritten in place, and a second pass would turn area
// 8 into 7.
bool create_tile_data(BakedPolys& polys, const rcConfig& cfg, const NavBakeSettings& s, const LinkTable& links, int tx,
                      int ty, unsigned char** data, int* size) {
  rcPolyMesh& pmesh = *polys.pmesh;
  rcPolyMeshDetail& dmesh = *polys.dmesh;
  // Must live until dtCreateNavMeshData returns, as params only points to it.
  std::vector<unsigned short> poly_flags(size_t(pmesh.npolys));
  for (int i = 0; i < pmesh.npolys; ++i) {
    const int area = nav_area_of(pmesh.areas[i]);
    pmesh.areas[i] = static_cast<unsigned char>(area);
    poly_flags[size_t(i)] = nav_area_flag(area);
  }
  dtNavMeshCreateParams params{};
  params.verts = pmesh.verts;
  params.vertCount = pmesh.nverts;
  params.polys = pmesh.polys;
  params.polyAreas = pmesh.areas;
  params.polyFlags = poly_flags.data();
  params.polyCount = pmesh.npolys;
  params.nvp = pmesh.nvp;
  params.detailMeshes = dmesh.meshes;
  params.detailVerts = dmesh.verts;
  params.detailVertsCount = dmesh.nverts;
  params.detailTris = dmesh.tris;
  params.detailTriCount = dmesh.ntris;
  params.offMeshConVerts = links.verts.data();
  params.offMeshConRad = links.rad.data();
  params.offMeshConFlags = links.flags.data();
  params.offMeshConAreas = links.areas.data();
  params.offMeshConDir = links.dir.data();
  params.offMeshConUserID = links.ids.data();
  params.offMeshConCount = links.count();
  // In metres, unlike the cell counts of the same names in cfg.
  params.walkableHeight = s.agent_height;
  params.walkableRadius = s.agent_radius;
  params.walkableClimb = s.agent_climb;
  params.tileX = tx;
  params.tileY = ty;
  params.tileLayer = 0;
  std::copy_n(pmesh.bmin, 3, params.bmin);
  std::copy_n(pmesh.bmax, 3, params.bmax);
  // Polygon vertices are cell offsets from bmin, so lowering it moves them all. On flat ground at
  // height 0 with 0.1 m cells, a vertex at offset 1 lands at -0.1 + 0.1 = 0. Detail vertices hold
  // world heights and are not moved by this, hence their own shift of two cells in bake_polys.
  params.bmin[1] -= cfg.ch;
  params.bmax[1] -= cfg.ch;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  // On success the caller owns the buffer in *data and must hand it to a Detour mesh or release it
  // with dtFree.
  return dtCreateNavMeshData(&params, data, size);
}

}  // namespace engine::nav_bake
