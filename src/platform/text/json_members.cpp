/*
 * Reads the members of a JSON object through a table of JsonMember entries. The json_* builders
 * make the entries, each with a closure that stores the value in the caller's variable, and
 * read_members finds each value, checks it with json_fit and only then runs the closure. Reading
 * stops at the first problem, so members taken before it have already been stored. The closures
 * hold references, so the variables must outlive the table.
 */
#include "platform/text/json_members.h"

#include <cmath>

#include "platform/text/json_text.h"

namespace platform {

namespace {

using nlohmann::json;

// Whole values print without a fraction, 16384.0 as "16384"; others lose the trailing zeros of
// std::to_string, so 0.5 goes from "0.500000" to "0.5". The size test keeps the cast within long
// long.
std::string number_text(double v) {
  if (std::floor(v) == v && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  std::string s = std::to_string(v);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  return s;
}

bool whole_range_is_int32(double lowest, double highest) {
  return lowest == std::numeric_limits<std::int32_t>::min() &&
         highest == std::numeric_limits<std::int32_t>::max();
}

std::string default_wanted(JsonKind kind, double lowest, double highest) {
  switch (kind) {
    case JsonKind::Text:
      return "a string";
    case JsonKind::Flag:
      return "true or false";
    case JsonKind::Whole:
      if (whole_range_is_int32(lowest, highest)) return "a 32-bit whole number";
      return "a whole number from " + number_text(lowest) + " to " + number_text(highest);
    case JsonKind::Number:
      return "a number from " + number_text(lowest) + " to " + number_text(highest);
    case JsonKind::Object:
      return "an object";
    case JsonKind::Array:
      return "an array";
    case JsonKind::Any:
      break;
  }
  return "a value";
}

// All builders end here, so the wording of wanted follows from the kind and range unless wanted_as
// replaces it afterwards.
JsonMember make(std::string name, JsonKind kind, double lowest, double highest,
                std::function<std::string(const json&, const std::string&)> take) {
  JsonMember m;
  m.name = std::move(name);
  m.kind = kind;
  m.lowest = lowest;
  m.highest = highest;
  m.wanted = default_wanted(kind, lowest, highest);
  m.take = std::move(take);
  return m;
}

// The value must have passed json_fit's test for unsigned values above the int64 maximum, which
// this cast would turn negative.
std::int64_t whole_value(const json& v) {
  return v.is_number_unsigned() ? static_cast<std::int64_t>(v.get<std::uint64_t>())
                                : v.get<std::int64_t>();
}

std::string quote(const std::string& place) { return "\"" + place + "\""; }

// Checks and takes one listed member found in the object; nothing when it is fine.
std::optional<JsonProblem> take_member(const JsonMember& m, const json& value,
                                       const std::string& pointer) {
  JsonProblem p;
  p.pointer = json_pointer(pointer, m.name);
  p.name = m.name;
  p.wanted = m.wanted;
  p.found = value.type_name();
  p.fit = json_fit(value, m.kind, m.lowest, m.highest);
  // The kind must be settled before take runs, because the closures read the value without
  // checking its type.
  if (p.fit != JsonFit::Fits) return p;
  if (m.take) p.message = m.take(value, p.pointer);
  if (p.message.empty()) return std::nullopt;
  return p;
}

// found stays empty, which is what makes missing() true and keeps must_be from adding what was
// there.
JsonProblem absent(const JsonMember& m, const std::string& pointer) {
  JsonProblem p;
  p.pointer = json_pointer(pointer, m.name);
  p.name = m.name;
  p.wanted = m.wanted;
  return p;
}

}  // namespace

JsonFit json_fit(const json& value, JsonKind kind, double lowest, double highest) {
  switch (kind) {
    case JsonKind::Any:
      return JsonFit::Fits;
    case JsonKind::Text:
      return value.is_string() ? JsonFit::Fits : JsonFit::WrongKind;
    case JsonKind::Flag:
      return value.is_boolean() ? JsonFit::Fits : JsonFit::WrongKind;
    case JsonKind::Object:
      return value.is_object() ? JsonFit::Fits : JsonFit::WrongKind;
    case JsonKind::Array:
      return value.is_array() ? JsonFit::Fits : JsonFit::WrongKind;
    case JsonKind::Whole: {
      // True for signed and unsigned integers alike, but not for 1.0, which the parser stores as a
      // float.
      if (!value.is_number_integer()) return JsonFit::WrongKind;
      if (value.is_number_unsigned() &&
          value.get<std::uint64_t>() >
              static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return JsonFit::OutOfRange;
      // The bounds are doubles, so the value is compared as one. That is exact up to 2^53, far
      // beyond any 32-bit range.
      const auto v = static_cast<double>(whole_value(value));
      return v < lowest || v > highest ? JsonFit::OutOfRange : JsonFit::Fits;
    }
    case JsonKind::Number: {
      if (!value.is_number()) return JsonFit::WrongKind;
      const double v = value.get<double>();
      // NaN is neither below lowest nor above highest, so it needs the test of its own.
      return !std::isfinite(v) || v < lowest || v > highest ? JsonFit::OutOfRange : JsonFit::Fits;
    }
  }
  return JsonFit::WrongKind;
}

JsonMember json_text(std::string name, std::string& to) {
  return make(std::move(name), JsonKind::Text, 0, 0, [&to](const json& v, const std::string&) {
    to = v.get<std::string>();
    return std::string();
  });
}

JsonMember json_text(std::string name, std::string& to, std::size_t longest) {
  return make(std::move(name), JsonKind::Text, 0, 0,
              [&to, longest](const json& v, const std::string& pointer) {
                // Taken by reference, so an overlong text is measured and refused without being
                // copied; to then keeps its old value.
                const auto& text = v.get_ref<const std::string&>();
                if (text.size() > longest)
                  return pointer + " is " + std::to_string(text.size()) +
                         " bytes long, more than the " + std::to_string(longest) + " it may hold";
                to = text;
                return std::string();
              });
}

JsonMember json_flag(std::string name, bool& to) {
  return make(std::move(name), JsonKind::Flag, 0, 0, [&to](const json& v, const std::string&) {
    to = v.get<bool>();
    return std::string();
  });
}

// The range check is all that protects the narrowing cast below, so lowest and highest must
// themselves lie within 32 bits.
JsonMember json_whole(std::string name, std::int32_t& to, std::int64_t lowest,
                      std::int64_t highest) {
  return make(std::move(name), JsonKind::Whole, static_cast<double>(lowest),
              static_cast<double>(highest), [&to](const json& v, const std::string&) {
                to = static_cast<std::int32_t>(whole_value(v));
                return std::string();
              });
}

// The optional stays as it was when the member is absent, so a caller can tell "not given" from
// any number.
JsonMember json_whole(std::string name, std::optional<std::int32_t>& to, std::int64_t lowest,
                      std::int64_t highest) {
  return make(std::move(name), JsonKind::Whole, static_cast<double>(lowest),
              static_cast<double>(highest), [&to](const json& v, const std::string&) {
                to = static_cast<std::int32_t>(whole_value(v));
                return std::string();
              });
}

JsonMember json_number(std::string name, double& to, double lowest, double highest) {
  return make(std::move(name), JsonKind::Number, lowest, highest,
              [&to](const json& v, const std::string&) {
                to = v.get<double>();
                return std::string();
              });
}

// The pointer leads into the document being read: it holds only while that document lives and is
// not changed. It is left alone when the member is absent, so the caller should set it to null
// first.
JsonMember json_object(std::string name, const json*& to) {
  return make(std::move(name), JsonKind::Object, 0, 0, [&to](const json& v, const std::string&) {
    to = &v;
    return std::string();
  });
}

JsonMember json_array(std::string name, const json*& to) {
  return make(std::move(name), JsonKind::Array, 0, 0, [&to](const json& v, const std::string&) {
    to = &v;
    return std::string();
  });
}

JsonMember json_member(std::string name, JsonKind kind,
                       std::function<std::string(const json&, const std::string&)> take) {
  // Numbers read by `take` alone may be any that fit their kind.
  double lowest = 0.0, highest = 0.0;
  // Only the two number kinds need a range here; json_fit ignores the zeros left for the others.
  if (kind == JsonKind::Whole) {
    lowest = std::numeric_limits<std::int32_t>::min();
    highest = std::numeric_limits<std::int32_t>::max();
  } else if (kind == JsonKind::Number) {
    lowest = std::numeric_limits<double>::lowest();
    highest = std::numeric_limits<double>::max();
  }
  return make(std::move(name), kind, lowest, highest, std::move(take));
}

// Takes and returns the entry by value, so it can wrap a builder inside a table:
// required(json_text("id", id)).
JsonMember required(JsonMember member) {
  member.required = true;
  return member;
}

JsonMember wanted_as(JsonMember member, std::string wanted) {
  member.wanted = std::move(wanted);
  return member;
}

// A message from take is already a whole sentence, so it is returned as it stands and place goes
// unused.
std::string JsonProblem::is_not(const std::string& place) const {
  if (!message.empty()) return message;
  return quote(place.empty() ? name : place) + " is not " + wanted;
}

std::string JsonProblem::must_be(const std::string& place) const {
  if (!message.empty()) return message;
  std::string s = quote(place.empty() ? name : place) + " must be " + wanted;
  // Only a wrong kind names what was found: for a number out of range, "not number" would
  // contradict the wanted text.
  if (!missing() && fit == JsonFit::WrongKind) s += ", not " + found;
  return s;
}

std::optional<JsonProblem> read_members(const json& object, const std::vector<JsonMember>& members,
                                        const std::string& pointer) {
  // With several bad members the one listed first is reported, whatever their order in the text.
  for (const JsonMember& m : members) {
    const auto it = object.find(m.name);
    if (it == object.end()) {
      if (m.required) return absent(m, pointer);
      continue;
    }
    if (auto problem = take_member(m, *it, pointer)) return problem;
  }
  return std::nullopt;
}

std::optional<JsonProblem> read_members(const json& object, const std::vector<JsonMember>& members,
                                        const std::string& pointer,
                                        const std::function<void(const std::string&)>& unknown) {
  for (const auto& [name, value] : object.items()) {
    // The search runs to the end of the table, so if a name is listed twice the last entry takes
    // the value.
    const JsonMember* member = nullptr;
    for (const JsonMember& m : members)
      if (m.name == name) member = &m;
    if (!member) {
      if (unknown) unknown(name);
      continue;
    }
    if (auto problem = take_member(*member, value, pointer)) return problem;
  }
  // Runs after all present members were read, so a value that does not fit is reported ahead of a
  // member that is absent.
  for (const JsonMember& m : members)
    if (m.required && !object.contains(m.name)) return absent(m, pointer);
  return std::nullopt;
}

// Escaping one character at a time keeps the two escapes apart: under "/ads", "a/b" becomes
// "/ads/a~1b", while a literal "~1" becomes "/ads/~01".
std::string json_pointer(const std::string& parent, std::string_view name) {
  std::string out = parent + "/";
  for (const char c : name) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::optional<json> parse_json_object(std::string_view text, std::string* error,
                                      const std::string& what) {
  auto parsed = parse_json(text, error);
  if (!parsed) return std::nullopt;
  if (!parsed->is_object()) {
    // error may be null, and is left untouched when the text is a JSON object.
    if (error) *error = what + " is not a JSON object but " + parsed->type_name();
    return std::nullopt;
  }
  return parsed;
}

}  // namespace platform
