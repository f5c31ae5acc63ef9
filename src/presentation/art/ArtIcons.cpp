/*
 * Paints the game's icons from shape functions, each filled in one shade, and registers the
 * painters under sprite names. Coordinates run from 0 to 1 with y growing downwards. A shape
 * function is negative inside its shape, so Intersect and Subtract can combine shapes and
 * subtracting a margin makes one grow. Later fills cover earlier ones, so the order of Fill calls
 * in a painter runs from back to front.
 */
#include "presentation/art/ArtTypes.h"

#include <cmath>

#include "platform/ui/IconCanvas.h"
#include "platform/object/Registry.h"
#include "platform/ui/IconShapes.h"

namespace dw::game {
namespace {

using shape::Box;
using shape::Capsule;
using shape::Disc;
using shape::Ellipse;
using shape::Polygon;
using shape::Turn;

const Vec2 kCentre(0.5f, 0.5f);

void Log(IconCanvas& c, Vec2 centre, float length, float radius, float degrees) {
  // Turns the sample point about the log's centre, so the shapes below can be written as if the
  // log lay level.
  auto local = [centre, degrees](Vec2 p) { return Turn(p, centre, degrees); };
  const Vec2 end = centre + Vec2(length * 0.5f, 0.0f);
  c.Fill([=](Vec2 p) { return Box(local(p), centre, Vec2(length * 0.5f, radius), radius * 0.3f); }, 0.78f);
  // Bark grooves along the log
  for (const float y : {-0.45f, 0.1f, 0.6f}) {
    const Vec2 a = centre + Vec2(-length * 0.42f, y * radius);
    const Vec2 b = centre + Vec2(length * (0.18f + 0.1f * y), y * radius);
    c.Fill([=](Vec2 p) { return Capsule(local(p), a, b, radius * 0.06f); }, 0.6f);
  }
  // The cut end with its growth rings
  const Vec2 face(radius * 0.55f, radius);
  c.Fill([=](Vec2 p) { return Ellipse(local(p), end, face); }, 1.0f);
  // Taking abs of the distance leaves a thin band along the ellipse's edge instead of a filled
  // ellipse; for Wood's radius of 0.2 the margin is 0.01.
  c.Fill([=](Vec2 p) { return std::abs(Ellipse(local(p), end, face * 0.62f)) - radius * 0.05f; }, 0.8f);
  c.Fill([=](Vec2 p) { return Ellipse(local(p), end, face * 0.22f); }, 0.8f);
}

void Wood(IconCanvas& c) { Log(c, Vec2(0.46f, 0.52f), 0.64f, 0.2f, -20.0f); }

void Board(IconCanvas& c) {
  const float turn = -28.0f;
  auto local = [turn](Vec2 p) { return Turn(p, kCentre, turn); };
  const Vec2 half(0.44f, 0.12f);
  // The edge below the face gives the plank its thickness
  c.Fill([=](Vec2 p) { return Box(local(p), kCentre + Vec2(0.0f, 0.06f), half, 0.02f); }, 0.62f);
  // Covers the edge fill except for the strip that its 0.06 offset leaves showing.
  c.Fill([=](Vec2 p) { return Box(local(p), kCentre, half, 0.02f); }, 0.96f);
  for (const float y : {-0.05f, 0.035f}) {
    const Vec2 a = kCentre + Vec2(-0.36f, y);
    const Vec2 b = kCentre + Vec2(0.3f, y + 0.01f);
    c.Fill([=](Vec2 p) { return Capsule(local(p), a, b, 0.008f); }, 0.78f);
  }
  for (const float x : {-0.38f, 0.38f}) {
    c.Fill([=](Vec2 p) { return Disc(local(p), kCentre + Vec2(x, 0.0f), 0.022f); }, 0.55f);
  }
}

void Rock(IconCanvas& c) {
  const std::vector<Vec2> outline = {{0.1f, 0.74f}, {0.18f, 0.42f}, {0.4f, 0.18f}, {0.68f, 0.2f},
                                     {0.9f, 0.48f}, {0.86f, 0.78f}, {0.5f, 0.88f}};
  // The lit and shaded faces reuse corners of the outline and share (0.56, 0.46), so a moved
  // corner has to move in each list that holds it.
  const std::vector<Vec2> lit = {{0.18f, 0.42f}, {0.4f, 0.18f}, {0.68f, 0.2f}, {0.56f, 0.46f}, {0.3f, 0.54f}};
  const std::vector<Vec2> shade = {{0.56f, 0.46f}, {0.9f, 0.48f}, {0.86f, 0.78f}, {0.62f, 0.72f}};
  c.Fill([=](Vec2 p) { return Polygon(p, outline); }, 0.76f);
  c.Fill([=](Vec2 p) { return Polygon(p, lit); }, 0.97f);
  c.Fill([=](Vec2 p) { return Polygon(p, shade); }, 0.58f);
}

void Iron(IconCanvas& c) {
  const std::vector<Vec2> front = {{0.1f, 0.74f}, {0.9f, 0.74f}, {0.78f, 0.52f}, {0.22f, 0.52f}};
  const std::vector<Vec2> top = {{0.22f, 0.52f}, {0.78f, 0.52f}, {0.68f, 0.3f}, {0.32f, 0.3f}};
  const std::vector<Vec2> side = {{0.78f, 0.52f}, {0.9f, 0.74f}, {0.9f, 0.7f}, {0.8f, 0.5f}};
  c.Fill([=](Vec2 p) { return Polygon(p, front); }, 0.74f);
  c.Fill([=](Vec2 p) { return Polygon(p, top); }, 1.0f);
  c.Fill([=](Vec2 p) { return Polygon(p, side); }, 0.6f);
  // A glint along the top face
  c.Fill([](Vec2 p) { return Capsule(p, Vec2(0.36f, 0.36f), Vec2(0.5f, 0.36f), 0.018f); }, 0.82f);
}

void Backpack(IconCanvas& c, bool full) {
  // Cutting at y = 0.26 keeps only the upper part of the ring as the carrying loop.
  c.Fill([](Vec2 p) { return shape::Intersect(shape::Ring(p, Vec2(0.5f, 0.24f), 0.11f, 0.05f), p.y - 0.26f); }, 0.66f);
  if (full) {
    // Logs sticking out of the top say there is no room left
    Log(c, Vec2(0.38f, 0.22f), 0.3f, 0.07f, -70.0f);
    Log(c, Vec2(0.6f, 0.2f), 0.3f, 0.07f, -105.0f);
  }
  c.Fill([](Vec2 p) { return Box(p, Vec2(0.5f, 0.6f), Vec2(0.31f, 0.31f), 0.11f); }, 0.86f);
  c.Fill([](Vec2 p) { return Box(p, Vec2(0.5f, 0.4f), Vec2(0.31f, 0.12f), 0.11f); }, 1.0f);
  c.Fill([](Vec2 p) { return Box(p, Vec2(0.5f, 0.72f), Vec2(0.18f, 0.11f), 0.05f); }, 0.68f);
  // Spans y 0.445 to 0.555, across the flap's lower edge at 0.52.
  c.Fill([](Vec2 p) { return Box(p, Vec2(0.5f, 0.5f), Vec2(0.045f, 0.055f), 0.01f); }, 0.5f);
}

void Axe(IconCanvas& c) {
  c.Fill([](Vec2 p) { return Capsule(p, Vec2(0.32f, 0.9f), Vec2(0.64f, 0.12f), 0.045f); }, 0.72f);
  // A blade fanning out from the handle, its cutting edge an arc
  const std::vector<Vec2> wedge = {{0.66f, 0.15f}, {0.64f, 0.33f}, {0.16f, 0.54f}, {0.12f, 0.06f}};
  // The disc of radius 0.46 round the handle end trims the wedge's far corners into the arc.
  auto blade = [wedge](Vec2 p) { return shape::Intersect(Polygon(p, wedge), Disc(p, Vec2(0.64f, 0.25f), 0.46f)); };
  c.Fill(blade, 1.0f);
  // Negative only beyond 0.66 * 0.62 = 0.41 from the same centre, so the darker band runs from
  // there to the edge at 0.46.
  c.Fill([blade](Vec2 p) { return shape::Intersect(blade(p), 0.66f - glm::length(p - Vec2(0.64f, 0.25f)) / 0.62f); }, 0.8f);
  c.Fill([](Vec2 p) { return Box(p, Vec2(0.63f, 0.24f), Vec2(0.07f, 0.1f), 0.02f, 22.0f); }, 0.6f);
}

void Pickaxe(IconCanvas& c) {
  c.Fill([](Vec2 p) { return Capsule(p, Vec2(0.26f, 0.9f), Vec2(0.6f, 0.24f), 0.045f); }, 0.72f);
  auto head = [](Vec2 p) {
    const Vec2 q = Turn(p, Vec2(0.58f, 0.26f), 26.0f);
    // Taking a slightly larger, lower disc out of the first leaves a crescent: 0.09 thick in the
    // middle, from y 0.2 to 0.29 before the turn, and pointed at both ends.
    return shape::Subtract(Disc(q, Vec2(0.56f, 0.6f), 0.4f), Disc(q, Vec2(0.56f, 0.72f), 0.43f));
  };
  c.Fill(head, 1.0f);
  c.Fill([](Vec2 p) { return Box(p, Vec2(0.59f, 0.25f), Vec2(0.06f, 0.05f), 0.015f, -27.0f); }, 0.6f);
}

void Splash(IconCanvas& c) {
  // A calm blue field with the island in the middle band, large enough to read when the picture is
  // stretched over a whole screen, which crops the sides and some sky and sea
  c.Fill([](Vec2 p) { return Box(p, kCentre, Vec2(0.5f)); }, 1.0f);
  c.Fill([](Vec2 p) { return Disc(p, Vec2(0.62f, 0.4f), 0.06f); }, 0.86f);
  c.Fill([](Vec2 p) { return Ellipse(p, Vec2(0.48f, 0.565f), Vec2(0.17f, 0.05f)); }, 0.5f);
  // Filled after the island, so the sea hides the island's lower half. The sine moves the
  // waterline by up to 0.006 either way.
  c.Fill([](Vec2 p) { return (0.565f + 0.006f * std::sin(p.x * 60.0f)) - p.y; }, 0.74f);
  c.Fill([](Vec2 p) { return Capsule(p, Vec2(0.46f, 0.56f), Vec2(0.49f, 0.42f), 0.011f); }, 0.4f);
  for (const float turn : {-35.0f, 15.0f, 60.0f, 150.0f, 195.0f}) {
    const Vec2 top(0.49f, 0.415f);
    // Each leaf's centre lies 0.055 from the top and its half length is 0.058, so the five overlap
    // slightly where they join.
    c.Fill([=](Vec2 p) { return Ellipse(Turn(p, top, turn), top + Vec2(0.055f, 0.0f), Vec2(0.058f, 0.014f)); }, 0.4f);
  }
}

// A pill the width of the picture and a bit over a third of its height: a HUD chip drawn in a square
// element keeps round ends
void Chip(IconCanvas& c) {
  // The corner radius 0.18 is almost the half height 0.185, which is what makes the ends round;
  // change both together.
  c.Fill([](Vec2 p) { return Box(p, kCentre, Vec2(0.49f, 0.185f), 0.18f); }, 1.0f);
}

// An arrow pointing right, with a dark rim so it reads over sea and sand alike
void Pointer(IconCanvas& c) {
  const std::vector<Vec2> outline = {{0.93f, 0.5f}, {0.5f, 0.1f}, {0.5f, 0.33f}, {0.1f, 0.33f},
                                     {0.1f, 0.67f}, {0.5f, 0.67f}, {0.5f, 0.9f}};
  // Subtracting 0.06 widens the arrow for the rim; its tip then reaches 0.99, still inside the
  // picture. The outline is captured by reference, so the shape may only be used while this
  // function runs.
  c.Fill([&outline](Vec2 p) { return Polygon(p, outline) - 0.06f; }, 0.18f);
  c.Fill([&outline](Vec2 p) { return Polygon(p, outline); }, 1.0f);
}

void EmptyBackpack(IconCanvas& c) { Backpack(c, false); }

void FullBackpack(IconCanvas& c) { Backpack(c, true); }

}  // namespace

void RegisterArtIcons(dw::Registry& registry) {
  registry.AddSpritePainter("wood", Wood);
  registry.AddSpritePainter("board", Board);
  registry.AddSpritePainter("rock", Rock);
  // A second name for the same painter.
  registry.AddSpritePainter("stone", Rock);
  registry.AddSpritePainter("iron", Iron);
  registry.AddSpritePainter("backpack", EmptyBackpack);
  registry.AddSpritePainter("backpack-full", FullBackpack);
  registry.AddSpritePainter("axe", Axe);
  registry.AddSpritePainter("pickaxe", Pickaxe);
  registry.AddSpritePainter("splash", Splash);
  registry.AddSpritePainter("chip", Chip);
  registry.AddSpritePainter("pointer", Pointer);
}

}  // namespace dw::game
