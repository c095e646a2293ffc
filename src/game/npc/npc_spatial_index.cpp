#include "game/npc/npc_spatial_index.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/vector.h"
#include "game/npc/ai.h"
#include "game/npc/npc_registry.h"

namespace game {

namespace {

using engine::Vec3;

constexpr float kMinCell = 2.0f;           // m
constexpr float kMaxCells = 65536.0f;      // grid cells at most
constexpr float kFarAway = 1.0e7f;         // m; a search from farther off the grid walks every slot
constexpr size_t kLooseFloor = 32;         // the loose list may grow to this, or an eighth of the slots

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }


size_t hash_of(const engine::Transform* t) {
  return size_t((reinterpret_cast<uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull);
}

}  // namespace

int32_t NpcSpatialIndex::find_key(const engine::Transform* t) const {
  if (keys_.empty()) return kAbsent;
  const size_t mask = keys_.size() - 1;
  for (size_t h = hash_of(t) & mask;; h = (h + 1) & mask) {
    if (keys_[h].first == t) return keys_[h].second;
    if (!keys_[h].first) return kAbsent;
  }
}

void NpcSpatialIndex::insert_key(const engine::Transform* t, int32_t value) {
  if ((key_count_ + 1) * 2 > keys_.size()) {
    // Kept at most half full, so that look-ups stay short.
    std::vector<std::pair<const engine::Transform*, int32_t>> old = std::move(keys_);
    keys_.assign(std::max<size_t>(16, old.size() * 2), {nullptr, kAbsent});
    key_count_ = 0;
    for (const auto& [key, v] : old) {
      if (key) insert_key(key, v);
    }
  }
  const size_t mask = keys_.size() - 1;
  for (size_t h = hash_of(t) & mask;; h = (h + 1) & mask) {
    auto& [key, v] = keys_[h];
    if (!key) {
      key = t;
      v = value;
      ++key_count_;
      return;
    }
    if (key == t) {
      // A transform that is a parent, or the transform of two entries, rebuilds when noted.
      if (v != value || value == kParent) v = kParent;
      return;
    }
  }
}

void NpcSpatialIndex::watch_chain(engine::Transform& t) {
  for (engine::Transform* p = t.parent(); p; p = p->parent()) {
    if (find_key(p) == kParent) continue;
    p->watch_moves();
    insert_key(p, kParent);
  }
}

bool NpcSpatialIndex::needs_rebuild(const engine::World& world) const {
  return stale_ || !can_follow(world);
}

bool NpcSpatialIndex::can_follow(const engine::World& world) const {
  const uint64_t generation = world.notes_generation();
  if (generation == generation_) return world.noted_moves().size() >= notes_read_;
  return generation == generation_ + 1 && world.previous_moves().size() >= notes_read_;
}

void NpcSpatialIndex::reconcile(const std::vector<engine::Ref<AI>>& list) {
  // Entries are told apart by their handles, which stay the same when the NPC dies.
  auto drop = [this](Slot& slot) {
    if (slot.entry.block() || slot.npc) ++dead_;
    slot.entry = {};
    slot.npc = nullptr;
  };
  size_t k = 0, i = 0;
  for (; i < list.size() && k < slots_.size(); ++i, ++k) {
    while (k < slots_.size() && slots_[k].entry.block() != list[i].block()) drop(slots_[k++]);
    if (k == slots_.size()) break;
  }
  for (; k < slots_.size(); ++k) drop(slots_[k]);
  for (; i < list.size(); ++i) {
    const auto slot = uint32_t(slots_.size());
    slots_.emplace_back();
    mirror(slot, list[i]);
    if (AI* npc = list[i].get()) watch_chain(npc->transform());
    make_loose(slot);
  }
  compared_size_ = list.size();
  compared_data_ = list.data();
}

void NpcSpatialIndex::mirror(uint32_t slot, const engine::Ref<AI>& entry) {
  Slot& s = slots_[slot];
  s.entry = entry;
  s.npc = entry.get();
  s.transform = nullptr;
  if (AI* npc = entry.get()) {
    engine::Transform& t = npc->transform();
    s.transform = &t;
    t.watch_moves();
    insert_key(&t, int32_t(slot));
  }
}

int32_t NpcSpatialIndex::cell_of(const Vec3& p) const {
  if (!finite(p) || columns_ == 0) return kNoCell;
  const float fx = (p.x - origin_x_) / cell_size_;
  const float fz = (p.z - origin_z_) / cell_size_;
  if (!(fx >= 0 && fx < float(columns_) && fz >= 0 && fz < float(rows_))) return kNoCell;
  const int32_t cx = std::min(int32_t(fx), columns_ - 1);
  const int32_t cz = std::min(int32_t(fz), rows_ - 1);
  return cz * columns_ + cx;
}

void NpcSpatialIndex::make_loose(uint32_t slot) {
  if (slots_[slot].listed_loose) return;
  slots_[slot].listed_loose = true;
  loose_.push_back(slot);
}

void NpcSpatialIndex::rebuild(engine::World& world, const std::vector<engine::Ref<AI>>& list) {
  ++rebuilds_;
  const size_t n = list.size();
  // The same entries as before keep their keys (only the placement is looked at again).
  bool same = !stale_ && dead_ == 0 && slots_.size() == n;
  for (size_t i = 0; same && i < n; ++i) {
    const AI* npc = list[i].get();
    same = npc == slots_[i].npc && list[i].block() == slots_[i].entry.block() &&
           (!npc || &npc->transform() == slots_[i].transform);
  }
  if (!same) {
    slots_.assign(n, Slot{});
    size_t capacity = 16;
    while (capacity < 2 * n) capacity *= 2;
    keys_.assign(capacity, {nullptr, kAbsent});
    key_count_ = 0;
  }
  loose_.clear();
  dead_ = 0;
  compared_size_ = n;
  compared_data_ = list.data();
  list_changed_ = false;

  std::vector<Vec3> where(n);
  float min_x = 0, max_x = 0, min_z = 0, max_z = 0;
  size_t placed = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!same) mirror(uint32_t(i), list[i]);
    AI* npc = list[i].get();
    if (!npc) continue;
    engine::Transform& t = npc->transform();
    slots_[i].listed_loose = false;
    where[i] = t.position();
    const Vec3& p = where[i];
    if (!finite(p) || std::abs(p.x) > kFarAway || std::abs(p.z) > kFarAway) continue;
    if (placed++ == 0) {
      min_x = max_x = p.x;
      min_z = max_z = p.z;
    } else {
      min_x = std::min(min_x, p.x);
      max_x = std::max(max_x, p.x);
      min_z = std::min(min_z, p.z);
      max_z = std::max(max_z, p.z);
    }
  }
  // Parents after every entry's own key, so a parent that is an entry too is known as a parent.
  // Parents are looked for again every time: one may have come between while no note was read.
  for (size_t i = 0; i < n; ++i) {
    if (AI* npc = list[i].get()) watch_chain(npc->transform());
  }

  // About two NPCs to a cell, the grid one cell wider on every side for NPCs that walk out.
  columns_ = rows_ = 0;
  if (placed > 0) {
    const float w = std::max(max_x - min_x, 1.0f), h = std::max(max_z - min_z, 1.0f);
    float cell = std::max(kMinCell, std::sqrt(2.0f * w * h / float(placed)));
    cell = std::max(cell, std::sqrt(w * h / kMaxCells));
    cell_size_ = cell;
    origin_x_ = min_x - cell;
    origin_z_ = min_z - cell;
    columns_ = int32_t((max_x - origin_x_) / cell) + 2;
    rows_ = int32_t((max_z - origin_z_) / cell) + 2;
  }
  const size_t cells = size_t(columns_) * size_t(rows_);
  starts_.assign(cells + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    if (!slots_[i].npc) continue;
    slots_[i].cell = cell_of(where[i]);
    if (slots_[i].cell == kNoCell) {
      make_loose(uint32_t(i));
    } else {
      ++starts_[size_t(slots_[i].cell) + 1];
    }
  }
  for (size_t c = 0; c < cells; ++c) starts_[c + 1] += starts_[c];
  items_.resize(cells > 0 ? starts_[cells] : 0);
  std::vector<uint32_t> fill(starts_.begin(), starts_.end() - (cells > 0 ? 1 : 0));
  for (size_t i = 0; i < n; ++i) {
    if (slots_[i].npc && slots_[i].cell != kNoCell) items_[fill[size_t(slots_[i].cell)]++] = uint32_t(i);
  }

  generation_ = world.notes_generation();
  notes_read_ = world.noted_moves().size();
  stale_ = false;
}

