/*
 * Checks the fields of a scene's look at load and turns them into the plain values a frame is
 * drawn with. `Look` builds its result afresh on each call, so a changed field shows in the next
 * one. Sky, sun, ambient and fog colours lose their alpha on the way, while water and background
 * keep it.
 */
#include "platform/render/Environment.h"

#include "platform/object/FieldCodec.h"

namespace dw {
namespace {

Vec3 Rgb(const Color& color) { return Vec3(color.r, color.g, color.b); }

}  // namespace

void Environment::Describe(TypeBuilder<Environment>& type) {
  type.Field("skyTop", &Environment::skyTop_)
      .Field("skyHorizon", &Environment::skyHorizon_)
      .Field("towardsSun", &Environment::towardsSun_)
      .Field("sunColor", &Environment::sunColor_)
      .Field("ambientColor", &Environment::ambientColor_)
      .Field("fogColor", &Environment::fogColor_)
      .Field("fogStart", &Environment::fogStart_)
      .Field("fogEnd", &Environment::fogEnd_)
      .Field("waterColor", &Environment::waterColor_)
      .Field("waterHeight", &Environment::waterHeight_)
      .Field("sky", &Environment::sky_)
      .Field("background", &Environment::background_)
      .Field("sea", &Environment::sea_)
      .Field("shadows", &Environment::shadows_)
      .Check([](const Environment& environment, LoadContext& context) {
        // `Look` normalises this vector, which a zero length would not survive.
        if (glm::length(environment.towardsSun_) < 1e-6f) context.FailAt("towardsSun", "must point somewhere");
        // Equal distances are refused too, which keeps the fog's span above zero.
        if (environment.fogEnd_ <= environment.fogStart_) context.FailAt("fogEnd", "must lie beyond fogStart");
      });
}

EnvironmentLook Environment::Look() const {
  EnvironmentLook look;
  look.skyTop = Rgb(skyTop_);
  look.skyHorizon = Rgb(skyHorizon_);
  // The field may have any other length: (0, 2, 0) becomes (0, 1, 0).
  look.towardsSun = glm::normalize(towardsSun_);
  look.sunColor = Rgb(sunColor_);
  look.ambientColor = Rgb(ambientColor_);
  // Far things fade into what is behind them
  look.fogColor = sky_ ? Rgb(fogColor_) : Rgb(background_);
  look.fogStart = fogStart_;
  look.fogEnd = fogEnd_;
  look.waterColor = waterColor_;
  look.waterHeight = waterHeight_;
  look.sky = sky_;
  look.background = background_;
  look.sea = sea_;
  look.shadows = shadows_;
  return look;
}

}  // namespace dw
