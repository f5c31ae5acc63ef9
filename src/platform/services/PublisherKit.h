#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/seams/EngineModule.h"

namespace dw {

class Engine;

/// Desktop stand-in of the publisher's services kit. Reports are appended as JSON lines to
/// `publisher.jsonl` in the data folder, e.g. `{"event": "OnGameStarted", "level": 3, "time": 12.5,
/// "unixTime": 1767000000}` ("time": game clock seconds, "unixTime": wall clock). The A/B sample
/// answer comes from a random install id kept in `install-id` in the data folder. A report that would take
/// the file past `kMaxReportBytes` first moves it to `publisher.jsonl.1` (replacing the one there), so
/// the two stay bounded however long the game is played.
class PublisherKit : public EngineModule {
 public:
  /// The most `publisher.jsonl` holds before it goes to `publisher.jsonl.1`: thousands of reports.
  static constexpr int64_t kMaxReportBytes = int64_t{1} << 20;

  /// A kit reporting into the engine's data folder.
  explicit PublisherKit(Engine& engine);

  /// Reports that a level started.
  void OnGameStarted(int level);
  /// Reports that a level ended, won or not, with its score.
  void OnGameFinished(bool levelComplete, int score);
  /// Whether this player is in the sample of an A/B test: the same answer for every start on this
  /// install, about half of all installs answering true, independently for each test name.
  bool IsPlayerSample(const std::string& testName);
  /// This install's random id (32 hex digits), created on first use.
  const std::string& InstallId();
  /// The file reports go to (empty without a data folder).
  const std::filesystem::path& ReportFile() const { return reportFile_; }

 private:
  void Append(const std::string& line);
  /// Opens the report file for appending, making it private when it is new; -1 with errno on failure.
  int OpenReports();

  Engine& engine_;
  std::filesystem::path reportFile_;
  std::filesystem::path idFile_;
  std::string installId_;
  bool checkedReportEnd_ = false;
  bool warnedNoFolder_ = false;
  /// Why the last report could not be appended, so a lasting failure is reported once.
  std::string lastAppendError_;
};

/// The publisher kit of this engine; throws std::logic_error when `InstallPlatform` was not called.
PublisherKit& Publisher(Engine& engine);

}  // namespace dw
