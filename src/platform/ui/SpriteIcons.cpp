/*
 * Paints the basic icons as signed-distance shapes in unit coordinates and registers each painter
 * by name. DrawSpriteIcon looks a painter up, runs it on a fresh canvas and returns the finished
 * picture.
 */
#include "platform/ui/SpriteIcons.h"

#include "platform/object/Registry.h"
#include "platform/ui/IconCanvas.h"
#include "platform/ui/IconShapes.h"

namespace dw {
namespace {

using shape::Box;
using shape::Disc;

const Vec2 kCentre(0.5f, 0.5f);

// The outline lies on the canvas border, so the outermost pixel centres are half a pixel inside
// and still get coverage 0.5 + 0.5 = 1.
void Square(IconCanvas& c) {
  c.Fill([](Vec2 p) { return Box(p, kCentre, Vec2(0.5f)); }, 1.0f);
}

void Rounded(IconCanvas& c) {
  c.Fill([](Vec2 p) { return Box(p, kCentre, Vec2(0.5f), 0.22f); }, 1.0f);
}

void Circle(IconCanvas& c) {
  c.Fill([](Vec2 p) { return Disc(p, kCentre, 0.47f); }, 1.0f);
}

void RingIcon(IconCanvas& c) {
  // A faint face inside the rim shows where the stick can reach
  c.Fill([](Vec2 p) { return Disc(p, kCentre, 0.44f); }, 1.0f, 0.22f);
  // Painted after the face to cover its edge: the rim spans radii 0.41 to 0.47, ending where
  // Circle does.
  c.Fill([](Vec2 p) { return shape::Ring(p, kCentre, 0.44f, 0.06f); }, 1.0f);
}

}  // namespace

void RegisterBasicIcons(Registry& registry) {
  registry.AddSpritePainter("square", Square);
  registry.AddSpritePainter("rounded", Rounded);
  registry.AddSpritePainter("circle", Circle);
  registry.AddSpritePainter("disc", Circle);
  registry.AddSpritePainter("ring", RingIcon);
}

std::optional<ImageData> DrawSpriteIcon(const Registry& registry, std::string_view name, int size) {
  const SpritePainter paint = registry.FindSpritePainter(name);
  // Tested before the canvas is made, so an unknown name gives nothing even for a size the canvas
  // would reject.
  if (paint == nullptr) return std::nullopt;
  IconCanvas canvas(size);
  paint(canvas);
  return canvas.Finish();
}

}  // namespace dw
