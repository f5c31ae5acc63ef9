#include "platform/base/JsonFile.h"

#include <fstream>
#include <sstream>

#include "platform/object/LoadError.h"

namespace dw {

nlohmann::json ParseJson(const std::string& text, const std::string& displayName, int maxDepth) {
  // Deep nesting would overflow the stack later (dump, destruction), and a name or text longer than
  // any the game shows only slows every look-up: both are refused while parsing
  auto limit = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    if (depth > maxDepth) {
      throw LoadError(displayName, "", "", "nesting deeper than " + std::to_string(maxDepth) + " levels");
    }
    const bool isText = event == nlohmann::json::parse_event_t::key ||
                      (event == nlohmann::json::parse_event_t::value && parsed.is_string());
    if (isText && parsed.get_ref<const std::string&>().size() > kMaxJsonString) {
      throw LoadError(displayName, "", "", "a string longer than " + std::to_string(kMaxJsonString) + " characters");
    }
    return true;
  };
  try {
    return nlohmann::json::parse(text, limit);
  } catch (const nlohmann::json::parse_error& error) {
    throw LoadError(displayName, "", "", "not valid JSON (at character " + std::to_string(error.byte) + ")");
  } catch (const nlohmann::json::out_of_range&) {
    // The parser's own overflow check: 1e999 does not fit a double
    throw LoadError(displayName, "", "", "a number out of range");
  } catch (const nlohmann::json::exception& error) {
    throw LoadError(displayName, "", "", std::string("not usable JSON: ") + error.what());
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
