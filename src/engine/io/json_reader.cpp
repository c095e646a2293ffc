/*
 * Turns JSON text into a tree, or into a problem that says where and why it was refused. The text
 * first passes a flat bracket scan; then the library's event parser drives StrictBuilder, which
 * fills a local tree that reaches the caller only on success. read_json_object adds a check of the
 * top-level members against a rule. Templates shared by json and ordered_json do the work behind
 * thin public overloads. Byte positions count from 1, and place() turns them into line and column.
 */
#include "engine/io/json_reader.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

namespace {

// "line L, column C" of the byte before `byte` (the parser counts the byte it stopped on).
std::string place(std::string_view text, size_t byte) {
  size_t line = 1, column = 1;
  const size_t end = std::min<size_t>(byte > 0 ? byte - 1 : 0, text.size());
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return fmt::format("line {}, column {}", line, column);
}

// The library's text starts with its own tag in brackets; the rest is for people.
std::string readable(const nlohmann::json::exception& e) {
  std::string what = e.what();
  if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
    what.erase(0, close + 2);
  }
  return what;
}

// Builds the tree as the library's own builder does, and stops at a key its object already
// holds: the library would keep the last value silently. The object being filled is the set
// of keys seen so far, so the check costs one lookup that the insertion makes anyway.
template <typename Json>
class StrictBuilder final : public nlohmann::json_sax<Json> {
  using Base = nlohmann::json_sax<Json>;

 public:
  StrictBuilder(std::string_view text, Json& root) : text_(text), root_(root) {}

  // Set by the callbacks that return false, which ends the parse; parse_any reads it afterwards.
  std::optional<JsonProblem> problem;

  bool null() override { return value(Json(nullptr)); }
  bool boolean(bool v) override { return value(Json(v)); }
  bool number_integer(typename Base::number_integer_t v) override { return value(Json(v)); }
  bool number_unsigned(typename Base::number_unsigned_t v) override { return value(Json(v)); }
  bool number_float(typename Base::number_float_t v, const typename Base::string_t&) override {
    return value(Json(v));
  }
  bool string(typename Base::string_t& v) override { return value(Json(std::move(v))); }
  bool binary(typename Base::binary_t& v) override { return value(Json(std::move(v))); }
  bool start_object(std::size_t) override { return open(Json::value_t::object); }
  bool start_array(std::size_t) override { return open(Json::value_t::array); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(typename Base::string_t& k) override {
    Frame& top = stack_.back();
    auto& members = top.container->template get_ref<typename Json::object_t&>();
    // The null is a placeholder that slot_for overwrites once the value is read. The key may be
    // moved from here even when it is a duplicate, so the code below reads it->first, not k.
    auto [it, fresh] = members.emplace(std::move(k), Json());
    // Both pointers stay good while this member's value is read, since the object gains no other
    // member until then; the next key replaces them.
    top.key = &it->first;
    top.slot = &it->second;
    if (!fresh) {
      problem = JsonProblem{json_pointer_join(pointer(), it->first), fmt::format("duplicate key '{}'", it->first)};
      return false;
    }
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
    if (dynamic_cast<const typename Json::parse_error*>(&e)) {
      // Byte offsets mean little to a person editing the file: give line and column.
      std::string what = e.what();
      if (auto at = what.find("syntax error"); at != std::string::npos) what = what.substr(at);
      problem = JsonProblem{"", fmt::format("not JSON: {}: {}", place(text_, position), what)};
    } else {
      // Other refusals (a number too large for a double, "1e400") point at the token's start.
      const size_t token_start = position >= token.size() ? position - token.size() + 1 : 0;
      // With position 6 and token "1e400", token_start is 6 - 5 + 1 = 2, the 1-based byte that
      // place() expects.
      problem = JsonProblem{"", fmt::format("not JSON: {}: {}", place(text_, token_start), readable(e))};
    }
    return false;
  }

 private:
  // One open container. The pointers own nothing and point into the tree under construction.
  struct Frame {
    Json* container;
    const std::string* key = nullptr;  // objects: the member being read
    Json* slot = nullptr;              // objects: where its value goes
  };

  // Where a value read now goes: the root, the end of the open array, or the open object's member.
  Json* slot_for(Json&& value) {
    // The stack is empty only for the top-level value, as start_object and start_array push a
    // frame before anything inside them is read.
    if (stack_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Frame& top = stack_.back();
    if (top.container->is_array()) {
      auto& items = top.container->template get_ref<typename Json::array_t&>();
      items.push_back(std::move(value));
      return &items.back();
    }
    *top.slot = std::move(value);
    return top.slot;
  }
  bool value(Json&& v) {
    slot_for(std::move(v));
    return true;
  }

  bool open(typename Json::value_t kind) {
    // The empty container is put into its parent first and then filled in place, so close() has
    // nothing to copy. A parent does not grow while its child is open, which keeps the stored
    // pointer valid.
    stack_.push_back({slot_for(Json(kind))});
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  // The pointer of the innermost open container.
  std::string pointer() const {
    std::string p;
    // Stops before the last frame, whose key or index lies inside the innermost container. In
    // {"a":[{"b":1,"b":2}]} this gives "/a/0", and key() appends "/b".
    for (size_t i = 0; i + 1 < stack_.size(); ++i) {
      const Frame& f = stack_[i];
      if (f.container->is_array()) {
        // The open child has already been appended, so its index is the size less one.
        p += fmt::format("/{}", f.container->size() - 1);
      } else {
        p = json_pointer_join(p, *f.key);
      }
    }
    return p;
  }

  std::string_view text_;
  Json& root_;
  std::vector<Frame> stack_;
};

template <typename Json>
std::optional<JsonProblem> parse_any(std::string_view text, Json& out, JsonSyntax syntax) {
  if (std::string deep = json_depth_problem(text); !deep.empty()) return JsonProblem{"", std::move(deep)};
  // Built apart from `out`, so a refused text leaves the caller's value as it was.
  Json parsed;
  StrictBuilder<Json> builder(text, parsed);
  // Strict mode also refuses anything but whitespace (or allowed comments) after the document.
  const bool ok = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                  /*strict=*/true, syntax.comments);
  if (!ok) return builder.problem ? builder.problem : JsonProblem{"", "not JSON"};
  out = std::move(parsed);
  return std::nullopt;
}

template <typename Json>
std::vector<JsonProblem> object_problems_any(const Json& value, const std::string& pointer,
                                             const JsonObjectRule& rule) {
  if (!value.is_object()) return {JsonProblem{pointer, std::string(rule.not_object)}};
  std::vector<JsonProblem> out;
  // Follows the object's own iteration order: sorted by key for json, as inserted for
  // ordered_json.
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (std::find(rule.members.begin(), rule.members.end(), it.key()) == rule.members.end()) {
      out.push_back({json_pointer_join(pointer, it.key()), rule.unknown(it.key())});
    }
  }
  return out;
}

template <typename Json>
std::vector<JsonProblem> read_object_any(std::string_view text, Json& out, const JsonObjectRule& rule,
                                         JsonSyntax syntax) {
  // A parse problem is returned alone. After a good parse, `out` holds the document even if the
  // rule then finds unknown members.
  if (auto problem = parse_json(text, out, syntax)) return {std::move(*problem)};
  return object_problems(out, "", rule);
}

}  // namespace

