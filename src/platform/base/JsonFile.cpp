#include "platform/base/JsonFile.h"

#include <fstream>
#include <sstream>

#include "platform/object/LoadError.h"

namespace dw {
namespace {

constexpr int kMaxDepth = 64;

}  // namespace

nlohmann::json ParseJson(const std::string& text, const std::string& displayName) {
  // Deep nesting would overflow the stack later (dump, destruction), so refuse it while parsing
  auto limitDepth = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (depth > kMaxDepth) {
      throw LoadError(displayName, "", "", "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    return true;
  };
  try {
    return nlohmann::json::parse(text, limitDepth);
  } catch (const nlohmann::json::parse_error& error) {
    throw LoadError(displayName, "", "", std::string("not valid JSON: ") + error.what());
  }
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& displayName) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LoadError(displayName, "", "", "cannot open " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return ParseJson(text.str(), displayName);
}

}  // namespace dw
