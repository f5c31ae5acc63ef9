#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dw {

class Engine;

/// A handle on an Android Java object, as the desktop stand-in of the bridge knows them: the current
/// activity and its vibrator (one-shot and patterned vibrations). A default-constructed or unknown object is null. Calling a method
/// the stand-in does not know, or calling on a null object, throws std::logic_error (as the Java side would).
class AndroidObject {
 public:
  /// A null object.
  AndroidObject() = default;
  /// Whether this is no object (as Java's null).
  bool IsNull() const { return kind_ == Kind::Null; }
  /// Calls a method returning an object: on the activity, `("getSystemService", "vibrator")` gives the
  /// vibrator; other services are null, as on a device without them.
  AndroidObject CallObject(const std::string& method, const std::string& arg) const;
  /// Calls a method taking a long: on the vibrator, `("vibrate", milliseconds)`.
  void Call(const std::string& method, int64_t arg) const;
  /// Calls a method taking a long array and an int: on the vibrator, `("vibrate", pattern, repeat)`.
  void Call(const std::string& method, const std::vector<int64_t>& array, int arg) const;

 private:
  friend class AndroidBridge;
  enum class Kind { Null, Activity, Vibrator };
  AndroidObject(Engine* engine, Kind kind) : engine_(engine), kind_(kind) {}
  const char* KindName() const;

  Engine* engine_ = nullptr;
  Kind kind_ = Kind::Null;
};

}  // namespace dw
