#pragma once

// The one reader of members of outside JSON (server replies, settings, rooms, the window file): a
// parser lists the members it wants as a table, each with its name, the kind it must hold and
// where its value goes, and gets back the first member that does not fit, with its JSON pointer.

#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class JsonKind { Any, Text, Flag, Whole, Number, Object, Array };

enum class JsonFit { Fits, WrongKind, OutOfRange };

// Whether a value is of `kind` and, for whole numbers and numbers, within [lowest, highest]. A
// whole number is a JSON integer (1.0 is not); a number is any finite JSON number.
JsonFit json_fit(const nlohmann::json& value, JsonKind kind, double lowest = 0.0,
                 double highest = 0.0);

// One member a parser reads.
struct JsonMember {
  std::string name;
  JsonKind kind = JsonKind::Any;
  double lowest = 0.0;
  double highest = 0.0;
  // How messages name what it must hold: "a string", "a whole number from 64 to 16384".
  std::string wanted;
  // An absent required member is a problem; an absent optional one leaves its place as it was.
  bool required = false;
  // Takes a value of the right kind: empty, or the whole message saying why it cannot be used.
  // `pointer` is the value's place, for messages and for reading what lies below it.
  std::function<std::string(const nlohmann::json& value, const std::string& pointer)> take;
};

JsonMember json_text(std::string name, std::string& to);
// A text of at most `longest` bytes: a longer one is not taken, and says so.
JsonMember json_text(std::string name, std::string& to, std::size_t longest);
JsonMember json_flag(std::string name, bool& to);
// 32-bit whole numbers; by default any that fits.
JsonMember json_whole(std::string name, std::int32_t& to,
                      std::int64_t lowest = std::numeric_limits<std::int32_t>::min(),
                      std::int64_t highest = std::numeric_limits<std::int32_t>::max());
JsonMember json_whole(std::string name, std::optional<std::int32_t>& to, std::int64_t lowest,
                      std::int64_t highest);
JsonMember json_number(std::string name, double& to, double lowest, double highest);
// Objects and arrays are handed over where they lie, to be read further.
JsonMember json_object(std::string name, const nlohmann::json*& to);
JsonMember json_array(std::string name, const nlohmann::json*& to);
// A member of `kind` (whole numbers: any of 32 bits; numbers: any finite) read by `take` alone.
JsonMember json_member(std::string name, JsonKind kind,
                       std::function<std::string(const nlohmann::json&, const std::string&)> take);
JsonMember required(JsonMember member);
JsonMember wanted_as(JsonMember member, std::string wanted);

// The first member that did not fit.
struct JsonProblem {
  std::string pointer;
  std::string name;
  std::string wanted;
  // The JSON type name of what was there; empty when the member is absent.
  std::string found;
  JsonFit fit = JsonFit::WrongKind;
  // What `take` said, when the value had the right kind but could not be used.
  std::string message;

  bool missing() const { return found.empty(); }
  // "\"ads_counter\" is not a 32-bit whole number" (`place` in quotes; the member's name when
  // empty)
  std::string is_not(const std::string& place = "") const;
  // "\"package_id\" must be a string, not number"; out of range: "\"x\" must be a number from 0 to
  // 1"
  std::string must_be(const std::string& place = "") const;
};

// Reads `members` of `object` in the order listed. `pointer` is the object's own place ("" for
// the root). `object` must be an object.
std::optional<JsonProblem> read_members(const nlohmann::json& object,
                                        const std::vector<JsonMember>& members,
                                        const std::string& pointer = "");
// The same in the object's own order (nlohmann keeps members sorted by name), telling `unknown` the
// name of each member not listed (a typo in a file people write is reported, never fatal). Required
// members are checked last.
std::optional<JsonProblem> read_members(const nlohmann::json& object,
                                        const std::vector<JsonMember>& members,
                                        const std::string& pointer,
                                        const std::function<void(const std::string&)>& unknown);

// `parent` + "/" + `name`, with the name escaped as a JSON pointer token.
std::string json_pointer(const std::string& parent, std::string_view name);

// Text read as a JSON object (parse_json's limits): nothing when it is not JSON or not an object,
// with why in `error` ("the reply is not a JSON object but array", `what` naming the text).
std::optional<nlohmann::json> parse_json_object(std::string_view text, std::string* error,
                                                const std::string& what = "the reply");

}  // namespace platform