void NpcSpatialIndex::follow_notes(engine::World& world, const std::vector<engine::Ref<AI>>& list) {
  // can_follow holds here (the search asked needs_rebuild first).
  const std::vector<const engine::Transform*>& notes = world.noted_moves();
  const std::vector<const engine::Transform*>& before = world.previous_moves();
  const bool last_frame = world.notes_generation() != generation_;
  const size_t pending = last_frame ? before.size() - notes_read_ + notes.size() : notes.size() - notes_read_;
  // Many notes at once (the agents' step moved everybody): a rebuild costs less than the look-ups.
  if (pending > std::max<size_t>(64, slots_.size() / 2)) {
    rebuild(world, list);
    return;
  }
  // False when the note has made the index rebuild.
  auto follow = [&](const engine::Transform* note) {
    const int32_t v = find_key(note);
    if (v == kAbsent) return true;
    if (v == kParent) {
      rebuild(world, list);
      return false;
    }
    AI* npc = slots_[size_t(v)].entry.get();
    if (!npc || npc != slots_[size_t(v)].npc) return true;  // gone: skipped by the search
    engine::Transform& t = npc->transform();
    if (cell_of(t.position()) != slots_[size_t(v)].cell) make_loose(uint32_t(v));
    // A new parent is watched from now on.
    for (engine::Transform* p = t.parent(); p; p = p->parent()) {
      if (find_key(p) == kAbsent) {
        rebuild(world, list);
        return false;
      }
    }
    return true;
  };
  if (last_frame) {
    for (size_t j = notes_read_; j < before.size(); ++j) {
      if (!follow(before[j])) return;
    }
  }
  for (size_t j = last_frame ? 0 : notes_read_; j < notes.size(); ++j) {
    if (!follow(notes[j])) return;
  }
  generation_ = world.notes_generation();
  notes_read_ = notes.size();
}

