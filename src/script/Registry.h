#pragma once
// The script names of the scene, in one registry: every class declares its
// operations (`call`), its fields (`dump`, and `set` for the settable ones)
// and the board objects it shows, beside its own code, in its own
// `RegisterScript`. The runner's `call`, `set` and `dump` all read this one
// registry, so a field cannot be settable and missing from the dump, and an
// operation is added in its class's folder only.
//
//   void TileManager::RegisterScript(script::Registry& r) {
//     r.Class<TileManager>("TileManager")
//         .Operation("PlaceAllTiles", &TileManager::PlaceAllTiles, Int{"size", 3, 15}, Int{"BlockedTileCount", 0})
//         .Field("MaxX", &TileManager::MaxX)          // dumped, and settable as a number
//         .Dump("actualLevelSize", &TileManager::actualLevelSize);  // dumped only
//   }
//
// An operation is a member function or a callable taking (T&, values...),
// with one parameter (Int, Float, Bool, Word, IntList) per word of the line;
// each word is read strictly and range-checked before the call. A callable
// that returns Status can refuse with a reason (a cell off the board).

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Scene.h"
#include "script/DumpJson.h"
#include "script/Params.h"

namespace zaz::script {

/// What an operation or a set answers: empty when it ran, else why not.
struct Status {
  std::string error;
  bool ok() const { return error.empty(); }
};
inline Status Ok() { return {}; }
inline Status Refuse(std::string why) { return {std::move(why)}; }

template <class T>
class ClassScript;

/// The names spelt close to `wanted` (case aside), nearest first, at most
/// five; a name of another class ending the same way counts as close.
std::vector<std::string> CloseMatches(const std::string& wanted, const std::vector<std::string>& names);

class Registry {
 public:
  /// Finds the live object a class's names act on; nullptr when there is none.
  template <class T>
  using Resolver = std::function<T*(Scene&)>;

  /// Declares a class, or extends one already declared (a class may register
  /// from several files). Its object is the scene's first T unless told.
  template <class T>
  ClassScript<T> Class(const std::string& name, Resolver<T> resolve = nullptr);

  /// Each board object carrying a C adds describe(const C&) to the list `list`.
  template <class C, class F>
  void Each(const std::string& list, F describe) {
    AddList(list, [describe](SceneObject& o, Json& items) {
      if (const C* c = o.GetComponent<C>()) items.push_back(describe(*c));
    });
  }
  /// Each board object carrying a C gets add(const C&, entry) on its "objects" entry.
  template <class C, class F>
  void ObjectFields(F add) {
    objectFields_.push_back([add](SceneObject& o, Json& entry) {
      if (const C* c = o.GetComponent<C>()) add(*c, entry);
    });
  }
  /// The children of root's transform are board objects, walked by `order`.
  void BoardRoot(int order, std::function<Transform*(Scene&)> root);
  /// A top-level dump value that belongs to no class.
  void Value(const std::string& key, std::function<Json(Scene&)> value);

  Status Call(Scene& scene, const std::string& target, const std::vector<std::string>& args) const;
  Status Set(Scene& scene, const std::string& target, const std::string& value) const;
  Json Dump(Scene& scene) const;

  /// Every operation with its parameters and every field, one per line.
  std::vector<std::string> Describe() const;
  /// "Class.field" for every settable field.
  std::vector<std::string> SettableNames() const;
  /// The dump's path of a settable field: its section, then the field's path.
  std::vector<std::string> DumpPath(const std::string& settable) const;

  // What ClassScript fills in.
  struct Operation {
    std::string name;
    std::vector<std::string> params;
    std::vector<std::string> accepts;  ///< what each parameter takes, in words
    std::function<Status(void*, const std::vector<std::string>&)> run;
  };
  struct Field {
    std::string path;  ///< dotted: "GD.MoneyCount" dumps as {"GD": {"MoneyCount": ...}}
    std::function<Json(void*)> dump;
    std::function<Status(void*, const std::string&)> set;  ///< empty: dump only
    std::string accepts;                                   ///< what set takes, in words
  };
  struct ClassEntry {
    std::string name, section;
    const std::type_info* type = nullptr;
    std::function<void*(Scene&)> resolve;
    std::vector<Operation> operations;
    std::vector<Field> fields;
  };
  void AddOperation(ClassEntry& entry, Operation op);
  void AddField(ClassEntry& entry, Field field);

 private:
  ClassEntry& Entry(const std::string& name, const std::type_info& type, std::function<void*(Scene&)> resolve);
  const ClassEntry* FindClass(const std::string& name) const;
  void AddList(const std::string& list, std::function<void(SceneObject&, Json&)> add);
  void DumpBoard(Scene& scene, Json& d) const;

