// What a run gets from its platform: headless (no window, fixed clock, silence, pictures and text
// still readable) and the desktop's real clock.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Engine.h"
#include "platform/HeadlessPlatform.h"
#include "platform/sdl/SdlHeadlessReaders.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/base/ImageData.h"
#include "platform/render/Renderer.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/ui/TextRasterizer.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

TEST(HeadlessPlatformTest, NoWindowAFixedClockSilenceAndStillPicturesAndText) {
  HeadlessPlatform platform(SdlHeadlessReaders());
  EXPECT_EQ(nullptr, platform.GetWindow());
  // The doubles are compared exactly on purpose: the fixed clock hands the target step back
  // unchanged, however long the frame really took.
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(1.0 / 30.0, platform.FrameStep(1.0 / 30.0));
  std::string error;
  const std::unique_ptr<AudioBackend> audio = platform.OpenAudio(error);
  // The cast gives null both for another kind of backend and for none at all, so one check covers
  // both.
  EXPECT_NE(nullptr, dynamic_cast<SilentAudioBackend*>(audio.get()));
  EXPECT_EQ("", error);
  platform.Rumble(1.0f, 100);

  TempDir folder;
  ImageData dots;
  dots.width = 2;
  dots.height = 1;
  // Two pixels of four bytes each: opaque red, then blue with alpha 128. The second one would come
  // back changed if alpha were dropped on the way through the file.
  dots.rgba = {255, 0, 0, 255, 0, 0, 255, 128};
  ASSERT_TRUE(WritePng(dots, folder.Path() / "dots.png"));
  const std::optional<ImageData> read = platform.LoadImage(folder.Path() / "dots.png", error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(dots.rgba, read->rgba);
  EXPECT_FALSE(platform.LoadImage(folder.Path() / "none.png", error));
  EXPECT_NE("", error) << "a file that cannot be read says why";

  const std::unique_ptr<TextRasterizer> text = platform.LoadFont({});
  ASSERT_TRUE(text->Ready());
  EXPECT_GT(text->Render("Wood", 24).width, 0);
}

TEST(HeadlessPlatformTest, WithoutThePortsReadersAPictureSaysWhyAndTextDrawsNothing) {
  HeadlessPlatform platform;
  TempDir folder;
  ImageData dot;
  dot.width = 1;
  dot.height = 1;
  dot.rgba = {255, 0, 0, 255};
  // The file really exists, so the failure below comes from the missing reader and not from a
  // missing picture.
  ASSERT_TRUE(WritePng(dot, folder.Path() / "dot.png"));
  std::string error;
  EXPECT_FALSE(platform.LoadImage(folder.Path() / "dot.png", error));
  EXPECT_NE(std::string::npos, error.find("no picture reader")) << error;
  // Capturing starts just before LoadFont, so the single line expected at the end covers loading
  // and rendering together.
  LogCapture log;
  const std::unique_ptr<TextRasterizer> text = platform.LoadFont({});
  EXPECT_FALSE(text->Ready());
  EXPECT_EQ(0, text->Render("Wood", 24).width);
  ASSERT_EQ(1u, log.Lines().size());
  EXPECT_TRUE(log.Lines()[0].error);
}

TEST(HeadlessPlatformTest, AnEngineStartsHeadlessAndARendererWithoutAWindowSaysWhatToDo) {
  TestHost host;
  host.WriteScenes({{"Main", R"({"objects": []})"}});
  Engine& engine = host.Start();
  EXPECT_EQ(nullptr, engine.GetPlatform().GetWindow());
  // Caught by hand because the message is checked as well as the type; FAIL covers the case where
  // nothing is thrown.
  try {
    Renderer renderer(engine);
    FAIL() << "a renderer needs a window";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find("SetPlatform"), std::string::npos) << error.what();
  }
  EXPECT_THROW(engine.SetPlatform(nullptr), std::logic_error);
}

TEST(SdlPlatformTest, TheRealClockStepsByTheTimePassedAndNoFasterThanTheTarget) {
  SdlPlatform desktop;
  EXPECT_EQ(nullptr, desktop.GetWindow());
  EXPECT_EQ(0.01, desktop.FrameStep(0.01)) << "the first frame steps by the target";
  // Only a lower bound is checked, since a busy machine may take longer than 0.01 s for a frame
  // but the clock must not report less.
  for (int frame = 0; frame < 3; ++frame) EXPECT_GE(desktop.FrameStep(0.01), 0.01);
}

}  // namespace
}  // namespace dw::test
