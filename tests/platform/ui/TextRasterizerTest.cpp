/*
 * Checks the pictures that text is turned into by reading their pixels directly.
 * SdlTextRasterizer::Render gives an RGBA picture, four bytes a pixel with alpha last, and
 * OutlineText builds a larger one with a rim from it. The tests avoid comparing with stored
 * pictures: they measure sizes, count pixels by alpha and brightness, and compare renders with
 * each other.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/sdl/SdlTextRasterizer.h"
#include "platform/ui/TextOutline.h"

namespace dw::test {
namespace {

/// Columns that hold any ink, so words can be told apart from an empty strip.
int InkedColumns(const ImageData& image) {
  int columns = 0;
  for (int x = 0; x < image.width; ++x) {
    for (int y = 0; y < image.height; ++y) {
      // Offset 3 within a pixel is its alpha. In a picture 10 wide, the pixel at x 2, y 1 is
      // number 12, so its alpha is byte 51.
      if (image.rgba[static_cast<size_t>(y * image.width + x) * 4 + 3] > 0) {
        ++columns;
        break;
      }
    }
  }
  return columns;
}

TEST(TextRasterizerTest, DrawsWhiteSmoothTextAsHighAsAsked) {
  SdlTextRasterizer text;
  ASSERT_TRUE(text.Ready());
  for (const int size : {12, 24, 48, 96}) {
    SCOPED_TRACE(size);
    const ImageData image = text.Render("Wood 12/30", size);
    ASSERT_GT(image.width, 0);
    ASSERT_EQ(static_cast<size_t>(image.width * image.height * 4), image.rgba.size());
    EXPECT_LE(image.height, size);
    // Whole-number division: for size 24 the height must lie between 19 and 24, for size 12
    // between 9 and 12.
    EXPECT_GE(image.height, size * 8 / 10);
    EXPECT_GT(image.width, image.height * 3);
    int solid = 0;
    int soft = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
      // Fully clear pixels are skipped, as their colour does not show.
      if (image.rgba[i + 3] == 0) continue;
      // White everywhere there is ink: the element's colour tints it
      ASSERT_EQ(255, image.rgba[i]);
      ASSERT_EQ(255, image.rgba[i + 1]);
      ASSERT_EQ(255, image.rgba[i + 2]);
      (image.rgba[i + 3] == 255 ? solid : soft) += 1;
    }
    EXPECT_GT(solid, 0);
    // Partly clear pixels are the smoothed edges; without smoothing there would be none.
    EXPECT_GT(soft, 0);
  }
}

TEST(TextRasterizerTest, LongerTextIsWiderAndANewlineStartsASecondLine) {
  SdlTextRasterizer text;
  ASSERT_TRUE(text.Ready());
  const ImageData one = text.Render("MAX", 32);
  const ImageData two = text.Render("MAX MAX", 32);
  const ImageData lines = text.Render("MAX\nMAX", 32);
  EXPECT_GT(two.width, one.width * 3 / 2);
  EXPECT_GE(lines.height, one.height * 2);
  EXPECT_LT(lines.width, two.width);
  EXPECT_GT(InkedColumns(one), one.width / 2);
  // Fonts are kept per size: a second render at a size drawn before is the same picture
  EXPECT_EQ(one.rgba, text.Render("MAX", 32).rgba);
  // Drawing at another size in between shows that it does not disturb the font kept for size 32.
  EXPECT_NE(one.height, text.Render("MAX", 16).height);
  EXPECT_EQ(one.rgba, text.Render("MAX", 32).rgba);
}

TEST(TextRasterizerTest, NothingToDrawGivesAnEmptyPicture) {
  SdlTextRasterizer text;
  for (const auto& [words, size] : {std::pair<std::string, int>{"", 24}, {"Wood", 0}, {"Wood", -3}}) {
    SCOPED_TRACE(words + " at " + std::to_string(size));
    const ImageData image = text.Render(words, size);
    EXPECT_EQ(0, image.width);
    EXPECT_TRUE(image.rgba.empty());
  }
}

TEST(TextRasterizerTest, MissingFontLogsOneErrorLineAndDrawsNothing) {
  LogCapture log;
  Log::SetEcho(false);
  SdlTextRasterizer text("/nonexistent/fonts/Missing.ttf");
  EXPECT_FALSE(text.Ready());
  EXPECT_TRUE(text.Render("Wood", 24).rgba.empty());
  // A different size from the render before, so a fresh attempt to open the font for each size
  // would log a second line.
  EXPECT_TRUE(text.Render("Iron", 48).rgba.empty());
  ASSERT_EQ(1u, log.Lines().size());
  EXPECT_TRUE(log.Lines()[0].error);
  EXPECT_NE(log.Lines()[0].text.find("Missing.ttf"), std::string::npos);
}

TEST(TextRasterizerTest, AnOutlineBakesADarkRimRoundWhiteLettersOnAGrownPicture) {
  SdlTextRasterizer text;
  ASSERT_TRUE(text.Ready());
  const ImageData plain = text.Render("3/10", 40);
  for (const int radius : {1, 3, 6}) {
    SCOPED_TRACE(radius);
    const ImageData rimmed = OutlineText(plain, radius);
    ASSERT_EQ(plain.width + 2 * radius, rimmed.width);
    ASSERT_EQ(plain.height + 2 * radius, rimmed.height);
    int white = 0;
    int dark = 0;
    int covered = 0;
    for (size_t i = 0; i < rimmed.rgba.size(); i += 4) {
      // Blended edge pixels are left out, so the red byte alone can tell letter from rim; shades
      // from 40 to 240 count as neither.
      if (rimmed.rgba[i + 3] < 250) continue;
      ++covered;
      white += rimmed.rgba[i] > 240 ? 1 : 0;
      dark += rimmed.rgba[i] < 40 ? 1 : 0;
    }
    int inked = 0;
    for (size_t i = 3; i < plain.rgba.size(); i += 4) inked += plain.rgba[i] >= 250 ? 1 : 0;
    EXPECT_GT(white, inked / 2) << "the letters stay white inside";
    // Worked out from left to right in whole numbers: with 1000 inked pixels the bound is 83 for
    // radius 1, 250 for radius 3 and 500 for radius 6.
    EXPECT_GT(dark, inked / 4 * radius / 3) << "a dark rim grows with the radius";
    EXPECT_GT(covered, inked) << "the rim covers more than the letters";
    // Nothing at the picture's corners: the rim follows the letters, not the box
    EXPECT_EQ(0, rimmed.rgba[3]);
  }
  const ImageData same = OutlineText(plain, 0);
  EXPECT_EQ(plain.rgba, same.rgba) << "no rim leaves the picture as it is";
}

}  // namespace
}  // namespace dw::test