  std::vector<std::unique_ptr<ClassEntry>> classes_;  // kept by address: ClassScript holds its entry
  std::vector<std::pair<std::string, std::function<void(SceneObject&, Json&)>>> lists_;
  std::vector<std::function<void(SceneObject&, Json&)>> objectFields_;
  std::vector<std::pair<int, std::function<Transform*(Scene&)>>> roots_;
  std::vector<std::pair<std::string, std::function<Json(Scene&)>>> values_;
};

namespace detail {

template <class T, class A>
using FieldValue = std::remove_cvref_t<std::invoke_result_t<const A&, T&>>;

template <class T, class F, class... P, size_t... I>
Status Apply(T& self, const F& f, [[maybe_unused]] const std::vector<std::string>& args, std::index_sequence<I...>,
             const P&... params) {
  std::tuple<typename P::Value...> values;
  [[maybe_unused]] std::string error;
  const bool parsed = (params.Parse(args[I], std::get<I>(values), error) && ...);
  if (!parsed) return Refuse(error);
  if constexpr (std::is_same_v<std::invoke_result_t<const F&, T&, typename P::Value&...>, Status>) {
    return std::invoke(f, self, std::get<I>(values)...);
  } else {
    std::invoke(f, self, std::get<I>(values)...);
    return Ok();
  }
}

}  // namespace detail

/// The typed face of one class's entry in the registry.
template <class T>
class ClassScript {
 public:
  ClassScript(Registry& registry, Registry::ClassEntry& entry) : registry_(registry), entry_(entry) {}

  /// A `call` operation. Several operations may share a name when they take
  /// different numbers of words; the line's word count picks one.
  template <class F, class... P>
  ClassScript& Operation(const std::string& name, F f, P... params) {
    Registry::Operation op;
    op.name = name;
    op.params = {params.name...};
    op.accepts = {params.Describe()...};
    op.run = [f, params...](void* self, const std::vector<std::string>& args) {
      return detail::Apply(*static_cast<T*>(self), f, args, std::index_sequence_for<P...>{}, params...);
    };
    registry_.AddOperation(entry_, std::move(op));
    return *this;
  }

  /// A dumped and settable field: a data member, or a callable giving a
  /// reference to one (T&) -> V&. `check` may refuse a value that parses but
  /// does not fit the live state: (const T&, const V&) -> Status.
  template <class A, class P = typename DefaultParam<detail::FieldValue<T, A>>::type>
  ClassScript& Field(const std::string& path, A access, P param = P{}) {
    return Field(path, access, std::move(param), [](const T&, const detail::FieldValue<T, A>&) { return Ok(); });
  }
  template <class A, class P, class C>
  ClassScript& Field(const std::string& path, A access, P param, C check) {
    if (param.name.empty()) param.name = entry_.name + "." + path;
    Registry::Field field;
    field.path = path;
    field.dump = [access](void* self) { return ToJson(std::invoke(access, *static_cast<T*>(self))); };
    field.set = [access, param, check](void* self, const std::string& text) -> Status {
      T& object = *static_cast<T*>(self);
      typename P::Value value{};
      std::string error;
      if (!param.Parse(text, value, error)) return Refuse(error);
      if (Status s = check(std::as_const(object), std::as_const(value)); !s.ok()) return s;
      std::invoke(access, object) = std::move(value);
      return Ok();
    };
    field.accepts = param.Describe();
    registry_.AddField(entry_, std::move(field));
    return *this;
  }

  /// A field that is dumped only: a data member, or a callable (const T&)
  /// giving any value the dump can show.
  template <class A>
  ClassScript& Dump(const std::string& path, A access) {
    Registry::Field field;
    field.path = path;
    field.dump = [access](void* self) { return ToJson(std::invoke(access, std::as_const(*static_cast<T*>(self)))); };
    registry_.AddField(entry_, std::move(field));
    return *this;
  }

  /// The dump's key for this class when it is not the class name.
  ClassScript& Section(const std::string& key) {
    entry_.section = key;
    return *this;
  }

  /// The children of this member transform are board objects (see Registry::BoardRoot).
  ClassScript& BoardObjects(int order, Transform* T::*root) {
    auto resolve = entry_.resolve;
    registry_.BoardRoot(order, [resolve, root](Scene& scene) -> Transform* {
      void* self = resolve(scene);
      return self ? static_cast<T*>(self)->*root : nullptr;
    });
    return *this;
  }

 private:
  Registry& registry_;
  Registry::ClassEntry& entry_;
};

template <class T>
ClassScript<T> Registry::Class(const std::string& name, Resolver<T> resolve) {
  std::function<void*(Scene&)> erased;
  if (resolve)
    erased = [resolve](Scene& scene) -> void* { return resolve(scene); };
  else
    erased = [](Scene& scene) -> void* {
      if constexpr (std::is_base_of_v<Component, T>)
        return scene.FindComponent<T>();
      else
        return nullptr;
    };
  return ClassScript<T>(*this, Entry(name, typeid(T), std::move(erased)));
}

}  // namespace zaz::script
