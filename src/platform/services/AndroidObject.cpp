/*
 * Turns method calls made by name into calls on the engine's AndroidBridge. The activity handle
 * yields a vibrator handle through CallObject, and Call on that one starts a vibration. A handle
 * holds just an engine pointer and a kind, so what is playing lives in the bridge.
 */
#include "platform/services/AndroidObject.h"

#include <stdexcept>

#include "platform/base/CodeLocation.h"
#include "platform/services/AndroidBridge.h"
#include "platform/Engine.h"

namespace dw {

const char* AndroidObject::KindName() const {
  switch (kind_) {
    case Kind::Activity:
      return "activity";
    case Kind::Vibrator:
      return "vibrator";
    case Kind::Null:
      break;
  }
  return "null object";
}

AndroidObject AndroidObject::CallObject(const std::string& method, const std::string& arg) const {
  // Tested first, so a null handle gets advice about IsNull() and not a complaint about the
  // method's name.
  if (IsNull()) Misuse("AndroidObject.CallObject(\"" + method + "\") on a null object; check IsNull() first");
  if (kind_ == Kind::Activity && method == "getSystemService") {
    // An unknown service is no error yet; calling a method on the null object it gives is.
    return arg == "vibrator" ? AndroidObject(engine_, Kind::Vibrator) : AndroidObject();
  }
  Misuse(std::string("AndroidObject.CallObject: the ") + KindName() + " has no method \"" + method +
                         "\" here; the desktop bridge knows the activity's getSystemService(\"vibrator\")");
}

void AndroidObject::Call(const std::string& method, int64_t arg) const {
  if (IsNull()) Misuse("AndroidObject.Call(\"" + method + "\") on a null object; check IsNull() first");
  if (kind_ == Kind::Vibrator && method == "vibrate") {
    // The bridge's one-shot Vibrate takes its length unchecked, so a negative one must be stopped
    // here, before it is recorded.
    if (arg < 0) {
      Misuse("AndroidObject.Call(\"vibrate\", " + std::to_string(arg) +
                             "): give a duration of 0 milliseconds or more");
    }
    AndroidBridge::Of(*engine_).Vibrate(*engine_, arg);
    return;
  }
  Misuse(std::string("AndroidObject.Call: the ") + KindName() + " has no method \"" + method +
                         "\" here; the desktop bridge knows the vibrator's vibrate(milliseconds)");
}

void AndroidObject::Call(const std::string& method, const std::vector<int64_t>& array, int arg) const {
  if (IsNull()) Misuse("AndroidObject.Call(\"" + method + "\") on a null object; check IsNull() first");
  if (kind_ == Kind::Vibrator && method == "vibrate") {
    // Durations and repeat index go on as given, because the bridge checks both before recording
    // or playing a pattern.
    AndroidBridge::Of(*engine_).Vibrate(*engine_, array, arg);
    return;
  }
  Misuse(std::string("AndroidObject.Call: the ") + KindName() + " has no method \"" + method +
                         "\" taking an array here; the desktop bridge knows the vibrator's vibrate(pattern, repeat)");
}

}  // namespace dw
