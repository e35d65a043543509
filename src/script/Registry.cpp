/*
 * Answers calls, sets and dumps by name from what the classes registered. Registration fills the
 * class entries, board roots, lists and loose values. Call and Set split the target at its first
 * dot, find the class, resolve its live object in the scene and hand it as void* to a stored
 * closure that knows the real type. Dump walks the same entries in registration order and then
 * adds the board objects and the loose values. A name that is not found is answered with the
 * closest registered ones.
 */
#include "script/Registry.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace zaz::script {

namespace {

std::string Lower(std::string s) {
  // tolower is undefined for negative values, hence the cast to unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Counts the single-character inserts, deletes and replacements between a and b, keeping one row
// of the table: after pass i, row[j] is the distance from the first i characters of a to the first
// j of b. "maxx" to "maxy" gives 1.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous row's value at j - 1, which the loop has already overwritten when it is
    // needed.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string AfterDot(const std::string& name) {
  const size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::string Unknown(const std::string& what, const std::string& target, const std::vector<std::string>& names) {
  const std::vector<std::string> close = CloseMatches(target, names);
  std::string message = "unknown " + what + " " + target;
  if (close.empty()) return message + " (no close name; `zaz headless --list` shows them all)";
  message += "; close: ";
  for (size_t i = 0; i < close.size(); ++i) message += (i ? ", " : "") + close[i];
  return message;
}

std::string Form(const Registry::Operation& op) {
  std::string s = "(";
  for (size_t i = 0; i < op.params.size(); ++i) s += (i ? " " : "") + op.params[i];
  return s + ")";
}

// "GD.MoneyCount" gives "GD" and "MoneyCount"; a path without dots gives itself. The push after
// the loop adds the last part, so the result is never empty.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t dot; (dot = path.find('.', start)) != std::string::npos; start = dot + 1)
    parts.push_back(path.substr(start, dot - start));
  parts.push_back(path.substr(start));
  return parts;
}

}  // namespace

std::vector<std::string> CloseMatches(const std::string& wanted, const std::vector<std::string>& names) {
  const std::string lowered = Lower(wanted);
  const std::string tail = Lower(AfterDot(wanted));
  // Two edits are allowed for names under 12 characters, then one for every four characters: 20
  // characters allow 5.
  const size_t limit = std::max<size_t>(2, lowered.size() / 4);
  std::vector<std::pair<size_t, std::string>> close;
  for (const std::string& n : names) {
    const size_t d = EditDistance(lowered, Lower(n));
    // An equal tail is accepted at any distance, so "Board.MaxX" or plain "MaxX" finds
    // "TileManager.MaxX".
    if (d <= limit || Lower(AfterDot(n)) == tail) close.emplace_back(d, n);
  }
  // Sorting puts the nearest first, with ties in name order, and brings duplicates together for
  // unique. Duplicates occur because Call lists an operation once for each of its forms.
  std::sort(close.begin(), close.end());
  close.erase(std::unique(close.begin(), close.end()), close.end());
  std::vector<std::string> out;
  for (size_t i = 0; i < close.size() && i < 5; ++i) out.push_back(close[i].second);
  return out;
}

// Returns the existing entry when the name is known, in which case the new resolve is dropped and
// the first one stays.
Registry::ClassEntry& Registry::Entry(const std::string& name, const std::type_info& type,
                                      std::function<void*(Scene&)> resolve) {
  for (auto& c : classes_)
    if (c->name == name) {
      // The closures cast the void* back to their own T, so one entry must never serve two types.
      if (*c->type != type) throw std::logic_error("script class " + name + " declared for two types");
      return *c;
    }
  auto entry = std::make_unique<ClassEntry>();
  entry->name = name;
  entry->section = name;
  entry->type = &type;
  entry->resolve = std::move(resolve);
  classes_.push_back(std::move(entry));
  return *classes_.back();
}

const Registry::ClassEntry* Registry::FindClass(const std::string& name) const {
  for (const auto& c : classes_)
    if (c->name == name) return c.get();
  return nullptr;
}

