// The shared reader of JSON members: kinds and ranges on both sides of their bounds, absent and
// required members, the first problem with its pointer, and the two ways messages are worded.

#include "platform/text/json_members.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using platform::JsonFit;
using platform::JsonKind;

// The value is JSON source text, parsed only in the loop. The bounds count for the two number
// kinds alone; the other cases pass 0 and 0, and the text "a" fits all the same.
struct FitCase {
  const char* value;
  JsonKind kind;
  double lowest, highest;
  JsonFit fit;
};

TEST(JsonMembers, KindsAndRangesFitUpToTheirBoundsAndNoFurther) {
  // A double holds every 32-bit integer exactly, so 2147483647 and 2147483648 stay distinct when
  // compared with the bounds.
  constexpr double kMin32 = std::numeric_limits<std::int32_t>::min();
  constexpr double kMax32 = std::numeric_limits<std::int32_t>::max();
  // Some cases guard against quiet conversions. 18446744073709551615 is the largest unsigned
  // 64-bit value: read as signed it would turn into -1 and seem to fit. 1.0 lies within 0 to 10
  // but is written as a fraction, so it is refused for its kind, while a plain 3 does count as a
  // Number.
  const FitCase cases[] = {
      {R"("a")", JsonKind::Text, 0, 0, JsonFit::Fits},
      {"1", JsonKind::Text, 0, 0, JsonFit::WrongKind},
      {"true", JsonKind::Flag, 0, 0, JsonFit::Fits},
      {"1", JsonKind::Flag, 0, 0, JsonFit::WrongKind},
      {"{}", JsonKind::Object, 0, 0, JsonFit::Fits},
      {"[]", JsonKind::Object, 0, 0, JsonFit::WrongKind},
      {"[]", JsonKind::Array, 0, 0, JsonFit::Fits},
      {"{}", JsonKind::Array, 0, 0, JsonFit::WrongKind},
      {"null", JsonKind::Any, 0, 0, JsonFit::Fits},
      {"64", JsonKind::Whole, 64, 16384, JsonFit::Fits},
      {"63", JsonKind::Whole, 64, 16384, JsonFit::OutOfRange},
      {"16384", JsonKind::Whole, 64, 16384, JsonFit::Fits},
      {"16385", JsonKind::Whole, 64, 16384, JsonFit::OutOfRange},
      {"2147483647", JsonKind::Whole, kMin32, kMax32, JsonFit::Fits},
      {"2147483648", JsonKind::Whole, kMin32, kMax32, JsonFit::OutOfRange},
      {"-2147483648", JsonKind::Whole, kMin32, kMax32, JsonFit::Fits},
      {"-2147483649", JsonKind::Whole, kMin32, kMax32, JsonFit::OutOfRange},
      {"18446744073709551615", JsonKind::Whole, kMin32, kMax32, JsonFit::OutOfRange},
      {"1.0", JsonKind::Whole, 0, 10, JsonFit::WrongKind},
      {R"("1")", JsonKind::Whole, 0, 10, JsonFit::WrongKind},
      {"600", JsonKind::Number, 0, 600, JsonFit::Fits},
      {"600.5", JsonKind::Number, 0, 600, JsonFit::OutOfRange},
      {"0", JsonKind::Number, 0, 600, JsonFit::Fits},
      {"-0.5", JsonKind::Number, 0, 600, JsonFit::OutOfRange},
      {"3", JsonKind::Number, 0, 600, JsonFit::Fits},
      {"true", JsonKind::Number, 0, 600, JsonFit::WrongKind},
  };
  for (const FitCase& c : cases)
    EXPECT_EQ(platform::json_fit(json::parse(c.value), c.kind, c.lowest, c.highest), c.fit)
        << c.value << " as kind " << static_cast<int>(c.kind);
  // JSON text cannot spell infinity, so the value is built directly. It is of the number kind,
  // which leaves the range to refuse it.
  EXPECT_EQ(platform::json_fit(json(std::numeric_limits<double>::infinity()), JsonKind::Number,
                               -1e300, 1e300),
            JsonFit::OutOfRange);
}

TEST(JsonMembers, ReadTheirPlacesAndLeaveAbsentOnesAsTheyWere) {
  // The document below has no "text" and no "maybe". Their places start out differently, one
  // filled and one empty, and both must come through unchanged without a problem being reported.
  std::string text = "kept";
  bool flag = false;
  std::int32_t whole = 7;
  std::optional<std::int32_t> maybe;
  double number = 0.0;
  // These two are pointed at members inside the document instead of receiving copies, so they are
  // good only as long as doc lives.
  const json* object = nullptr;
  const json* array = nullptr;
  double big = 0.0;
  const json doc =
      json::parse(R"({"flag":true,"whole":-3,"number":2.5,"o":{"a":1},"l":[1,2],"big":1e300})");
  const auto problem = platform::read_members(
      doc, {platform::json_text("text", text), platform::json_flag("flag", flag),
            platform::json_whole("whole", whole), platform::json_whole("maybe", maybe, 0, 9),
            platform::json_number("number", number, 0, 10), platform::json_object("o", object),
            platform::json_array("l", array),
            platform::json_member("big", JsonKind::Number, [&](const json& v, const std::string&) {
              // A reader of one's own stores the value itself and returns an empty string for "no
              // problem"; any other text becomes the message.
              big = v.get<double>();
              return std::string();
            })});
  // Looking into the problem here does no harm: the message is built only when the check fails,
  // and then there is a problem to look into.
  EXPECT_FALSE(problem) << problem->is_not();
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(flag);
  // No range was given for this member, and a negative number is taken.
  EXPECT_EQ(whole, -3);
  EXPECT_FALSE(maybe);
  EXPECT_EQ(number, 2.5);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->at("a"), 1);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->size(), 2u);
  EXPECT_EQ(big, 1e300) << "a number read by its own reader may be any finite one";
}

