#include "platform/base/JsonFile.h"

#include <fstream>

#include "platform/base/LoadError.h"

namespace dw {
namespace {

using Json = nlohmann::json;

// Builds the document as the parser reads it and refuses a nesting too deep or a string too long
// the moment it is read. Deep nesting would overflow the stack later (dump, destruction), and a name
// or text longer than any the game shows only slows every look-up. Each event is looked at once, so
// reading stays linear however long an array gets (the parser's callback form looks over the parent
// array again after each of its objects).
class LimitedReader {
 public:
  LimitedReader(Json& result, const std::string& displayName, int maxDepth)
      : builder_(result), displayName_(displayName), maxDepth_(maxDepth) {}

  bool null() { return Value() && builder_.null(); }
  bool boolean(bool value) { return Value() && builder_.boolean(value); }
  bool number_integer(Json::number_integer_t value) { return Value() && builder_.number_integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return Value() && builder_.number_unsigned(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return Value() && builder_.number_float(value, text);
  }
  bool string(Json::string_t& value) { return Value() && Text(value) && builder_.string(value); }
  bool binary(Json::binary_t& value) { return Value() && builder_.binary(value); }
  bool start_object(std::size_t size) { return Open() && builder_.start_object(size); }
  bool key(Json::string_t& name) { return Value() && Text(name) && builder_.key(name); }
  bool end_object() {
    --open_;
    return builder_.end_object();
  }
  bool start_array(std::size_t size) { return Open() && builder_.start_array(size); }
  bool end_array() {
    --open_;
    return builder_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw error;
  }

 private:
  // A value (or a key) inside as many arrays and objects as are open
  bool Value() const {
    if (open_ > maxDepth_) {
      throw LoadError(displayName_, "", "", "nesting deeper than " + std::to_string(maxDepth_) + " levels");
    }
    return true;
  }
  bool Open() {
    Value();
    ++open_;
    return true;
  }
  bool Text(const Json::string_t& text) const {
    if (text.size() > kMaxJsonString) {
      throw LoadError(displayName_, "", "", "a string longer than " + std::to_string(kMaxJsonString) + " characters");
    }
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<Json> builder_;
  const std::string& displayName_;
  int maxDepth_ = kMaxJsonDepth;
  int open_ = 0;
};

}  // namespace

Json ParseJson(const std::string& text, const std::string& displayName, int maxDepth) {
  Json document;
  LimitedReader reader(document, displayName, maxDepth);
  try {
    Json::sax_parse(text, &reader, Json::input_format_t::json, true);
  } catch (const Json::parse_error& error) {
    throw LoadError(displayName, "", "", "not valid JSON (at character " + std::to_string(error.byte) + ")");
  } catch (const Json::out_of_range&) {
    // The parser's own overflow check: 1e999 does not fit a double
    throw LoadError(displayName, "", "", "a number out of range");
  } catch (const Json::exception& error) {
    throw LoadError(displayName, "", "", std::string("not usable JSON: ") + error.what());
  }
  return document;
}

Json ReadJsonFile(const std::filesystem::path& file, const std::string& displayName, const FileLimit& limit) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LoadError(displayName, "", "", "cannot open " + file.string());
  std::error_code sizeError;
  if (const uintmax_t size = std::filesystem::file_size(file, sizeError); !sizeError && size > limit.bytes) {
    throw LoadError(displayName, "", "", OverLimitReason(size, limit));
  }
  // Reading stops soon past the limit: a file that grows while it is read, or a device that never ends,
  // is refused as surely as one that was too large from the start
  std::string text;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<size_t>(in.gcount()));
    if (text.size() > limit.bytes) {
      throw LoadError(displayName, "", "", "more than the " + std::to_string(limit.bytes) + "-byte limit for " + limit.kind);
    }
  }
  if (in.bad()) throw LoadError(displayName, "", "", "cannot read " + file.string());
  return ParseJson(text, displayName);
}

}  // namespace dw