NpcSpatialIndex::Nearest NpcSpatialIndex::nearest_hostile(engine::World& world,
                                                          const std::vector<engine::Ref<AI>>& list, const AI& self,
                                                          const Vec3& position, float range, int32_t faction) {
  if (needs_rebuild(world)) {
    rebuild(world, list);
  } else {
    // A list set from outside to one of the same length keeps its storage: only its entries
    // tell, so they are compared at a frame's first search too.
    if (list_changed_ || list.size() != compared_size_ || list.data() != compared_data_ ||
        world.notes_generation() != compared_generation_) {
      reconcile(list);
    }
    follow_notes(world, list);
  }
  list_changed_ = false;
  compared_generation_ = world.notes_generation();
  if (loose_.size() > std::max(kLooseFloor, slots_.size() / 8) || dead_ > std::max(kLooseFloor, slots_.size() / 4)) {
    rebuild(world, list);
  }

  Nearest best{nullptr, range};
  // No distance is below a range that is not above 0 (or NaN), and none is finite from a point
  // that is not.
  if (!(range > 0) || !finite(position)) return best;
  uint32_t best_slot = 0;
  auto consider = [&](uint32_t i) {
    AI* npc = slots_[i].entry.get();
    if (!npc || npc == &self) return;
    const float d = engine::distance(position, npc->transform().position());
    if (!(d < range)) return;
    if (best.npc && !(d < best.distance || (d == best.distance && i < best_slot))) return;
    if (!factions_hostile(faction, npc->combat.factionNum)) return;
    best = {npc, d};
    best_slot = i;
  };
  for (uint32_t i : loose_) consider(i);
  if (columns_ == 0) return best;

  const float rx = position.x - origin_x_, rz = position.z - origin_z_;
  if (std::abs(rx) > kFarAway || std::abs(rz) > kFarAway) {
    for (uint32_t i = 0; i < uint32_t(slots_.size()); ++i) {
      if (slots_[i].cell != kNoCell) consider(i);
    }
    return best;
  }
  // Rounding in cell placement and in the distances computed can never put a point nearer
  // than a ring's bound less this.
  const float slack = 1e-3f + 4e-6f * (std::abs(position.x) + std::abs(position.z) + std::abs(origin_x_) +
                                       std::abs(origin_z_) + cell_size_ * float(columns_ + rows_));
  const auto qx = int32_t(std::floor(rx / cell_size_));
  const auto qz = int32_t(std::floor(rz / cell_size_));
  // Where the point sits in its own cell: the nearest side of it bounds ring 1.
  const float fx = rx - float(qx) * cell_size_, fz = rz - float(qz) * cell_size_;
  const float inner = std::max(0.0f, std::min({fx, cell_size_ - fx, fz, cell_size_ - fz}));
  // Rings before this one lie wholly off the grid.
  const int32_t first = std::max({0, qx - (columns_ - 1), -qx, qz - (rows_ - 1), -qz});
  auto limit = [&] { return best.distance; };  // the range, until something is found
  auto visit_cell = [&](int32_t cx, int32_t cz) {
    const size_t c = size_t(cz) * size_t(columns_) + size_t(cx);
    for (uint32_t k = starts_[c]; k < starts_[c + 1]; ++k) consider(items_[k]);
  };
  for (int32_t ring = first;; ++ring) {
    const float lb = ring == 0 ? 0.0f : float(ring - 1) * cell_size_ + inner;
    // Equal distances still count (the earlier in the list may be there), so only a ring
    // that cannot reach the best distance ends the search.
    if (lb * (1.0f - 1e-5f) - slack > limit()) break;
    const int32_t z0 = std::max(qz - ring, 0), z1 = std::min(qz + ring, rows_ - 1);
    for (int32_t cz = z0; cz <= z1; ++cz) {
      if (cz == qz - ring || cz == qz + ring) {
        for (int32_t cx = std::max(qx - ring, 0); cx <= std::min(qx + ring, columns_ - 1); ++cx) visit_cell(cx, cz);
      } else {
        if (qx - ring >= 0 && qx - ring < columns_) visit_cell(qx - ring, cz);
        if (ring > 0 && qx + ring >= 0 && qx + ring < columns_) visit_cell(qx + ring, cz);
      }
    }
    // Every cell of the grid has been visited.
    if (qx - ring <= 0 && qx + ring >= columns_ - 1 && qz - ring <= 0 && qz + ring >= rows_ - 1) break;
  }
  return best;
}

}  // namespace game
