#include "platform/BoundedJson.h"

#include <gtest/gtest.h>

#include <string>

namespace velto {
namespace {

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
  const std::string deep = "{\"a\":" + Nested(100000) + "}";
  const BoundedJson parsed = ParseBoundedJson(deep);
  EXPECT_EQ(parsed.problem, "nests deeper than 64 levels");
}

TEST(BoundedJson, SizeIsCheckedBeforeParsing) {
  const JsonLimits limits{.maxBytes = 10};
  EXPECT_TRUE(ParseBoundedJson("[1,2,3,4]", limits).ok());
  EXPECT_EQ(ParseBoundedJson("[1,2,3,4,5]", limits).problem, "is 11 bytes, more than the 10 this reader takes");
}

TEST(BoundedJson, BrokenTextIsNamedAsSuch) {
  for (const char* text : {"", "{", "[1,]", "{\"a\":1}x", "nan"}) {
    const BoundedJson parsed = ParseBoundedJson(text);
    EXPECT_EQ(parsed.problem, "is not valid JSON") << text;
  }
}

}  // namespace
}  // namespace velto
