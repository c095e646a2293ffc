/*
 * Converts typed C++ members to and from the variant FieldValue, and ArgValue into operation
 * parameters, with the codec picked at compile time from the C++ type. A FieldCodec pairs type(),
 * which describes the field, with get() and set(); the set() bodies here return false for a value
 * they cannot take and leave the member as it was. Lists hand each element to the element's own
 * codec, so they can nest. ArgCodec goes one way only: from() gives a default on a mismatch and
 * relies on a check made beforehand, such as arg_fits in invoke_operation.
 */
#pragma once
// How each C++ field type maps onto FieldValue and ArgValue. Add a specialization to let
// scenes set a new kind of field.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/values.h"
#include "engine/math/layer_mask.h"
#include "engine/math/scalar.h"
#include "engine/math/types.h"

namespace engine {

class SceneObject;
class Transform;

// The position in names is the enumerator's value: the enum codec checks a number against the size
// of this array, so the enumerators have to run from 0 without gaps.
template <typename E>
struct EnumNames;  // specialize: static constexpr std::array<std::string_view, N> names{...};

// kKind is the run-time identity of an asset type. Two asset types must not share one, since the
// asset codec casts on the strength of this string alone.
template <typename A>
struct AssetTraits;  // specialize: static constexpr std::string_view kKind = "clip";

// A class that declares no kTypeName is reported under the general name "Component".
template <typename T>
constexpr std::string_view component_type_name() {
  if constexpr (requires { T::kTypeName; }) {
    return T::kTypeName;
  } else {
    return "Component";
  }
}

// Component itself needs no cast, as every argument already is one. For other types a derived
// class counts as a match too.
template <typename T>
bool is_component_of_type(const Component& c) {
  if constexpr (std::is_same_v<T, Component>) {
    return true;
  } else {
    return dynamic_cast<const T*>(&c) != nullptr;
  }
}

template <typename M, typename Enable = void>
struct FieldCodec;

namespace detail {
FieldType make_type(FieldKind kind);
// A number the field's type cannot hold (1e39 for a float) is refused, not made infinite.
template <typename N>
bool number_from(const FieldValue& v, N& out) {
  // Whole numbers are taken for floating-point fields as well, rounded where the type lacks the
  // precision: 16777217 becomes 16777216 in a float.
  if (auto* i = v.as<int64_t>()) {
    out = N(*i);
    return true;
  }
  if (auto* d = v.as<double>()) {
    // Only finite values are measured against the limit, so an infinity or NaN already present in
    // the data passes through as it is.
    if (std::isfinite(*d) && std::fabs(*d) > double(std::numeric_limits<N>::max())) return false;
    out = N(*d);
    return true;
  }
  return false;
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static FieldType type() { return detail::make_type(FieldKind::Bool); }
  static FieldValue get(bool b) { return FieldValue(b); }
  static bool set(bool& out, const FieldValue& v) {
    if (auto* b = v.as<bool>()) {
      out = *b;
      return true;
    }
    return false;
  }
};

template <typename N>
struct FieldCodec<N, std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, bool>>> {
  static FieldType type() { return detail::make_type(FieldKind::Int); }
  static FieldValue get(N n) { return FieldValue(int64_t(n)); }
  // For a uint8_t field 255 is stored, while 256 and -1 return false. Only an int64_t is looked
  // for, so a double is refused even when it holds a whole number.
  static bool set(N& out, const FieldValue& v) {
    // A number outside the field's type is refused, not wrapped.
    if (auto* i = v.as<int64_t>(); i && std::in_range<N>(*i)) {
      out = N(*i);
      return true;
    }
    return false;
  }
};

template <>
struct FieldCodec<float> {
  static FieldType type() { return detail::make_type(FieldKind::Float); }
  static FieldValue get(float f) { return FieldValue(double(f)); }
  static bool set(float& out, const FieldValue& v) { return detail::number_from(v, out); }
};

template <>
struct FieldCodec<double> {
  static FieldType type() { return detail::make_type(FieldKind::Double); }
  static FieldValue get(double d) { return FieldValue(d); }
  static bool set(double& out, const FieldValue& v) { return detail::number_from(v, out); }
};

template <>
struct FieldCodec<std::string> {
  static FieldType type() { return detail::make_type(FieldKind::String); }
  static FieldValue get(const std::string& s) { return FieldValue(s); }
  static bool set(std::string& out, const FieldValue& v) {
    if (auto* s = v.as<std::string>()) {
      out = *s;
      return true;
    }
    return false;
  }
};

// Shared body for the glm types, which a FieldValue holds directly. K is only the kind reported to
// callers; set() goes by G and does no conversion, so a vec3 is not accepted for a vec2 field.
template <typename G, FieldKind K>
struct GlmCodec {
  static FieldType type() { return detail::make_type(K); }
  static FieldValue get(const G& g) { return FieldValue(g); }
  static bool set(G& out, const FieldValue& v) {
    if (auto* g = v.as<G>()) {
      out = *g;
      return true;
    }
    return false;
  }
};
template <>
struct FieldCodec<glm::vec2> : GlmCodec<glm::vec2, FieldKind::Vector2> {};
template <>
struct FieldCodec<glm::vec3> : GlmCodec<glm::vec3, FieldKind::Vector3> {};
template <>
struct FieldCodec<glm::vec4> : GlmCodec<glm::vec4, FieldKind::Vector4> {};
template <>
struct FieldCodec<glm::quat> : GlmCodec<glm::quat, FieldKind::Rotation> {};

template <>
struct FieldCodec<Color> {
  static FieldType type() { return detail::make_type(FieldKind::Color); }
  static FieldValue get(const Color& c) { return FieldValue(glm::vec4(c.r, c.g, c.b, c.a)); }
  // Colours travel as a vec4 in r, g, b, a order. Channels are not limited to 0..1 here, unlike in
  // the 8-bit codec below.
  static bool set(Color& out, const FieldValue& v) {
    auto* g = v.as<glm::vec4>();
    if (!g) return false;
    out = Color{g->x, g->y, g->z, g->w};
    return true;
  }
};

// 8-bit colours read like every other colour, each channel stored as the nearest of 0..255;
// channels outside 0..1 (and NaN) are refused rather than wrapped into a byte.
template <>
struct FieldCodec<Color32> {
  static FieldType type() { return detail::make_type(FieldKind::Color); }
  static FieldValue get(const Color32& c) {
    const Color f = to_color(c);
    return FieldValue(glm::vec4(f.r, f.g, f.b, f.a));
  }
  static bool set(Color32& out, const FieldValue& v) {
    const auto* g = v.as<glm::vec4>();
    if (!g) return false;
    const float channels[4] = {g->x, g->y, g->z, g->w};
    std::uint8_t bytes[4] = {};
    for (int i = 0; i < 4; ++i) {
      // Written as a negated range test because NaN fails both comparisons; testing for "below 0
      // or above 1" would let it through. The bytes are gathered apart from out, so a bad last
      // channel does not leave a half-written colour.
      if (!(channels[i] >= 0.0f && channels[i] <= 1.0f)) return false;
      // A channel of 0.25 gives 63.75 and is stored as 64.
      bytes[i] = static_cast<std::uint8_t>(round_to_int(channels[i] * 255.0f, 0));
    }
    out = Color32{bytes[0], bytes[1], bytes[2], bytes[3]};
    return true;
  }
};

template <>
struct FieldCodec<LayerMask> {
  static FieldType type() { return detail::make_type(FieldKind::LayerMask); }
  static FieldValue get(const LayerMask& m) { return FieldValue(int64_t(m.bits)); }
  static bool set(LayerMask& out, const FieldValue& v) {
    auto* i = v.as<int64_t>();
    if (!i) return false;
    // Keeps the low 32 bits, so -1 becomes 0xFFFFFFFF with every layer bit set. A number outside
    // the 32-bit range is cut down here, not refused as in the integer codec.
    out.bits = uint32_t(*i);
    return true;
  }
};

template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static FieldType type() {
    FieldType t = detail::make_type(FieldKind::Enum);
    for (std::string_view n : EnumNames<E>::names) t.enum_names.emplace_back(n);
    return t;
  }
  static FieldValue get(E e) { return FieldValue(int64_t(e)); }
  static bool set(E& out, const FieldValue& v) {
    auto* i = v.as<int64_t>();
    // With three names, 0 to 2 are accepted and -1 or 3 is refused, so a stored value can always
    // be used as an index into names.
    if (!i || *i < 0 || *i >= int64_t(EnumNames<E>::names.size())) return false;
    out = E(*i);
    return true;
  }
};

template <>
struct FieldCodec<Ref<SceneObject>> {
  static FieldType type() { return detail::make_type(FieldKind::Object); }
  static FieldValue get(const Ref<SceneObject>& r) { return FieldValue(r); }
  static bool set(Ref<SceneObject>& out, const FieldValue& v);
};

template <>
struct FieldCodec<Ref<Transform>> {
  static FieldType type() { return detail::make_type(FieldKind::Transform); }
  static FieldValue get(const Ref<Transform>& r);
  static bool set(Ref<Transform>& out, const FieldValue& v);
};

// Covers references to components of any class but Transform, which has its own field kind and
// codec above.
template <typename T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>>> {
  static FieldType type() {
    FieldType t = detail::make_type(FieldKind::Component);
    t.type_name = std::string(component_type_name<T>());
    // The lambda carries the check for T into the untyped FieldType, so code that knows only the
    // description can still test a candidate component.
    t.accepts = [](const Component& c) { return is_component_of_type<T>(c); };
    return t;
  }
  static FieldValue get(const Ref<T>& r) { return FieldValue(Ref<Component>(r.get())); }
  static bool set(Ref<T>& out, const FieldValue& v) {
    // No value at all means "no reference" and succeeds, which lets data clear the field.
    if (std::holds_alternative<std::monostate>(v.v)) {
      out = nullptr;
      return true;
    }
    auto* c = v.as<Ref<Component>>();
    if (!c) return false;
    // An empty handle, or one whose target is gone, also clears the field. Without this step the
    // cast below would return null and the value would be reported as a wrong type.
    if (!c->get()) {
      out = nullptr;
      return true;
    }
    T* t = dynamic_cast<T*>(c->get());
    if (!t) return false;
    out = t;
    return true;
  }
};

template <typename A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<!std::is_base_of_v<Component, A>>> {
  static FieldType type() {
    FieldType t = detail::make_type(FieldKind::Asset);
    t.asset_kind = std::string(AssetTraits<A>::kKind);
    return t;
  }
  static FieldValue get(const std::shared_ptr<A>& a) {
    // The kind and path travel with the pointer, so the value still tells which asset it names. A
    // null asset keeps its kind and gets an empty path.
    return FieldValue(AssetHandle{std::string(AssetTraits<A>::kKind), a ? a->path : std::string(), a});
  }
  static bool set(std::shared_ptr<A>& out, const FieldValue& v) {
    if (std::holds_alternative<std::monostate>(v.v)) {
      out = nullptr;
      return true;
    }
    auto* h = v.as<AssetHandle>();
    // This comparison has to come before the cast, which checks nothing at run time. A handle of
    // the right kind with a null pointer is accepted and clears the field.
    if (!h || h->kind != AssetTraits<A>::kKind) return false;
    out = std::static_pointer_cast<A>(h->ptr);
    return true;
  }
};

template <>
struct FieldCodec<EventList> {
  static FieldType type() { return detail::make_type(FieldKind::EventList); }
  static FieldValue get(const EventList& e) {
    auto copy = std::make_shared<EventList>();
    copy->entries = e.entries;  // runtime listeners belong to the instance, not its data
    return FieldValue(copy);
  }
  static bool set(EventList& out, const FieldValue& v) {
    auto* e = v.as<std::shared_ptr<EventList>>();
    if (!e || !*e) return false;
    // Replaces the entries only; listeners that code has added to out stay registered.
    out.entries = (*e)->entries;
    return true;
  }
};

template <typename M>
struct FieldCodec<std::vector<M>> {
  static FieldType type() {
    FieldType t = detail::make_type(FieldKind::List);
    // The element's description is built by its own codec, so a list of lists describes itself
    // level by level.
    t.element = std::make_shared<FieldType>(FieldCodec<M>::type());
    return t;
  }
  static FieldValue get(const std::vector<M>& list) {
    FieldList out;
    out.reserve(list.size());
    for (const M& m : list) out.push_back(FieldCodec<M>::get(m));
    return FieldValue(std::move(out));
  }
  static bool set(std::vector<M>& out, const FieldValue& v) {
    auto* l = v.as<FieldList>();
    if (!l) return false;
    // Elements are converted into a separate vector that replaces out only at the end: if the
    // third of five is refused, the field keeps its old contents. M must be default constructible
    // for this.
    std::vector<M> result(l->size());
    for (size_t i = 0; i < l->size(); ++i) {
      if (!FieldCodec<M>::set(result[i], (*l)[i])) return false;
    }
    out = std::move(result);
    return true;
  }
};

// ---- operation arguments ----

template <typename A, typename Enable = void>
struct ArgCodec;

// A mismatch yields the type's default (false, 0, an empty string or an empty handle) and not an
// error, so a caller that needs to notice one must test the kind first.
template <>
struct ArgCodec<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static bool from(const ArgValue& v) { return std::holds_alternative<bool>(v) ? std::get<bool>(v) : false; }
};
template <>
struct ArgCodec<int32_t> {
  static constexpr ArgKind kind = ArgKind::Int;
  static int32_t from(const ArgValue& v) { return std::holds_alternative<int32_t>(v) ? std::get<int32_t>(v) : 0; }
};
template <>
struct ArgCodec<float> {
  static constexpr ArgKind kind = ArgKind::Float;
  static float from(const ArgValue& v) {
    if (std::holds_alternative<float>(v)) return std::get<float>(v);
    // An int argument widens, so 3 arrives as 3.0f. The int codec above does not do the reverse: a
    // float given to it reads as 0.
    if (std::holds_alternative<int32_t>(v)) return float(std::get<int32_t>(v));
    return 0.0f;
  }
};
template <>
struct ArgCodec<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
  static std::string from(const ArgValue& v) {
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
  }
};
template <>
struct ArgCodec<Ref<SceneObject>> {
  static constexpr ArgKind kind = ArgKind::Object;
  static Ref<SceneObject> from(const ArgValue& v) {
    return std::holds_alternative<Ref<SceneObject>>(v) ? std::get<Ref<SceneObject>>(v) : Ref<SceneObject>();
  }
};
template <>
struct ArgCodec<SceneObject*> {
  static constexpr ArgKind kind = ArgKind::Object;
  static SceneObject* from(const ArgValue& v);
};
template <typename T>
struct ArgCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr ArgKind kind = ArgKind::Component;
  static constexpr std::string_view type_name() { return component_type_name<T>(); }
  static bool accepts(const Component& c) { return is_component_of_type<T>(c); }
  static Ref<T> from(const ArgValue& v) {
    if (!std::holds_alternative<Ref<Component>>(v)) return {};
    // A target that is gone and a component of another class both end up as an empty handle, since
    // the cast gives null for either.
    return Ref<T>(dynamic_cast<T*>(std::get<Ref<Component>>(v).get()));
  }
};
template <typename T>
struct ArgCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr ArgKind kind = ArgKind::Component;
  static constexpr std::string_view type_name() { return component_type_name<T>(); }
  static bool accepts(const Component& c) { return is_component_of_type<T>(c); }
  // The temporary handle is weak, so its end does not affect the component. The raw pointer is
  // good only while the component lives and should not be kept beyond the call.
  static T* from(const ArgValue& v) { return ArgCodec<Ref<T>>::from(v).get(); }
};

}  // namespace engine
