#pragma once
#include <exception>
#include <functional>
#include <string>

namespace dw {

class Component;

/// What a failing step costs: a call into game code that throws is one error line naming the component,
/// the call and the reason, and play goes on; a refused file is one error line and is remembered (the
/// engine then ends the run with exit code 2).
class FailurePolicy {
 public:
  /// Runs a call into game code; what it throws is logged as one error line and swallowed.
  template <class F>
  bool Guard(const Component& component, const char* call, F&& f) {
    try {
      f();
      return true;
    } catch (const std::exception& error) {
      LogFailure(component, call, error.what());
    } catch (...) {
      LogFailure(component, call, "unknown exception");
    }
    return false;
  }
  /// Writes the error line for a failed call into game code.
  void LogFailure(const Component& component, const char* call, const std::string& reason) const;
  /// Notes a refused file: logs the error line, remembers it and tells the owner (`SetOnRefused`).
  void ReportRefused(const std::string& what, const std::exception& error);
  /// Whether a scene or asset file was refused.
  bool HadRefusedAsset() const { return refusedAsset_; }
  /// What the owner does after a refused file (the engine asks to quit with exit code 2).
  void SetOnRefused(std::function<void()> onRefused) { onRefused_ = std::move(onRefused); }

 private:
  std::function<void()> onRefused_;
  bool refusedAsset_ = false;
};

}  // namespace dw
