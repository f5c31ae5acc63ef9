/*
 * Pins down which JSON text and numbers are refused, and with what reason. ParseJson is tested for
 * faults of the text as a whole, ReadJsonNumber for values that do not fit the requested C++ type.
 * Both tests go through a helper that catches LoadError and returns its reason, or an empty string
 * when the input was accepted, so one comparison covers either outcome.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/JsonFile.h"
#include "platform/object/JsonNumber.h"
#include "platform/base/LoadError.h"

namespace {

using dw::LoadError;

// Catches only LoadError. An exception of the JSON library's own type would pass through and fail
// the test, which is what shows that such faults are translated.
std::string Refusal(const std::string& text, int depth = dw::kMaxJsonDepth) {
  try {
    dw::ParseJson(text, "config/Table.json", depth);
  } catch (const LoadError& error) {
    EXPECT_EQ("config/Table.json", error.File());
    return error.Reason();
  }
  return "";
}

TEST(JsonFile, TheParsersOwnFaultsBecomeRefusalsNamingTheFile) {
  const std::pair<std::string, const char*> cases[] = {
      {R"({"speed": 1e999})", "number out of range"},
      {R"({"speed": -1e999})", "number out of range"},
      {R"([1, 2,])", "not valid JSON"},
      {std::string(70, '[') + std::string(70, ']'), "nesting deeper than 64"},
      {R"({"name": ")" + std::string(1025, 'x') + "\"}", "string longer than 1024"},
      {"{\"" + std::string(1025, 'k') + "\": 1}", "string longer than 1024"},
      {R"({"a": [1]})", "nesting deeper than 1"},
  };
  for (const auto& [text, reason] : cases) {
    // An array inside an object is two levels deep, so only this case needs the limit lowered to
    // 1. It is picked out by its reason text, so the two strings must stay equal.
    const int depth = std::string(reason) == "nesting deeper than 1" ? 1 : dw::kMaxJsonDepth;
    EXPECT_NE(std::string::npos, Refusal(text, depth).find(reason)) << text.substr(0, 40);
  }
  // Exactly at both limits: 1024 characters, and one object around 63 arrays makes 64 levels.
  EXPECT_EQ("", Refusal(R"({"name": ")" + std::string(1024, 'x') + "\", \"deep\": " + std::string(63, '[') +
                        std::string(63, ']') + "}"));
}

TEST(JsonNumber, OneReaderRefusesWhatDoesNotFitItsType) {
  dw::LoadContext context;
  context.file = "config/Table.json";
  context.field = "Table.speed";
  // Only the type of the second argument matters: 0.0f selects float, 0.0 double and 0 int.
  const auto refusal = [&](const char* text, auto type) -> std::string {
    try {
      dw::ReadJsonNumber<decltype(type)>(nlohmann::json::parse(text), context);
    } catch (const LoadError& error) {
      EXPECT_EQ("Table.speed", error.Field());
      return error.Reason();
    }
    return "";
  };
  // The largest float is about 3.4e38, so 3.5e38 is refused here but accepted as a double below.
  EXPECT_EQ("number out of range", refusal("3.5e38", 0.0f));
  EXPECT_EQ("", refusal("3.5e38", 0.0));
  EXPECT_EQ("number out of range", refusal("1e308", 0.0f));
  EXPECT_EQ("expected a number", refusal("\"7\"", 0.0f));
  EXPECT_EQ("expected a whole number", refusal("1.5", 0));
  EXPECT_EQ("number out of range", refusal("2147483648", 0));
  EXPECT_EQ("number out of range", refusal("-2147483649", 0));
  // This is 2^64 - 1, which a plain cast to int64_t would turn into -1.
  EXPECT_EQ("number out of range", refusal("18446744073709551615", int64_t{0}));
  EXPECT_EQ("number out of range", refusal("-1", uint32_t{0}));
  EXPECT_EQ("", refusal("-2147483648", 0));
  EXPECT_FLOAT_EQ(-3.0e38f, dw::ReadJsonNumber<float>(nlohmann::json(-3.0e38), context));
  EXPECT_EQ(4294967295u, dw::ReadJsonNumber<uint32_t>(nlohmann::json::parse("4294967295"), context));
}

}  // namespace
