/*
 * Checks the limits under which JSON text is turned into values, by feeding small or generated
 * texts to the parser and comparing its result with an exact problem text or value. A refusal is
 * data here: the result carries a problem and a null document, and no test expects an exception.
 * The same limits are then tried on the reader of one top-level string. The last tests cover
 * shortening a value for messages and reading a file up to a byte count, where the fixture writes
 * the files into a test folder.
 */
#include "platform/BoundedJson.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <optional>
#include <string>

#include "support/HeadlessApp.h"

namespace velto {
namespace {

// Builds valid JSON whose depth equals the argument: Nested(3) is "[[[]]]". The count must not be
// negative, since it becomes an unsigned string length.
std::string Nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(BoundedJson, NestingUpToTheLimitIsReadAndOneMoreIsRefused) {
  const JsonLimits limits{.maxDepth = 8};
  const BoundedJson atLimit = ParseBoundedJson(Nested(8), limits);
  EXPECT_TRUE(atLimit.ok()) << atLimit.problem;
  EXPECT_TRUE(atLimit.doc.is_array());

  const BoundedJson beyond = ParseBoundedJson(Nested(9), limits);
  EXPECT_EQ(beyond.problem, "nests deeper than 8 levels");
  EXPECT_TRUE(beyond.doc.is_null());
}

TEST(BoundedJson, HundredThousandLevelsAreRefusedWithoutOverflowingTheStack) {
  // The object around the arrays is a level too, so this text is 100001 deep. No limits are
  // passed, so the 64 in the message is the default depth.
  const std::string deep = "{\"a\":" + Nested(100000) + "}";
  const BoundedJson parsed = ParseBoundedJson(deep);
  EXPECT_EQ(parsed.problem, "nests deeper than 64 levels");
}

TEST(BoundedJson, SizeIsCheckedBeforeParsing) {
  // The texts sit on either side of the limit: "[1,2,3,4]" is 9 bytes and "[1,2,3,4,5]" is 11.
  const JsonLimits limits{.maxBytes = 10};
  EXPECT_TRUE(ParseBoundedJson("[1,2,3,4]", limits).ok());
  EXPECT_EQ(ParseBoundedJson("[1,2,3,4,5]", limits).problem, "is 11 bytes, more than the 10 this reader takes");
}

TEST(BoundedJson, BrokenTextIsNamedAsSuchWithAShortPlace) {
  // The string never closes, so the token at the error is about 100000 characters long. Quoted
  // whole, it would break the 160 character bound below.
  const std::string unterminated = "[\"" + std::string(100000, 'a');
  for (const std::string& text : {std::string(""), std::string("{"), std::string("[1,]"), std::string("{\"a\":1}x"),
                                  std::string("nan"), unterminated}) {
    const BoundedJson parsed = ParseBoundedJson(text);
    EXPECT_TRUE(parsed.problem.starts_with("is not valid JSON (parse error at ")) << parsed.problem;
    EXPECT_LT(parsed.problem.size(), 160u) << "the place quotes the token it stopped on, cut short";
  }
}

TEST(BoundedJson, ABrokenTextNestedTooDeepIsNamedForItsDepth) {
  // This text is both unclosed and too deep. The depth has to be the reported reason, so the limit
  // must take effect before the missing brackets are noticed.
  EXPECT_EQ(ParseBoundedJson(std::string(100000, '[')).problem, "nests deeper than 64 levels");
}

// A number a double cannot hold would fail the whole text; it stands for the largest
// double of its sign instead, and only valid number tokens outside strings are touched.
TEST(BoundedJson, NumbersBeyondTheDoubleRangeSaturateAndTheRestIsKept) {
  constexpr double kMax = std::numeric_limits<double>::max();
  const struct {
    std::string text;
    double expected;
  } numbers[] = {
      {"1e400", kMax},
      {"-1e400", -kMax},
      {"2.5E+309", kMax},
      {std::string(400, '9'), kMax},
      {"-" + std::string(400, '9'), -kMax},
      {"1e-400", 0.0},
      {"1e308", 1e308},
  };
  for (const auto& n : numbers) {
    // The number sits between a string that looks like it and a later member, so a replacement
    // that hit the wrong place or lost the following text would show up in "text" or "kept".
    const BoundedJson parsed = ParseBoundedJson(R"({"text": "1e400", "n": )" + n.text + R"(, "kept": 7})");
    ASSERT_TRUE(parsed.ok()) << n.text << ": " << parsed.problem;
    EXPECT_EQ(parsed.doc["n"].get<double>(), n.expected) << n.text;
    EXPECT_EQ(parsed.doc["text"], "1e400") << "a string is never rewritten";
    EXPECT_EQ(parsed.doc["kept"], 7);
  }
  // These resemble huge numbers but break the JSON number grammar, for example by a leading zero
  // or a point without digits after it. Saturation must not turn them into something that parses.
  for (const char* broken : {"[01e400]", "[1e400e]", "[1.e400]", "[--1e400]", "[1e400x]"})
    EXPECT_FALSE(ParseBoundedJson(broken).ok()) << broken << " is no number and stays refused";
  const BoundedJson escaped = ParseBoundedJson(R"(["a\"1e400", 1e400])");
  ASSERT_TRUE(escaped.ok()) << escaped.problem;
  EXPECT_EQ(escaped.doc[0], "a\"1e400") << "an escaped quote does not end the string";
}

// The kind check reads a top-level string member only, and refuses what the full reader refuses.
TEST(BoundedJson, TopLevelStringIsReadOnlyFromAWholeObjectWithinTheLimits) {
  // With a depth of 4, the object plus "[[[]]]" just fits, while one more bracket pair makes 5 and
  // yields nothing. A repeated key takes its last value, so a string followed by null also yields
  // nothing, and text cut off after the key was seen is refused as a whole.
  const JsonLimits limits{.maxBytes = 200, .maxDepth = 4};
  const struct {
    std::string text;
    std::optional<std::string> expected;
  } cases[] = {
      {R"({"a":[1,{"kind":"x"}],"kind":"rec"})", "rec"},
      {R"({"kind":"first","kind":"last"})", "last"},
      {R"({"kind":"rec","big":1e400})", "rec"},
      {R"({"kind":"rec","n":[[[]]]})", "rec"},
      {R"({"a":{"kind":"rec"}})", std::nullopt},
      {R"(["kind","rec"])", std::nullopt},
      {R"({"kind":7})", std::nullopt},
      {R"({"kind":"rec","kind":null})", std::nullopt},
      {R"({"kind":"rec","n":[[[[]]]]})", std::nullopt},
      {R"({"kind":"rec","cut":[1,2)", std::nullopt},
      {R"({"kind":"rec"}x)", std::nullopt},
      {R"({"kind":"rec","pad":")" + std::string(200, ' ') + "\"}", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TopLevelString(c.text, "kind", limits), c.expected) << c.text.substr(0, 60);
}

TEST(BoundedJson, ShortJsonTextCutsLongValues) {
  EXPECT_EQ(ShortJsonText(nlohmann::json(12)), "12");
  // The opening quote and nine letters make up the 10 characters kept; the dots come on top of the
  // limit and the closing quote is lost.
  EXPECT_EQ(ShortJsonText(nlohmann::json(std::string(1000, 'x')), 10), "\"xxxxxxxxx...");
}

class CappedFileTest : public ::testing::Test {
 protected:
  std::string folder_ = velto::test::TestDataDir("capped-file");
  // Returns the path so that a call can be nested in the read. The stream is a temporary, closed
  // at the end of its statement, so the bytes are on disk before the path is handed out. Binary
  // mode keeps the file size equal to the text size.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(CappedFileTest, ReadsNoMoreThanTheLimitAndSaysWhy) {
  // The text is exactly 6 bytes, so a file that just fills the limit is still accepted.
  const CappedFile small = ReadCappedFile(Write("small.json", "[1, 2]"), 6);
  EXPECT_TRUE(small.found);
  EXPECT_EQ(small.problem, "");
  EXPECT_EQ(small.text, "[1, 2]");

  const CappedFile large = ReadCappedFile(Write("large.json", std::string(100000, ' ')), 10);
  EXPECT_EQ(large.problem, "is larger than 10 bytes");
  // One byte past the limit of 10 is enough to know the file is too large.
  EXPECT_EQ(large.text.size(), 11u) << "the rest of the file is never read";

  EXPECT_FALSE(ReadCappedFile(folder_ + "/none.json", 10).found);
  // A folder exists, so it counts as found and carries a problem, unlike the missing file above,
  // which is simply not found.
  const CappedFile folder = ReadCappedFile(folder_, 10);
  EXPECT_TRUE(folder.found);
  EXPECT_EQ(folder.problem, "is not a regular file");
}

}  // namespace
}  // namespace velto