// Two registrations of one name are a programming error, found by the first
// test that builds a registry rather than by a script that calls the wrong one.
void Registry::AddOperation(ClassEntry& entry, Operation op) {
  // Forms may share a name as long as their parameter counts differ, because Call picks by count
  // alone.
  for (const Operation& o : entry.operations)
    if (o.name == op.name && o.params.size() == op.params.size())
      throw std::logic_error("script operation " + entry.name + "." + op.name + " registered twice");
  entry.operations.push_back(std::move(op));
}

void Registry::AddField(ClassEntry& entry, Field field) {
  for (const Field& f : entry.fields)
    if (f.path == field.path)
      throw std::logic_error("script field " + entry.name + "." + field.path + " registered twice");
  entry.fields.push_back(std::move(field));
}

void Registry::AddList(const std::string& list, std::function<void(SceneObject&, Json&)> add) {
  lists_.emplace_back(list, std::move(add));
}

void Registry::BoardRoot(int order, std::function<Transform*(Scene&)> root) {
  roots_.emplace_back(order, std::move(root));
  // The stable sort keeps roots of equal order as they were registered, and DumpBoard can then
  // walk them as they stand.
  std::stable_sort(roots_.begin(), roots_.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

void Registry::Value(const std::string& key, std::function<Json(Scene&)> value) {
  values_.emplace_back(key, std::move(value));
}

// Checks go from cheap to live: the name, the word count, the object in the scene, and last the
// words themselves inside run, which parses all of them before the operation is invoked.
Status Registry::Call(Scene& scene, const std::string& target, const std::vector<std::string>& args) const {
  const size_t dot = target.find('.');
  // A target without a dot leaves c null and so ends in the unknown-operation answer.
  const ClassEntry* c = dot == std::string::npos ? nullptr : FindClass(target.substr(0, dot));
  const std::string name = dot == std::string::npos ? std::string() : target.substr(dot + 1);
  std::vector<const Operation*> forms;
  if (c)
    for (const Operation& op : c->operations)
      if (op.name == name) forms.push_back(&op);
  if (forms.empty()) {
    std::vector<std::string> names;
    for (const auto& k : classes_)
      for (const Operation& op : k->operations) names.push_back(k->name + "." + op.name);
    return Refuse(Unknown("operation", target, names));
  }
  const Operation* chosen = nullptr;
  // At most one form fits, since AddOperation refuses a second one with the same count.
  for (const Operation* op : forms)
    if (op->params.size() == args.size()) chosen = op;
  if (!chosen) {
    std::string takes;
    for (size_t i = 0; i < forms.size(); ++i) takes += (i ? " or " : "") + Form(*forms[i]);
    return Refuse(target + " takes " + takes + ", not " + std::to_string(args.size()) + " argument" +
                  (args.size() == 1 ? "" : "s"));
  }
  void* self = c->resolve(scene);
  if (!self) return Refuse("no " + c->name + " in this scene");
  Status s = chosen->run(self, args);
  // A parameter's error names only the parameter, so the operation is put in front of it.
  if (!s.ok()) s.error = target + ": " + s.error;
  return s;
}

Status Registry::Set(Scene& scene, const std::string& target, const std::string& value) const {
  const size_t dot = target.find('.');
  const ClassEntry* c = dot == std::string::npos ? nullptr : FindClass(target.substr(0, dot));
  const Field* field = nullptr;
  // A non-null c implies a dot was found. Everything after that dot is the path, so a dotted field
  // such as "GD.MoneyCount" matches whole.
  if (c)
    for (const Field& f : c->fields)
      if (f.path == target.substr(dot + 1)) field = &f;
  if (field && !field->set) return Refuse(target + " is shown in the dump but cannot be set");
  if (!field) return Refuse(Unknown("field", target, SettableNames()));
  void* self = c->resolve(scene);
  if (!self) return Refuse("no " + c->name + " in this scene");
  return field->set(self, value);
}

Json Registry::Dump(Scene& scene) const {
  Json d = Json::object();
  for (const auto& c : classes_) {
    if (c->fields.empty()) continue;
    void* self = c->resolve(scene);
    // A class with no live object adds nothing to the dump; this is not an error.
    if (!self) continue;
    Json& section = d[c->section];
    // A new key starts as null. An object already there belongs to a class sharing the section and
    // is extended.
    if (!section.is_object()) section = Json::object();
    for (const Field& f : c->fields) {
      Json* at = &section;
      // Each step creates the missing level, so "GD.MoneyCount" lands in
      // section["GD"]["MoneyCount"].
      for (const std::string& part : SplitPath(f.path)) at = &(*at)[part];
      Json value = f.dump(self);
      // A whole object and fields inside it may both be registered ("GD" and
      // "GD.MoneyCount"): merge so neither hides the other.
      if (at->is_object() && value.is_object())
        at->update(value);
      else
        *at = std::move(value);
    }
  }
  DumpBoard(scene, d);
  // Written last, so a loose value replaces a section or list of the same key.
  for (const auto& [key, value] : values_) d[key] = value(scene);
  return d;
}

void Registry::DumpBoard(Scene& scene, Json& d) const {
  // With no root registered, neither "objects" nor any list key appears; with roots that hold
  // nothing they appear as empty arrays.
  if (roots_.empty()) return;
  Json objects = Json::array();
  std::vector<Json> lists(lists_.size(), Json::array());
  for (const auto& [order, rootOf] : roots_) {
    Transform* root = rootOf(scene);
    if (!root) continue;
    for (Transform* child : root->children()) {
      SceneObject& o = child->gameObject();
      if (o.pendingDestroy()) continue;
      objects.push_back(ObjectJson(o));
      // lists[i] collects for lists_[i]. Every callback sees every object and decides for itself
      // whether to add an item.
      for (size_t i = 0; i < lists_.size(); ++i) lists_[i].second(o, lists[i]);
      for (const auto& add : objectFields_) add(o, objects.back());
    }
  }
  d["objects"] = std::move(objects);
  for (size_t i = 0; i < lists_.size(); ++i) {
    // Two registrations may name the same list. The second finds the first's array and appends to
    // it, so items are grouped by registration and not by board order.
    Json& list = d[lists_[i].first];
    if (list.is_array())
      for (Json& item : lists[i]) list.push_back(std::move(item));
    else
      list = std::move(lists[i]);
  }
}

std::vector<std::string> Registry::Describe() const {
  std::vector<std::string> lines;
  for (const auto& c : classes_) {
    for (const Operation& op : c->operations) {
      std::string line = "call " + c->name + "." + op.name;
      for (const std::string& p : op.params) line += " " + p;
      // Relies on accepts running parallel to params. One parameter prints as "  (size: a whole
      // number from 3 to 15)", further ones follow after "; ".
      for (size_t i = 0; i < op.params.size(); ++i)
        line += (i ? "; " : "  (") + op.params[i] + ": " + op.accepts[i] + (i + 1 == op.params.size() ? ")" : "");
      lines.push_back(line);
    }
    // A settable field is listed under the class name, which Set looks up; a dump-only one under
    // the section, which is its key in the dump.
    for (const Field& f : c->fields)
      lines.push_back(f.set ? "set " + c->name + "." + f.path + " VALUE  (" + f.accepts + ")"
                            : "dump " + c->section + "." + f.path);
  }
  return lines;
}

std::vector<std::string> Registry::SettableNames() const {
  std::vector<std::string> names;
  for (const auto& c : classes_)
    for (const Field& f : c->fields)
      if (f.set) names.push_back(c->name + "." + f.path);
  return names;
}

// Gives the keys that lead to the field's value in Dump's result, using the same split. Only the
// class is looked up: an unknown class or a missing dot gives an empty path, while an unknown
// field still gives one.
std::vector<std::string> Registry::DumpPath(const std::string& settable) const {
  const size_t dot = settable.find('.');
  const ClassEntry* c = dot == std::string::npos ? nullptr : FindClass(settable.substr(0, dot));
  if (!c) return {};
  std::vector<std::string> path{c->section};
  for (const std::string& part : SplitPath(settable.substr(dot + 1))) path.push_back(part);
  return path;
}

}  // namespace zaz::script
