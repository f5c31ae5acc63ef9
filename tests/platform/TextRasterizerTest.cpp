/*
 * Renders short texts with SdlTextRasterizer and judges the RGBA pictures by their size and alpha
 * rather than against stored images. That leaves room for small differences in glyph shapes while
 * still catching wrong heights, tinted ink, lost line breaks and mixed-up font sizes. The last two
 * tests cover input that must give an empty picture.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/sdl/SdlTextRasterizer.h"

namespace dw::test {
namespace {

/// Columns that hold any ink, so words can be told apart from an empty strip.
int InkedColumns(const ImageData& image) {
  int columns = 0;
  for (int x = 0; x < image.width; ++x) {
    for (int y = 0; y < image.height; ++y) {
      // Pixels lie row by row, four bytes each with alpha last: in a picture 10 wide, pixel (3, 2)
      // is number 23 and its alpha is byte 95.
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
    // Integer arithmetic rounds the lower bound down: size 12 asks for at least 9 rows, size 96
    // for at least 76.
    EXPECT_GE(image.height, size * 8 / 10);
    EXPECT_GT(image.width, image.height * 3);
    int solid = 0;
    int soft = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
      if (image.rgba[i + 3] == 0) continue;
      // White everywhere there is ink: the element's colour tints it
      ASSERT_EQ(255, image.rgba[i]);
      ASSERT_EQ(255, image.rgba[i + 1]);
      ASSERT_EQ(255, image.rgba[i + 2]);
      (image.rgba[i + 3] == 255 ? solid : soft) += 1;
    }
    EXPECT_GT(solid, 0);
    // Partly transparent pixels are the smoothed glyph edges; hard-edged text would have none.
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
  // Drawing at 16 between two renders at 32 shows that one size does not disturb the font kept for
  // the other.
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
  EXPECT_TRUE(text.Render("Iron", 48).rgba.empty());
  // One line stands for the failed load and both renders, so drawing without a font adds nothing
  // to the log.
  ASSERT_EQ(1u, log.Lines().size());
  EXPECT_TRUE(log.Lines()[0].error);
  EXPECT_NE(log.Lines()[0].text.find("Missing.ttf"), std::string::npos);
}

}  // namespace
}  // namespace dw::test
