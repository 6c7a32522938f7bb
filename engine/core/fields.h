// Fields and operations, described once per component type.
//
//   void AudioSource::describe(Fields& f) {
//     Component::describe(f);  // "enabled", first in every component
//     f.field("volume", volume_);
//     f.op("Play", this, &AudioSource::PlayOp);
//   }
//
// A `Fields` visitor walks that description. The scene loader writes fields from JSON,
// the headless runner reads and writes them for traces and scripts, UI bindings call
// operations by name, and template copies use it to copy every described field.
// Values cross the boundary as JSON through `FieldCodec<T>`.
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace sky {

using Json = nlohmann::json;
class GameObject;
class Component;
class Engine;

// How references cross JSON: a scene file names objects, a template copy maps objects
// inside the copied tree to their copies, a trace prints names.
class RefContext {
 public:
  virtual ~RefContext() = default;
  virtual Json encodeObject(GameObject* object);
  // nullptr with `error` set when the JSON does not name a reachable object.
  virtual GameObject* decodeObject(const Json& j, std::string& error) = 0;
  // Assets by name; nullptr with `error` when unknown.
  virtual std::shared_ptr<void> decodeAsset(const std::type_info& type, const std::string& name,
                                            std::string& error) = 0;
  virtual std::string assetName(const void* asset) = 0;
};

template <class T, class = void>
struct FieldCodec;

// An erased pointer to one field plus the codec for its type.
struct FieldRef {
  void* ptr;
  Json (*read)(const void* ptr, RefContext* ctx);
  // Returns an error text, empty on success.
  std::string (*write)(void* ptr, const Json& j, RefContext* ctx);
  const char* typeName;
};

// An operation with its arguments decoded from a JSON array.
class OpInvoker {
 public:
  virtual ~OpInvoker() = default;
  // Returns an error text, empty on success. `result`, when given, receives what the
  // operation returned; it is left as it was for one that returns nothing (or nothing a
  // codec can show).
  virtual std::string invoke(const Json& args, RefContext* ctx, Json* result = nullptr) const = 0;
};

class Fields {
 public:
  virtual ~Fields() = default;

  template <class T>
  void field(std::string_view name, T& member) {
    if (!wants(name)) return;
    using C = FieldCodec<std::remove_cv_t<T>>;
    visitField(name, FieldRef{&member,
                              [](const void* p, RefContext* c) {
                                return C::read(*static_cast<const T*>(p), c);
                              },
                              [](void* p, const Json& j, RefContext* c) {
                                return C::write(*static_cast<T*>(p), j, c);
                              },
                              C::kName});
  }

  // A value read and written through accessors, so that a write runs what the setter
  // runs: `f.property<&Component::enabled, &Component::setEnabled>("enabled", this)`.
  template <auto Get, auto Set, class C>
  void property(std::string_view name, C* self);

  // An operation of a component: `f.op("Play", this, &AudioSource::Play)`.
  template <class C, class R, class... A>
  void op(std::string_view name, C* self, R (C::*fn)(A...));

 protected:
  // Visitors that look for one name return false for the others, so the erased
  // records are only built for the field that is wanted.
  virtual bool wants(std::string_view) const { return true; }
  virtual void visitField(std::string_view, const FieldRef&) {}
  virtual void visitOp(std::string_view, const OpInvoker&) {}
};

// ---- codecs ---------------------------------------------------------------------------

// A JSON number into a float or double field: values the type cannot hold are refused
// (converting them would be undefined, and an infinity spreads through the physics).
template <class T>
std::string finiteNumber(T& v, const Json& j) {
  const double x = j.get<double>();
  if (!std::isfinite(x) || x > std::numeric_limits<T>::max() || x < -std::numeric_limits<T>::max())
    return "number out of range";
  v = static_cast<T>(x);
  return {};
}

template <>
struct FieldCodec<bool> {
  static constexpr const char* kName = "bool";
  static Json read(bool v, RefContext*) { return v; }
  static std::string write(bool& v, const Json& j, RefContext*) {
    if (!j.is_boolean()) return "expected a bool";
    v = j.get<bool>();
    return {};
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr const char* kName = "int";
  static Json read(T v, RefContext*) { return v; }
  static std::string write(T& v, const Json& j, RefContext*) {
    constexpr auto kWidest = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (j.is_number_unsigned() && j.get<unsigned long long>() > kWidest)
      return "integer out of range";
    if (j.is_number_integer()) {
      auto x = j.get<long long>();
      if (x < static_cast<long long>(std::numeric_limits<T>::min()) ||
          x > static_cast<long long>(std::numeric_limits<T>::max()))
        return "integer out of range";
      v = static_cast<T>(x);
      return {};
    }
    return "expected an integer";
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static constexpr const char* kName = "enum";
  static Json read(T v, RefContext*) { return static_cast<long long>(v); }
  static std::string write(T& v, const Json& j, RefContext*) {
    if (!j.is_number_integer()) return "expected an integer (enumeration value)";
    v = static_cast<T>(j.get<long long>());
    return {};
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr const char* kName = "float";
  static Json read(T v, RefContext*) { return v; }
  static std::string write(T& v, const Json& j, RefContext*) {
    if (!j.is_number()) return "expected a number";
    return finiteNumber(v, j);
  }
};

template <>
struct FieldCodec<std::string> {
  static constexpr const char* kName = "string";
  static Json read(const std::string& v, RefContext*) { return v; }
  static std::string write(std::string& v, const Json& j, RefContext*) {
    if (!j.is_string()) return "expected a string";
    v = j.get<std::string>();
    return {};
  }
};

template <int N>
struct VecCodec {
  template <class V>
  static Json read(const V& v, RefContext*) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
  template <class V>
  static std::string write(V& v, const Json& j, RefContext*) {
    if (!j.is_array() || j.size() != N)
      return "expected an array of " + std::to_string(N) + " numbers";
    for (int i = 0; i < N; ++i) {
      if (!j[i].is_number()) return "expected an array of " + std::to_string(N) + " numbers";
      if (auto err = finiteNumber(v[i], j[i]); !err.empty()) return err;
    }
    return {};
  }
};
template <>
struct FieldCodec<Vec2> : VecCodec<2> {
  static constexpr const char* kName = "vec2";
};
template <>
struct FieldCodec<Vec3> : VecCodec<3> {
  static constexpr const char* kName = "vec3";
};
template <>
struct FieldCodec<glm::vec4> : VecCodec<4> {
  static constexpr const char* kName = "vec4";
};

// Rotations cross JSON as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
  static constexpr const char* kName = "rotation";
  static Json read(const Quat& q, RefContext* c) { return FieldCodec<Vec3>::read(toEuler(q), c); }
  static std::string write(Quat& q, const Json& j, RefContext* c) {
    Vec3 e;
    auto err = FieldCodec<Vec3>::write(e, j, c);
    if (err.empty()) q = fromEuler(e);
    return err;
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr const char* kName = "array";
  static Json read(const std::vector<T>& v, RefContext* c) {
    Json a = Json::array();
    for (auto& x : v) a.push_back(FieldCodec<T>::read(x, c));
    return a;
  }
  static std::string write(std::vector<T>& v, const Json& j, RefContext* c) {
    if (!j.is_array()) return "expected an array";
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      T item{};
      auto err = FieldCodec<T>::write(item, j[i], c);
      if (!err.empty()) return std::string("[").append(std::to_string(i)).append("]: ").append(err);
      out[i] = std::move(item);
    }
    v = std::move(out);
    return {};
  }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
  static constexpr const char* kName = "array";
  static Json read(const std::array<T, N>& v, RefContext* c) {
    Json a = Json::array();
    for (auto& x : v) a.push_back(FieldCodec<T>::read(x, c));
    return a;
  }
  // A shorter array leaves the remaining elements as they were.
  static std::string write(std::array<T, N>& v, const Json& j, RefContext* c) {
    if (!j.is_array() || j.size() > N) return "expected an array of at most " + std::to_string(N);
    std::array<T, N> out = v;
    for (size_t i = 0; i < j.size(); ++i) {
      auto err = FieldCodec<T>::write(out[i], j[i], c);
      if (!err.empty()) return std::string("[").append(std::to_string(i)).append("]: ").append(err);
    }
    v = std::move(out);
    return {};
  }
};

// Assets (clips, sprites, models) are shared, immutable, and named in JSON.
template <class T>
struct FieldCodec<std::shared_ptr<T>> {
  static constexpr const char* kName = "asset";
  static Json read(const std::shared_ptr<T>& v, RefContext* c) {
    if (!v || !c) return nullptr;
    return c->assetName(v.get());
  }
  static std::string write(std::shared_ptr<T>& v, const Json& j, RefContext* c) {
    if (j.is_null()) {
      v.reset();
      return {};
    }
    if (!j.is_string()) return "expected an asset name";
    if (!c) return "no asset context";
    std::string err;
    auto p = c->decodeAsset(typeid(std::remove_const_t<T>), j.get<std::string>(), err);
    if (!p) return err;
    v = std::static_pointer_cast<T>(p);
    return {};
  }
};

// A return value a codec can show (the runner prints what an operation returned).
template <class V>
concept ShownResult = !std::is_void_v<V> && requires(const V& v, RefContext* c) {
  FieldCodec<V>::read(v, c);
};

// The invoker behind Fields::op: decodes each argument with its codec, then calls.
template <class C, class R, class... A>
class MemberOpInvoker final : public OpInvoker {
 public:
  MemberOpInvoker(C* self, R (C::*fn)(A...)) : self_(self), fn_(fn) {}
  std::string invoke(const Json& args, RefContext* ctx, Json* result) const override {
    if (!args.is_array() || args.size() != sizeof...(A))
      return "expects " + std::to_string(sizeof...(A)) + " argument(s)";
    return call(args, ctx, result, std::index_sequence_for<A...>{});
  }

 private:
  template <size_t... I>
  std::string call(const Json& args, RefContext* ctx, Json* result,
                   std::index_sequence<I...>) const {
    std::tuple<std::remove_cvref_t<A>...> values{};
    std::string err;
    [[maybe_unused]] auto decode = [&](auto& value, const Json& j, size_t index) {
      if (!err.empty()) return;
      err = FieldCodec<std::remove_cvref_t<decltype(value)>>::write(value, j, ctx);
      if (!err.empty()) err = "argument " + std::to_string(index) + ": " + err;
    };
    (decode(std::get<I>(values), args[I], I), ...);
    if (!err.empty()) return err;
    using Value = std::remove_cvref_t<R>;
    if constexpr (ShownResult<Value>) {
      const Value r = (self_->*fn_)(std::get<I>(values)...);
      if (result) *result = FieldCodec<Value>::read(r, ctx);
    } else {
      (self_->*fn_)(std::get<I>(values)...);
    }
    return {};
  }
  C* self_;
  R (C::*fn_)(A...);
};

template <auto Get, auto Set, class C>
void Fields::property(std::string_view name, C* self) {
  if (!wants(name)) return;
  using T = std::remove_cvref_t<decltype((std::declval<const C&>().*Get)())>;
  using Codec = FieldCodec<T>;
  visitField(name, FieldRef{self,
                            [](const void* p, RefContext* c) {
                              return Codec::read((static_cast<const C*>(p)->*Get)(), c);
                            },
                            [](void* p, const Json& j, RefContext* c) {
                              T value = (static_cast<const C*>(p)->*Get)();
                              auto err = Codec::write(value, j, c);
                              if (err.empty()) (static_cast<C*>(p)->*Set)(value);
                              return err;
                            },
                            Codec::kName});
}

template <class C, class R, class... A>
void Fields::op(std::string_view name, C* self, R (C::*fn)(A...)) {
  if (!wants(name)) return;
  visitOp(name, MemberOpInvoker<C, R, A...>(self, fn));
}

}  // namespace sky