// Tracks depth without recursion and does not validate: mismatched brackets and unclosed strings
// are left to the parser. Comments are skipped whatever the syntax allows.
std::string json_depth_problem(std::string_view text) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // Past the string; a backslash escapes the byte after it.
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (c == '[' || c == '{') {
      // With 513 "[" at the start of the text, the last one trips this at i = 512 and is reported
      // as column 513.
      if (++depth > kMaxJsonDepth) {
        return fmt::format("{}: arrays and objects nest more than {} levels deep", place(text, i + 1), kMaxJsonDepth);
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return {};
}

std::string json_pointer_join(const std::string& base, std::string_view key) {
  std::string out = base + "/";
  // Escaping byte by byte in one pass keeps the "~" of a new "~1" from being escaped again:
  // "a/b~c" is appended as "/a~1b~0c".
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

std::string JsonProblem::text(std::string_view file) const {
  return pointer.empty() ? fmt::format("{}: {}", file, message) : fmt::format("{}:{}: {}", file, pointer, message);
}

std::optional<JsonProblem> parse_json(std::string_view text, nlohmann::json& out, JsonSyntax syntax) {
  return parse_any(text, out, syntax);
}
std::optional<JsonProblem> parse_json(std::string_view text, nlohmann::ordered_json& out, JsonSyntax syntax) {
  return parse_any(text, out, syntax);
}

std::vector<JsonProblem> object_problems(const nlohmann::json& value, const std::string& pointer,
                                         const JsonObjectRule& rule) {
  return object_problems_any(value, pointer, rule);
}
std::vector<JsonProblem> object_problems(const nlohmann::ordered_json& value, const std::string& pointer,
                                         const JsonObjectRule& rule) {
  return object_problems_any(value, pointer, rule);
}

std::vector<JsonProblem> read_json_object(std::string_view text, nlohmann::json& out, const JsonObjectRule& rule,
                                          JsonSyntax syntax) {
  return read_object_any(text, out, rule, syntax);
}
std::vector<JsonProblem> read_json_object(std::string_view text, nlohmann::ordered_json& out,
                                          const JsonObjectRule& rule, JsonSyntax syntax) {
  return read_object_any(text, out, rule, syntax);
}

}  // namespace engine