TEST(JsonMembers, ATextWithALimitTakesUpToItsLengthAndRefusesOneByteMore) {
  for (const std::size_t length : {std::size_t{0}, std::size_t{5}, std::size_t{6}}) {
    std::string to = "kept";
    // The library turns a list of name and value pairs into an object, so this is {"id":"xxxxx"}
    // for a length of 5.
    const json doc = {{"id", std::string(length, 'x')}};
    const auto problem = platform::read_members(doc, {platform::json_text("id", to, 5)});
    if (length <= 5) {
      EXPECT_FALSE(problem) << length;
      EXPECT_EQ(to, std::string(length, 'x'));
    } else {
      ASSERT_TRUE(problem);
      EXPECT_EQ(problem->is_not(), "/id is 6 bytes long, more than the 5 it may hold");
      // This holds only if the length is checked before the target is written.
      EXPECT_EQ(to, "kept") << "a refused text leaves its place as it was";
    }
  }
}

TEST(JsonMembers, TheFirstProblemInListOrderIsReportedWithItsPointerAndWording) {
  std::string a, b;
  std::int32_t n = 0;
  const json doc = json::parse(R"({"a":1,"b":2,"n":100})");
  // Both members are of the wrong kind, yet one problem comes back, for "a". The last argument is
  // where the object sits in a larger document and goes in front of the name, giving "/data/a".
  const auto wrong = platform::read_members(
      doc, {platform::json_text("a", a), platform::json_text("b", b)}, "/data");
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->pointer, "/data/a");
  EXPECT_EQ(wrong->is_not(), "\"a\" is not a string");
  EXPECT_EQ(wrong->must_be(), "\"a\" must be a string, not number");
  // A caller may pass its own name for the member, which replaces the short one in the message.
  EXPECT_EQ(wrong->must_be("x.a"), "\"x.a\" must be a string, not number");

  // The value is 100, one past the upper bound, so the message speaks of the range instead of the
  // kind found.
  const auto range = platform::read_members(doc, {platform::json_whole("n", n, 0, 99)});
  ASSERT_TRUE(range);
  EXPECT_EQ(range->must_be(), "\"n\" must be a whole number from 0 to 99")
      << "a value of the right kind out of range says no kind";
  EXPECT_EQ(n, 0) << "a value out of range is not taken";

  const auto missing =
      platform::read_members(doc, {platform::required(platform::json_text("c", a))});
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->missing());
  EXPECT_EQ(missing->pointer, "/c");
  // There is no value whose kind could be named, so the wording ends without the ", not number"
  // seen above.
  EXPECT_EQ(missing->must_be(), "\"c\" must be a string");

  // The value 2 is of the kind asked for, so the reader gets to run. It is handed the pointer
  // "/b", and its text comes back unchanged from both wordings.
  const auto refused = platform::read_members(
      doc, {platform::json_member("b", JsonKind::Whole,
                                  [](const json&, const std::string& at) { return "no " + at; })});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->is_not(), "no /b");
  EXPECT_EQ(refused->must_be(), "no /b");
}

TEST(JsonMembers, InDocumentOrderStrangersAreToldAndRequiredMembersCheckedLast) {
  std::string a;
  bool b = false;
  std::vector<std::string> strangers;
  // Called with the name of each member of the document that the list does not mention.
  const auto told = [&](const std::string& name) { strangers.push_back(name); };
  const json doc = json::parse(R"({"z":1,"b":true,"y":2})");
  const auto problem = platform::read_members(
      doc, {platform::json_flag("b", b), platform::required(platform::json_text("a", a))}, "",
      told);
  // The text has z before y, but the library keeps an object's members sorted by name, so that is
  // the order they are told in.
  EXPECT_EQ(strangers, (std::vector<std::string>{"y", "z"}));
  // The missing "a" does not stop the reading early, although its name sorts before "b": absence
  // is settled after the members present have been read.
  EXPECT_TRUE(b) << "members before the missing one are read";
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->name, "a");
  EXPECT_TRUE(problem->missing());
}

TEST(JsonMembers, PointersEscapeTheirTokensAndRepliesMustBeObjects) {
  // In a pointer ~ is written ~0 and / is written ~1, so "b/c~d" becomes "b~1c~0d". Only the new
  // token is escaped; the slash of "/a" is already a separator and stays.
  EXPECT_EQ(platform::json_pointer("/a", "b/c~d"), "/a/b~1c~0d");
  std::string error;
  EXPECT_FALSE(platform::parse_json_object("[1]", &error));
  EXPECT_EQ(error, "the reply is not a JSON object but array");
  // The optional last argument names what was read and replaces "the reply" at the start of the
  // message.
  EXPECT_FALSE(platform::parse_json_object("3", &error, "the file"));
  EXPECT_EQ(error, "the file is not a JSON object but number");
  // This text is not JSON at all, unlike the two above, which parse but hold something other than
  // an object.
  EXPECT_FALSE(platform::parse_json_object("{", &error));
  EXPECT_TRUE(platform::parse_json_object(R"({"a":1})", &error));
}

}  // namespace
